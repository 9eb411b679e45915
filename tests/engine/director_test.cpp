// The director: design-space fit, the hand-advanced clock, scene replacement and the seeded random source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/events/events.h"
#include "engine_fixture.h"

namespace vx::test {
namespace {

// Tests how the director maps a window onto the design space, steps its clock, seeds its random
// source and swaps scenes. The tests move time by hand, so a fade of 0.5 s is 30 steps. Swaps are
// checked in three settings: at once, over a fade with two scenes running, and from inside a
// handler, where the change has to wait. The last test ends a whole process with a scene still
// running.
struct FitCase {
    Size window;
    FitPolicy policy;
    Size visible;
};

// The fixed side keeps its design length and the other follows the window's shape: 1136 x 1536 /
// 2048 = 852 for the tablet, 640 x 2160 / 1080 = 1280 for the phone.
const FitCase kFitCases[] = {
    {{2048, 1536}, FitPolicy::FixedWidth, {1136, 852}},   // 4:3 tablet: taller visible area
    {{2160, 1080}, FitPolicy::FixedHeight, {1280, 640}},  // 2:1 phone: wider visible area
    {{1136, 640}, FitPolicy::FixedHeight, {1136, 640}},
    {{568, 320}, FitPolicy::FixedWidth, {1136, 640}},
};

TEST_F(EngineTest, FitPoliciesGiveTheVisibleAreaAndMapTheWindowOntoIt) {
    for (const auto& c : kFitCases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        director().setWindowSize(c.window);
        director().setDesignResolution({1136, 640}, c.policy);
        const Size visible = director().visibleSize();
        EXPECT_NEAR(visible.width, c.visible.width, 1e-3);
        EXPECT_NEAR(visible.height, c.visible.height, 1e-3);
        // The window's top-left pixel is the top-left of the visible area; its bottom-right the origin's
        // opposite corner.
        const Vec2 topLeft = director().viewToWorld({0, 0});
        // View y runs down and world y up, so the window's far corner lands at y 0.
        const Vec2 bottomRight = director().viewToWorld({c.window.width, c.window.height});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, c.visible.height, 1e-3);
        EXPECT_NEAR(bottomRight.x, c.visible.width, 1e-3);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
        EXPECT_EQ(director().worldToView(topLeft), (Vec2{0, 0}));
    }
}

TEST_F(EngineTest, ClockMovesOnlyWhenSteppedInWholeFrames) {
    director().advance(1.0);
    EXPECT_EQ(director().frame(), 60u);
    EXPECT_DOUBLE_EQ(director().time(), 1.0);
    director().advance(0.4);
    EXPECT_EQ(director().frame(), 84u);
    // While stopped, a whole second adds no frame, and starting again does not catch up: the next
    // step gives 85, not 145.
    director().stopAnimation();
    director().advance(1.0);
    EXPECT_EQ(director().frame(), 84u);
    director().startAnimation();
    frames(1);
    EXPECT_EQ(director().frame(), 85u);
}

TEST_F(EngineTest, SameSeedGivesTheSameNumbers) {
    auto draw = [] {
        std::vector<std::uint32_t> v;
        for (int i = 0; i < 8; ++i) v.push_back(director().random().next());
        return v;
    };
    director().reset(42);
    const auto first = draw();
    director().reset(42);
    EXPECT_EQ(draw(), first);
    // Guards against a source that ignores its seed, which the equal draws alone would not reveal.
    director().reset(43);
    EXPECT_NE(draw(), first);
}

TEST_F(EngineTest, ReplacingAtOnceHandsTheSceneOver) {
    std::vector<Scene*> handedOver;
    director().onSceneHandedOver = [&](Scene& s) { handedOver.push_back(&s); };
    auto child = addNode();
    auto next = make<Scene>();
    director().replaceScene(next);
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_FALSE(child->isRunning());
    EXPECT_TRUE(next->isRunning());
    // The hook was set after the fixture started its own scene, so it reports just the one swap.
    EXPECT_EQ(handedOver, (std::vector<Scene*>{next.get()}));
}

TEST_F(EngineTest, FadeKeepsTheOldSceneForItsLengthThenLetsItGo) {
    addNode();
    auto next = make<Scene>();
    director().replaceScene(next, 0.5);
    EXPECT_EQ(director().runningScene(), next.get());
    EXPECT_TRUE(director().inTransition());
    // Old scene, its child and the new scene. After the fade the count is 1 although the fixture
    // still owns the old scene, so it covers the director's scenes rather than the nodes alive.
    EXPECT_EQ(director().nodeCount(), 3u);
    frames(29);
    EXPECT_TRUE(director().inTransition());
    EXPECT_TRUE(scene->isRunning());
    frames(1);
    EXPECT_FALSE(director().inTransition());
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(director().nodeCount(), 1u);
}

// During a fade touches are dropped, but a back key is kept for the new scene and reaches it, once, as
// the fade ends; the old scene never hears it.
TEST_F(EngineTest, KeyReleasedDuringAFadeReachesTheNewSceneWhenTheFadeEnds) {
    std::vector<std::string> heard;
    auto listen = [&](Node& node, std::string name) {
        auto keys = std::make_shared<KeyListener>();
        keys->onReleased = [&heard, name](int) { heard.push_back(name); };
        director().events().addKeyListener(keys, &node);
        auto touches = std::make_shared<TouchListener>();
        touches->onBegan = [&heard, name](const std::vector<Touch>&) { heard.push_back(name + " touch"); };
        director().events().addTouchListener(touches, &node);
    };
    listen(*scene, "old");
    auto next = make<Scene>();
    listen(*next, "new");
    director().replaceScene(next, 0.5);

    frames(10);
    director().keyReleased(kKeyBack);
    director().keyReleased(kKeyBack);
    director().touchBegan(0, {10, 10});
    // Brings the fade to frame 29 of 30, the last point at which both events must still be silent.
    frames(19);
    EXPECT_TRUE(heard.empty());
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"new"})) << "held until the fade ends, then delivered once";
    frames(30);
    EXPECT_EQ(heard.size(), 1u);
}

