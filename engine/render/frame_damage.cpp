#include "engine/render/frame_damage.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// How far ahead the comparison looks for the two lists to meet again after a difference (a quad added,
// removed or changed); past that, the quads at hand count as changed on both sides.
constexpr std::size_t kLookAhead = 8;

}  // namespace

void recordQuads(const DrawList& list, std::vector<DrawnQuad>& out) {
    out.clear();
    for (const DrawQuad& q : list.quads)
        out.push_back({q.texture ? q.texture->id() : 0, q.corners, q.uvs, q.color, q.blend});
}

void FrameDamage::markAll() { std::fill(tiles_.begin(), tiles_.end(), std::uint8_t(1)); }

// A pixel is drawn by a quad when its centre lies inside it, so the corners' box, widened by a pixel for
// the rounding, holds every pixel the quad touches.
void FrameDamage::mark(const DrawnQuad& quad) {
    float left = quad.corners[0].x, right = left, top = quad.corners[0].y, bottom = top;
    for (const Vec2& c : quad.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return markAll();
        left = std::min(left, c.x), right = std::max(right, c.x);
        top = std::min(top, c.y), bottom = std::max(bottom, c.y);
    }
    const float w = float(width_), h = float(height_);
    if (right < -1 || bottom < -1 || left > w + 1 || top > h + 1) return;  // off the frame
    const int x0 = int(std::max(0.0f, std::floor(left) - 1)), y0 = int(std::max(0.0f, std::floor(top) - 1));
    const int x1 = int(std::min(w, std::ceil(right) + 1)), y1 = int(std::min(h, std::ceil(bottom) + 1));
    if (x0 >= x1 || y0 >= y1) return;
    for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
        std::fill_n(&tiles_[std::size_t(ty) * columns_ + x0 / kTile], (x1 - 1) / kTile - x0 / kTile + 1,
                    std::uint8_t(1));
}

const std::vector<PixelRect>& FrameDamage::update(const DrawList& list) {
    recordQuads(list, next_);

    const bool sameFrame = known_ && list.width == width_ && list.height == height_ && list.clear == clear_;
    width_ = std::max(0, list.width);
    height_ = std::max(0, list.height);
    clear_ = list.clear;
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(std::size_t(columns_) * rows_, 0);
    if (!sameFrame) {
        markAll();
    } else {
        // Quads that both lists draw, in the same order, draw the same pixels; only the others change any.
        // The lists are walked side by side: after a difference, the nearest pair of equal quads within
        // the look-ahead lets the walk meet again.
        const std::size_t n0 = last_.size(), n1 = next_.size();
        std::size_t i = 0, j = 0;
        while (i < n0 && j < n1) {
            if (last_[i] == next_[j]) {
                ++i, ++j;
                continue;
            }
            std::size_t skipOld = 1, skipNew = 1;  // nothing met: one changed quad on each side
            for (std::size_t d = 1; d <= kLookAhead && skipOld + skipNew == 2; ++d)
                for (std::size_t a = 0; a <= d; ++a)
                    if (i + a < n0 && j + d - a < n1 && last_[i + a] == next_[j + d - a]) {
                        skipOld = a, skipNew = d - a;
                        break;
                    }
            for (; skipOld > 0; --skipOld) mark(last_[i++]);
            for (; skipNew > 0; --skipNew) mark(next_[j++]);
        }
        for (; i < n0; ++i) mark(last_[i]);
        for (; j < n1; ++j) mark(next_[j]);
    }
    std::swap(last_, next_);
    known_ = true;

    // Runs of changed tiles on each tile row; a run spanning the same columns as one on the row above
    // grows that one's rectangle.
    rects_.clear();
    open_.clear();
    for (int ty = 0; ty < rows_; ++ty) {
        growing_.clear();
        std::size_t above = 0;
        const std::uint8_t* row = &tiles_[std::size_t(ty) * columns_];
        for (int tx = 0; tx < columns_;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < columns_ && row[end]) ++end;
            PixelRect r{tx * kTile, ty * kTile, std::min(width_, end * kTile),
                        std::min(height_, (ty + 1) * kTile)};
            while (above < open_.size() && open_[above].x0 < r.x0) rects_.push_back(open_[above++]);
            if (above < open_.size() && open_[above].x0 == r.x0 && open_[above].x1 == r.x1) {
                r.y0 = open_[above++].y0;
            }
            growing_.push_back(r);
            tx = end;
        }
        rects_.insert(rects_.end(), open_.begin() + std::ptrdiff_t(above), open_.end());
        std::swap(open_, growing_);
    }
    rects_.insert(rects_.end(), open_.begin(), open_.end());
    std::sort(rects_.begin(), rects_.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    return rects_;
}

namespace {

std::size_t commonPrefix(const std::vector<DrawnQuad>& a, const std::vector<DrawnQuad>& b) {
    return std::size_t(
        std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(std::min(a.size(), b.size())), b.begin()).first -
        a.begin());
}

}  // namespace

void StaticLayers::forget() {
    composed_.clear();
    steadyFor_.clear();
}

StaticLayers::Use StaticLayers::update(const DrawList& list) {
    recordQuads(list, next_);
    if (list.width != width_ || list.height != height_ || !(list.clear == clear_)) {
        forget();
        last_.clear();
        width_ = list.width, height_ = list.height, clear_ = list.clear;
    }
    // For each first n quads, how many frames in a row they have been the same; the ones steady long
    // enough are worth a picture.
    const std::size_t same = commonPrefix(last_, next_);
    steadyFor_.resize(next_.size(), 0);
    std::size_t steadyQuads = 0;
    for (std::size_t k = 0; k < steadyFor_.size(); ++k) {
        steadyFor_[k] = k < same ? steadyFor_[k] + 1 : 0;
        if (steadyFor_[k] >= kSteadyFrames) steadyQuads = k + 1;
    }
    std::swap(last_, next_);

    // The picture is kept while its quads open the list; it is composed again when more quads have been
    // steady long enough, or after one of its quads changed.
    const bool pictureHolds = !composed_.empty() && commonPrefix(composed_, last_) == composed_.size();
    Use use;
    if (steadyQuads >= kLeastQuads && (!pictureHolds || steadyQuads > composed_.size())) {
        composed_.assign(last_.begin(), last_.begin() + std::ptrdiff_t(steadyQuads));
        use = {steadyQuads, true};
    } else if (pictureHolds) {
        use.quads = composed_.size();
    } else {
        composed_.clear();
    }
    return use;
}

}  // namespace vx
