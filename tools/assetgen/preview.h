#pragma once
// A preview of one screen: pictures of the manifest placed at design positions on a 1136 x 640 view,
// for looking at the art where the scenes put it (docs/art/layouts/ holds some).
//
// Layout file: one picture per line, "name x y [scaleX scaleY]", centre at (x, y) in design units with
// y up; "#" starts a comment. Full-screen backgrounds go at (568, 320).

#include <functional>
#include <string>

#include "image.h"

namespace assetgen {

// `paint` returns the picture of a manifest name (false if it has none). Writes the view to outPng.
bool writePreview(const std::string& layoutPath, const std::string& outPng,
                  const std::function<bool(const std::string&, Image&)>& paint);

}  // namespace assetgen
