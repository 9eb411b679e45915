/*
 * Turns design coordinates into positions on the fitted display and keeps registered nodes in
 * place when that fit changes. The conversions read the shared sizes afresh on each call, so their
 * results are right only once those sizes are set. Placing a node computes its position, sets it
 * and records it in one list; refitPlacements() later computes the position again and moves the
 * node by the difference. Buttons take the same path, but their position is first clamped into the
 * area that the insets and the margin leave.
 */
#include "game/shell/globals.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/log.h"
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
bool isTapToPlace = false;

int which_phase = 0;
bool isReviewRunning = false;
bool isShareRunning = false;

// Each axis has its own ratio: with a screenSize of 2272 x 640, the point (100, 50) becomes (200,
// 50).
vx::Vec2 designPoint(float x, float y) {
    return {x * screenSize.width / 1136.0f, y * screenSize.height / 640.0f};
}

// One factor for both axes, the mean of the two ratios, so a picture keeps its proportions: ratios
// of 2 and 1 give 1.5.
float designScale(float s) { return s * (screenSize.width / 1136.0f + screenSize.height / 640.0f) / 2.0f; }

// With a visible area 1420 wide over a screenSize 1136 wide, x = 568 becomes 710, still the
// middle.
vx::Vec2 visiblePoint(float x, float y) {
    return {ViewResolutionSize.width / screenSize.width * x,
            ViewResolutionSize.height / screenSize.height * y};
}

vx::Vec2 gameLayerPosition() {
    return {GameLayerPositionX * screenSize.width / 1136.0f, GameLayerPositionY * screenSize.height / 640.0f};
}

namespace {
ScreenInsets insetPixels;
}

void setSafeAreaInsets(ScreenInsets pixels) {
    // A negative, endless or not-a-number inset is none, said once.
    bool odd = false;
    // Not-a-number fails both comparisons, so it takes the same way out as a negative or huge
    // value. The flag is shared by the four calls, which is why several odd sides give one
    // warning.
    auto valid = [&odd](float v) {
        if (v >= 0 && v < 1e6f) return v;
        odd = true;
        return 0.0f;
    };
    insetPixels = {valid(pixels.left), valid(pixels.top), valid(pixels.right), valid(pixels.bottom)};
    if (odd) vx::logWarning("display", "a safe-area inset that is no size was taken as none");
}

vx::Rect buttonArea() {
    // Design units per window pixel: the same both ways, whichever side the fit fixed.
    const float unit = CurscreenSize.width > 0 ? ViewResolutionSize.width / CurscreenSize.width : 1;
    // Insets arrive in window pixels and the margin is in design units already, so only the inset
    // is scaled. For a window 2272 pixels wide showing 1136 units, a left inset of 88 pixels gives
    // 88 * 0.5 + 16 = 60.
    const float left = insetPixels.left * unit + kButtonMargin,
                right = insetPixels.right * unit + kButtonMargin;
    const float bottom = insetPixels.bottom * unit + kButtonMargin,
                top = insetPixels.top * unit + kButtonMargin;
    // Insets larger than the visible area give a size of zero, not a negative one.
    return vx::Rect{{left, bottom},
                    {std::max(0.0f, ViewResolutionSize.width - left - right),
                     std::max(0.0f, ViewResolutionSize.height - bottom - top)}};
}

vx::Vec2 insideButtonArea(vx::Vec2 centre, vx::Size size, vx::Vec2 layerOffset) {
    const vx::Rect area = buttonArea();
    // Along each axis: the lowest and highest centre that keep the box inside; a box wider than the
    // area stays in its middle.
    auto clampAxis = [](float at, float half, float low, float high) {
        // For an area from 16 to 1120 and a box 100 wide, the centre may lie between 66 and 1070,
        // so a centre at 30 moves to 66.
        const float lowest = low + half, highest = high - half;
        // std::clamp is undefined when its low bound exceeds its high one, so the box that does
        // not fit is handled first: an area from 100 to 200 and a half width of 80 give 180 and
        // 120, and the centre goes to 150.
        return lowest > highest ? (lowest + highest) / 2 : std::clamp(at, lowest, highest);
    };
    // The area is in the visible area's space and the centre in the layer's, so the layer's offset
    // is taken off the bounds. The result needs no conversion back.
    return {clampAxis(centre.x, size.width / 2, area.minX() - layerOffset.x, area.maxX() - layerOffset.x),
            clampAxis(centre.y, size.height / 2, area.minY() - layerOffset.y, area.maxY() - layerOffset.y)};
}

