/*
 * Turns picture names into sprites and frame animations. The builders that add to a parent make
 * the sprite first, then place it and hand it over, so the raw pointer they return is owned by the
 * parent's child list. Images and sheet frames take parallel routes that differ only in how a name
 * is looked up.
 */
#include "game/shell/nodes.h"

#include <cstdio>

#include "engine/resources/animation.h"
#include "engine/resources/frame_sheet.h"
#include "engine/resources/sprites.h"
#include "game/shell/globals.h"

namespace game {

std::shared_ptr<vx::Sprite> sprite(const std::string& image) {
    auto s = vx::make<vx::Sprite>();
    setImage(*s, image);
    return s;
}

std::shared_ptr<vx::Sprite> frameSprite(const std::string& frame) {
    auto s = vx::make<vx::Sprite>();
    setFrame(*s, frame);
    return s;
}

vx::Sprite* addSprite(vx::Node& parent, const std::string& image, vx::Vec2 position, int zOrder) {
    auto s = sprite(image);
    s->setPosition(position);
    parent.addChild(s, zOrder);
    return s.get();
}

vx::Sprite* addFrameSprite(vx::Node& parent, const std::string& frame, vx::Vec2 position, int zOrder) {
    auto s = frameSprite(frame);
    s->setPosition(position);
    parent.addChild(s, zOrder);
    return s.get();
}

vx::Sprite* standInSprite() {
    // One sprite serves every caller for the whole run, so what one caller sets on it is still
    // there for the next. Keep it out of any scene, or those changes would show.
    static const std::shared_ptr<vx::Sprite> standIn = vx::make<vx::Sprite>();
    return standIn.get();
}

void setImage(vx::Sprite& s, const std::string& image) { vx::setSpriteImage(s, image); }

void setFrame(vx::Sprite& s, const std::string& frame) { vx::setSpriteFrameByName(s, frame); }

void keepInButtonArea(vx::Node& button, ButtonLayer layer) { followTheFitInButtonArea(button, layer); }

std::string numbered(const char* pattern, int a) {
    // Longer results are cut to 255 characters. The pattern must hold exactly one integer
    // conversion here, two in the overload below, since snprintf can't check a runtime pattern.
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

std::string numbered(const char* pattern, int a, int b) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

vx::ActionPtr numberedAnimation(Pictures from, const char* pattern, int first, int last,
                                double secondsPerFrame) {
    const auto names = vx::numberedNames(pattern, first, last);
    return vx::animate(from == Pictures::Images ? vx::Animation::fromImages(names, secondsPerFrame)
                                                : vx::Animation::fromFrames(names, secondsPerFrame));
}

vx::ActionPtr numberedLoop(Pictures from, const char* pattern, int first, int last, double secondsPerFrame) {
    return vx::repeatForever(numberedAnimation(from, pattern, first, last, secondsPerFrame));
}

}  // namespace game
