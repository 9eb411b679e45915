/*
 * Puts the shared loading art on the game layer and chains the caller's action behind the bar's
 * fill, so each screen decides what a full bar leads to.
 */
#include "game/screens/loading_layout.h"

#include "game/screens/screen_art.h"
#include "game/shell/nodes.h"

namespace game {

namespace {
constexpr double kBarFillSeconds = 3.0;
}

void LoadingLayout::buildLayout(vx::ActionPtr whenFull) {
    initScreen(/*withBackKey=*/false);  // the three touch handlers do nothing

    backgroundSprite = addBackground("SP_Bg.png");
    // Must come before the sprites: the title, bottle and bar are all added to gameLayer.
    addGameLayer();
    titleSprite = addAnimatedTitle(*gameLayer, {544, 496});
    bottleSprite = addAnimatedBottle(*gameLayer, {571, 260});
    loadingBarBack = addSprite(*gameLayer, "SP_Loading_Back.png", {578, 87}, 10);

    auto bar = vx::ProgressBar::create("SP_Loading_Progress.png");
    bar->setPercentage(0);
    bar->setMidpoint({0, 0.5f});  // grows from its left edge to the right
    bar->setBarChangeRate({1, 0});
    bar->setPosition(578, 87);
    gameLayer->addChild(bar, 10);
    // The layer keeps the bar alive once the local handle goes, so this plain pointer stays
    // usable.
    loadingBar = bar.get();
    std::vector<vx::ActionPtr> steps;
    steps.push_back(vx::progressFromTo(kBarFillSeconds, 0, 100));
    if (whenFull) steps.push_back(std::move(whenFull));
    loadingBar->runAction(vx::sequence(std::move(steps)));

    addAdPlaceholder();
}

}  // namespace game
