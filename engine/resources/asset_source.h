#pragma once
// Where the engine's caches read asset files from: a list of asset folders searched in order, or a reader
// installed by the program or a test. Asset names are relative paths with '/' separators; a name that
// could reach outside the asset folders (absolute, a drive letter, a ".." part) is refused.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

using AssetBytes = std::vector<std::uint8_t>;
using AssetReader = std::function<std::optional<AssetBytes>(const std::string& name)>;

// True for a non-empty relative name with no "..", no empty-root, no backslash tricks and no NUL.
bool isSafeAssetName(std::string_view name);
// The folder part of an asset name ("a/b.plist" -> "a/"; "b.plist" -> "").
std::string assetFolder(std::string_view name);
// `relative` read from a file in `folder`, with "." and ".." resolved inside the asset tree; nothing when
// the result would be unsafe.
std::optional<std::string> resolveAssetName(std::string_view folder, std::string_view relative);

// A package of assets read in place from one file (an app's zip), standing in for the asset folders.
// Thread-safe.
class AssetArchive {
  public:
    virtual ~AssetArchive() = default;
    virtual bool contains(const std::string& name) const = 0;
    // Nothing, with the reason in `error`, for a name the package does not hold or cannot give.
    virtual std::optional<AssetBytes> read(const std::string& name, std::string* error) const = 0;
};

class AssetSource {
  public:
    // Folders searched in order (the first that holds the name wins). Replaces an installed reader or
    // archive.
    void setSearchPaths(std::vector<std::filesystem::path> folders);
    // Reads through `reader` instead of the folders (null restores the folders).
    void setReader(AssetReader reader) { reader_ = std::move(reader); }
    // Reads from `archive` (which must outlive its use here) instead of the folders.
    void setArchive(const AssetArchive* archive) { archive_ = archive; }
    // A folder of the assets ("it/", ending in '/') whose files stand in for the assets of the same name:
    // with "it/", read("Title.png") gives "it/Title.png" where there is one, else "Title.png". Empty for
    // none (the default). Kept when the folders, reader or archive change.
    void setOverlay(std::string folder) { overlay_ = std::move(folder); }
    const std::string& overlay() const { return overlay_; }

    // The bytes of an asset; nothing (with a reason in `error`) when the name is unsafe or absent.
    // Files above kMaxAssetBytes are refused unread.
    std::optional<AssetBytes> read(const std::string& name, std::string* error = nullptr) const;

    static constexpr std::uintmax_t kMaxAssetBytes = 128u << 20;

  private:
    std::optional<AssetBytes> readExactly(const std::string& name, std::string* error) const;
    std::vector<std::filesystem::path> folders_;
    std::string overlay_;
    AssetReader reader_;
    const AssetArchive* archive_ = nullptr;
};

// The process-wide source the texture, frame, particle and skeleton caches read from. Main thread only.
AssetSource& assetSource();

}  // namespace vx
