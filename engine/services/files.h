#pragma once
// File access for the game: read-only asset folders searched in order, and one writable folder (the
// settings store, the copied level file) whose writes are atomic. Names are relative to those folders and
// can never reach outside them. Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/plist.h"
#include "engine/resources/asset_source.h"

namespace vx {

// Replaces `file` in one step: the bytes go to a temporary file beside it, are synced, renamed over the
// target and the folder is synced, so a crash leaves the old file or the new one, never a mix.
// Creates missing folders. Logs one line and returns false on failure, leaving the old file untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);
// Makes the renames and creations inside `folder` durable (fsync of the folder itself).
void syncFolder(const std::filesystem::path& folder);

class FileSystem {
  public:
    // Whole-file reads larger than this are refused.
    static constexpr std::uintmax_t kMaxReadBytes = 256u << 20;

    // Starts with no asset folders and the default writable folder.
    FileSystem();

    // The folders searched for assets, first match wins.
    void setAssetFolders(std::vector<std::filesystem::path> folders);
    // Reads the assets from `archive` (which must outlive its use here) instead of the folders; null goes
    // back to the folders. Assets in an archive have no path: assetPath() finds nothing.
    void setAssetArchive(const AssetArchive* archive) { assetArchive_ = archive; }

    // $XDG_DATA_HOME/vexlora, else ~/.local/share/vexlora (a relative XDG_DATA_HOME is ignored).
    static std::filesystem::path defaultWritableFolder();
    // Used by --data-dir and by tests. The folder is created on the first write.
    void setWritableFolder(std::filesystem::path folder) { writableFolder_ = std::move(folder); }
    const std::filesystem::path& writableFolder() const { return writableFolder_; }

    // Assets. A name that is absolute or has a ".." part is refused with a log line and never found.
    std::optional<std::filesystem::path> assetPath(std::string_view name) const;
    bool assetExists(std::string_view name) const;
    // The whole file; nothing (and one log line) when it is missing or unreadable.
    std::optional<std::string> readAsset(std::string_view name) const;
    PlistReadResult readAssetPlist(std::string_view name) const;

    // The writable folder, same naming rules. writablePath gives nothing for a refused name.
    std::optional<std::filesystem::path> writablePath(std::string_view name) const;
    bool writableExists(std::string_view name) const;
    std::optional<std::string> readWritable(std::string_view name) const;
    PlistReadResult readWritablePlist(std::string_view name) const;
    // Atomic replacement, see writeFileAtomically.
    bool writeWritable(std::string_view name, std::string_view bytes) const;
    bool writeWritablePlist(std::string_view name, const PlistValue& root) const;

  private:
    std::vector<std::filesystem::path> assetFolders_;
    const AssetArchive* assetArchive_ = nullptr;
    std::filesystem::path writableFolder_;
};

}  // namespace vx
