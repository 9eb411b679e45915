#include "game/shell/globals.h"

#include <memory>
#include <vector>

#include "engine/particles/particle_system.h"

namespace game {

vx::Size screenSize{1136, 640};
vx::Size CurscreenSize{1136, 640};
float designResolutionScale = 1136.0f / 640.0f;
float deviceResolutionScale = 1136.0f / 640.0f;
vx::Size ViewResolutionSize{1136, 640};
float GameLayerPositionX = 0;
float GameLayerPositionY = 0;

bool isMusicOn = true;
bool isSoundOn = true;

int which_phase = 0;
bool isReviewRunning = false;
bool isShareRunning = false;

vx::Vec2 designPoint(float x, float y) {
    return {x * screenSize.width / 1136.0f, y * screenSize.height / 640.0f};
}

float designScale(float s) { return s * (screenSize.width / 1136.0f + screenSize.height / 640.0f) / 2.0f; }

vx::Vec2 visiblePoint(float x, float y) {
    return {ViewResolutionSize.width / screenSize.width * x,
            ViewResolutionSize.height / screenSize.height * y};
}

vx::Vec2 gameLayerPosition() {
    return {GameLayerPositionX * screenSize.width / 1136.0f, GameLayerPositionY * screenSize.height / 640.0f};
}

namespace {

struct Followed {
    std::weak_ptr<vx::Node> node;
    detail::Placement placement;
    vx::Vec2 design;  // the visible-area point; unused for the game layer
    vx::Vec2 placedAt;
};

std::vector<Followed>& followed() {
    static std::vector<Followed> nodes;
    return nodes;
}

// Free particles below a node that moved keep their world place unless told: they move with it.
void moveParticlesBelow(vx::Node& node, vx::Vec2 worldDelta) {
    if (auto* particles = dynamic_cast<vx::ParticleSystem*>(&node)) particles->moveFreeParticles(worldDelta);
    for (auto& child : node.children()) moveParticlesBelow(*child, worldDelta);
}

vx::Vec2 placementOf(detail::Placement placement, vx::Vec2 design) {
    return placement == detail::Placement::VisibleArea ? visiblePoint(design.x, design.y)
                                                       : gameLayerPosition();
}

}  // namespace

namespace detail {

void followTheFit(vx::Node& node, Placement placement, vx::Vec2 design) {
    std::erase_if(followed(), [](const Followed& f) { return f.node.expired(); });
    const vx::Vec2 at = placementOf(placement, design);
    node.setPosition(at);
    followed().push_back({node.weak_from_this(), placement, design, at});
}

}  // namespace detail

void refitPlacements() {
    std::erase_if(followed(), [](const Followed& f) { return f.node.expired(); });
    for (Followed& f : followed()) {
        const vx::Vec2 at = placementOf(f.placement, f.design);
        auto node = f.node.lock();
        const vx::Vec2 worldBefore = node->convertToWorldSpace({});
        node->setPosition(node->position() + (at - f.placedAt));
        moveParticlesBelow(*node, node->convertToWorldSpace({}) - worldBefore);
        f.placedAt = at;
    }
}

}  // namespace game
