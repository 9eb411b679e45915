#pragma once
// Process-wide values every screen shares. Written at start-up (display values) or by the screens named
// beside each; all main thread.

#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "game/shell/experiment_table.h"

namespace game {

// --- display (written once at start-up) ---
extern vx::Size screenSize;          // the design size, 1136 x 640
extern vx::Size CurscreenSize;       // the window size in pixels at start-up
extern float designResolutionScale;  // 1136 / 640
extern float deviceResolutionScale;  // window width / height
extern vx::Size ViewResolutionSize;  // the visible area in design units
extern float GameLayerPositionX;     // offset of every game layer inside the visible area
extern float GameLayerPositionY;

// --- switches, mirrored in the store as "isMusicOn" / "isSoundOn" ---
extern bool isMusicOn;
extern bool isSoundOn;
// Taps pick up and put down what a drag would carry; mirrored in the store as "isTapToPlace", switched in
// the experiments' settings overlay.
extern bool isTapToPlace;

// --- screens ---
extern int which_phase;       // the current experiment 1..kExperimentCount; 0 on the main menu
extern bool isReviewRunning;  // the rate-us popup is up: touch and back-key handlers do nothing
extern bool isShareRunning;   // cleared by the host's share callback

// Placement in the design space: a design point or scale is used unchanged on the 1136 x 640 design size;
// a visible-area point stretches with the visible area (full-screen backgrounds, the ad placeholder).
vx::Vec2 designPoint(float x, float y);
float designScale(float s);
vx::Vec2 visiblePoint(float x, float y);
vx::Vec2 gameLayerPosition();

// --- the part of the screen a button may use ---
// What the system keeps of the screen's edges for itself (a notch, a home bar, rounded corners), in window
// pixels as CurscreenSize counts them; zero where nobody said (the browser's safe-area insets, when the
// page hands them over). Screens built afterwards keep their buttons clear of them.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};
void setSafeAreaInsets(ScreenInsets pixels);
// Design units kept free of buttons along every edge, besides the insets: a phone's rounded corner cuts
// no button whose box keeps this far from both edges it stands at.
inline constexpr float kButtonMargin = 16;
// The visible area less the insets and the margin, in the visible area's own space (origin bottom-left).
vx::Rect buttonArea();
// Where a button of `size` centred at `centre` goes so that all of it lies inside buttonArea(): moved as
// little as needed. Both are in the space of a layer placed at `layerOffset` in the visible area (the game
// layer unless said otherwise).
vx::Vec2 insideButtonArea(vx::Vec2 centre, vx::Size size, vx::Vec2 layerOffset = gameLayerPosition());

// Placements that follow the display fit: the node goes to visiblePoint(x, y) or gameLayerPosition() now,
// and whenever the display is fitted anew (refitPlacements, after a host's surface changed size) it moves
// by as much as that placement moved, so a node an action has moved since keeps its offset. The node is
// not owned; a node that has gone is forgotten. Return the node.
template <class N>
N* placeOnVisibleArea(N* node, float x, float y);
template <class N>
N* placeAtGameLayer(N* node);
// Moves every living node placed above by the change of its placement since it was last placed.
void refitPlacements();

// A button kept inside buttonArea() (see keepInButtonArea in nodes.h) follows a new fit the same way: it
// stays where its screen put it, moved only as far as the new area needs.
enum class ButtonLayer { GameLayer, Screen };
void followTheFitInButtonArea(vx::Node& button, ButtonLayer layer);

namespace detail {
enum class Placement { VisibleArea, GameLayer, ButtonInGameLayer, ButtonOnScreen };
void followTheFit(vx::Node& node, Placement placement, vx::Vec2 design);
}  // namespace detail

template <class N>
N* placeOnVisibleArea(N* node, float x, float y) {
    detail::followTheFit(*node, detail::Placement::VisibleArea, {x, y});
    return node;
}

template <class N>
N* placeAtGameLayer(N* node) {
    detail::followTheFit(*node, detail::Placement::GameLayer, {});
    return node;
}

}  // namespace game
