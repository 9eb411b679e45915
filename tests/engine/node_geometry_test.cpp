// Bounding boxes and space conversions of the node tree, against values worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"

namespace vx::test {
namespace {

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

void expectPoint(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

struct BoxCase {
    const char* name;
    Vec2 anchor;
    float scaleX, scaleY;
    float rotation;  // degrees, clockwise
    bool flipped;
    Rect expected;  // parent space
};

// A 100 x 50 node placed at (200, 100).
const BoxCase kBoxCases[] = {
    {"plain", {0.5f, 0.5f}, 1, 1, 0, false, {{150, 75}, {100, 50}}},
    {"anchor bottom-left", {0, 0}, 1, 1, 0, false, {{200, 100}, {100, 50}}},
    {"scale 2 around the top-right anchor", {1, 1}, 2, 2, 0, false, {{0, 0}, {200, 100}}},
    {"scale x and y apart", {0.5f, 0.5f}, 2, 0.5f, 0, false, {{100, 87.5f}, {200, 25}}},
    {"negative scale mirrors in place", {0.5f, 0.5f}, -1, 1, 0, false, {{150, 75}, {100, 50}}},
    {"turned 90 about the centre", {0.5f, 0.5f}, 1, 1, 90, false, {{175, 50}, {50, 100}}},
    // Clockwise: the content's right edge ends up below the anchor.
    {"turned 90 about the bottom-left", {0, 0}, 1, 1, 90, false, {{200, 0}, {50, 100}}},
    {"turned -90 about the bottom-left", {0, 0}, 1, 1, -90, false, {{150, 100}, {50, 100}}},
    {"turned 45, scaled 2",
     {0.5f, 0.5f},
     2,
     2,
     45,
     false,
     {{200 - 75 * std::sqrt(2.0f), 100 - 75 * std::sqrt(2.0f)},
      {150 * std::sqrt(2.0f), 150 * std::sqrt(2.0f)}}},
    {"flip leaves the box alone", {0.5f, 0.5f}, 1, 1, 0, true, {{150, 75}, {100, 50}}},
};

TEST_F(EngineTest, BoundingBoxFollowsAnchorScaleRotationAndFlip) {
    for (const auto& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        auto n = addNode({100, 50});
        n->setPosition(200, 100);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setFlippedX(c.flipped);
        expectRect(n->boundingBox(), c.expected);
        EXPECT_TRUE(n->boundingBox().contains({200, 100}));
    }
}

TEST_F(EngineTest, ScaleZeroGivesAnEmptyBoxThatNothingHits) {
    for (Vec2 scale : {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 0}}) {
        auto n = addNode({100, 50});
        n->setPosition(200, 100);
        n->setScale(scale.x, scale.y);
        const Rect box = n->boundingBox();
        EXPECT_TRUE(box.empty());
        EXPECT_FALSE(box.contains({200, 100}));
        const Rect screen{{0, 0}, {1136, 640}};
        EXPECT_FALSE(box.intersects(screen));
        EXPECT_FALSE(screen.intersects(box));
    }
}

// scene -> layer (at (100, 50), scale 2, anchor 0) -> a (40 x 20 at (30, 40), turned 90, centre anchor)
//       -> b (10 x 10 at (40, 0), scale 0.5, anchor 0) -> c (4 x 4 at (10, 10), turned 180, anchor 0).
class NestedTree : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = addNode({1136, 640});
        layer->setAnchorPoint({0, 0});
        layer->setPosition(100, 50);
        layer->setScale(2);
        a = addNode({40, 20}, layer.get());
        a->setPosition(30, 40);
        a->setRotation(90);
        b = addNode({10, 10}, a.get());
        b->setAnchorPoint({0, 0});
        b->setPosition(40, 0);
        b->setScale(0.5f);
        c = addNode({4, 4}, b.get());
        c->setAnchorPoint({0, 0});
        c->setPosition(10, 10);
        c->setRotation(180);
    }
    std::shared_ptr<Node> layer, a, b, c;
};

TEST_F(NestedTree, ConvertsBetweenWorldAndEveryDepth) {
    // b's (2, 4) -> a's (41, 2) -> layer's (22, 19) -> world (144, 88).
    expectPoint(b->convertToWorldSpace({2, 4}), {144, 88});
    expectPoint(b->convertToNodeSpace({144, 88}), {2, 4});
    expectPoint(a->convertToNodeSpace({144, 88}), {41, 2});
    expectPoint(layer->convertToNodeSpace({144, 88}), {22, 19});
    // c's (1, 0) -> b's (9, 10) -> a's (44.5, 5) -> layer's (25, 15.5) -> world (150, 81).
    expectPoint(c->convertToWorldSpace({1, 0}), {150, 81});
    expectPoint(c->convertToNodeSpace({150, 81}), {1, 0});
    // The scene's own space is world space.
    expectPoint(scene->convertToNodeSpace({150, 81}), {150, 81});
}

TEST_F(NestedTree, BoundingBoxIsInTheParentsSpace) {
    expectRect(a->boundingBox(), {{20, 20}, {20, 40}});
    expectRect(b->boundingBox(), {{40, 0}, {5, 5}});
    expectRect(c->boundingBox(), {{6, 6}, {4, 4}});
    // The layer's point under a touch hits a's box exactly where a shows on screen.
    EXPECT_TRUE(a->boundingBox().contains(layer->convertToNodeSpace({100 + 2 * 21, 50 + 2 * 21})));
    EXPECT_FALSE(a->boundingBox().contains(layer->convertToNodeSpace({100 + 2 * 19, 50 + 2 * 21})));
}

}  // namespace
}  // namespace vx::test
