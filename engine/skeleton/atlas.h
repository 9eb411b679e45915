#pragma once
// Texture atlases of the skeletal-animation tool: a text file of pages (images) and the named regions
// packed into them, in both the current ("bounds", "offsets") and the legacy ("xy", "size", "orig",
// "offset") region forms.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

struct AtlasPage {
    std::string name;  // image, relative to the atlas file's folder
    int width = 0, height = 0;
    bool premultipliedAlpha = false;
};

struct AtlasRegion {
    std::string name;
    int page = 0;  // index into Atlas::pages
    int index = -1;
    int x = 0, y = 0;                           // top-left corner in the page, y down
    int width = 0, height = 0;                  // packed size, given unrotated
    int offsetX = 0, offsetY = 0;               // pixels trimmed off the left and bottom edges
    int originalWidth = 0, originalHeight = 0;  // untrimmed size
    bool rotated = false;                       // stored turned 90 degrees counter-clockwise
};

struct Atlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    // The first region of that name, or null.
    const AtlasRegion* find(std::string_view name) const;
};

struct AtlasResult {
    std::optional<Atlas> atlas;
    std::string error;
    explicit operator bool() const { return atlas.has_value(); }
};

// Counts above these are refused.
inline constexpr std::size_t kMaxAtlasPages = 256;
inline constexpr std::size_t kMaxAtlasRegions = 65536;

// Reads an atlas held in memory. Hostile input gives an error, never a crash.
AtlasResult parseAtlas(std::string_view text);

}  // namespace vx
