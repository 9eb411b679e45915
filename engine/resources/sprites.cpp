/*
 * Joins sprites to the two caches: whole images come from the texture cache, which loads them on
 * first request, while named frames are only looked up, so their sheet must have been added
 * before.
 */
#include "engine/resources/sprites.h"

#include "engine/resources/frame_sheet.h"
#include "engine/resources/texture_cache.h"

namespace vx {

std::shared_ptr<Sprite> makeSprite(const std::string& imageFile) {
    return make<Sprite>(SpriteFrame::wholeTexture(textures().texture(imageFile), imageFile));
}

std::shared_ptr<Sprite> makeSpriteFromFrame(const std::string& frameName) {
    return make<Sprite>(frames().frame(frameName));
}

void setSpriteImage(Sprite& sprite, const std::string& imageFile) {
    sprite.setSpriteFrame(SpriteFrame::wholeTexture(textures().texture(imageFile), imageFile));
}

void setSpriteFrameByName(Sprite& sprite, const std::string& frameName) {
    sprite.setSpriteFrame(frames().frame(frameName));
}

}  // namespace vx
