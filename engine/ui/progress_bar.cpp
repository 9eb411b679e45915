/*
 * Draws the part of a picture that a percentage uncovers and animates that percentage. Draw first
 * builds the quad of the whole picture in a scratch list, then asks visibleFraction for the shown
 * part of the content box, converts it to the picture's own coordinates and cuts corners and
 * texture coordinates by the same amounts. The action at the end only calls setPercentage, so its
 * values are clamped like any others.
 */
#include "engine/ui/progress_bar.h"

#include <algorithm>

#include "engine/resources/texture_cache.h"

namespace vx {

ProgressBar::ProgressBar(const SpriteFrame& frame) { setSpriteFrame(frame); }

void ProgressBar::setSpriteFrame(const SpriteFrame& frame) {
    frame_ = frame;
    setContentSize(frame.size());
}

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& imageFile) {
    return make<ProgressBar>(SpriteFrame::wholeTexture(textures().texture(imageFile), imageFile));
}

void ProgressBar::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.0f, 100.0f); }

void ProgressBar::setMidpoint(Vec2 m) {
    midpoint_ = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressBar::setBarChangeRate(Vec2 r) {
    rate_ = {std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f)};
}

Rect ProgressBar::visibleFraction() const {
    const float p = percentage_ / 100.0f;
    // Along each axis the shown extent runs from full (rate 0) to the percentage (rate 1), centred on the
    // midpoint and pushed back inside the box where it would stick out.
    auto axis = [p](float mid, float rate, float& lo, float& hi) {
        // At 25 percent with rate 1 the extent is 0.25. Midpoint 0.5 gives 0.375 to 0.625;
        // midpoint 0 gives -0.125 to 0.125, which the push below moves to 0 to 0.25. Rate 0 keeps
        // the extent at 1, so the axis is always full.
        const float extent = (1 - rate) + rate * p;
        lo = mid - extent / 2;
        hi = mid + extent / 2;
        if (lo < 0) hi -= lo, lo = 0;
        if (hi > 1) lo -= hi - 1, hi = 1;
        lo = std::max(lo, 0.0f);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, rate_.x, x0, x1);
    axis(midpoint_.y, rate_.y, y0, y1);
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

void ProgressBar::draw(DrawContext& ctx, const Affine& nodeToWorld) {
    Color c = color();
    c.a *= float(opacity()) / 255.0f;
    const BlendFunc blend = frame_.texture && frame_.texture->premultipliedAlpha ? BlendFunc::premultiplied()
                                                                                 : BlendFunc::normal();
    if (blend == BlendFunc::premultiplied()) c.r *= c.a, c.g *= c.a, c.b *= c.a;
    DrawList whole;
    appendFrameQuad(whole, frame_, ctx.worldToTarget * nodeToWorld, c, blend, false, false);
    // The quad is read with front(), which needs a list that is not empty.
    if (whole.quads.empty()) return;
    const DrawQuad& q = whole.quads.front();

    // The picture's own box inside the content box (trimmed frames cover only part of it).
    const Rect own = frame_.heldBox();
    const float w = own.size.width, h = own.size.height;
    const Size box = contentSize();
    // w and h are divisors below, so empty pictures must leave here.
    if (w <= 0 || h <= 0 || box.width <= 0 || box.height <= 0) return;
    const float qx = own.origin.x, qy = own.origin.y;
    // For a box 100 wide holding a picture 60 wide that starts at 20, a shown range of 0 to 0.5
    // becomes s0 = -20/60, raised to 0, and s1 = 30/60 = 0.5.
    const Rect shown = visibleFraction();
    // The shown part in the picture's own 0..1 coordinates.
    const float s0 = std::max(0.0f, (shown.minX() * box.width - qx) / w);
    const float s1 = std::min(1.0f, (shown.maxX() * box.width - qx) / w);
    const float t0 = std::max(0.0f, (shown.minY() * box.height - qy) / h);
    const float t1 = std::min(1.0f, (shown.maxY() * box.height - qy) / h);
    // Nothing is left at 0 percent, or while the shown part still lies in the trimmed margin: in
    // the same box a range of 0 to 0.1 gives s1 = -10/60.
    if (s0 >= s1 || t0 >= t1) return;
    // Corners and texture coordinates are affine in (s, t), so the clipped quad is interpolated.
    auto at = [](const std::array<Vec2, 4>& v, float s, float t) {
        return v[0] + (v[1] - v[0]) * s + (v[3] - v[0]) * t;
    };
    DrawQuad clipped = q;
    clipped.corners = {at(q.corners, s0, t0), at(q.corners, s1, t0), at(q.corners, s1, t1),
                       at(q.corners, s0, t1)};
    clipped.uvs = {at(q.uvs, s0, t0), at(q.uvs, s1, t0), at(q.uvs, s1, t1), at(q.uvs, s0, t1)};
    ctx.list.quads.push_back(clipped);
}

namespace {

class ProgressFromTo : public IntervalAction {
  public:
    ProgressFromTo(double seconds, float from, float to) : IntervalAction(seconds), from_(from), to_(to) {}
    // The target is resolved once per start; for a node that is not a ProgressBar the cast gives
    // null and apply does nothing.
    void begin() override { bar_ = dynamic_cast<ProgressBar*>(target_); }
    void apply(float t) override {
        if (bar_) bar_->setPercentage(from_ + (to_ - from_) * t);
    }

  private:
    float from_, to_;
    ProgressBar* bar_ = nullptr;
};

}  // namespace

ActionPtr progressFromTo(double seconds, float from, float to) {
    return std::make_unique<ProgressFromTo>(seconds, from, to);
}

}  // namespace vx
