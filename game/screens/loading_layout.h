#pragma once
// The layout the splash and the loading screen share: background, animated title and bottle, and the
// loading bar that fills from left to right over 3 s. Neither screen reacts to touches or keys.

#include "engine/actions/action.h"
#include "engine/ui/progress_bar.h"
#include "game/shell/screen.h"

namespace game {

class LoadingLayout : public Screen {
  public:
    vx::Sprite* backgroundSprite = nullptr;
    vx::Sprite* titleSprite = nullptr;
    vx::Sprite* bottleSprite = nullptr;
    vx::Sprite* loadingBarBack = nullptr;
    vx::ProgressBar* loadingBar = nullptr;

  protected:
    // Builds the layout; the bar runs its 3 s fill followed by `whenFull` (none when null).
    void buildLayout(vx::ActionPtr whenFull);
};

}  // namespace game