// Everything that can ask for a new scene from inside the frame: the change waits until it returns.
struct ReplaceCase {
    const char* name;
    std::function<void(Node& node, std::function<void()> replace)> arm;  // makes `replace` run from inside
    // Enters the director by the path that calls the armed handler; actions and timers need a step
    // for that.
    std::function<void()> trigger;
};

const ReplaceCase kReplaceCases[] = {
    {"touch handler",
     [](Node& node, std::function<void()> replace) {
         auto l = std::make_shared<TouchListener>();
         l->onBegan = [replace](const std::vector<Touch>&) { replace(); };
         director().events().addTouchListener(l, &node);
     },
     [] {
         director().touchBegan(0, {10, 10});
     }},
    {"key handler",
     [](Node& node, std::function<void()> replace) {
         auto l = std::make_shared<KeyListener>();
         l->onReleased = [replace](int) { replace(); };
         director().events().addKeyListener(l, &node);
     },
     [] { director().keyReleased(kKeyBack); }},
    {"action call back", [](Node& node, std::function<void()> replace) { node.runAction(callBack(replace)); },
     [] { director().step(); }},
    {"timer", [](Node& node, std::function<void()> replace) { node.scheduleOnce("go", 0, replace); },
     [] { director().step(); }},
};

TEST_F(EngineTest, SceneReplacedFromInsideAHandlerChangesAfterItReturns) {
    for (const auto& c : kReplaceCases) {
        SCOPED_TRACE(c.name);
        // Each round goes on from the scene the last one left, so the node is added to this scene
        // and not to the fixture's, which stops running after the first round. Owning it also
        // keeps the pointer valid for the comparison.
        auto old = director().runningSceneShared();
        auto node = addNode({10, 10}, old.get());
        auto next = make<Scene>();
        // Stays null if the handler is never called, which fails the check below.
        Scene* runningAfterReplace = nullptr;
        c.arm(*node, [&] {
            director().replaceScene(make<Scene>());
            director().replaceScene(next);  // the latest request wins
            runningAfterReplace = director().runningScene();
            EXPECT_TRUE(node->isRunning());
        });
        c.trigger();
        EXPECT_EQ(runningAfterReplace, old.get());
        // Checked straight after the trigger: the swap is made before the director's call returns,
        // with no further frame.
        EXPECT_EQ(director().runningScene(), next.get());
        EXPECT_FALSE(node->isRunning());
    }
}

}  // namespace
}  // namespace vx::test

namespace vx {
namespace {

// A process may end while a scene with listening nodes still runs; tearing the director down must not
// touch its listeners after they are gone.
TEST(DirectorExit, AProcessThatEndsWithARunningSceneExitsCleanly) {
    // Runs the block in a child process, where a crash in the teardown shows as a signal and not
    // as exit code 0. std::exit destroys static objects but not locals, so both pointers are
    // dropped first; otherwise they would keep the nodes alive through the teardown.
    EXPECT_EXIT(
        {
            director().reset();
            auto scene = make<Scene>();
            auto layer = make<Layer>();
            director().events().addTouchListener(std::make_shared<TouchListener>(), layer.get());
            scene->addChild(layer);
            director().runWithScene(scene);
            scene.reset();
            layer.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vx
