/*
 * Advances the game in fixed frames, swaps scenes, routes input and turns the scene tree into
 * quads. A replacement is parked in pending_ and applied at once only when no handler and no tree
 * update is on the stack; otherwise the end of the dispatch or frame picks it up. With a fade, the
 * new scene already sits in running_ while the old one stays alive in outgoing_ until
 * finishTransition lets it exit. Input is held back for as long as outgoing_ is set.
 */
#include "engine/director.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/actions/action.h"
#include "engine/base/main_thread.h"
#include "engine/render/draw_list.h"
#include "engine/resources/frame_sheet.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace vx {

Director& director() {
    static Director d;
    return d;
}

void Director::setDesignResolution(Size design, FitPolicy policy) {
    designSize_ = design;
    policy_ = policy;
}

float Director::viewScale() const {
    if (policy_ == FitPolicy::FixedWidth) return windowSize_.width / designSize_.width;
    return windowSize_.height / designSize_.height;
}

Size Director::visibleSize() const {
    // With a 1136x640 design and FixedHeight, a 2048x1280 window has scale 1280 / 640 = 2, so
    // 1024x640 design units are visible.
    const float s = viewScale();
    return {windowSize_.width / s, windowSize_.height / s};
}

Affine Director::worldToViewTransform() const {
    // At scale 2 in a window 1280 pixels high, world (10, 0) lands on view (20, 1280) and world y
    // 640 on view y 0.
    const float s = viewScale();
    // world y runs up from the window's bottom edge; view y runs down from its top edge.
    return {s, 0, 0, -s, 0, windowSize_.height};
}

Vec2 Director::worldToView(Vec2 p) const { return worldToViewTransform().apply(p); }
Vec2 Director::viewToWorld(Vec2 p) const { return worldToViewTransform().inverted().apply(p); }

// The first scene must not be null, since handOver dereferences it; later calls go through
// replaceScene, which ignores null.
void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    handOver(std::move(scene));
}

void Director::handOver(std::shared_ptr<Scene> scene) {
    // The callback runs before running_ is set, so runningScene() is still null inside it.
    // running_ is set before onEnter, so code there can already find its scene through the
    // director.
    if (onSceneHandedOver) onSceneHandedOver(*scene);
    running_ = std::move(scene);
    running_->onEnter();
}

void Director::replaceScene(std::shared_ptr<Scene> scene, double fadeSeconds) {
    if (!scene) return;
    pending_ = std::move(scene);
    pendingFade_ = fadeSeconds;
    // Applying the change inside a handler or a tree update could destroy the scene whose code is
    // still running.
    if (dispatchDepth_ == 0 && !ticking_) applyPendingScene();
}

void Director::applyPendingScene() {
    if (!pending_) return;
    // Emptied before any scene code runs, so a nested call cannot apply the same scene twice.
    auto next = std::move(pending_);
    pending_.reset();
    if (outgoing_) finishTransition();  // a new change cuts a running fade short
    auto old = running_;
    // A fade needs a scene to darken; with none running, the new one starts at once. When a
    // running fade was just cut short, old is the scene it was revealing.
    if (pendingFade_ > 0 && old) {
        outgoing_ = old;
        transitionLength_ = pendingFade_;
        transitionElapsed_ = 0;
        running_.reset();
        handOver(std::move(next));
        return;
    }
    running_.reset();
    // In a plain cut the old scene exits before the new one enters; in a fade its exit comes after
    // the new scene's onEnter.
    if (old) old->onExit();
    handOver(std::move(next));
    if (old) {
        // The reference is dropped before the purge, or resources held by the old scene would
        // still count as used. The new scene is in place by now, so what both share is kept.
        old.reset();
        sceneChangeCompleted();
    }
}

void Director::finishTransition() {
    auto old = std::move(outgoing_);
    outgoing_.reset();
    if (!old) return;
    old->onExit();
    old.reset();
    sceneChangeCompleted();
}

void Director::sceneChangeCompleted() {
    // The old scene is gone; whatever only it used can go too.
    if (purgeUnusedResources_) vx::purgeUnusedResources();
}

namespace {

std::size_t countNodes(const Node& node) {
    std::size_t n = 1;
    for (auto& c : node.children()) n += countNodes(*c);
    return n;
}

}  // namespace

void Director::step() {
    if (stopped_) return;
    ++frame_;
    // Computed from the frame count instead of summed up, so rounding errors do not build up over
    // a long run.
    time_ = double(frame_) * kFrameSeconds;
    // Queue and hooks run before the tree update, so what they change is seen in this same frame.
    mainThreadQueue().drain();
    for (auto& hook : frameHooks_) hook();

    if (outgoing_) {
        transitionElapsed_ += kFrameSeconds;
        // Thirty steps of 1/60 may add up to a hair less than 0.5; the epsilon keeps such a fade
        // from lasting one frame longer.
        if (transitionElapsed_ + kTimeEpsilon >= transitionLength_) finishTransition();
    }
    // Checked after the fade may have ended above, so a held key goes out in that very frame,
    // before the new scene's update.
    if (!outgoing_ && heldKey_) {
        const int key = *heldKey_;
        heldKey_.reset();
        deliverKey(key);
    }
    if (running_) {
        // While this is set, replaceScene only records the scene; the call at the end of the step
        // applies it.
        ticking_ = true;
        auto keep = running_;  // the walk keeps everything below alive, the scene is kept here
        keep->tickTree(kFrameSeconds, frame_);
        ticking_ = false;
    }
    applyPendingScene();
}

