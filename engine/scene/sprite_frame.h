#pragma once
// A named picture inside a texture: a whole image file or one frame of a frame sheet.

#include <string>

#include "engine/math/geometry.h"
#include "engine/render/texture.h"

namespace vx {

struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    // Pixels inside the texture (origin top-left, y down), trimmed size, given unrotated.
    Rect rect;
    // Stored turned 90 degrees clockwise in the page.
    bool rotated = false;
    // Trimmed centre minus untrimmed centre, y up.
    Vec2 offset;
    // Untrimmed size: the sprite's content size.
    Size originalSize;

    // The whole texture as one frame; a trimmed texture gives a trimmed frame of its untrimmed size.
    static SpriteFrame wholeTexture(const TexturePtr& texture, std::string name);
};

}  // namespace vx
