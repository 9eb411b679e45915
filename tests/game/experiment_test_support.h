#pragma once
// Helpers for playing an experiment scene: skipping the opening guide, dragging a tool onto a target
// (the probe rides 50 units above the finger), and looking at the popups of the frame.

#include <string>

#include "app/helper_class.h"
#include "experiment/Common_Class.h"
#include "experiment/ExperimentScene.h"
#include "tests/support/game_fixture.h"

namespace game::testing {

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
