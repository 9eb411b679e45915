#pragma once
// A node that draws one picture: a whole image or a frame of a frame sheet. Its content size is the
// picture's untrimmed size, so hit boxes do not depend on how a frame sheet was packed.

#include <string>

#include "engine/render/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite_frame.h"

namespace vx {

class Sprite : public Node {
  public:
    Sprite() = default;
    explicit Sprite(const SpriteFrame& frame) { setSpriteFrame(frame); }
    std::string className() const override { return "Sprite"; }

    // Shows another picture; the content size follows it.
    void setSpriteFrame(const SpriteFrame& frame);
    const SpriteFrame& spriteFrame() const { return frame_; }
    // The image file or frame name the sprite shows (for dumps and tests).
    const std::string& imageName() const { return frame_.name; }

    BlendFunc blendFunc() const { return blend_; }
    void setBlendFunc(BlendFunc b) { blend_ = b; }
    bool flippedY() const { return flipY_; }
    void setFlippedY(bool f) { flipY_ = f; }

    void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

  private:
    SpriteFrame frame_;
    BlendFunc blend_;
    bool flipY_ = false;
};

// Appends the quad of `frame` drawn into the box (0,0)-(contentSize) of a node, with the quad's corners
// mapped by `toTarget`. Shared by sprites, progress bars and anything else that draws a frame.
void appendFrameQuad(DrawList& list, const SpriteFrame& frame, const Affine& toTarget, Color color,
                     BlendFunc blend, bool flipX, bool flipY);

}  // namespace vx