namespace {

// One node that follows the fit, with what is needed to work out its placement again. The weak
// pointer keeps no node alive.
struct Followed {
    std::weak_ptr<vx::Node> node = {};
    detail::Placement placement = detail::Placement::GameLayer;
    vx::Vec2 design = {};  // the visible-area point; for a button, where its screen put it
    vx::Rect box = {};     // a button's box when its screen put it there
    // The placement last computed, not the node's present position: refitPlacements() takes its
    // difference from here.
    vx::Vec2 placedAt = {};
};

std::vector<Followed>& followed() {
    static std::vector<Followed> nodes;
    return nodes;
}

// Free particles below a node that moved keep their world place unless told: they move with it.
void moveParticlesBelow(vx::Node& node, vx::Vec2 worldDelta) {
    if (auto* particles = dynamic_cast<vx::ParticleSystem*>(&node)) particles->moveFreeParticles(worldDelta);
    // The walk goes on below a particle system too, so nested systems get the same shift.
    for (auto& child : node.children()) moveParticlesBelow(*child, worldDelta);
}

// Works from the stored design values and the present sizes alone, not from the node, so repeated
// fits add up no error.
vx::Vec2 placementOf(const Followed& f) {
    using detail::Placement;
    switch (f.placement) {
        case Placement::VisibleArea:
            return visiblePoint(f.design.x, f.design.y);
        case Placement::GameLayer:
            return gameLayerPosition();
        case Placement::ButtonInGameLayer:
        case Placement::ButtonOnScreen: {
            const vx::Vec2 layer =
                f.placement == Placement::ButtonInGameLayer ? gameLayerPosition() : vx::Vec2{};
            const vx::Vec2 centre{f.box.origin.x + f.box.size.width / 2,
                                  f.box.origin.y + f.box.size.height / 2};
            // The shift is measured on the middle of the box but added to the node's position, so
            // it holds for any anchor point. A button that already fits gets a shift of zero.
            return f.design + (insideButtonArea(centre, f.box.size, layer) - centre);
        }
    }
    return f.design;
}

void follow(vx::Node& node, Followed f) {
    // Sweeping out dead entries at each placement keeps the list from growing as screens come and
    // go.
    std::erase_if(followed(), [](const Followed& g) { return g.node.expired(); });
    // The node must already be owned by a shared pointer; otherwise this one is expired from the
    // start and the next sweep drops the entry.
    f.node = node.weak_from_this();
    f.placedAt = placementOf(f);
    node.setPosition(f.placedAt);
    followed().push_back(std::move(f));
}

}  // namespace

namespace detail {

void followTheFit(vx::Node& node, Placement placement, vx::Vec2 design) {
    follow(node, {.placement = placement, .design = design});
}

}  // namespace detail

void followTheFitInButtonArea(vx::Node& button, ButtonLayer layer) {
    follow(button, {.placement = layer == ButtonLayer::GameLayer ? detail::Placement::ButtonInGameLayer
                                                                 : detail::Placement::ButtonOnScreen,
                    .design = button.position(),
                    .box = button.boundingBox()});
}

void refitPlacements() {
    // After this sweep every entry left has a living node, which the unchecked lock() below relies
    // on.
    std::erase_if(followed(), [](const Followed& f) { return f.node.expired(); });
    for (Followed& f : followed()) {
        const vx::Vec2 at = placementOf(f);
        auto node = f.node.lock();
        // Taken before the move, because free particles need the shift in world space, which
        // differs from the local one when a parent is scaled.
        const vx::Vec2 worldBefore = node->convertToWorldSpace({});
        // Adds the change instead of setting the placement: if the placement goes from (0, 0) to
        // (20, 0), a node an action has brought to (5, 5) ends at (25, 5).
        node->setPosition(node->position() + (at - f.placedAt));
        moveParticlesBelow(*node, node->convertToWorldSpace({}) - worldBefore);
        f.placedAt = at;
    }
}

}  // namespace game
