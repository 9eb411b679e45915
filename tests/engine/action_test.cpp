// Timed actions: how many 1/60 s frames each keeps its node busy and where it leaves the node, plus the
// ways a game stops or removes a node from inside its own actions.

#include "engine/actions/action.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "engine_fixture.h"

namespace vx::test {
namespace {

// Runs timed actions on nodes of a live scene, one 1/60 s frame at a time, and checks how long
// each keeps its node busy and what state it leaves. Table rows build their action through a
// function, so the test can hand in its own call counter. The expected state defaults to the
// values startNode gives the node, so a row names only what its action changes. Later tests look
// inside a run: the shape of an eased curve, and call backs that stop, restart or remove nodes
// during an update.
struct NodeState {
    Vec2 position{100, 50};
    float scaleX = 1, scaleY = 1;
    float rotation = 30;
    int opacity = 100;
    bool visible = true;
    bool attached = true;
};

struct ActionCase {
    const char* name;
    std::function<ActionPtr(int& calls)> make;
    // A finished action keeps its node busy for exactly this many frames; a forever one is checked after
    // this many.
    int frames;
    // False suits endless rows, which are checked in mid-run. For the repeated pair of 0.25 s
    // scales, 45 frames are 15 + 15 + 15, so the check falls at the end of the second shrink and
    // expects 0.9.
    bool finishes;
    NodeState end;
    int calls = 0;
};

// Holds the counter by reference, so the variable must outlive the action.
ActionPtr count(int& calls) {
    return callBack([&calls] { ++calls; });
}

constexpr std::uint32_t kMaxTimes = 4294967295u;

// clang-format off
const ActionCase kActionCases[] = {
    {"move to", [](int&) { return moveTo(0.5, {300, 200}); }, 30, true, {.position = {300, 200}}},
    {"move by", [](int&) { return moveBy(0.25, {10, -20}); }, 15, true, {.position = {110, 30}}},
    {"rotate to", [](int&) { return rotateTo(0.3, 90); }, 18, true, {.rotation = 90}},
    {"rotate by", [](int&) { return rotateBy(0.3, -45); }, 18, true, {.rotation = -15}},
    {"scale to", [](int&) { return scaleTo(0.2, 2); }, 12, true, {.scaleX = 2, .scaleY = 2}},
    {"scale to x and y", [](int&) { return scaleTo(0.2, 0.5f, 3); }, 12, true, {.scaleX = 0.5f, .scaleY = 3}},
    {"fade in", [](int&) { return fadeIn(0.75); }, 45, true, {.opacity = 255}},
    {"fade out", [](int&) { return fadeOut(0.75); }, 45, true, {.opacity = 0}},
    {"fade to", [](int&) { return fadeTo(0.5, 150); }, 30, true, {.opacity = 150}},
    {"delay", [](int&) { return delay(1.0); }, 60, true, {}},
    {"no time at all", [](int&) { return moveTo(0, {5, 5}); }, 1, true, {.position = {5, 5}}},
    {"hide", [](int&) { return hide(); }, 1, true, {.visible = false}},
    {"hide, wait, show", [](int&) { return sequence(hide(), delay(0.1), show()); }, 6, true, {}},
    {"press pulse", [](int&) { return sequence(scaleTo(0.2, 0.93f), scaleTo(0.2, 1.0f)); }, 24, true, {}},
    {"sequence of moves",
     [](int&) { return sequence(moveBy(0.1, {10, 0}), moveBy(0.1, {10, 0}), moveBy(0.1, {10, 0})); }, 18,
     true, {.position = {130, 50}}},
    // The first move ends inside the second frame; the second move gets the rest of that frame.
    {"sequence hands on the unused time",
     [](int&) { return sequence(moveBy(0.025, {10, 0}), moveBy(0.025, {10, 0})); }, 3, true,
     {.position = {120, 50}}},
    {"call back after a delay", [](int& n) { return sequence(delay(0.5), count(n)); }, 30, true, {}, 1},
    {"spawn lasts as long as its longest part",
     [](int&) { return spawn(moveBy(0.5, {50, 0}), fadeTo(0.25, 0)); }, 30, true,
     {.position = {150, 50}, .opacity = 0}},
    {"repeat 3 times", [](int& n) { return repeat(sequence(moveBy(0.1, {10, 0}), count(n)), 3); }, 18, true,
     {.position = {130, 50}}, 3},
    {"repeat hands on the unused time", [](int& n) { return repeat(sequence(delay(0.025), count(n)), 2); }, 3,
     true, {}, 2},
    {"repeat 0 times", [](int& n) { return repeat(count(n), 0); }, 1, true, {}, 0},
    {"repeat 4294967295 times runs on",
     [](int&) {
         // The lead-in takes 6 frames and one fade round 45 + 45, so frame 96 is the end of the
         // first round: opacity is 0 and the node must still be busy with the rounds to come.
         return sequence(hide(), delay(0.1), show(),
                         repeat(sequence(fadeIn(0.75), fadeOut(0.75)), kMaxTimes));
     },
     96, false, {.opacity = 0}},
    {"repeat forever", [](int&) { return repeatForever(sequence(scaleTo(0.25, 0.9f), scaleTo(0.25, 1.0f))); },
     45, false, {.scaleX = 0.9f, .scaleY = 0.9f}},
    {"repeat forever does not drift",
     [](int& n) { return repeatForever(sequence(moveBy(0.5, {10, 0}), count(n))); }, 300, false,
     {.position = {200, 50}}, 10},
    {"ease back-in-out ends on the target", [](int&) { return easeBackInOut(moveTo(0.5, {300, 50})); }, 30,
     true, {.position = {300, 50}}},
    {"remove self", [](int&) { return sequence(delay(0.1), removeSelf()); }, 6, true, {.attached = false}},
};
// clang-format on

class ActionTest : public EngineTest {
  protected:
    // Must match the defaults of NodeState. The values are off their neutral settings so that
    // relative and absolute actions give different results: turning by -45 from 30 ends at -15,
    // not at -45.
    std::shared_ptr<Node> startNode() {
        auto n = addNode();
        n->setPosition(100, 50);
        n->setRotation(30);
        n->setOpacity(100);
        return n;
    }
};

TEST_F(ActionTest, EachActionTakesItsFramesAndEndsWhereItShould) {
    for (const auto& c : kActionCases) {
        SCOPED_TRACE(c.name);
        auto node = startNode();
        int calls = 0;
        node->runAction(c.make(calls));
        if (c.finishes) {
            // For a one-frame row this steps nothing, so the node must already count as busy when
            // runAction returns.
            frames(c.frames - 1);
            EXPECT_TRUE(node->isRunningAnyAction()) << "finished a frame early";
            frames(1);
            EXPECT_FALSE(node->isRunningAnyAction()) << "still running after its frames";
        } else {
            frames(c.frames);
            EXPECT_TRUE(node->isRunningAnyAction());
        }
        EXPECT_NEAR(node->position().x, c.end.position.x, 1e-3);
        EXPECT_NEAR(node->position().y, c.end.position.y, 1e-3);
        EXPECT_NEAR(node->scaleX(), c.end.scaleX, 1e-4);
        EXPECT_NEAR(node->scaleY(), c.end.scaleY, 1e-4);
        EXPECT_NEAR(node->rotation(), c.end.rotation, 1e-3);
        EXPECT_EQ(node->opacity(), c.end.opacity);
        EXPECT_EQ(node->isVisible(), c.end.visible);
        EXPECT_EQ(node->parent() != nullptr, c.end.attached);
        EXPECT_EQ(calls, c.calls);
        // Takes an endless action out of the tree before the next row, since its call back refers
        // to this round's counter.
        node->removeFromParent();
    }
}

// 0.5 s times the count is 2147483647.5 s. A float would round that to 2147483648 and a count read
// as signed would give -0.5, so both the unsigned count and the double matter.
TEST_F(ActionTest, RepeatCountReachesTheLargestUnsigned) {
    EXPECT_DOUBLE_EQ(repeat(delay(0.5), kMaxTimes)->duration(), 0.5 * 4294967295.0);
}

// Samples the curve at frames 6, 30, 54 and 60 of 60: behind the start at 100, half way at 150,
// past the target of 200, and on it.
TEST_F(ActionTest, BackInOutPullsBackOvershootsAndSettles) {
    auto node = startNode();
    node->runAction(easeBackInOut(moveTo(1.0, {200, 50})));
    frames(6);
    EXPECT_LT(node->position().x, 100);
    frames(24);
    EXPECT_NEAR(node->position().x, 150, 1e-3);
    frames(24);
    EXPECT_GT(node->position().x, 200);
    frames(6);
    EXPECT_FLOAT_EQ(node->position().x, 200);
}

TEST_F(ActionTest, EasedFadeStaysWithinTheOpacityRange) {
    // The curve runs about 10 % past both ends; opacity stops at 0 and 255 instead of wrapping round.
    for (int target : {255, 0}) {
        SCOPED_TRACE(target);
        auto node = startNode();
        node->runAction(easeBackInOut(fadeTo(1.0, std::uint8_t(target))));
        int lowest = 255, highest = 0;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            lowest = std::min(lowest, int(node->opacity()));
            highest = std::max(highest, int(node->opacity()));
        }
        EXPECT_EQ(node->opacity(), target);
        // It first moves a little the wrong way from 100.
        if (target == 255) {
            // Going up covers 155 steps, so a 10 % pull-back reaches about 84. An overshoot to 270
            // stored in eight bits would wrap to 14 and show up here as the lowest value.
            EXPECT_GT(lowest, 80);
        } else {
            // Going down covers 100 steps, so the pull-back reaches about 110; an overshoot to -10
            // would wrap to 246 and break this limit.
            EXPECT_LT(highest, 120);
        }
    }
}

// A call back that stops every action of its own node: nothing after it runs, however it is nested.
struct StopCase {
    const char* name;
    std::function<ActionPtr(ActionPtr stopAll, int& calls)> make;
};

const StopCase kStopCases[] = {
    {"in a sequence",
     [](ActionPtr stop, int& n) {
         // The stop falls due in the third frame with the count right behind it, so a sequence
         // that went on with the rest of that frame would already count.
         return sequence(delay(0.05), std::move(stop), count(n), moveBy(0.1, {10, 0}));
     }},
    {"in a nested sequence",
     [](ActionPtr stop, int& n) { return sequence(sequence(delay(0.05), std::move(stop)), count(n)); }},
    {"in a repeat",
     [](ActionPtr stop, int& n) { return repeatForever(sequence(delay(0.05), std::move(stop), count(n))); }},
    {"beside a move in a spawn",
     [](ActionPtr stop, int& n) {
         return spawn(sequence(delay(0.05), std::move(stop)), sequence(moveBy(0.1, {10, 0}), count(n)));
     }},
};

TEST_F(ActionTest, CallBackThatStopsItsNodeEndsEverythingAfterIt) {
    for (const auto& c : kStopCases) {
        SCOPED_TRACE(c.name);
        auto node = startNode();
        int calls = 0;
        Vec2 positionAtStop;
        auto stop = callBack([&] {
            // Taken before the stop, so a further step by either action, even later in the same
            // frame, makes the final comparison fail.
            positionAtStop = node->position();
            node->stopAllActions();
        });
        node->runAction(c.make(std::move(stop), calls));
        node->runAction(moveBy(1.0, {0, 60}));  // a second action of the node stops too
        frames(60);
        EXPECT_FALSE(node->isRunningAnyAction());
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(node->position(), positionAtStop);
        node->removeFromParent();
    }
}

TEST_F(ActionTest, CallBackThatRestartsItsNodeRunsOnlyTheNewAction) {
    // The press-pulse pattern: stop whatever the node does, then run the pulse.
    auto node = startNode();
    node->runAction(sequence(callBack([&] {
                                 // Stopping comes first, since the other order would stop the
                                 // pulse as well. Both calls run inside the very sequence being
                                 // stopped, which must then not go on to its move.
                                 node->stopAllActions();
                                 node->runAction(sequence(scaleTo(0.2, 0.93f), scaleTo(0.2, 1.0f)));
                             }),
                             moveBy(0.1, {50, 0})));
    frames(1);  // the pulse starts with the next frame
    // With the frame before, 24 frames have passed but the pulse has had 23 of its 24, hence still
    // busy; the next one ends it.
    frames(23);
    EXPECT_TRUE(node->isRunningAnyAction());
    frames(1);
    EXPECT_FALSE(node->isRunningAnyAction());
    EXPECT_EQ(node->position(), (Vec2{100, 50}));
    EXPECT_FLOAT_EQ(node->scale(), 1.0f);
}

// A node's actions are one list in the order they were started: stopping some by tag, the first one
// included and from inside another's step, leaves the others running, and later ones take their place.
TEST_F(ActionTest, ActionsStoppedByTagLeaveTheOthersRunning) {
    auto node = startNode();
    auto tagged = [](ActionPtr action, int tag) {
        action->tag = tag;
        return action;
    };
    node->runAction(tagged(rotateBy(1.0, 60), 1));
    node->runAction(tagged(sequence(delay(0.1), callBack([&] { node->stopActionsByTag(1); })), 2));
    node->runAction(tagged(scaleTo(0.5, 2.0f), 3));
    frames(7);  // the turn stops at 0.1 s, and the sequence that stopped it is done
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->rotation(), 36);

