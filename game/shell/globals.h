#pragma once
// Process-wide values every screen shares. Written at start-up (display values) or by the screens named
// beside each; all main thread.

#include "engine/math/geometry.h"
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

}  // namespace game
