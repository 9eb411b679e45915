#include "screens/loading_layout.h"

#include "app/nodes.h"
#include "screens/screen_art.h"

namespace game {

namespace {
constexpr double kBarFillSeconds = 3.0;
}

void LoadingLayout::buildLayout(vx::ActionPtr whenFull) {
    initScreen(/*withBackKey=*/false);  // the three touch handlers do nothing

    backgroundSprite = addBackground("SP_Bg.png");
    addGameLayer();
    titleSprite = addAnimatedTitle(*gameLayer, {544, 496});
    bottleSprite = addAnimatedBottle(*gameLayer, {571, 260});
    loadingBarBack = addSprite(*gameLayer, "SP_Loading_Back.png", {578, 87}, 10);

    // INTERIM until the bar-type progress indicator lands in engine/ui: a plain sprite and a plain wait.
    loadingBar = addSprite(*gameLayer, "SP_Loading_Progress.png", {578, 87}, 10);
    std::vector<vx::ActionPtr> steps;
    steps.push_back(vx::delay(kBarFillSeconds));
    if (whenFull) steps.push_back(std::move(whenFull));
    loadingBar->runAction(vx::sequence(std::move(steps)));

    addAdPlaceholder();
}

}  // namespace game
