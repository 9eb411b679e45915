#include "game/shell/globals.h"

#include <algorithm>

#include "engine/base/log.h"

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
ScreenInsets insetPixels;
}

void setSafeAreaInsets(ScreenInsets pixels) {
    // A negative, endless or not-a-number inset is none, said once.
    bool odd = false;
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
    const float left = insetPixels.left * unit + kButtonMargin,
                right = insetPixels.right * unit + kButtonMargin;
    const float bottom = insetPixels.bottom * unit + kButtonMargin,
                top = insetPixels.top * unit + kButtonMargin;
    return vx::Rect{{left, bottom},
                    {std::max(0.0f, ViewResolutionSize.width - left - right),
                     std::max(0.0f, ViewResolutionSize.height - bottom - top)}};
}

vx::Vec2 insideButtonArea(vx::Vec2 centre, vx::Size size, vx::Vec2 layerOffset) {
    const vx::Rect area = buttonArea();
    // Along each axis: the lowest and highest centre that keep the box inside; a box wider than the
    // area stays in its middle.
    auto clampAxis = [](float at, float half, float low, float high) {
        const float lowest = low + half, highest = high - half;
        return lowest > highest ? (lowest + highest) / 2 : std::clamp(at, lowest, highest);
    };
    return {clampAxis(centre.x, size.width / 2, area.minX() - layerOffset.x, area.maxX() - layerOffset.x),
            clampAxis(centre.y, size.height / 2, area.minY() - layerOffset.y, area.maxY() - layerOffset.y)};
}

}  // namespace game
