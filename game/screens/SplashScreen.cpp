#include "game/screens/SplashScreen.h"

#include <array>

#include "game/shell/nodes.h"
#include "game/bridge/CommanBridge.h"
#include "engine/director.h"
#include "engine/resources/texture_cache.h"
#include "game/screens/Main_Scrren.h"

namespace game {

namespace {

struct PreloadGroup {
    const char* pattern;
    int count;
};

// Within each frame number e the groups load in this order, each while its count reaches e. The step
// texts hold one image per step of their experiment; the three light groups belong to the scene lights.
constexpr std::array<PreloadGroup, 13> kPreloadGroups = {{
    {"Common_Step_Text_5_%d.png", 3},
    {"Common_Step_Text_7_%d.png", 3},
    {"Common_Step_Text_1_%d.png", 4},
    {"Common_Step_Text_6_%d.png", 4},
    {"Common_Step_Text_8_%d.png", 4},
    {"Common_Step_Text_10_%d.png", 4},
    {"Common_light_Out_Side_%d.png", 5},
    {"Common_light_Up_%d.png", 5},
    {"Common_Step_Text_2_%d.png", 5},
    {"Common_Step_Text_3_%d.png", 5},
    {"Common_light_Side_%d.png", 7},
    {"Common_Step_Text_9_%d.png", 8},
    {"Common_Step_Text_4_%d.png", 10},
}};
constexpr int kLongestGroup = 10;

}  // namespace

bool SplashScreen::init() {
    buildLayout(nullptr);  // the full bar triggers nothing; gotoHome changes the scene
    scheduleOnce("Load_Spine_Data", 0.5, [this] { Load_Spine_Data(); });
    scheduleOnce("setPackageName", 1.0, [this] { setPackageName(); });
    scheduleOnce("gotoHome", 3.1, [this] { gotoHome(); });
    return true;
}

void SplashScreen::Load_Spine_Data() {
    view8Skeleton();
    // Synchronous on purpose: the splash hides the pause.
    for (int e = 1; e <= kLongestGroup; ++e)
        for (const PreloadGroup& group : kPreloadGroups)
            if (group.count >= e) vx::textures().preload(numbered(group.pattern, e));
}

void SplashScreen::setPackageName() { CommanBridge::getInstance()->setPackageName(); }

void SplashScreen::gotoHome() {
    CommanBridge::getInstance()->initPlugins();
    CommanBridge::getInstance()->loadPlugins();
    vx::director().replaceScene(Main_Scrren::createScene());
}

}  // namespace game
