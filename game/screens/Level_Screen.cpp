/*
 * Shows one experiment card at a time and opens the one tapped. init() builds the cards dimmed and
 * at scale 0, raises the opacity of those stored as unlocked and brings the last of them on show.
 * From then on full opacity decides what reacts, and currentPage names the card that has a size
 * and pictures. turnPage() hands both over in a fixed order: the old card is stilled, the new one
 * gets its pictures and then its animation, and the old pictures go after the shrink. A tap on a
 * card leads to Navigate() by way of which_phase, or to answerLockedCard().
 */
#include "game/screens/Level_Screen.h"

#include "engine/base/check.h"
#include "engine/director.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/Main_Scrren.h"
#include "game/screens/screen_art.h"
#include "game/shell/helper_class.h"
#include "game/shell/narration.h"
#include "game/shell/nodes.h"
#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"

namespace game {

namespace {

// hitActive() and unlocked() compare with this value exactly, so a control faded even to 254 would
// stop reacting.
constexpr std::uint8_t kActive = 255;
constexpr std::uint8_t kDimmed = 150;
constexpr double kFadeSeconds = 0.5;
constexpr double kEntryGuardSeconds = 1.0;
constexpr double kPageTurnSeconds = 0.25;
// The padlock, in the card's own space: over the middle of its dimmed illustration.
constexpr vx::Vec2 kLockPlace{370, 250};
// A locked card's answer: a small shake (degrees, seconds a swing), then the voice once the knock is over.
constexpr float kShakeDegrees = 3;
constexpr double kShakeSwingSeconds = 0.08;
constexpr double kVoiceAfterKnock = 0.4;
constexpr const char* kVoiceTimer = "locked voice";
constexpr const char* kVoiceEndTimer = "locked voice end";

// Level 4's illustration has a second part.
constexpr CardArt kLevel4Second = {"Level_4_Ani_2_%d.png", 12, 0.25, {269, 244}};
constexpr int kTwoPartLevel = 4;

vx::AnimationPtr makeAnimation(const CardArt& art) {
    return vx::Animation::fromImages(vx::numberedNames(art.framePattern, 1, art.frames), art.secondsPerFrame);
}

// A sprite that shows nothing yet: a card or a part of one, given its picture when it is about to show.
vx::Sprite* addBlankSprite(vx::Node& parent, vx::Vec2 position, int zOrder = 0) {
    auto s = vx::make<vx::Sprite>();
    s->setPosition(position);
    parent.addChild(s, zOrder);
    return s.get();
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
        vx::Sprite* c = placeOnVisibleArea(addBlankSprite(*this, {}), 568, 320);
        c->setScale(0);
        c->setOpacity(kDimmed);
        levelCards[std::size_t(n - 1)] = c;

        // The illustration, the second part and the padlock are children of the card, so they grow
        // and shrink with it in a page turn.
        vx::Sprite* art = addBlankSprite(*c, kExperimentTable[n - 1].card.position);
        art->setOpacity(kDimmed);
        cardIllustrations[std::size_t(n - 1)] = art;

        if (n == kTwoPartLevel) {
            level4SecondSprite = addBlankSprite(*c, kLevel4Second.position);
            level4SecondSprite->setOpacity(kDimmed);
        }
        cardLocks[std::size_t(n - 1)] = addSprite(*c, "Level_Lock.png", kLockPlace, 1);
    }

    homeButton = placeOnVisibleArea(addSprite(*this, "setting_Home.png", {}), 61, 587);
    nextButton = placeOnVisibleArea(addSprite(*this, "Level_Next.png", {}, 10), 1022, 311);
    previousButton = placeOnVisibleArea(addSprite(*this, "Level_Previous.png", {}, 10), 120, 311);
    previousButton->setOpacity(kDimmed);
    for (vx::Sprite* button : {homeButton, nextButton, previousButton})
        keepInButtonArea(*button, ButtonLayer::Screen);

