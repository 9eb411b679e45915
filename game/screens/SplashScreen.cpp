#include "game/screens/SplashScreen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/texture_cache.h"
#include "engine/services/audio.h"
#include "engine/services/services.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/Main_Scrren.h"
#include "game/shell/nodes.h"
#include "game/shell/vexlora_app.h"

namespace game {

namespace {

struct PreloadGroup {
    const char* pattern;  // with the frame number e, or for a step text the experiment's number and e
    int count;
    int experiment = 0;  // whose step texts; 0 for a light

    std::string frame(int e) const {
        return experiment ? numbered(pattern, experiment, e) : numbered(pattern, e);
    }
};

// The groups in load order: within each frame number e the groups load in this order, each while its count
// reaches e. Ordered by count; at equal counts the scene lights come before the step texts, which hold one
// image per step of their experiment and follow the experiment numbers. Preloaded pictures stay for the whole
// run: at two texels per unit every experiment's guide pages would hold about 146 MiB, so there the guide
// popup's own request, as its experiment opens, is enough.
std::vector<PreloadGroup> preloadGroups() {
    std::vector<PreloadGroup> groups = {
        {"Common_light_Out_Side_%d.png", 5}, {"Common_light_Up_%d.png", 5}, {"Common_light_Side_%d.png", 7}};
    if (vx::assetSource().density() == 1)
        for (const ExperimentRow& row : kExperimentTable)
            groups.push_back({"Common_Step_Text_%d_%d.png", row.steps, row.number});
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PreloadGroup& a, const PreloadGroup& b) { return a.count < b.count; });
    return groups;
}

}  // namespace

bool SplashScreen::init() {
    buildLayout(nullptr);  // the full bar triggers nothing; gotoHome changes the scene
    scheduleOnce("Load_Spine_Data", 0.5, [this] { Load_Spine_Data(); });
    scheduleOnce("setPackageName", 1.0, [this] { setPackageName(); });
    // The menu's music is decoded whole before it first plays (a long loop: a frame of about 30 ms in the
    // menu otherwise); here the splash's bar hides it, in a frame of its own.
    scheduleOnce("prepareMusic", 2.0, [] { vx::services().audio->prepare(VexloraApp::kMusicTrack); });
    scheduleOnce("gotoHome", 3.1, [this] { gotoHome(); });
    return true;
}

void SplashScreen::Load_Spine_Data() {
    view8Skeleton();
    // Synchronous on purpose: the splash hides the pause.
    const std::vector<PreloadGroup> groups = preloadGroups();
    for (int e = 1; e <= groups.back().count; ++e)
        for (const PreloadGroup& group : groups)
            if (group.count >= e) vx::textures().preload(group.frame(e));
}

void SplashScreen::setPackageName() { CommanBridge::getInstance()->setPackageName(); }

void SplashScreen::gotoHome() {
    CommanBridge::getInstance()->initPlugins();
    CommanBridge::getInstance()->loadPlugins();
    vx::director().replaceScene(Main_Scrren::createScene());
}

}  // namespace game
