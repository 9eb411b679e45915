/*
 * Builds every picture of one experiment's guide in init, stacked at the panel's centre, and turns
 * pages by switching visibility. The picture names, reading keys and step count come from
 * which_phase, so it must be set before init, and init must run before a Create_ method or a touch
 * uses the sprites. A touch goes to a button's action, and each page change ends in narrate, which
 * ends the old reading and sets a timer for speakPage. pageText links the two: speakPage reads
 * whatever key it holds and does nothing when it is empty.
 */
#include "game/frame/Common_Class.h"

#include "engine/actions/action.h"
#include "engine/director.h"
#include "game/shell/helper_class.h"
#include "game/shell/narration.h"
#include "game/shell/nodes.h"
#include "game/shell/screen_table.h"

namespace game {

namespace {

// A page is read once its own sound has played: the tap of the button that turned it, the scene's
// fade-in for the start page, the popup springing open for the closing text.
constexpr double kReadAfterTap = 0.2;
constexpr double kReadAfterSceneStart = 0.6;
// Equal to the length of the scaleTo in Create_Last_Popup; change the two together.
constexpr double kReadAfterSpringOpen = 0.9;
// The popup's timers: the page's reading to start, and the end of the reading (the music comes back up).
constexpr const char* kReadTimer = "narration";
constexpr const char* kReadEndTimer = "narration end";

}  // namespace

Common_Class::Common_Class() {
    // Scales around the middle of the screen when the final popup springs open.
    const vx::Size visible = contentSize();
    setAnchorPoint({0.5f, 0.5f});
    setPosition(visible.width / 2, visible.height / 2);
}

// Without a table row the count is 0: init then builds no step pictures and showStep ignores every
// number.
int Common_Class::stepCount() const {
    const ExperimentRow* row = experimentRow(which_phase);
    return row ? row->steps : 0;
}

bool Common_Class::init() {
    initScreen();
    const int n = stepCount();
    const int N = which_phase;

    backdrop = addBackground("BG_BLACK.png");
    addGameLayer();
    panel = addSprite(*gameLayer, "Final_Popup.png", {568, 320});
    const vx::Size ps = panel->contentSize();
    const vx::Vec2 centre{ps.width / 2, ps.height / 2};
    // Overlays are children of the panel, so they are placed in its own coordinates, at half its
    // size, not at its screen position.
    auto overlay = [&](const std::string& image, bool visible) {
        vx::Sprite* s = addSprite(*panel, image, centre);
        s->setVisible(visible);
        return s;
    };
    materialsLabel = overlay("Common_Text_Materials.png", false);
    // The vector already holds a null at index 0, so pushing in order from 1 puts step i at index
    // i.
    for (int i = 1; i <= n; ++i) stepLabels.push_back(overlay(numbered("Common_Text_Step_%d.png", i), false));
    title = overlay(numbered("Common_Heading_%d.png", N), true);
    introduction = overlay(numbered("Common_Start_Text_%d.png", N), true);
    materialsList = overlay(numbered("Common_Materials_Text_%d.png", N), false);
    for (int i = 1; i <= n; ++i)
        stepTexts.push_back(overlay(numbered("Common_Step_Text_%d_%d.png", N, i), false));
    closingText = overlay(numbered("Common_End_Text_%d.png", N), false);

    auto button = [&](const char* image, vx::Vec2 at, bool visible) {
        vx::Sprite* s = addSprite(*gameLayer, image, at);
        s->setVisible(visible);
        keepInButtonArea(*s, ButtonLayer::GameLayer);
        return s;
    };
    // The cross sits in the panel's top-right corner, on the frame of the popup it closes, clear of the
    // scene's buttons beside the panel.
    closeButton = button("Popup_Close.png", {}, false);
    const vx::Rect board = panel->boundingBox();
    const vx::Size cross = closeButton->contentSize();
    constexpr float kOnTheFrame = 14;
    // The inset is taken from the cross's edges: a cross 40 wide has its centre 14 + 20 = 34 left
    // of the panel's right edge.
    closeButton->setPosition(board.maxX() - kOnTheFrame - cross.width / 2,
                             board.maxY() - kOnTheFrame - cross.height / 2);
    nextButton = button("Play_Area_Next.png", {1076, 66}, true);
    previousButton = button("Play_Area_Previous.png", {53, 66}, false);
    menuButton = button("Popup_Menu.png", {480, 66}, false);
    replayButton = button("Popup_Replay.png", {639, 66}, false);
    skipButton = button("Popup_SKIP.png", {568, 55}, true);

    // The first second ignores touches, so the tap that opened the popup does not act on it.
    backdrop->runAction(vx::delay(1.0));
    narrate(numbered("start_%d", N), kReadAfterSceneStart);
    return true;
}

std::string Common_Class::stepText(int step) const { return numbered("step_%d_%d", which_phase, step); }

// The old page's end timer is cancelled too, or it would report the reading finished in the middle
// of the new page. The key is looked up only when speakPage runs, so the newest page is the one
// read.
void Common_Class::narrate(const std::string& textKey, double delay) {
    narration::stop(this);
    unschedule(kReadEndTimer);
    pageText = textKey;
    scheduleOnce(kReadTimer, delay, [this] { speakPage(); });
}

// Runs from the timer, from a tap on the panel and from the callback handed to narration::speak.
// Dropping both timers first keeps a tap during the delay from being followed by a second start.
void Common_Class::speakPage() {
    unschedule(kReadTimer);
    unschedule(kReadEndTimer);
    if (pageText.empty()) return;
    const double seconds = narration::speak(this, pageText, [this] { speakPage(); });
    if (seconds > 0) scheduleOnce(kReadEndTimer, seconds, [this] { narration::finished(this); });
}

// Clearing the key makes any later speakPage call return at once and turns off the tap that reads
// the page again.
void Common_Class::silence() {
    pageText.clear();
    unschedule(kReadTimer);
    unschedule(kReadEndTimer);
    narration::stop(this);
}

// Covers the ways out that do not pass through this popup's own buttons.
void Common_Class::onExit() {
    silence();
    Screen::onExit();
}

// Numbers outside 1 to the step count are ignored, which also keeps the null at index 0 from being
// used. Checking one vector is enough because init fills both equally.
void Common_Class::showStep(int step, bool visible) {
    if (step < 1 || step >= int(stepTexts.size())) return;
    stepTexts[std::size_t(step)]->setVisible(visible);
    stepLabels[std::size_t(step)]->setVisible(visible);
}

void Common_Class::Create_Material() {
    title->setVisible(false);
    introduction->setVisible(false);
    closeButton->setVisible(true);
    materialsList->setVisible(true);
    materialsLabel->setVisible(true);
    nextButton->setVisible(false);
    previousButton->setVisible(false);
    skipButton->setVisible(false);
    narrate(numbered("materials_%d", which_phase), kReadAfterTap);
}

// With stepMode at 1, shownStep is the step on screen, and next() takes its first branch.
void Common_Class::Create_Step() {
    stepMode = 1;
    shownStep = 1;
    title->setVisible(false);
    introduction->setVisible(false);
    closeButton->setVisible(true);
    showStep(1, true);
    nextButton->setVisible(true);
    skipButton->setVisible(false);
    narrate(stepText(1), kReadAfterTap);
}

// The title is not hidden here, so the heading init showed stays up with the closing text.
void Common_Class::Create_Last_Popup() {
    setScale(0);
    stopAllActions();
    runAction(vx::easeBackInOut(vx::scaleTo(0.9, 1.0f)));
    playEffect("pop_up_open.mp3");
    introduction->setVisible(false);
    closingText->setVisible(true);
    closeButton->setVisible(false);
    menuButton->setVisible(true);
    replayButton->setVisible(true);
    nextButton->setVisible(false);
    previousButton->setVisible(false);
    skipButton->setVisible(false);
    narrate(numbered("end_%d", which_phase), kReadAfterSpringOpen);
}

void Common_Class::Navigate() {
    if (auto scene = createExperiment(which_phase)) vx::director().replaceScene(scene, 0.5);
}

// In step mode shownStep is the step on screen. Otherwise it is the step the next press will show:
// with 3 steps, the press on the materials page shows 1 and stores 2, the following one hides 1,
// shows 2 and stores 3, and the last shows 3 and hides Next.
void Common_Class::next() {
    const int n = stepCount();
    if (stepMode == 1) {
        const int s = shownStep;
        shownStep = s + 1;
        showStep(s, false);
        showStep(s + 1, true);
        // Hiding Next on the last step keeps shownStep from passing the count.
        if (shownStep == n) {
            closeButton->setVisible(true);
            nextButton->setVisible(false);
        }
        previousButton->setVisible(true);
        narrate(stepText(shownStep), kReadAfterTap);
        return;
    }
    if (pageIndex == 1) {
        title->setVisible(false);
        introduction->setVisible(false);
        materialsList->setVisible(true);
        materialsLabel->setVisible(true);
        pageIndex = 2;
        narrate(numbered("materials_%d", which_phase), kReadAfterTap);
        return;
    }
    materialsList->setVisible(false);
    materialsLabel->setVisible(false);
    const int s = shownStep;
    if (s >= 2) showStep(s - 1, false);
    showStep(s, true);
    if (s == n) {
        // The last page: Close is the one way on, so Skip goes.
        closeButton->setVisible(true);
        nextButton->setVisible(false);
        skipButton->setVisible(false);
    } else {
        shownStep = s + 1;
    }
    narrate(stepText(s), kReadAfterTap);
}

// Reached only in step mode, as nothing else shows the Previous button. Hiding it at step 1 keeps
// shownStep from falling to 0; Next is shown again because the last step had hidden it.
void Common_Class::previous() {
    showStep(shownStep, false);
    shownStep -= 1;
    showStep(shownStep, true);
    nextButton->setVisible(true);
    if (shownStep == 1) previousButton->setVisible(false);
    narrate(stepText(shownStep), kReadAfterTap);
}

void Common_Class::close() {
    stepMode = 0;
    silence();
    helper_class::Tap_sound();
    setToucheOff(0.3f);
    // Must come before runAction, or it would cancel the removal as well.
    stopAllActions();
    runAction(vx::sequence(vx::delay(0.4), vx::removeSelf()));
}

void Common_Class::onTouchBegan(vx::Vec2 p) {
    // The backdrop's delay from init serves as the lock: touches count once it has run out.
    if (isReviewRunning || backdrop->isRunningAnyAction()) return;
    auto ready = [&](vx::Sprite* b) { return b->isVisible() && b->boundingBox().contains(p); };

    // A button still bouncing from the last tap does not turn another page. The panel is tested
    // last because the cross lies inside its box and would otherwise never get its own tap.
    if (ready(nextButton) && !nextButton->isRunningAnyAction()) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(nextButton);
        next();
    } else if (ready(previousButton) && !previousButton->isRunningAnyAction()) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(previousButton);
        previous();
    } else if (ready(closeButton)) {
        // No tap sound here, since close() plays it; the same goes for Skip.
        helper_class::Scale_in_out_once(closeButton);
        close();
    } else if (ready(skipButton)) {
        helper_class::Scale_in_out_once(skipButton);
        close();
    } else if (ready(menuButton)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(menuButton);
        silence();
        setToucheOff(0.3f);
        stopAllActions();
        runAction(vx::sequence(vx::delay(0.3), vx::callBack([] {
                                   vx::director().replaceScene(createScreen("Loading_Screen"), 0.25);
                               })));
    } else if (ready(replayButton)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(replayButton);
        silence();
        Navigate();
    } else if (panel->boundingBox().contains(p) && !pageText.empty()) {
        speakPage();  // the page's text, once more from its start
    }
}

// Goes to the level list, unlike the Menu button, and silences first so the reading does not last
// into the scene change.
void Common_Class::onBackKey() {
    silence();
    vx::director().replaceScene(createScreen("Level_Screen"), 0.5);
}

}  // namespace game
