#pragma once
// A fresh director with a running, empty scene for each test; the window is 1136 x 640 pixels on a
// 1136 x 640 design space, so a view point is the world point with y flipped.

#include <gtest/gtest.h>

#include <memory>

#include "engine/director.h"
#include "engine/scene/node.h"

namespace vx::test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset();
        director().setWindowSize({1136, 640});
        director().setDesignResolution({1136, 640}, FitPolicy::FixedHeight);
        scene = make<Scene>();
        director().runWithScene(scene);
    }
    void TearDown() override { director().reset(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) director().step();
    }
    // A plain node of `size` added to `parent` (the scene by default).
    std::shared_ptr<Node> addNode(Size size = {100, 100}, Node* parent = nullptr) {
        auto n = make<Node>();
        n->setContentSize(size);
        (parent ? parent : scene.get())->addChild(n);
        return n;
    }
    static void touchBeganAt(Vec2 world) { director().touchBegan(0, director().worldToView(world)); }

    std::shared_ptr<Scene> scene;
};

}  // namespace vx::test