    // Start-up always unlocks level 1; should no level be open at all, the screen still opens on card 1.
    currentPage = 1;
    for (int n = 1; n <= kExperimentCount; ++n) {
        // Exactly 1 means unlocked. Each open level overwrites currentPage, so with 1, 2 and 3
        // open the screen starts on 3.
        if (storedInt(levelKey(n)) != 1) continue;
        card(n)->setOpacity(kActive);
        illustration(n)->setOpacity(kActive);
        lock(n)->setVisible(false);
        currentPage = n;
        if (n == kTwoPartLevel) level4SecondSprite->setOpacity(kActive);
    }

    // Comes after the loop because animateCard() goes by the opacity set there; a card still
    // dimmed gets its first frame and stays still.
    giveCardPictures(currentPage);
    card(currentPage)->setScale(1);
    animateCard(currentPage);
    if (currentPage == 1) {
        nextButton->setOpacity(kActive);
        previousButton->setOpacity(kDimmed);
    } else {
        nextButton->setOpacity(currentPage == kExperimentCount ? kDimmed : kActive);
        previousButton->setOpacity(kActive);
    }

    // While the background runs an action the screen takes no tap. Then a rate-us turn the ad mediation
    // kept comes up, before a card can be tapped.
    backgroundSprite->stopAllActions();
    backgroundSprite->runAction(vx::sequence(vx::delay(kEntryGuardSeconds), vx::callBack([] {
                                                 CommanBridge::getInstance()->showOfferedReviewPopUp();
                                             })));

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
        // Tested apart from hitActive(), which passes over a dimmed card. A card that is still
        // shaking gives no second answer until its actions end.
        if (!unlocked(n) && hit(c, point) && !c->isRunningAnyAction()) answerLockedCard(n);
        if (!hitActive(c, point)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(c);
        effectsLayer->parti_main(c->position(), 0);
        // Kept for Navigate(), which runs 0.5 s later and takes no argument; the pause leaves time
        // for the tap effects.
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

vx::Sprite* Level_Screen::lock(int level) const {
    return vx::checkedItem(cardLocks, level - 1, standInSprite());
}

bool Level_Screen::unlocked(int level) const { return card(level)->opacity() == kActive; }

void Level_Screen::animateCard(int level) {
    if (!VX_CHECK(experimentRow(level)) || !unlocked(level)) return;
    // Built as the card shows and let go as it leaves (stillCard): each card's frames are many pictures and
    // only one card is on show at a time; the texture cache keeps the frames of cards left while it has room.
    vx::AnimationPtr& animation = levelAnimations[std::size_t(level - 1)];
    if (!animation) animation = makeAnimation(kExperimentTable[level - 1].card);
    // The repeat does not end by itself, so without this stop a second call would leave two
    // running on one sprite.
    illustration(level)->stopAllActions();
    illustration(level)->runAction(vx::repeatForever(vx::animate(animation)));
    if (level == kTwoPartLevel) {
        if (!level4SecondAnimation) level4SecondAnimation = makeAnimation(kLevel4Second);
        level4SecondSprite->stopAllActions();
        level4SecondSprite->runAction(vx::repeatForever(vx::animate(level4SecondAnimation)));
    }
}

void Level_Screen::stillCard(int level) {
    // The action is stopped before the animation is let go, since it would otherwise go on playing
    // the frames.
    illustration(level)->stopAllActions();
    if (VX_CHECK(experimentRow(level))) levelAnimations[std::size_t(level - 1)].reset();
    if (level == kTwoPartLevel) {
        level4SecondSprite->stopAllActions();
        level4SecondAnimation.reset();
    }
}

void Level_Screen::giveCardPictures(int level) {
    if (!VX_CHECK(experimentRow(level))) return;
    setImage(*card(level), numbered("Level_Main_%d.png", level));
    // Frame 1 is all a locked card shows; on an open one animateCard() takes over from it.
    setImage(*illustration(level),
             vx::numberedNames(kExperimentTable[level - 1].card.framePattern, 1, 1).front());
    if (level == kTwoPartLevel) setImage(*level4SecondSprite, "Level_4_Ani_2_1.png");
}

// Meant for a card already shrunk to nothing, as its sprites go blank here. Opacity is left alone,
// so the card stays locked or unlocked as it was.
void Level_Screen::dropCardPictures(int level) {
    if (!VX_CHECK(experimentRow(level))) return;
    card(level)->setSpriteFrame({});
    illustration(level)->setSpriteFrame({});
    if (level == kTwoPartLevel) level4SecondSprite->setSpriteFrame({});
}

void Level_Screen::answerLockedCard(int level) {
    vx::Sprite* c = card(level);
    playEffect("Locked_Knock.mp3");
    // The turns below are relative, so the shake starts from upright in case turnPage() stopped an
    // earlier one in mid-swing.
    c->setRotation(0);
    // Turns of 3, -6, 6, -6 and 3 degrees add up to zero and take 0.32 s, over before the voice
    // starts at 0.4 s.
    c->runAction(vx::sequence(vx::rotateBy(kShakeSwingSeconds / 2, kShakeDegrees),
                              vx::rotateBy(kShakeSwingSeconds, -2 * kShakeDegrees),
                              vx::rotateBy(kShakeSwingSeconds, 2 * kShakeDegrees),
                              vx::rotateBy(kShakeSwingSeconds, -2 * kShakeDegrees),
                              vx::rotateBy(kShakeSwingSeconds / 2, kShakeDegrees)));
    // The experiment whose end opens this card: the one before it in the table.
    const ExperimentRow* opener = experimentRow(level - 1);
    // With no row before this card there is no experiment to name, so the knock and the shake are
    // the whole answer.
    if (!opener) return;
    const std::string line = numbered("finish_first_%d", opener->number);
    narration::stop(this);
    // An end timer left from an earlier line would otherwise call narration::finished() in the
    // middle of the new one.
    unschedule(kVoiceEndTimer);
    scheduleOnce(kVoiceTimer, kVoiceAfterKnock, [this, line] {
        if (const double seconds = narration::speak(this, line); seconds > 0)
            scheduleOnce(kVoiceEndTimer, seconds, [this] { narration::finished(this); });
    });
}

void Level_Screen::onExit() {
    // The voice starts 0.4 s after the tap, so a screen left in between must cancel it before
    // stopping what already plays.
    unschedule(kVoiceTimer);
    narration::stop(this);
    Screen::onExit();
}

void Level_Screen::turnPage(int step) {
    // A step past either end has no row and returns before anything has changed.
    if (!VX_CHECK(experimentRow(currentPage + step))) return;
    // The card's line is about the card left behind.
    unschedule(kVoiceTimer);
    narration::stop(this);
    vx::Sprite* leaving = card(currentPage);
    // Copied because currentPage has moved on by the time the shrink ends, and the callback needs
    // the old number.
    const int left = currentPage;
    stillCard(currentPage);
    currentPage += step;
    giveCardPictures(currentPage);
    animateCard(currentPage);
    vx::Sprite* arriving = card(currentPage);
    // If this card was still shrinking from the turn before, stopping it also cancels its
    // dropCardPictures() call, which would take away the pictures just given.
    arriving->stopAllActions();
    // The new card waits 0.25 s while the old one shrinks, then grows for 0.25 s, so a turn takes
    // 0.5 s.
    arriving->runAction(
        vx::sequence(vx::delay(kPageTurnSeconds), vx::easeBackInOut(vx::scaleTo(kPageTurnSeconds, 1.0f))));
    leaving->stopAllActions();
    leaving->runAction(vx::sequence(vx::easeBackInOut(vx::scaleTo(kPageTurnSeconds, 0.0f)),
                                    vx::callBack([this, left] { dropCardPictures(left); })));

    // Going from page 1 to 2 lights Previous, and setting it again on later pages changes nothing;
    // reaching the last page dims Next. Backwards it is the mirror image.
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

// Goes to the same screen as the home button, without its half-second wait.
void Level_Screen::onBackKey() { vx::director().replaceScene(Main_Scrren::createScene(), kFadeSeconds); }

}  // namespace game
