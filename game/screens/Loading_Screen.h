#pragma once
// The way into level selection: the loading bar for 3 s, an interstitial opportunity at 2.3 s, then level
// selection, or, while a rate-us popup is up, as soon as it is answered or closed. Creating it clears
// isReviewRunning.

#include <memory>

#include "game/screens/loading_layout.h"

namespace game {

class Loading_Screen : public LoadingLayout {
  public:
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<Loading_Screen>(); }
    std::string className() const override { return "Loading_Screen"; }
    bool init() override;

  private:
    void openLevelSelectionWhenFree();
};

}  // namespace game
