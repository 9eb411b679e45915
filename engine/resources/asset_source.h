#pragma once
// Where the engine's caches read asset files from: a list of asset folders searched in order, or a reader
// installed by the program or a test. Asset names are relative paths with '/' separators; a name that
// could reach outside the asset folders (absolute, a drive letter, a ".." part) is refused.
//
// A name is looked up in up to four files: a language's folder (the overlay, "it/") before the base, and
// within each the preferred picture density before the other. Pictures at two texels per design unit
// lie in the folder "hd/" as WebP files ("X.png" is "hd/X.webp", the overlay's "hd/it/X.webp"), frame
// sheets and atlases of that set beside them, so that a picture missing at one density is still found
// at the other.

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
    // True when the package holds a file under `folder` (ending in '/').
    virtual bool holdsFolder(const std::string& folder) const {
        (void)folder;
        return false;
    }
    // Nothing, with the reason in `error`, for a name the package does not hold or cannot give.
    virtual std::optional<AssetBytes> read(const std::string& name, std::string* error) const = 0;
};

// Where a name was found: the file read and the density of its set (texels per design unit).
struct FoundAsset {
    std::string file;
    int density = 1;
    bool operator==(const FoundAsset&) const = default;
};

class AssetSource {
  public:
    // The folder of the pictures at two texels per design unit.
    static constexpr const char* kDenseFolder = "hd/";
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
    // The picture density looked up first (1 or 2; 1 by default). Kept when the folders, reader or
    // archive change.
    void setDensity(int preferred) { density_ = preferred == 2 ? 2 : 1; }
    int density() const { return density_; }
    // True when the assets hold a set of pictures at two texels per unit (a folder "hd/").
    bool hasDenseSet() const;

    // The files `name` is looked for in, best first (see above); empty for an unsafe name.
    std::vector<FoundAsset> candidates(const std::string& name) const;
    // The bytes of an asset, from the first of its candidates that exists, which `found` (when given)
    // names; nothing (with a reason in `error`) when the name is unsafe or absent. Files above
    // kMaxAssetBytes are refused unread.
    std::optional<AssetBytes> read(const std::string& name, std::string* error = nullptr,
                                   FoundAsset* found = nullptr) const;
    // Where read() would find `name` now; nothing when it would not.
    std::optional<FoundAsset> locate(const std::string& name) const;
    // The bytes of exactly the file `file` (a name found before, or one derived from it), with no lookup.
    std::optional<AssetBytes> readFile(const std::string& file, std::string* error = nullptr) const;

    static constexpr std::uintmax_t kMaxAssetBytes = 128u << 20;

  private:
    bool exists(const std::string& file) const;
    std::vector<std::filesystem::path> folders_;
    std::string overlay_;
    int density_ = 1;
    AssetReader reader_;
    const AssetArchive* archive_ = nullptr;
};

// The process-wide source the texture, frame, particle and skeleton caches read from. Main thread only.
AssetSource& assetSource();

}  // namespace vx
