#pragma once
// Sprites from image files (texture cache) and from named frames (frame cache). A missing picture gives
// the visible placeholder, never a null sprite.

#include <memory>
#include <string>

#include "engine/scene/sprite.h"

namespace vx {

// A sprite showing a whole image file (asset name).
std::shared_ptr<Sprite> makeSprite(const std::string& imageFile);
// A sprite showing a frame of a loaded frame sheet.
std::shared_ptr<Sprite> makeSpriteFromFrame(const std::string& frameName);
// The sprite's picture becomes the whole image file; its content size follows.
void setSpriteImage(Sprite& sprite, const std::string& imageFile);
// The sprite's picture becomes the named frame; its content size follows.
void setSpriteFrameByName(Sprite& sprite, const std::string& frameName);

}  // namespace vx
