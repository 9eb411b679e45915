#include "game/shell/globals.h"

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

}  // namespace game
