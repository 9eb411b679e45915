#pragma once
// A named picture inside a texture: a whole image file or one frame of a frame sheet.

#include <string>

#include "engine/math/geometry.h"
#include "engine/render/texture.h"

namespace vx {

// Its numbers are texels of the texture's image file, as the file and its sheet give them; the texture's
// density turns them into design units (size(), heldBox()).
struct SpriteFrame {
    std::string name;
    TexturePtr texture;
    // Pixels of the texture's image file (origin top-left, y down), trimmed size, given unrotated. When the
    // texture holds only a crop of its file, held() gives the part it holds.
    Rect rect;
    // Stored turned 90 degrees clockwise in the page.
    bool rotated = false;
    // Trimmed centre minus untrimmed centre, y up.
    Vec2 offset;
    // Untrimmed size in texels.
    Size originalSize;

    // Texels per design unit of the texture (1 without one).
    int density() const { return texture ? texture->density : 1; }
    // The untrimmed size in design units: the sprite's content size.
    Size size() const;

    // The whole image file of a texture as one frame. Needs only the file's size, so the texture's pixels
    // may still be on their way.
    static SpriteFrame wholeTexture(const TexturePtr& texture, std::string name);
    // `rect` and `offset` for the pixels the texture holds: the part of the picture inside a trimmed
    // texture's crop (an empty rect when none of it is). Waits for the texture's pixels.
    struct Held {
        Rect rect;
        Vec2 offset;
    };
    Held held() const;
    // Where the held pixels lie in the untrimmed box, in design units (origin bottom-left, y up); an empty
    // rect when none are held. Waits for the texture's pixels.
    Rect heldBox() const;
};

}  // namespace vx
