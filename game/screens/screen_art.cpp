/*
 * Starts the looping title and bottle art and derives the front-end scale factors from the current
 * screenSize.
 */
#include "game/screens/screen_art.h"

#include "game/shell/globals.h"
#include "game/shell/nodes.h"

namespace game {

namespace {
// The title's 12 frames loop in 1.8 s and the bottle's 18 in 2.7 s.
constexpr double kMenuArtSecondsPerFrame = 0.15;
constexpr int kTitleFrames = 12;
constexpr int kBottleFrames = 18;
}  // namespace

vx::Sprite* addAnimatedTitle(vx::Node& parent, vx::Vec2 position) {
    vx::Sprite* title = addSprite(parent, "MS_Title_Ani_1.png", position, 5);
    title->setScale(designScale(1));
    title->runAction(
        numberedLoop(Pictures::Images, "MS_Title_Ani_%d.png", 1, kTitleFrames, kMenuArtSecondsPerFrame));
    return title;
}

vx::Sprite* addAnimatedBottle(vx::Node& parent, vx::Vec2 position) {
    vx::Sprite* bottle = addSprite(parent, "MS_Bottle_Ani_1.png", position, 0);
    bottle->runAction(
        numberedLoop(Pictures::Images, "MS_Bottle_Ani_%d.png", 1, kBottleFrames, kMenuArtSecondsPerFrame));
    return bottle;
}

vx::Vec2 stretchScale() {
    // A tall size swaps the divisors: 640 x 1136 gives (1, 1), not about (0.56, 1.78).
    if (screenSize.height > screenSize.width) return {screenSize.width / 640.0f, screenSize.height / 1136.0f};
    return {screenSize.width / 1136.0f, screenSize.height / 640.0f};
}

float baseScale() {
    const vx::Vec2 s = stretchScale();
    // One factor for both axes: 1136 x 852 stretches by (1, 1.33), so this gives about 1.17.
    return (s.x + s.y) / 2.0f;
}

}  // namespace game
