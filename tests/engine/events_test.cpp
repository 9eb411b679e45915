// Touch and key listeners: who hears an event, in which order, and when nobody does.

#include "engine/events/events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace vx::test {
namespace {

// Checks who hears a touch or key sent through the director by having listeners write what they
// hear into one shared log. A log line names both the listener and the event, and the order of
// lines is the order of delivery. The tests vary the node's place in the tree, the enabled flags
// and the running scene, send events, and compare the log; one removes nodes in the middle of a
// dispatch.
class EventsTest : public EngineTest {
  protected:
    // Registers a touch and a key listener for `node` that write "<name> <what>" into the log.
    std::shared_ptr<TouchListener> listen(Node& node, const std::string& name) {
        auto touch = std::make_shared<TouchListener>();
        // Makes the handler for one phase. Name and phase are copied since the handler outlives
        // this call; the log is reached through the fixture, which must still exist when an event
        // arrives.
        auto logTouch = [this, name](const char* phase) {
            return [this, name, phase](const std::vector<Touch>& t) {
                log.push_back(name + " " + phase);
                lastLocation = t.at(0).location;
            };
        };
        touch->onBegan = logTouch("began");
        touch->onMoved = logTouch("moved");
        touch->onEnded = logTouch("ended");
        touch->onCancelled = logTouch("cancelled");
        director().events().addTouchListener(touch, &node);
        auto key = std::make_shared<KeyListener>();
        key->onReleased = [this, name](int code) { log.push_back(name + " key " + std::to_string(code)); };
        director().events().addKeyListener(key, &node);
        // Kept so that a test can switch off the newest key listener through keys.back(), as only
        // the touch listener is returned.
        keys.push_back(key);
        return touch;
    }
    // Sends a touch (began at a world point) and the back key; returns what was heard.
    std::vector<std::string> sendTouchAndKey() {
        // Starts afresh, so lines from earlier events are not in the result.
        log.clear();
        touchBeganAt({100, 40});
        director().keyReleased(kKeyBack);
        return log;
    }

    std::vector<std::string> log;
    std::vector<std::shared_ptr<KeyListener>> keys;
    Vec2 lastLocation;
};

TEST_F(EventsTest, EveryListenerHearsEveryPhaseInRegistrationOrder) {
    // Registration order differs from the tree's and the z-order's.
    auto front = addNode();
    front->setLocalZOrder(10);
    auto back = addNode();
    auto nested = addNode({10, 10}, back.get());
    listen(*nested, "nested");
    listen(*front, "front");
    listen(*back, "back");

    const Vec2 view = director().worldToView({100, 40});
    director().touchBegan(3, view);
    director().touchMoved(3, view);
    director().touchEnded(3, view);
    director().touchCancelled(3, view);
    director().keyReleased(kKeyBack);
    EXPECT_EQ(log, (std::vector<std::string>{"nested began", "front began", "back began", "nested moved",
                                             "front moved", "back moved", "nested ended", "front ended",
                                             "back ended", "nested cancelled", "front cancelled",
                                             "back cancelled", "nested key 6", "front key 6", "back key 6"}));
    // The director is given the view point (100, 600) and the listener gets the world point back.
    EXPECT_EQ(lastLocation, (Vec2{100, 40}));
}

// The listened node (a child of a child of the running scene) and its two listeners.
struct Subject {
    Node& node;
    TouchListener& touch;
    KeyListener& key;
    Scene& otherScene;  // a scene the director does not run
};

struct GateCase {
    const char* name;
    std::function<void(Subject&)> arrange;
    bool heard;
};

const GateCase kGateCases[] = {
    {"enabled, in the running scene", [](Subject&) {}, true},
    {"hidden nodes still hear", [](Subject& s) { s.node.setVisible(false); }, true},
    {"listeners disabled",
     [](Subject& s) {
         s.touch.enabled = false;
         s.key.enabled = false;
     },
     false},
    {"node removed from the scene", [](Subject& s) { s.node.removeFromParent(); }, false},
    {"parent removed from the scene", [](Subject& s) { s.node.parent()->removeFromParent(); }, false},
    {"node moved to a scene that is not running",
     [](Subject& s) {
         // addChild is given a shared pointer, and the row has just a reference to make it from.
         auto keep = s.node.shared_from_this();
         s.node.removeFromParent();
         s.otherScene.addChild(keep);
     },
     false},
};

TEST_F(EventsTest, OnlyEnabledListenersOfNodesInTheRunningSceneHear) {
    auto otherScene = make<Scene>();
    for (const auto& c : kGateCases) {
        SCOPED_TRACE(c.name);
        auto parent = addNode();
        auto node = addNode({10, 10}, parent.get());
        auto touch = listen(*node, "node");
        Subject subject{*node, *touch, *keys.back(), *otherScene};
        c.arrange(subject);
        EXPECT_EQ(sendTouchAndKey().size(), c.heard ? 2u : 0u);
        // Without this the first row's node, which stays in the scene, would still answer in the
        // second, giving four lines instead of two.
        touch->enabled = false;
        keys.back()->enabled = false;
    }
}

TEST_F(EventsTest, TouchWhileDisabledIsDroppedNotQueued) {
    auto touch = listen(*addNode(), "node");
    touch->enabled = false;
    touchBeganAt({100, 40});
    touch->enabled = true;
    // A queued touch would have its chance to arrive in this frame.
    frames(1);
    EXPECT_TRUE(log.empty());
    touchBeganAt({100, 40});
    EXPECT_EQ(log, (std::vector<std::string>{"node began"}));
}

TEST_F(EventsTest, NothingIsDeliveredDuringAFade) {
    listen(*addNode(), "old");
    auto next = make<Scene>();
    listen(*next, "new");
    director().replaceScene(next, 0.5);
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_TRUE(sendTouchAndKey().empty()) << "frame " << frame;
        frames(1);
    }
    // A back key sent during the fade is held for the new scene and delivered as the fade ends.
    // The log is cleared before this pair goes out, so that late key does not show.
    EXPECT_EQ(sendTouchAndKey(), (std::vector<std::string>{"new began", "new key 6"}));
}

TEST_F(EventsTest, HandlerMayRemoveItsOwnNodeOrAnotherListenersNode) {
    // Only the tree owns these nodes, so the removals free them while the dispatch runs.
    std::weak_ptr<Node> selfRemover = addNode(), victim = addNode();
    auto remover = std::make_shared<TouchListener>();
    remover->onBegan = [&](const std::vector<Touch>&) {
        log.push_back("remover");
        // Frees the node whose listener is being called; the local pointer keeps the listener
        // itself alive meanwhile.
        selfRemover.lock()->removeFromParent();
        // The victim registered second, so its turn is still to come and must be skipped, while
        // the bystander after it must still hear.
        victim.lock()->removeFromParent();
    };
    director().events().addTouchListener(remover, selfRemover.lock().get());
    listen(*victim.lock(), "victim");
    listen(*addNode(), "bystander");

    touchBeganAt({100, 40});
    EXPECT_TRUE(selfRemover.expired());
    EXPECT_TRUE(victim.expired());
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "bystander began"}));
}

}  // namespace
}  // namespace vx::test
