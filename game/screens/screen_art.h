#pragma once
// Pieces the front-end screens share: the animated title and bottle of the menu art, and the base scale
// the pulses are written in. Main thread only.

#include "engine/actions/action.h"
#include "engine/math/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

namespace game {

// "MS_Title_Ani_1.png" at `position` on `parent` (z-order 5), running its 12-frame loop.
vx::Sprite* addAnimatedTitle(vx::Node& parent, vx::Vec2 position);
// "MS_Bottle_Ani_1.png" at `position` on `parent` (z-order 0), running its 18-frame loop.
vx::Sprite* addAnimatedBottle(vx::Node& parent, vx::Vec2 position);

// The design scale of 1 with the divisors swapped when the design size is taller than wide; 1 on the
// 1136 x 640 design size.
float baseScale();
// Per-axis stretch of full-screen art, with the same swap.
vx::Vec2 stretchScale();

}  // namespace game
