#pragma once
// The first scene of the app. Behind the filling loading bar it preloads the skeleton of experiment 8 and
// the guide and light frames (0.5 s), creates the ad mediation (1 s), starts the ad networks and opens the
// main menu (3.1 s).

#include <memory>
#include <string>

#include "game/screens/loading_layout.h"
#include "game/shell/skeletons.h"

namespace game {

class SplashScreen : public LoadingLayout {
  public:
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<SplashScreen>(); }
    std::string className() const override { return "SplashScreen"; }
    bool init() override;

    // The skeleton of experiment 8 into skeleRendererCache (an entry already there stays), then the 67
    // guide-text and light images into the texture cache. Synchronous.
    void Load_Spine_Data();
    // Creates the ad mediation through the bridge.
    void setPackageName();
    // Starts the ad networks and the banner, then replaces the splash by the main menu at once.
    void gotoHome();
};

}  // namespace game
