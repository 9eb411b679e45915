#pragma once
// A bar-type progress indicator: shows the part of a picture that the percentage uncovers. The midpoint
// (0..1 per axis) is where the bar grows from and the change rate says along which axes it grows:
// midpoint (0, 0.5) with rate (1, 0) fills from the left edge to the right.

#include <memory>
#include <string>

#include "engine/actions/action.h"
#include "engine/render/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace vx {

class ProgressBar : public Node {
  public:
    explicit ProgressBar(const SpriteFrame& frame);
    // Over a whole image file (asset name).
    static std::shared_ptr<ProgressBar> create(const std::string& imageFile);
    std::string className() const override { return "ProgressBar"; }

    // 0..100, clamped.
    float percentage() const { return percentage_; }
    void setPercentage(float percent);
    Vec2 midpoint() const { return midpoint_; }
    void setMidpoint(Vec2 m);
    void setBarChangeRate(Vec2 r);
    const SpriteFrame& spriteFrame() const { return frame_; }
    // Shows another picture; the content size follows it.
    void setSpriteFrame(const SpriteFrame& frame);

    // The shown part of the content box, in 0..1 content coordinates (origin bottom-left).
    Rect visibleFraction() const;

    void draw(DrawContext& ctx, const Affine& nodeToWorld) override;

  private:
    SpriteFrame frame_;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

// Runs a progress bar's percentage from `from` to `to` over `seconds`. Other targets are left alone.
ActionPtr progressFromTo(double seconds, float from, float to);

}  // namespace vx
