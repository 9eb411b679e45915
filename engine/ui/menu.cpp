/*
 * Draws an image menu item from up to three pictures. The enabled and selected flags choose the
 * frame, and draw turns that frame into a quad with the node's colour and opacity. The normal
 * picture alone sets the content size, so the item's box stays put when another picture is shown.
 */
#include "engine/ui/menu.h"

#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"

namespace vx {

MenuItemImage::MenuItemImage(SpriteFrame normal, SpriteFrame selected, std::optional<SpriteFrame> disabled)
    : normal_(std::move(normal)), selectedFrame_(std::move(selected)), disabled_(std::move(disabled)) {
    setContentSize(normal_.size());
}

std::shared_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalImage,
                                                     const std::string& selectedImage,
                                                     const std::string& disabledImage) {
    auto frameOf = [](const std::string& file) {
        return SpriteFrame::wholeTexture(textures().texture(file), file);
    };
    SpriteFrame normal = frameOf(normalImage);
    SpriteFrame selected = selectedImage.empty() ? normal : frameOf(selectedImage);
    std::optional<SpriteFrame> disabled;
    if (!disabledImage.empty()) disabled = frameOf(disabledImage);
    return make<MenuItemImage>(std::move(normal), std::move(selected), std::move(disabled));
}

void MenuItemImage::showAgain(const std::function<SpriteFrame(const SpriteFrame&)>& anew) {
    normal_ = anew(normal_);
    selectedFrame_ = anew(selectedFrame_);
    if (disabled_) disabled_ = anew(*disabled_);
    setContentSize(normal_.size());
}

const SpriteFrame& MenuItemImage::currentFrame() const {
    // Disabled is tested first: a disabled item with its own picture shows it even while selected.
    // Without one it falls through and looks like an enabled item.
    if (!enabled_ && disabled_) return *disabled_;
    return selected_ ? selectedFrame_ : normal_;
}

void MenuItemImage::draw(DrawContext& ctx, const Affine& nodeToWorld) {
    const SpriteFrame& frame = currentFrame();
    Color c = color();
    c.a *= float(opacity()) / 255.0f;
    BlendFunc blend = BlendFunc::normal();
    // Opacity is already part of c.a here, and the premultiplied branch depends on that: it scales
    // the colour channels by the final alpha.
    if (frame.texture && frame.texture->premultipliedAlpha) {
        blend = BlendFunc::premultiplied();
        c.r *= c.a, c.g *= c.a, c.b *= c.a;
    }
    // The picture fills the item's box; a selected picture of another size is centred in it.
    const Size box = contentSize(), own = frame.size();
    // A 110 by 44 picture in a 100 by 40 box is shifted by (-5, -2), so it overhangs equally on
    // opposite sides.
    const Affine centred =
        nodeToWorld * Affine::translation((box.width - own.width) / 2, (box.height - own.height) / 2);
    appendFrameQuad(ctx.list, frame, ctx.worldToTarget * centred, c, blend, flippedX(), false);
}

}  // namespace vx
