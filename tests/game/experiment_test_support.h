#pragma once
// Helpers for playing an experiment scene: skipping the opening guide, dragging a tool onto a target
// (what is carried keeps the point where the finger took it), and looking at the popups of the frame.

#include <cstdint>
#include <string>

#include "engine/director.h"
#include "game/frame/Common_Class.h"
#include "game/frame/ExperimentScene.h"
#include "game/shell/helper_class.h"
#include "tests/support/game_fixture.h"

namespace game::testing {

// A used sprite is parked out of view (9000 and up on both axes), not removed.
inline bool parked(const vx::Node* n) { return n->position().x >= 9000 && n->position().y >= 9000; }

// The alpha of `sprite`'s picture at the node-space point `local`, 0 outside it.
inline std::uint8_t pictureAlphaAt(const vx::Sprite& sprite, vx::Vec2 local) {
    return ExperimentScene::alphaAt(sprite, local);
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
    // Picks up at `from` and drags so that the working end of what is carried stops on `target`; when
    // nothing is carried, the finger stops `lift` units below the target.
    void dropOn(vx::Vec2 from, vx::Vec2 target, float lift = 50) {
        down(from.x, from.y);
        const ExperimentScene* s = scene();
        const vx::Vec2 offset = s && s->carrying().code != 0 ? s->fingerToWorkingEnd() : vx::Vec2{0, lift};
        const vx::Vec2 to = target - offset;
        for (int i = 1; i <= 10; ++i) {
            vx::director().step();
            const float t = float(i) / 10;
            move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }
        up(to.x, to.y);
    }
    // How many times the effect `file` started (startsOf() says when).
    int played(const std::string& file) const { return int(startsOf(file).size()); }
    // The hints the child sees: the scene's marker, and a tool at full opacity that pulses.
    bool markerShown() const { return scene()->hintLayer->blinkMarker->isVisible(); }
    vx::Vec2 markerAt() const { return scene()->hintLayer->blinkMarker->position(); }
    static bool highlighted(const vx::Node* tool) {
        return tool->opacity() == kActive && tool->isRunningAnyAction();
    }
};

}  // namespace game::testing
