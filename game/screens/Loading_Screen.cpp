#include "game/screens/Loading_Screen.h"

#include "engine/director.h"
#include "game/bridge/ad_network.h"
#include "game/screens/Level_Screen.h"

namespace game {

namespace {
constexpr double kInterstitialSeconds = 2.3;
}

bool Loading_Screen::init() {
    buildLayout(vx::callBack([this] { openLevelSelectionWhenFree(); }));
    isReviewRunning = false;
    // Nothing waits for the ad: the bar moves on at 3 s in any case.
    runAction(vx::sequence(vx::delay(kInterstitialSeconds),
                           vx::callBack([] { AdNetwork::getInstance()->showFullAd(); })));
    return true;
}

void Loading_Screen::openLevelSelectionWhenFree() {
    // A rate-us popup over the bar is answered or closed first; the screen looks again every frame.
    if (isReviewRunning) {
        scheduleOnce("openLevelSelection", 0, [this] { openLevelSelectionWhenFree(); });
        return;
    }
    vx::director().replaceScene(Level_Screen::createScene());
}

}  // namespace game
