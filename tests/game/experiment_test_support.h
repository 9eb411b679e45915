#pragma once
// Helpers for playing an experiment scene: skipping the opening guide, dragging a tool onto a target
// (the probe rides 50 units above the finger), and looking at the popups of the frame.

#include <cstdint>
#include <string>

#include "game/shell/helper_class.h"
#include "game/frame/Common_Class.h"
#include "game/frame/ExperimentScene.h"
#include "tests/support/game_fixture.h"

namespace game::testing {

// A used sprite is parked out of view (9000 and up on both axes), not removed.
inline bool parked(const vx::Node* n) { return n->position().x >= 9000 && n->position().y >= 9000; }

// The alpha of `sprite`'s picture at the node-space point `local`, 0 outside it.
inline std::uint8_t pictureAlphaAt(const vx::Sprite& sprite, vx::Vec2 local) {
    const vx::SpriteFrame& frame = sprite.spriteFrame();
    if (!frame.texture || frame.rotated) return 0;
    const vx::Image& image = frame.texture->image();
    // The pixels a trimmed texture holds are a crop of its file: look through the frame's held part.
    const vx::SpriteFrame::Held held = frame.held();
    const vx::Rect& r = held.rect;
    // Where the held rectangle sits in the untrimmed content box (y up).
    const float left = frame.originalSize.width / 2 + held.offset.x - r.size.width / 2;
    const float bottom = frame.originalSize.height / 2 + held.offset.y - r.size.height / 2;
    const float col = r.origin.x + (local.x - left);
    const float row = r.origin.y + r.size.height - (local.y - bottom);
    if (col < r.origin.x || col >= r.maxX() || row < r.origin.y || row >= r.maxY() || col >= float(image.width) ||
        row >= float(image.height))
        return 0;
    return image.rgba[(std::size_t(row) * std::size_t(image.width) + std::size_t(col)) * 4 + 3];
}

class ExperimentFixture : public GameFixture {
protected:
    template <class T>
    T* open(const std::string& name) {
        start(name);
        return screen<T>();
    }
    ExperimentScene* scene() const { return screen<ExperimentScene>(); }
    Common_Class* guide() const {
        return scene() ? static_cast<Common_Class*>(scene()->childByTag(kTagGuidePopup)) : nullptr;
    }
    // Past the first second, Skip on the opening guide, and the popup's 0.4 s removal.
    void skipGuide() {
        wait(1.05);
        tap(568, 55);
        wait(0.5);
    }
    // Drags from `from` so that the finger stops `lift` units below the target's centre.
    void dropOn(vx::Vec2 from, vx::Vec2 target, float lift = 50) { drag(from, {target.x, target.y - lift}); }
    // How many times the effect `file` started (startsOf() says when).
    int played(const std::string& file) const { return int(startsOf(file).size()); }
};

}  // namespace game::testing
