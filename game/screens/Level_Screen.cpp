#include "game/screens/Level_Screen.h"

#include "engine/base/check.h"
#include "engine/director.h"
#include "game/screens/Main_Scrren.h"
#include "game/screens/screen_art.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"

namespace game {

namespace {

constexpr std::uint8_t kActive = 255;
constexpr std::uint8_t kDimmed = 150;
constexpr double kFadeSeconds = 0.5;
constexpr double kEntryGuardSeconds = 1.0;
constexpr double kPageTurnSeconds = 0.25;

// Level 4's illustration has a second part.
constexpr CardArt kLevel4Second = {"Level_4_Ani_2_%d.png", 12, 0.25, {269, 244}};
constexpr int kTwoPartLevel = 4;

vx::AnimationPtr makeAnimation(const CardArt& art) {
    return vx::Animation::fromImages(vx::numberedNames(art.framePattern, 1, art.frames), art.secondsPerFrame);
}

bool hit(const vx::Node* node, vx::Vec2 point) { return node->boundingBox().contains(point); }
bool hitActive(const vx::Node* node, vx::Vec2 point) {
    return node->opacity() == kActive && hit(node, point);
}

}  // namespace

bool Level_Screen::init() {
    effectsLayer = addHintLayer(*this, 1001);
    initScreen();

    backgroundSprite = addBackground("Level_Bg.png");
    const vx::Vec2 stretch = stretchScale();
    backgroundSprite->setScale(stretch.x, stretch.y);

    for (int n = 1; n <= kExperimentCount; ++n) {
        vx::Sprite* c = addSprite(*this, numbered("Level_Main_%d.png", n), visiblePoint(568, 320));
        c->setScale(0);
        c->setOpacity(kDimmed);
        levelCards[std::size_t(n - 1)] = c;

        const CardArt& cardArt = kExperimentTable[n - 1].card;
        vx::Sprite* art =
            addSprite(*c, vx::numberedNames(cardArt.framePattern, 1, 1).front(), cardArt.position);
        art->setOpacity(kDimmed);
        cardIllustrations[std::size_t(n - 1)] = art;

        if (n == kTwoPartLevel) {
            level4SecondSprite = addSprite(*c, "Level_4_Ani_2_1.png", kLevel4Second.position);
            level4SecondSprite->setOpacity(kDimmed);
        }
    }

    homeButton = addSprite(*this, "setting_Home.png", visiblePoint(61, 587));
    nextButton = addSprite(*this, "Level_Next.png", visiblePoint(1022, 311), 10);
    previousButton = addSprite(*this, "Level_Previous.png", visiblePoint(120, 311), 10);
    previousButton->setOpacity(kDimmed);

    // Start-up always unlocks level 1; should no level be open at all, the screen still opens on card 1.
    currentPage = 1;
    for (int n = 1; n <= kExperimentCount; ++n) {
        if (storedInt(levelKey(n)) != 1) continue;
        card(n)->setOpacity(kActive);
        illustration(n)->setOpacity(kActive);
        currentPage = n;
        if (n == kTwoPartLevel) level4SecondSprite->setOpacity(kActive);
    }

    card(currentPage)->setScale(1);
    animateCard(currentPage);
    if (currentPage == 1) {
        nextButton->setOpacity(kActive);
        previousButton->setOpacity(kDimmed);
    } else {
        nextButton->setOpacity(currentPage == kExperimentCount ? kDimmed : kActive);
        previousButton->setOpacity(kActive);
    }

    // While the background runs an action the screen takes no tap.
    backgroundSprite->stopAllActions();
    backgroundSprite->runAction(vx::delay(kEntryGuardSeconds));

    addAdPlaceholder();
    return true;
}

void Level_Screen::onTouchBegan(vx::Vec2 point) {
    if (isReviewRunning || backgroundSprite->isRunningAnyAction()) return;

    if (hit(homeButton, point)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(homeButton);
        setToucheOff(0.5);
        stopAllActions();
        runAction(vx::sequence(vx::delay(0.5), vx::callBack([] {
                                   vx::director().replaceScene(Main_Scrren::createScene(), kFadeSeconds);
                               })));
        return;
    }
    if (hitActive(nextButton, point)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(nextButton);
        turnPage(+1);
        setToucheOff(0.55);
        return;
    }
    if (hitActive(previousButton, point)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(previousButton);
        turnPage(-1);
        setToucheOff(0.5);
        return;
    }
    // Only the card shown has a size, so at most one card can be met.
    for (int n = 1; n <= kExperimentCount; ++n) {
        vx::Sprite* c = card(n);
        if (!hitActive(c, point)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(c);
        effectsLayer->parti_main(c->position(), 0);
        which_phase = n;
        scheduleOnce("Navigate", 0.5, [this] { Navigate(); });
        setToucheOff(0.5);
    }
}

vx::Sprite* Level_Screen::card(int level) const {
    return vx::checkedItem(levelCards, level - 1, standInSprite());
}

vx::Sprite* Level_Screen::illustration(int level) const {
    return vx::checkedItem(cardIllustrations, level - 1, standInSprite());
}

bool Level_Screen::unlocked(int level) const { return card(level)->opacity() == kActive; }

void Level_Screen::animateCard(int level) {
    if (!VX_CHECK(experimentRow(level)) || !unlocked(level)) return;
    // Built on first show: each card's frames are many pictures, and only one card is on show at a time.
    vx::AnimationPtr& animation = levelAnimations[std::size_t(level - 1)];
    if (!animation) animation = makeAnimation(kExperimentTable[level - 1].card);
    illustration(level)->stopAllActions();
    illustration(level)->runAction(vx::repeatForever(vx::animate(animation)));
    if (level == kTwoPartLevel) {
        if (!level4SecondAnimation) level4SecondAnimation = makeAnimation(kLevel4Second);
        level4SecondSprite->stopAllActions();
        level4SecondSprite->runAction(vx::repeatForever(vx::animate(level4SecondAnimation)));
    }
}

void Level_Screen::stillCard(int level) {
    illustration(level)->stopAllActions();
    if (level == kTwoPartLevel) level4SecondSprite->stopAllActions();
}

void Level_Screen::turnPage(int step) {
    if (!VX_CHECK(experimentRow(currentPage + step))) return;
    vx::Sprite* leaving = card(currentPage);
    stillCard(currentPage);
    currentPage += step;
    animateCard(currentPage);
    vx::Sprite* arriving = card(currentPage);
    arriving->stopAllActions();
    arriving->runAction(
        vx::sequence(vx::delay(kPageTurnSeconds), vx::easeBackInOut(vx::scaleTo(kPageTurnSeconds, 1.0f))));
    leaving->stopAllActions();
    leaving->runAction(vx::easeBackInOut(vx::scaleTo(kPageTurnSeconds, 0.0f)));

    if (step > 0) {
        if (currentPage == kExperimentCount)
            nextButton->setOpacity(kDimmed);
        else
            previousButton->setOpacity(kActive);
    } else {
        if (currentPage == 1)
            previousButton->setOpacity(kDimmed);
        else
            nextButton->setOpacity(kActive);
    }
}

void Level_Screen::Navigate() {
    if (auto scene = createExperiment(which_phase)) vx::director().replaceScene(scene, kFadeSeconds);
}

void Level_Screen::onBackKey() { vx::director().replaceScene(Main_Scrren::createScene(), kFadeSeconds); }

}  // namespace game