void Director::advance(double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 30 steps, 0.01 s gives one and 0.005 s none.
    const auto frames = std::llround(seconds / kFrameSeconds);
    for (long long i = 0; i < frames; ++i) step();
}

void Director::dispatchTouch(EventDispatcher::TouchPhase phase, int id, Vec2 viewPoint) {
    // Touches during a fade are dropped, whereas keyReleased holds on to the latest key.
    if (!running_ || outgoing_) return;
    Touch t{id, viewPoint, viewToWorld(viewPoint)};
    // A counter, not a flag, because a handler may feed in further input; only the outermost
    // dispatch applies the pending scene.
    ++dispatchDepth_;
    events_.dispatchTouches(phase, {t});
    --dispatchDepth_;
    if (dispatchDepth_ == 0 && !ticking_) applyPendingScene();
}

void Director::touchBegan(int id, Vec2 p) { dispatchTouch(EventDispatcher::TouchPhase::Began, id, p); }
void Director::touchMoved(int id, Vec2 p) { dispatchTouch(EventDispatcher::TouchPhase::Moved, id, p); }
void Director::touchEnded(int id, Vec2 p) { dispatchTouch(EventDispatcher::TouchPhase::Ended, id, p); }
void Director::touchCancelled(int id, Vec2 p) {
    dispatchTouch(EventDispatcher::TouchPhase::Cancelled, id, p);
}

void Director::keyReleased(int keyCode) {
    if (!running_) return;
    // A key pressed while a fade runs reaches the new scene when the fade ends; only the latest is kept.
    if (outgoing_) {
        heldKey_ = keyCode;
        return;
    }
    deliverKey(keyCode);
}

void Director::deliverKey(int keyCode) {
    ++dispatchDepth_;
    events_.dispatchKeyReleased(keyCode);
    --dispatchDepth_;
    if (dispatchDepth_ == 0 && !ticking_) applyPendingScene();
}

namespace {

void drawTree(Node& node, DrawContext& ctx, const Affine& parentToWorld) {
    if (!node.isVisible()) return;
    const Affine toWorld = parentToWorld * node.nodeToParentTransform();
    const auto& children = node.children();
    std::size_t i = 0;
    // Relies on children being sorted by z order, as the loop stops at the first non-negative one.
    // With orders -2, -1, 0, 3, two children are drawn behind the node and two over it. A hidden
    // node hides its whole subtree.
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) drawTree(*children[i], ctx, toWorld);
    node.draw(ctx, toWorld);
    for (; i < children.size(); ++i) drawTree(*children[i], ctx, toWorld);
}

const TexturePtr& whiteTexture() {
    // Built on first use and kept until the program ends, so the pointer a quad takes from it
    // stays valid.
    static TexturePtr white = [] {
        Image img;
        img.width = img.height = 1;
        img.rgba = {255, 255, 255, 255};
        return std::make_shared<Texture>("<white>", std::move(img));
    }();
    return white;
}

void appendCurtain(DrawList& list, float alpha) {
    DrawQuad q;
    q.texture = whiteTexture().get();
    const float w = float(list.width), h = float(list.height);
    // View y runs down, so the corners go bottom-left, bottom-right, top-right, top-left; the uvs
    // follow the same order.
    q.corners = {Vec2{0, h}, Vec2{w, h}, Vec2{w, 0}, Vec2{0, 0}};
    q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    q.color = {0, 0, 0, std::clamp(alpha, 0.0f, 1.0f)};
    list.quads.push_back(q);
}

}  // namespace

const Scene* Director::drawnScene() const {
    // Must switch at the same midpoint as buildDrawList, or the scene reported would differ from
    // the one drawn.
    if (outgoing_ && transitionElapsed_ < transitionLength_ / 2) return outgoing_.get();
    return running_.get();
}

void Director::buildDrawList(DrawList& out) {
    out.width = int(std::lround(windowSize_.width));
    out.height = int(std::lround(windowSize_.height));
    out.quads.clear();
    DrawContext ctx{out, worldToViewTransform()};
    if (outgoing_) {
        // First half: the old scene darkens; second half: the new one comes out of the dark.
        const double half = transitionLength_ / 2;
        // In a 1 s fade the curtain has alpha 0.5 over the old scene at 0.25 s, is opaque at 0.5
        // s, and is back to 0.5 over the new scene at 0.75 s.
        if (transitionElapsed_ < half) {
            drawTree(*outgoing_, ctx, Affine{});
            appendCurtain(out, float(transitionElapsed_ / half));
        } else if (running_) {
            drawTree(*running_, ctx, Affine{});
            appendCurtain(out, float(1.0 - (transitionElapsed_ - half) / half));
        }
        return;
    }
    if (running_) drawTree(*running_, ctx, Affine{});
}

std::size_t Director::nodeCount() const {
    std::size_t n = running_ ? countNodes(*running_) : 0;
    if (outgoing_) n += countNodes(*outgoing_);
    return n;
}

void Director::reset(std::uint32_t seed) {
    // Turned off first, so that finishing a fade below does not purge. Scenes exit before the
    // listeners are removed; window size, design size and fit policy are kept.
    purgeUnusedResources_ = false;
    pending_.reset();
    if (outgoing_) finishTransition();
    heldKey_.reset();
    if (running_) {
        auto old = std::move(running_);
        running_.reset();
        old->onExit();
    }
    events_.removeAll();
    frameHooks_.clear();
    time_ = 0;
    frame_ = 0;
    stopped_ = false;
    random_.seed(seed);
    onSceneHandedOver = nullptr;
}

}  // namespace vx
