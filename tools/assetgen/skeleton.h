#pragma once
// The doodle friend of the shapes-in-water experiment: a figure drawn in marker colours that comes to
// life in the water. Written as a skeleton (JSON, 4.1 form), its atlas and the atlas page.

#include <cairo.h>

#include <string>

namespace assetgen {

// Draws the whole figure as it looks drawn on the dish, feet at (cx, feetY), `scale` 1 = skeleton size.
// `drawn` 0..1 traces it stroke by stroke (1 = complete).
void drawDoodleFigure(cairo_t* cr, double cx, double feetY, double scale, double drawn);

// Writes "<skeletonName>", "<atlasName>" and the atlas page (the atlas name with .png) into outDir.
bool writeSkeleton(const std::string& outDir, const std::string& skeletonName, const std::string& atlasName);

}  // namespace assetgen