    node->runAction(tagged(moveBy(0.2, {10, 0}), 4));
    frames(5);
    node->stopActionsByTag(3);  // the oldest goes, the newest runs on alone
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->scale(), 1.4f);
    frames(12);
    EXPECT_FALSE(node->isRunningAnyAction());
    EXPECT_EQ(node->position(), (Vec2{110, 50}));
    EXPECT_FLOAT_EQ(node->scale(), 1.4f);
    EXPECT_FLOAT_EQ(node->rotation(), 36);
}

TEST_F(ActionTest, NodesRemovedFromInsideActionsAreFreedSafely) {
    // Only the tree owns these nodes, so each removal frees a node while an action of the tree runs.
    auto holder = addNode();
    auto add = [&](Node* parent) { return std::weak_ptr<Node>(addNode({10, 10}, parent)); };
    auto selfRemover = add(holder.get());
    auto itsChild = add(selfRemover.lock().get());
    auto siblingRemover = add(holder.get());
    auto laterSibling = add(holder.get());
    auto doomedParent = add(holder.get());
    auto parentRemover = add(doomedParent.lock().get());
    auto removesSelf = add(holder.get());
    int afterRemoval = 0, childTicks = 0;

    // The call backs hold plain pointers: a shared one would make the node's own action an owner
    // and could keep the node from expiring.
    selfRemover.lock()->runAction(
        sequence(delay(0.1), callBack([n = selfRemover.lock().get()] { n->removeFromParent(); }),
                 count(afterRemoval)));
    itsChild.lock()->runAction(repeatForever(sequence(delay(1.0 / 60), count(childTicks))));
    // The sibling would tick later in the same frame.
    siblingRemover.lock()->runAction(
        sequence(delay(0.1), callBack([n = laterSibling.lock().get()] { n->removeFromParent(); })));
    // Due in the same frame as its removal, so it counts if the frame still reaches the freed
    // node.
    laterSibling.lock()->runAction(sequence(delay(0.1), count(afterRemoval)));
    parentRemover.lock()->runAction(
        sequence(delay(0.1), callBack([n = doomedParent.lock().get()] { n->removeFromParent(); }),
                 count(afterRemoval)));
    removesSelf.lock()->runAction(sequence(delay(0.1), removeSelf(), count(afterRemoval)));

    frames(6);
    for (const auto& gone : {selfRemover, itsChild, laterSibling, doomedParent, parentRemover, removesSelf})
        EXPECT_TRUE(gone.expired());
    EXPECT_EQ(afterRemoval, 0);
    // The child counts once in each of frames 1 to 5; in frame 6 its parent goes before the
    // child's turn.
    EXPECT_EQ(childTicks, 5);
    frames(6);
    EXPECT_EQ(childTicks, 5);
    EXPECT_EQ(holder->children().size(), 1u);  // only the sibling remover is left
}

}  // namespace
}  // namespace vx::test
