#pragma once
// Writers of the pack's data files: frame-sheet property lists (texture-packer format 2), particle
// descriptions (particle-designer keys), "LevelInfo.plist", all written through the engine's property-list
// writer.

#include <string>
#include <vector>

#include "image.h"
#include "manifest.h"

namespace assetgen {

struct SheetFrame {
    std::string name;
    Image image;
};

// Trims each frame to its visible pixels (plus a transparent rim of one texel), lets frames with identical
// trimmed pixels share one area, shelf-packs the areas unrotated into one page "<sheet base>.png" beside
// the plist and writes both; each frame keeps its untrimmed size and place through its offset. False with
// a message on stderr on failure.
bool writeFrameSheet(const std::string& outDir, const std::string& sheetName,
                     const std::vector<SheetFrame>& frames);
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
