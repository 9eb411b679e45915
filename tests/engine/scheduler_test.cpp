// Keyed one-shot timers owned by nodes: timing, cancel and restart (the screens' touch gate), and timers
// of nodes that leave the scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/events/events.h"
#include "engine_fixture.h"

namespace vx::test {
namespace {

// A screen's touch gate: closing it disables the touch listener and schedules, under one key, the timer
// that enables it again.
class TouchGateTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        screen = addNode({1136, 640});
        listener = std::make_shared<TouchListener>();
        listener->onBegan = [this](const std::vector<Touch>&) { ++touchesTaken; };
        director().events().addTouchListener(listener, screen.get());
    }
    void closeGate(double seconds) {
        listener->enabled = false;
        screen->scheduleOnce("setTouche", seconds, [this] { listener->enabled = true; });
    }
    bool touchIsTaken() {
        const int before = touchesTaken;
        touchBeganAt({500, 300});
        return touchesTaken > before;
    }

    std::shared_ptr<Node> screen;
    std::shared_ptr<TouchListener> listener;
    int touchesTaken = 0;
};

TEST_F(TouchGateTest, GateOpensOnTheFrameItsTimeIsUp) {
    struct Case {
        double seconds;
        int frames;
    };
    for (Case c : {Case{0.3, 18}, Case{1.0, 60}, Case{0.0, 1}}) {
        SCOPED_TRACE(c.seconds);
        closeGate(c.seconds);
        if (c.frames > 1) {
            frames(c.frames - 1);
            EXPECT_FALSE(touchIsTaken());
        }
        frames(1);
        EXPECT_TRUE(touchIsTaken());
    }
}

TEST_F(TouchGateTest, ClosingAgainRestartsTheWaitAndDropsTouchesMeanwhile) {
    closeGate(0.3);
    frames(6);
    EXPECT_FALSE(touchIsTaken());
    closeGate(0.5);
    frames(12);  // the first close would have opened here
    EXPECT_FALSE(touchIsTaken());
    frames(17);  // one frame before 0.6 s after the first close
    EXPECT_FALSE(touchIsTaken());
    frames(1);
    EXPECT_TRUE(touchIsTaken());
    EXPECT_EQ(touchesTaken, 1) << "touches that came while the gate was closed were queued";
}

TEST_F(EngineTest, CancelledTimerNeverFiresAndTheOthersKeepTheirOrder) {
    auto node = addNode();
    std::vector<std::string> fired;
    for (const char* key : {"a", "b", "c"})
        node->scheduleOnce(key, 0.2, [&fired, key] { fired.push_back(key); });
    node->unschedule("b");
    EXPECT_FALSE(node->isScheduled("b"));
    EXPECT_TRUE(node->isScheduled("a"));
    frames(11);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(node->isScheduled("a"));
    frames(60);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EngineTest, TimerWaitsWhileItsNodeIsNotInTheScene) {
    auto node = make<Node>();
    int fired = 0;
    node->scheduleOnce("later", 0.5, [&] { ++fired; });
    frames(60);
    scene->addChild(node);
    frames(29);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(EngineTest, TimerOfANodeThatLeftTheSceneNeverFires) {
    int fired = 0;
    auto schedule = [&fired](Node& n) { n.scheduleOnce("t", 0.2, [&fired] { ++fired; }); };

    auto removed = addNode();  // removed, kept alive, and added again
    schedule(*removed);
    auto parent = addNode();  // leaves with its parent
    schedule(*addNode({10, 10}, parent.get()));
    auto remover = addNode();  // removes a node whose timer falls due later in the same frame
    auto removedByTimer = addNode();
    remover->scheduleOnce("remove", 0.2, [&] { removedByTimer->removeFromParent(); });
    schedule(*removedByTimer);
    // Taken with its parent out of a scene that has not run yet, then added to the running one.
    auto notYetRunning = make<Scene>();
    auto popup = make<Node>();
    notYetRunning->addChild(popup);
    auto inPopup = make<Node>();
    popup->addChild(inPopup);
    schedule(*inPopup);
    popup->removeFromParent();
    scene->addChild(popup);

    frames(6);
    removed->removeFromParent();
    parent->removeFromParent();
    scene->addChild(removed);
    frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(removedByTimer->parent(), nullptr);
}

// The nodes are held by the tree alone, so one the frame's walk let go of too early would be freed under
// it (the sanitizer run catches that).
TEST_F(EngineTest, ATimerThatChangesTheTreeMidFrameLeavesTheWalkOnTheListTheFrameBeganWith) {
    std::vector<std::string> ran;
    auto note = [&ran](Node* n, std::string what, std::function<void()> also = nullptr) {
        n->scheduleOnce("t", 0.1, [&ran, what, also] {
            ran.push_back(what);
            if (also) also();
        });
    };
    Node* group = addNode().get();
    Node* first = addNode({10, 10}, group).get();
    Node* remover = addNode({10, 10}, group).get();
    Node* inside = addNode({10, 10}, remover).get();
    Node* next = addNode({10, 10}, group).get();
    Node* afterGroup = addNode().get();
    note(first, "first");
    note(remover, "remover", [&] {
        next->removeFromParent();   // before its turn: skipped
        auto added = make<Node>();  // waits for the next frame
        added->scheduleOnce("t", 1.0 / 60, [&ran] { ran.push_back("added"); });
        scene->addChild(added, -1);  // also moves the scene's other children along
        remover->removeFromParent();
        group->removeFromParent();
    });
    note(inside, "inside");  // left with the remover
    note(next, "next");
    note(afterGroup, "after the group");
    frames(6);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "remover", "after the group"}));
    frames(2);
    EXPECT_EQ(ran.back(), "added");
}

TEST_F(EngineTest, TimersOfAReplacedSceneNeverFire) {
    for (double fade : {0.0, 0.5}) {
        SCOPED_TRACE(fade);
        int fired = 0;
        auto old = director().runningSceneShared();
        old->scheduleOnce("t", 0.2, [&] { ++fired; });
        addNode({10, 10}, old.get())->scheduleOnce("t", 0.2, [&] { ++fired; });
        frames(6);
        director().replaceScene(make<Scene>(), fade);
        frames(60);
        EXPECT_EQ(fired, 0);
        EXPECT_FALSE(old->isRunning());
    }
}

}  // namespace
}  // namespace vx::test
