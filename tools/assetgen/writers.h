#pragma once
// Writers of the pack's data files: frame-sheet property lists (texture-packer format 2), particle
// descriptions (particle-designer keys), "LevelInfo.plist", all written through the engine's property-list
// writer.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "image.h"
#include "manifest.h"

namespace assetgen {

// One set of the pack's pictures: the standard one, at one texel per design unit as PNG files in the pack's
// folder, or the high-density one, at two as WebP files in "hd/" ("X.png" there is "hd/X.webp"). A set
// keeps the paths it wrote, so that a full run can take away what an earlier one wrote and it did not.
class PictureSet {
  public:
    PictureSet(int density, std::string folder, std::string extension)
        : density_(density), folder_(std::move(folder)), extension_(std::move(extension)) {}
    int density() const { return density_; }
    // The set's folder inside the pack: "" or "hd/".
    const std::string& folder() const { return folder_; }
    // The file of the picture the manifest names `name` ("X.png"): "X.png", or "X.webp" in the WebP set.
    std::string fileName(const std::string& name) const;
    // Writes a picture of the set; false with a message on stderr on failure.
    bool write(const Image& image, const std::string& path) const;
    // Notes a file of the set written by other means (a frame sheet's plist).
    void wrote(const std::string& path) const;
    std::set<std::string> written() const;

  private:
    int density_;
    std::string folder_, extension_;
    mutable std::mutex mutex_;
    mutable std::set<std::string> written_;
};

struct SheetFrame {
    std::string name;
    Image image;
};

// Trims each frame to its visible pixels (plus a transparent rim of one texel), lets frames with identical
// trimmed pixels share one area, shelf-packs the areas unrotated into one page "<sheet base>.png" (in the
// set's format) beside the plist and writes both; each frame keeps its untrimmed size and place through
// its offset, all in the page's texels. False with a message on stderr on failure.
bool writeFrameSheet(const std::string& outDir, const std::string& sheetName,
                     const std::vector<SheetFrame>& frames, const PictureSet& set);
// The page picture beside a frame sheet or a skeleton's atlas: "<base name>.png".
std::string pageName(const std::string& sheetOrAtlas);

// Writes the particle description painted by style ("burst" with params style=stars|sparkles|rings, or
// "confetti"); textureFileName names the particle picture, which the caller writes beside it.
bool writeParticle(const std::string& path, const std::string& style, const Params& params,
                   const std::string& textureFileName);
// The particle picture a description uses.
std::string particleTextureFor(const std::string& style, const Params& params);

// LevelInfo.plist: every experiment of the table, with its number, name and step count.
bool writeLevelInfo(const std::string& path);

}  // namespace assetgen
