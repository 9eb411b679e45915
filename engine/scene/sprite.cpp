#include "engine/scene/sprite.h"

#include <algorithm>
#include <utility>

namespace vx {

SpriteFrame SpriteFrame::wholeTexture(const TexturePtr& texture, std::string name) {
    SpriteFrame f;
    f.name = std::move(name);
    f.texture = texture;
    if (texture) {
        f.originalSize = texture->originalSize();
        f.rect = {{0, 0}, f.originalSize};
    }
    return f;
}

SpriteFrame::Held SpriteFrame::held() const {
    if (!texture || rotated || !texture->trimmed()) return {rect, offset};
    // The texture holds [cropLeft, cropLeft + width) x [cropTop, cropTop + height) of its file.
    const float cx = float(texture->cropLeft()), cy = float(texture->cropTop());
    const float x0 = std::max(rect.minX(), cx), x1 = std::min(rect.maxX(), cx + float(texture->width()));
    const float y0 = std::max(rect.minY(), cy), y1 = std::min(rect.maxY(), cy + float(texture->height()));
    if (x1 <= x0 || y1 <= y0) return {};
    // Where the kept part sits in the untrimmed box (y up: the rect's top row is the box's upper edge).
    const float w = rect.size.width, h = rect.size.height;
    const float W = originalSize.width, H = originalSize.height;
    const float left = (W - w) / 2 + offset.x + (x0 - rect.minX());
    const float bottom = (H - h) / 2 + offset.y + (rect.maxY() - y1);
    return {{{x0 - cx, y0 - cy}, {x1 - x0, y1 - y0}},
            {left - (W - (x1 - x0)) / 2, bottom - (H - (y1 - y0)) / 2}};
}

Size SpriteFrame::size() const {
    const float d = float(density());
    return {originalSize.width / d, originalSize.height / d};
}

Rect SpriteFrame::heldBox() const {
    const Held h = held();
    const float w = h.rect.size.width, ht = h.rect.size.height;
    if (w <= 0 || ht <= 0) return {};
    const float d = float(density());
    const float left = (originalSize.width - w) / 2 + h.offset.x;
    const float bottom = (originalSize.height - ht) / 2 + h.offset.y;
    return {{left / d, bottom / d}, {w / d, ht / d}};
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    frame_ = frame;
    setContentSize(frame.size());
    if (frame.texture && frame.texture->premultipliedAlpha) blend_ = BlendFunc::premultiplied();
}

void appendFrameQuad(DrawList& list, const SpriteFrame& frame, const Affine& toTarget, Color color,
                     BlendFunc blend, bool flipX, bool flipY) {
    const Texture* tex = frame.texture.get();
    // A picture squeezed to nothing (a hidden card at scale 0) is not drawn, so it is not waited for.
    if (!tex || color.a <= 0 || toTarget.a * toTarget.d - toTarget.b * toTarget.c == 0) return;
    if (tex->width() <= 0 || tex->height() <= 0) return;
    const SpriteFrame::Held held = frame.held();
    const Rect box = frame.heldBox();
    if (box.size.width <= 0 || box.size.height <= 0) return;
    // The trimmed picture inside the untrimmed box (y up), in design units.
    const float w = box.size.width, h = box.size.height;
    const Size whole = frame.size();
    float qx = box.origin.x, qy = box.origin.y;
    if (flipX) qx = whole.width - qx - w;
    if (flipY) qy = whole.height - qy - h;

    DrawQuad q;
    q.texture = tex;
    q.color = color;
    q.blend = blend;
    q.corners = {toTarget.apply({qx, qy}), toTarget.apply({qx + w, qy}), toTarget.apply({qx + w, qy + h}),
                 toTarget.apply({qx, qy + h})};

    // Texture coordinates are in the texture's own texels.
    const float tw = float(tex->width()), th = float(tex->height());
    const float x = held.rect.origin.x, y = held.rect.origin.y;
    const float tx = held.rect.size.width, ty = held.rect.size.height;
    // Texture corners of the picture: bottom-left, bottom-right, top-right, top-left (v down).
    std::array<Vec2, 4> uv;
    if (!frame.rotated) {
        uv = {Vec2{x / tw, (y + ty) / th}, Vec2{(x + tx) / tw, (y + ty) / th}, Vec2{(x + tx) / tw, y / th},
              Vec2{x / tw, y / th}};
    } else {
        // Stored turned clockwise: the area is h wide and w high; the picture's top-left is at the
        // area's top-right, its top-right at the bottom-right, and so on.
        const float u0 = x / tw, u1 = (x + ty) / tw, v0 = y / th, v1 = (y + tx) / th;
        uv = {Vec2{u0, v0}, Vec2{u0, v1}, Vec2{u1, v1}, Vec2{u1, v0}};
    }
    if (flipX) uv = {uv[1], uv[0], uv[3], uv[2]};
    if (flipY) uv = {uv[3], uv[2], uv[1], uv[0]};
    q.uvs = uv;
    list.quads.push_back(q);
}

void Sprite::draw(DrawContext& ctx, const Affine& nodeToWorld) {
    Color c = color();
    c.a *= float(opacity()) / 255.0f;
    if (blend_ == BlendFunc::premultiplied()) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    appendFrameQuad(ctx.list, frame_, ctx.worldToTarget * nodeToWorld, c, blend_, flippedX(), flippedY());
}

}  // namespace vx
