#pragma once
// A contact sheet: a grid of pictures on a light checkerboard, for looking at the style at a glance.

#include <map>
#include <string>

#include "image.h"

namespace assetgen {

bool writeContactSheet(const std::string& path, const std::map<std::string, Image>& pictures);

}  // namespace assetgen
