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

class AssetSource {
  public:
    // Folders searched in order (the first that holds the name wins). Replaces an installed reader.
    void setSearchPaths(std::vector<std::filesystem::path> folders);
    const std::vector<std::filesystem::path>& searchPaths() const { return folders_; }
    // Reads through `reader` instead of the folders (null restores the folders).
    void setReader(AssetReader reader) { reader_ = std::move(reader); }

    // The bytes of an asset; nothing (with a reason in `error`) when the name is unsafe or absent.
    // Files above kMaxAssetBytes are refused unread.
    std::optional<AssetBytes> read(const std::string& name, std::string* error = nullptr) const;

    static constexpr std::uintmax_t kMaxAssetBytes = 128u << 20;

  private:
    std::vector<std::filesystem::path> folders_;
    AssetReader reader_;
};

// The process-wide source the texture, frame, particle and skeleton caches read from. Main thread only.
AssetSource& assetSource();

}  // namespace vx
