#include "screens/Loading_Screen.h"

#include "bridge/ad_network.h"
#include "engine/director.h"
#include "screens/Level_Screen.h"

namespace game {

namespace {
constexpr double kInterstitialSeconds = 2.3;
}

bool Loading_Screen::init() {
    buildLayout(vx::callBack([] { vx::director().replaceScene(Level_Screen::createScene()); }));
    isReviewRunning = false;
    // Nothing waits for the ad: the bar moves on at 3 s in any case.
    runAction(vx::sequence(vx::delay(kInterstitialSeconds),
                           vx::callBack([] { AdNetwork::getInstance()->showFullAd(); })));
    return true;
}

}  // namespace game
