#pragma once
// The director runs one scene at a time on a fixed 1/60 s frame step. Its clock moves only when it is
// stepped: tests and the script runner step it by hand, the window backend from real time.
// Scene replacement takes effect after the handler or frame that asked for it has finished.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/random.h"
#include "engine/events/events.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"

namespace vx {

struct DrawList;

enum class FitPolicy {
    FixedWidth,   // the design width fills the window; the visible height grows or shrinks
    FixedHeight,  // the design height fills the window; the visible width grows or shrinks
};

class Director : public InputSink {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // --- window and design space ---
    void setWindowSize(Size pixels) { windowSize_ = pixels; }
    Size windowSize() const { return windowSize_; }
    void setDesignResolution(Size design, FitPolicy policy);
    // The visible area in design units (origin at the window's bottom-left).
    Size visibleSize() const;
    // Pixels per design unit.
    float viewScale() const;
    // Window pixels (origin top-left) to world (design) space and back.
    Vec2 viewToWorld(Vec2 viewPoint) const;
    Vec2 worldToView(Vec2 worldPoint) const;
    Affine worldToViewTransform() const;

    // --- scenes ---
    void runWithScene(std::shared_ptr<Scene> scene);
    // Replaces the running scene after the current handler returns; a fade of `fadeSeconds` (> 0) first
    // darkens the old scene and then reveals the new one, and no events are delivered meanwhile.
    // When several replacements are asked for before one takes effect, the latest wins.
    void replaceScene(std::shared_ptr<Scene> scene, double fadeSeconds = 0);
    Scene* runningScene() const { return running_.get(); }
    std::shared_ptr<Scene> runningSceneShared() const { return running_; }
    bool inTransition() const { return bool(outgoing_); }
    // The scene buildDrawList draws: the outgoing one in a fade's first half, the running one otherwise.
    const Scene* drawnScene() const;
    // Called with every scene handed over to run (the trace writes "scene <class>").
    std::function<void(Scene&)> onSceneHandedOver;
    // When on, each completed scene change (the old scene has exited) drops the frame sheets and textures
    // that nothing uses any more, preloaded textures excepted. Off after reset().
    void setPurgeUnusedResources(bool on) { purgeUnusedResources_ = on; }
    bool purgeUnusedResources() const { return purgeUnusedResources_; }

    // --- clock ---
    // One frame: drain the main-thread queue, run the frame hooks, update the tree, apply a pending scene.
    void step();
    // Steps round(seconds * 60) frames.
    void advance(double seconds);
    double time() const { return time_; }
    std::uint64_t frame() const { return frame_; }
    // While stopped (the app is in the background), step() does nothing.
    void stopAnimation() { stopped_ = true; }
    void startAnimation() { stopped_ = false; }
    bool animationStopped() const { return stopped_; }
    // Work the frame loop runs once per frame before the tree updates (e.g. delivering HTTP replies).
    void addFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

    Random& random() { return random_; }
    EventDispatcher& events() { return events_; }

    // --- input (InputSink): view points are window pixels ---
    void touchBegan(int id, Vec2 viewPoint) override;
    void touchMoved(int id, Vec2 viewPoint) override;
    void touchEnded(int id, Vec2 viewPoint) override;
    void touchCancelled(int id, Vec2 viewPoint) override;
    void keyReleased(int keyCode) override;

    // --- drawing ---
    // The running scene (and a fade overlay during a transition) as quads in window pixels.
    void buildDrawList(DrawList& out);
    // Number of nodes in the running scene (and the outgoing one during a transition).
    std::size_t nodeCount() const;

    // Back to a fresh state: no scenes, no listeners, clock 0, random seed `seed`. For tests and start-up.
    void reset(std::uint32_t seed = 1);

  private:
    void dispatchTouch(EventDispatcher::TouchPhase phase, int id, Vec2 viewPoint);
    void deliverKey(int keyCode);
    void applyPendingScene();
    void handOver(std::shared_ptr<Scene> scene);
    void finishTransition();
    void sceneChangeCompleted();

    // Declared first so it outlives the scenes: destroying a node removes its listeners from it.
    EventDispatcher events_;
    Size windowSize_{1136, 640};
    Size designSize_{1136, 640};
    FitPolicy policy_ = FitPolicy::FixedHeight;

    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> outgoing_;  // shown fading out during a transition
    std::shared_ptr<Scene> pending_;
    double pendingFade_ = 0;
    double transitionLength_ = 0;
    double transitionElapsed_ = 0;
    std::optional<int> heldKey_;  // a key released during a fade
    int dispatchDepth_ = 0;
    bool ticking_ = false;
    bool purgeUnusedResources_ = false;

    double time_ = 0;
    std::uint64_t frame_ = 0;
    bool stopped_ = false;
    std::vector<std::function<void()>> frameHooks_;
    Random random_;
};

// The process-wide director.
Director& director();

}  // namespace vx
