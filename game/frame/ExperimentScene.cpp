/*
 * Runs an experiment screen as a table of steps: the player taps something or carries it to a
 * star, and the table moves on one row. A touch is first offered to popups, settings, a held item
 * and an open close-up, then to the current step, the corner buttons and the panel. A tap step
 * goes straight to moveOn; any other step fills carry_, which follows the finger until carryHits
 * finds the target or returnCarry undoes it. The hint layers show where things go, and tap to
 * place reuses the same carry with picked_ set. The panel must be filled before the steps that
 * name its tools are built, because those look the tools up at once.
 */
#include "game/frame/ExperimentScene.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/base/check.h"
#include "engine/director.h"
#include "engine/render/texture.h"
#include "engine/services/audio.h"
#include "engine/services/services.h"
#include "game/frame/Common_Class.h"
#include "game/shell/helper_class.h"
#include "game/shell/language.h"
#include "game/shell/nodes.h"
#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"
#include "game/shell/vexlora_app.h"

namespace game {

namespace {

// Index i belongs to corner button i + 1: leave, settings, steps, materials, as testCornerButton
// numbers them.
const vx::Vec2 kCornerPositions[4] = {{53, 598}, {1080, 598}, {18, 80}, {1110, 80}};

// Tap to place: the pulse of what is picked (it grows this much and back), and its action's tag.
constexpr float kPickedGrowth = 1.08f;
// The tag lets unpick stop this pulse alone and leave other actions of the picture running.
constexpr int kPickedPulseTag = 7301;

// The lights' frame animations: numbered image files, 0.3 s per frame, repeated forever.
vx::ActionPtr lightAnimation(const char* pattern, int frames) {
    return numberedLoop(Pictures::Images, pattern, 1, frames, 0.3);
}

// A box at {10, 20} of 40 x 60 gives {30, 50}.
vx::Vec2 middleOf(const vx::Rect& box) {
    return box.origin + vx::Vec2{box.size.width / 2, box.size.height / 2};
}

// Out of view, where used sprites are parked (see park).
bool parked(const vx::Node& node) { return node.position().x >= 9000 && node.position().y >= 9000; }

// A node's box in world space, for tests between nodes of different parents.
vx::Rect worldBox(const vx::Node& node) {
    const vx::Size size = node.contentSize();
    const vx::Vec2 a = node.convertToWorldSpace({0, 0});
    const vx::Vec2 b = node.convertToWorldSpace({size.width, size.height});
    // A mirrored node swaps its corners, so the smaller coordinates become the origin: corners
    // {300, 50} and {200, 90} give origin {200, 50} and size 100 x 40.
    return vx::Rect{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
}

}  // namespace

vx::ActionPtr settleInto(vx::Vec2 pose) { return vx::moveTo(kSettleSeconds, pose); }

// The four turns add up to zero (-10 + 10 + 10 - 10), so each 2 second round ends at the angle it
// began with and the repeats do not drift.
vx::ActionPtr rocking() {
    return vx::repeatForever(vx::sequence(vx::rotateBy(0.5, -10), vx::rotateBy(0.5, 10),
                                          vx::rotateBy(0.5, 10), vx::rotateBy(0.5, -10)));
}

ExperimentScene::ExperimentScene(int number) : number_(number) {}

// The order matters: the hint layer, heading, lights and probe are children of gameLayer, so
// addGameLayer comes before them, and Create_play_Area runs once all of these exist.
bool ExperimentScene::init() {
    which_phase = number_;
    initScreen();

    backBackground = addBackground("Play_Area_Common_Bg_Back.png");
    frontBackground = addBackground("Play_Area_Common_Bg_Front.png");
    addGameLayer();
    hintLayer = addHintLayer(*gameLayer, kZHintLayer);

    heading = addSprite(*gameLayer, numbered("View_%d_Heading.png", number_), {554, 617});
    addLights();
    // This sprite is the probe of HitTest::Probe. It stays invisible; carryHits moves it to the
    // working end of the carried picture and tests its box against the marker.
    particleHint = addSprite(*gameLayer, "particle_hint.png", {496, 340});
    particleHint->setVisible(false);

    Create_play_Area();
    addCornerButtons();

    addGuidePopup();
    // The first second of the scene ignores taps; the running delay is the guard.
    backBackground->runAction(vx::delay(1.0));
    addAdPlaceholder();
    return true;
}

void ExperimentScene::addLights() {
    auto* up = addSprite(*gameLayer, "Common_light_Up_1.png", {564, 564});
    up->runAction(lightAnimation("Common_light_Up_%d.png", 5));
    auto* side = addSprite(*gameLayer, "Common_light_Side_1.png", {568, 332});
    side->runAction(lightAnimation("Common_light_Side_%d.png", 7));
    auto* right = addSprite(*gameLayer, "Common_light_Out_Side_1.png", {1129, 335});
    right->runAction(lightAnimation("Common_light_Out_Side_%d.png", 5));
    auto* left = addSprite(*gameLayer, "Common_light_Out_Side_1.png", {2, 335});
    // Mirrored, so one set of frames serves both edges.
    left->setFlippedX(true);
    left->runAction(lightAnimation("Common_light_Out_Side_%d.png", 5));
}

void ExperimentScene::addCornerButtons() {
    // Their own layer, placed like the game layer, over the close-ups.
    auto layer = vx::make<vx::Layer>();
    placeAtGameLayer(layer.get());
    addChild(layer, kZCornerButtons);
    for (int i = 0; i < 4; ++i) {
        vx::Sprite* button = addSprite(*layer, numbered("Play_Area_Btn_%d.png", i + 1), kCornerPositions[i]);
        // Whole and clear of the screen's edges on every shape, however little of the design shows.
        keepInButtonArea(*button, ButtonLayer::GameLayer);
        cornerButtons[std::size_t(i)] = button;
    }
}

// The scene owns the popup as a child; the returned pointer lets the caller choose a page, such as
// Create_Step. While the popup's tag is present, playing is false and onTouchBegan ignores taps.
Common_Class* ExperimentScene::addGuidePopup() {
    auto popup = vx::make<Common_Class>();
    popup->init();
    addChild(popup, kZGuidePopup, kTagGuidePopup);
    return popup.get();
}

// --- touches: the frame's part ---

bool ExperimentScene::playing() const {
    // An open close-up does not count here, because carries go on inside it.
    return !isReviewRunning && !childByTag(kTagGuidePopup) && !childByTag(kTagSettingsOverlay);
}

// The order of the checks decides who gets the touch, and each branch that handles it returns. A
// popup therefore shields the settings, the settings shield a held item, and a held item is dealt
// with before a new step can begin.
void ExperimentScene::onTouchBegan(vx::Vec2 point) {
    if (isReviewRunning) return;
    if (backBackground->isRunningAnyAction()) return;
    if (childByTag(kTagGuidePopup)) return;
    if (childByTag(kTagSettingsOverlay)) {
        settingsTouch(point);
        return;
    }
    // What is picked by a tap is put down by the next tap. What waits in the hand (the finger was lifted
    // while the touch gate was closed) is taken on by the next touch, from where it is.
    if (carry_.code != 0) {
        if (picked_) {
            tapWhilePicked(point);
            return;
        }
        // The new grip keeps the picture where it is: with the picture at {300, 200} and a touch
        // at {500, 100} it is {-200, 100}, so a move to {510, 100} puts the picture at {310, 200}.
        carry_.grip = carry_.picture->position() - point;
        finger_ = point;
        return;
    }
    const Step* step = currentStep();
    if (CloseUp* c = anyCloseUp()) {
        // Over a close-up the corner buttons still lead out; otherwise only its own pieces react.
        for (int i = 1; i <= 4; ++i)
            if (testCornerButton(i, point)) return;
        // The step must belong to this very close-up. An overlay with blocksTouches set refuses
        // its step but leaves the corner buttons above working.
        if (!c->blocksTouches && step && step->closeUp == c->tag() && takes(*step, point, false))
            takeStep(point);
        return;
    }
    // A step whose close-up is not open yet cannot be taken, but the corner buttons below still
    // answer.
    if (step && step->closeUp != 0) step = nullptr;
    // Pieces and markers of the work area come before the panel and the corner buttons.
    if (step && takes(*step, point, false)) {
        takeStep(point);
        return;
    }
    // Entry 0 of panelItems is no tool, so the last number is size - 1. The minimum of 4 gets all
    // corner buttons tested on a short panel: 3 entries give 4, 8 entries give 7.
    const int last = std::max(4, int(panelItems.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        // Numbers are tried in turn, corner button before tool. With a step for tool 2 the order
        // is corner 1, corner 2, tool 2, corner 3, which settles who wins where boxes overlap.
        if (i <= 4 && testCornerButton(i, point)) return;
        if (step && step->tool == i && takes(*step, point, true)) {
            takeStep(point);
            return;
        }
    }
}

// A carried thing arrives as soon as it hits, without waiting for the finger to lift. Here the
// strict test applies; the more generous one in dropOnStar is kept for letting go.
void ExperimentScene::onTouchMoved(vx::Vec2 point) {
    if (!playing() || picked_) return;
    if (carry_.code == 0) return;
    follow(point);
    if (carryHits(false)) carryArrived();
}

void ExperimentScene::follow(vx::Vec2 point) {
    finger_ = point;
    carry_.picture->setPosition(point + carry_.grip);
    if (carry_.carriedZ != kKeepZ) carry_.picture->setLocalZOrder(carry_.carriedZ);
}

void ExperimentScene::carryArrived() {
    // The carry is copied and cleared before moveOn, because the step's reaction may start the
    // next carry, which a later reset would wipe out.
    const Carry done = carry_;
    // Noted before park moves the picture away: takeOver uses this point to let another sprite
    // continue from where the carried one arrived.
    arrivedAt_ = done.picture->convertToWorldSpace(middleOf({{0, 0}, done.picture->contentSize()}));
    carry_ = Carry{};
    carriedItem = 0;
    hintsOf(done).hide_hint();
    if (done.test == HitTest::Probe) park(particleHint);
    if (done.parkOnHit) park(done.picture);
    moveOn();
}

void ExperimentScene::onTouchEnded(vx::Vec2 point) {
    if (carry_.code == 0 || picked_) return;
    // Let go on the star it arrives, however it is held; anywhere else (even under a popup that came up
    // meanwhile) it goes back: nothing stays in mid-air, unless it was picked by a tap.
    if (playing()) {
        // The finger may lift at a point that no move reported, so the picture is brought there
        // before the test.
        follow(point);
        if (carryHits(true)) {
            carryArrived();
            return;
        }
    }
    returnCarry();
}

// A cancelled touch goes back without a hit test. A picked thing stays picked, since it does not
// depend on a finger being down.
void ExperimentScene::onTouchCancelled(vx::Vec2) {
    if (carry_.code != 0 && !picked_) returnCarry();
}

// Unlike a cancelled touch, this also puts down what was picked by a tap. unpick comes first
// because it needs carry_.picture, which returnCarry clears.
void ExperimentScene::onTouchGateClosed() {
    if (carry_.code == 0) return;
    unpick();
    returnCarry();
}

void ExperimentScene::onBackKey() { vx::director().replaceScene(createScreen("Loading_Screen"), 0.5); }

void ExperimentScene::onExit() {
    // A pour or a tick started by a step does not play on after the scene has gone.
    for (unsigned id : stepSounds_) vx::services().audio->stopEffect(id);
    stepSounds_.clear();
    Screen::onExit();
}

// Old actions of the scene are stopped before the new sequence starts; the other way round it
// would cancel itself. The name is copied into a string because the callback runs after the caller
// has returned.
void ExperimentScene::leaveAfter(float seconds, const char* screen) {
    setToucheOff(seconds);
    stopAllActions();
    const std::string name = screen;
    runAction(vx::sequence(vx::delay(seconds),
                           vx::callBack([name] { vx::director().replaceScene(createScreen(name), 0.25); })));
}

// Returns true when the button took the tap, which ends the search in onTouchBegan. A button with
// an action still running does not take it, so a quick second tap on it does not open a second
// popup.
bool ExperimentScene::testCornerButton(int n, vx::Vec2 point) {
    vx::Sprite* button = cornerButtons[std::size_t(n - 1)];
    if (!touches(button, point) || button->isRunningAnyAction()) return false;
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(button);
    switch (n) {
        case 1:
            leaveAfter(0.5f, "Loading_Screen");
            break;
        case 2:
            Create_Setting_Layer();
            break;
        case 3:
            addGuidePopup()->Create_Step();
            break;
        case 4:
            addGuidePopup()->Create_Material();
            break;
    }
    return true;
}

// --- the settings overlay ---

void ExperimentScene::Create_Setting_Layer() {
    // The names given to the sprites below are the keys by which settingsTouch finds them, so both
    // places must change together.
    auto overlay = vx::make<vx::Layer>();
    placeAtGameLayer(overlay.get());
    addChild(overlay, kZSettingsOverlay, kTagSettingsOverlay);
    settingsLayer = overlay.get();
    addSprite(*overlay, "BG_BLACK.png", {568, 320});
    addSprite(*overlay, "Setting_Popup.png", {568, 320});
    addSprite(*overlay, "Shop_Close.png", {880, 494})->setName("close");
    addSprite(*overlay, "Setting_Sound.png", {486, 407});
    addSprite(*overlay, "Setting_Effect.png", {486, 327});
    addSprite(*overlay, isMusicOn ? "Setting_Sound_On.png" : "Setting_Sound_Off.png", {635, 408})
        ->setName("music");
    addSprite(*overlay, isSoundOn ? "Setting_Sound_On.png" : "Setting_Sound_Off.png", {635, 326})
        ->setName("effects");
    addSprite(*overlay, isTapToPlace ? "Setting_Tap_On.png" : "Setting_Tap_Off.png", {770, 367})
        ->setName("tap to place");
    addSprite(*overlay, "setting_Home.png", {401, 205})->setName("home");
    addSprite(*overlay, "setting_2.png", {563, 205})->setName("levels");
    language::addFlags(*overlay, {720, 205});
}

void ExperimentScene::settingsTouch(vx::Vec2 p) {
    vx::Node* overlay = settingsLayer;
    auto button = [&](const char* name) { return static_cast<vx::Sprite*>(overlay->childByName(name)); };

    vx::Sprite* close = button("close");
    if (touches(close, p)) {
        helper_class::Scale_in_out_once(close);
        helper_class::Tap_sound();
        // Touches stay off for the same 0.4 s after which the overlay removes itself. Stopping its
        // actions first leaves just one removal pending.
        setToucheOff(0.4f);
        overlay->stopAllActions();
        overlay->runAction(vx::sequence(vx::delay(0.4), vx::removeSelf()));
        return;
    }
    auto ready = [&](vx::Sprite* b) { return touches(b, p) && !b->isRunningAnyAction(); };
    if (language::flagTouched(*overlay, p)) return;

    if (vx::Sprite* music = button("music"); ready(music)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(music);
        setImage(*music, isMusicOn ? "Setting_Sound_Off.png" : "Setting_Sound_On.png");
        VexloraApp::setMusicStatus(isMusicOn ? 0 : 1);
    }
    if (vx::Sprite* home = button("home"); ready(home)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(home);
        leaveAfter(0.5f, "Main_Scrren");
    }
    if (vx::Sprite* levels = button("levels"); ready(levels)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(levels);
        leaveAfter(0.5f, "Loading_Screen");
    }
    if (vx::Sprite* effects = button("effects"); ready(effects)) {
        helper_class::Scale_in_out_once(effects);
        if (isSoundOn) {
            setImage(*effects, "Setting_Sound_Off.png");
            VexloraApp::setSoundStatus(0);
        } else {
            // The tap plays before the switch turns the volume up, so it is not heard.
            helper_class::Tap_sound();
            setImage(*effects, "Setting_Sound_On.png");
            VexloraApp::setSoundStatus(1);
        }
    }
    if (vx::Sprite* tapToPlace = button("tap to place"); ready(tapToPlace)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(tapToPlace);
        isTapToPlace = !isTapToPlace;
        // The new mode is stored at once and applies from the next carry on, because
        // startSilentCarry reads isTapToPlace when a thing is taken.
        storeBool(kKeyTapToPlace, isTapToPlace);
        setImage(*tapToPlace, isTapToPlace ? "Setting_Tap_On.png" : "Setting_Tap_Off.png");
    }
}

// --- the carry ---

std::function<void(const ExperimentScene&, const Carry&, bool)> ExperimentScene::onCarryTested;

// The point is in the picture's own coordinates and belongs to the image name, so a sprite that
// changes its image changes its working end too. Images without an entry use their middle.
void ExperimentScene::setWorkingEnd(const std::string& image, vx::Vec2 point) { workingEnds_[image] = point; }

vx::Sprite* ExperimentScene::panelTool(int i) const {
    return vx::checkedItem(panelItems, i, standInSprite(), 1);
}

vx::Sprite* ExperimentScene::dragPicture(int i) const {
    return vx::checkedItem(dragSprites, i, standInSprite(), 1);
}

vx::Vec2 ExperimentScene::workingEndOf(const vx::Node& picture) const {
    if (const auto* sprite = dynamic_cast<const vx::Sprite*>(&picture))
        if (auto found = workingEnds_.find(sprite->imageName()); found != workingEnds_.end())
            return found->second;
    return {picture.contentSize().width / 2, picture.contentSize().height / 2};
}

vx::Vec2 ExperimentScene::workingEndInGameLayer(const Carry& carry) const {
    // Going through world space takes in the picture's scale and rotation, and works for a picture
    // in a close-up as well as for one in the game layer.
    return gameLayer->convertToNodeSpace(carry.picture->convertToWorldSpace(workingEndOf(*carry.picture)));
}

// Gives the offset from finger to working end, or zero with nothing carried. With the finger at
// {400, 300} and the end at {430, 260} it is {30, -40}; to bring the end to {600, 200} the finger
// goes to {570, 240}.
vx::Vec2 ExperimentScene::fingerToWorkingEnd() const {
    if (carry_.code == 0) return {};
    // The picture rides at finger + grip; a close-up's space is the game layer's.
    const vx::Vec2 finger = carry_.picture->position() - carry_.grip;
    return workingEndInGameLayer(carry_) - finger;
}

helper_class& ExperimentScene::hintsOf(const Carry& carry) const {
    return carry.hints ? *carry.hints : *hintLayer;
}

// Runs the test chosen by the carry, then the extra one for letting go. Probe also moves
// particleHint as a side effect, and SlotBox compares in world space because picture and slot may
// have different parents. onCarryTested hears the final answer.
bool ExperimentScene::carryHits(bool letGo) {
    bool hit = false;
    switch (carry_.test) {
        case HitTest::Probe:
            particleHint->setPosition(workingEndInGameLayer(carry_));
            hit = hitsMarker(particleHint, &hintsOf(carry_));
            break;
        case HitTest::OwnBox:
            hit = hitsMarker(carry_.picture, &hintsOf(carry_));
            break;
        case HitTest::SlotBox:
            hit = worldBox(*carry_.picture).intersects(worldBox(*carry_.slot));
            break;
    }
    // Let go, a thing also arrives when its picture covers the star or the finger is on it: a child puts
    // it down by its body or by the finger as often as by its working end.
    if (letGo && !hit) hit = dropOnStar();
    if (onCarryTested) onCarryTested(*this, carry_, hit);
    return hit;
}

void ExperimentScene::returnCarry(bool missed) {
    // Works on a copy, so that carry_ is already empty while hints and pictures are put back.
    const Carry c = carry_;
    carry_ = Carry{};
    carriedItem = 0;
    if (missed) playEffect(kMissSound);
    // The hint comes back, so the child sees again what to take and where it goes: the tool pulses and
    // the marker shows on the target, or on the piece it pointed at before.
    const vx::Vec2 marker = !c.highlight && c.markedBefore ? c.markerBefore : c.target;
    hintsOf(c).blink_hint(0, marker.x, marker.y);
    if (c.highlight) helper_class::Scale_in_out(c.highlight);
    switch (c.back) {
        case ReturnTo::Start:
            c.picture->setPosition(c.start);
            if (c.returnZ != kKeepZ) c.picture->setLocalZOrder(c.returnZ);
            break;
        case ReturnTo::Panel:
            park(c.picture);
            park(particleHint);
            if (c.source) c.source->setVisible(true);
            break;
        case ReturnTo::Gone:
            park(c.picture);
            break;
    }
}

// Call this before the step's onTaken and before startCarry, since either may move the marker. A
// running action counts as shown because a blinking marker can be invisible at this very moment.
void ExperimentScene::noteMarker(Carry& carry) const {
    const vx::Sprite* marker = hintsOf(carry).blinkMarker;
    carry.markedBefore = marker->isVisible() || marker->isRunningAnyAction();
    carry.markerBefore = marker->position();
}

void ExperimentScene::startSilentCarry(Carry carry, vx::Vec2 point) {
    const vx::Sprite* marker = hintsOf(carry).blinkMarker;
    // Start is read before the picture is moved onto its source. The target is the marker's
    // present place; startCarry replaces it with the star of the step.
    carry.start = carry.picture->position();
    carry.target = marker->position();
    // The pulse ends before any box is measured, and the tool is back at full size when the
    // picture is laid over it.
    if (carry.highlight) stopPulse(carry.highlight);
    // A picture that stands for what the finger touched (a tool's drag picture) takes its place, middle on
    // middle; then whatever is carried keeps the point where the finger took it.
    if (carry.source && carry.source != carry.picture && parked(*carry.picture)) {
        const vx::Rect from = touchBox(*carry.source), box = carry.picture->boundingBox();
        // Shifts the picture by the distance between the two middles. With the tool's middle at
        // {200, 100}, the picture at {9500, 9300} and its box's middle at {9520, 9310}, it lands
        // at {180, 90}.
        carry.picture->setPosition(carry.picture->position() + middleOf(from) - middleOf(box));
    }
    carry.grip = carry.picture->position() - point;
    if (carry.back == ReturnTo::Panel && carry.source) carry.source->setVisible(false);
    if (carry.carriedZ != kKeepZ) carry.picture->setLocalZOrder(carry.carriedZ);
    finger_ = point;
    carry_ = carry;
    carriedItem = carry.code;
    dragStartPosition = carry.start;
    // Comes last because pick works on carry_.picture.
    if (isTapToPlace) pick();
}

void ExperimentScene::startCarry(Carry carry, vx::Vec2 point, vx::Vec2 target, float markerDelay) {
    helper_class::Tap_sound();
    helper_class& hints = hintsOf(carry);
    startSilentCarry(carry, point);
    // Set after startSilentCarry, which fills the target with the marker's old position.
    carry_.target = target;
    hints.blink_hint(markerDelay, target.x, target.y);
}

// --- tap to place ---

void ExperimentScene::pick() {
    picked_ = true;
    vx::Node* picture = carry_.picture;
    // The scale is kept per axis, so a mirrored or resized picture pulses around its own size: 0.5
    // grows to 0.54 and returns.
    pickedScale_ = {picture->scaleX(), picture->scaleY()};
    const float x = pickedScale_.x, y = pickedScale_.y;
    vx::ActionPtr pulse = vx::repeatForever(
        vx::sequence(vx::scaleTo(0.3, x * kPickedGrowth, y * kPickedGrowth), vx::scaleTo(0.3, x, y)));
    pulse->tag = kPickedPulseTag;
    picture->runAction(std::move(pulse));
}

// Does nothing unless something is picked. The pulse may stop halfway, so the stored scale is set
// again. carry_ must still hold the picture at this point.
void ExperimentScene::unpick() {
    if (!picked_) return;
    picked_ = false;
    carry_.picture->stopActionsByTag(kPickedPulseTag);
    carry_.picture->setScale(pickedScale_.x, pickedScale_.y);
}

// Three places count as the thing itself: its picture, the highlighted tool and, for a carry that
// returns to its start, the box it was taken from. That last box is the present one shifted: start
// {100, 100} and position {300, 150} shift it by {-200, -50}.
bool ExperimentScene::touchesPicked(vx::Vec2 point) const {
    const vx::Node& picture = *carry_.picture;
    vx::Rect before = picture.boundingBox();
    before.origin = before.origin + (carry_.start - picture.position());
    return picture.boundingBox().contains(point) || touches(carry_.highlight, point) ||
           (carry_.back == ReturnTo::Start && before.contains(point));
}

void ExperimentScene::tapWhilePicked(vx::Vec2 point) {
    // Asked before the picture moves, since afterwards the tap would lie on it anyway. The pulse
    // is then ended before the working end is measured, because its scale would shift that point.
    const bool onItself = touchesPicked(point);
    unpick();
    vx::Node& picture = *carry_.picture;
    // Moves the picture so that its working end lies on the tap: picture at {400, 300}, end at
    // {430, 260} and tap at {600, 200} give {570, 240}.
    picture.setPosition(picture.position() + (point - workingEndInGameLayer(carry_)));
    finger_ = point;
    if (carryHits(true)) {
        carryArrived();
        return;
    }
    // A tap on the picked thing itself puts it back on purpose: no miss.
    if (onItself) helper_class::Tap_sound();
    returnCarry(!onItself);
}

// Stops every action of the node and sets its scale to 1, so anything used as a highlight must
// have 1 as its resting scale.
void ExperimentScene::stopPulse(vx::Node* tool) {
    tool->stopAllActions();
    tool->setScale(1.0f);
}

// --- the steps ---

namespace {

Step stepOf(Take take) {
    Step s;
    s.take = take;
    return s;
}

}  // namespace

// Starts the new table at its first row. A step's reaction may call this, but onTaken must not:
// takeStep still holds a reference into the old table then.
void ExperimentScene::setSteps(std::vector<Step> steps) {
    steps_ = std::move(steps);
    row_ = 0;
}

// The panel tool itself is carried. With leavesPanel set it is parked on arrival; otherwise it
// stays where it landed and the reaction decides what becomes of it.
Step ExperimentScene::carryTool(int i, Star to, bool leavesPanel) const {
    vx::Sprite* tool = panelTool(i);
    Step s = stepOf(Take::Tool);
    s.tool = i;
    s.star = to;
    s.carry = {.code = i,
               .picture = tool,
               .carriedZ = kCarriedZ,
               .returnZ = i,
               .highlight = tool,
               .parkOnHit = leavesPanel};
    return s;
}

// A separate picture is carried while the panel tool is hidden. A miss shows the tool again; after
// a hit it stays hidden until putBack or retireTool is called.
Step ExperimentScene::carryPicture(int i, Star to) const {
    Step s = stepOf(Take::Picture);
    s.tool = i;
    s.star = to;
    s.carry = {.code = i,
               .picture = dragPicture(i),
               .back = ReturnTo::Panel,
               .source = panelTool(i),
               .highlight = panelTool(i),
               .parkOnHit = true};
    return s;
}

// The picture is left out here; carryOf looks the piece up when the step is taken.
Step ExperimentScene::carryPiece(NodeRef piece, int code, Star to) const {
    Step s = stepOf(Take::Piece);
    s.touched = piece;
    s.star = to;
    s.carry.code = code;
    return s;
}

// Tool and picture belong to the close-up, which need not be open when the table is built, so
// carryOf fills them in later.
Step ExperimentScene::carryCloseUpTool(int tag, int code) const {
    Step s = stepOf(Take::CloseUpTool);
    s.closeUp = tag;
    s.carry = {.code = code, .back = ReturnTo::Panel, .parkOnHit = true};
    return s;
}

Step ExperimentScene::tapTool(int i) const {
    Step s = stepOf(Take::TapTool);
    s.tool = i;
    return s;
}

Step ExperimentScene::tapPiece(NodeRef piece) const {
    Step s = stepOf(Take::TapPiece);
    s.touched = piece;
    return s;
}

// A tag of 0 means the marker of the work area.
Step ExperimentScene::tapMarker(int closeUpTag) const {
    Step s = stepOf(Take::TapMarker);
    s.closeUp = closeUpTag;
    return s;
}

// Asked in two passes: with panel false for pieces, markers and the extra node of a tool step,
// with panel true for the tools in the panel. For a close-up step the close-up must be open,
// because its members are read without a check.
bool ExperimentScene::takes(const Step& step, vx::Vec2 point, bool panel) const {
    switch (step.take) {
        case Take::Tool:
        case Take::Picture:
        case Take::TapTool:
            if (!panel) return touches(step.alsoTouched.get(), point);
            return isActiveTool(step.tool, point);
        case Take::Piece:
        case Take::TapPiece:
            return !panel && touches(step.touched.get(), point);
        case Take::CloseUpTool:
            return !panel && touches(closeUp(step.closeUp)->tool, point);
        case Take::TapMarker:
            return !panel && tapsMarker(point, step.closeUp ? closeUp(step.closeUp)->hintLayer : nullptr);
    }
    return false;
}

// Later assignments win: the values of the table, then those of the close-up or the touched piece,
// then whatever nodes the step names itself.
Carry ExperimentScene::carryOf(const Step& step) const {
    Carry c = step.carry;
    if (step.closeUp) c.hints = closeUp(step.closeUp)->hintLayer;
    if (step.take == Take::CloseUpTool) {
        CloseUp* layer = closeUp(step.closeUp);
        c.picture = layer->toolPicture;
        c.source = layer->tool;
        c.highlight = layer->tool;
    }
    if (step.take == Take::Piece) c.picture = step.touched.get();
    if (vx::Node* n = step.picture.get()) c.picture = n;
    if (vx::Node* n = step.source.get()) c.source = n;
    if (vx::Node* n = step.slot.get()) c.slot = n;
    if (vx::Node* n = step.lit.get()) c.highlight = n;
    return c;
}

// The first matching rule decides: the marker point of a close-up's design, the present place of a
// marker to be tapped, the slot's position, and otherwise the star given with the step.
vx::Vec2 ExperimentScene::starOf(const Step& step) const {
    if (step.take == Take::CloseUpTool) return closeUp(step.closeUp)->marker;
    if (step.take == Take::TapMarker)
        return (step.closeUp ? closeUp(step.closeUp)->hintLayer : hintLayer)->blinkMarker->position();
    if (step.carry.test == HitTest::SlotBox) return step.slot.get()->position();
    return step.star.at();
}

void ExperimentScene::takeStep(vx::Vec2 point) {
    const Step& step = steps_[row_];
    // Where the marker pointed before the step is taken, for a miss.
    Carry carry = step.isTap() ? Carry{} : carryOf(step);
    if (!step.isTap()) noteMarker(carry);
    // Runs after the carry has been composed but before starOf is asked, so a star that onTaken
    // moves is met at its new place.
    if (step.onTaken) (this->*step.onTaken)();
    if (step.isTap()) {
        if (!step.quiet) helper_class::Tap_sound();
        if (step.take == Take::TapTool) stopPulse(panelTool(step.tool));
        moveOn();
        return;
    }
    startCarry(carry, point, starOf(step), step.markerDelay);
}

// Takes the step without sound, without onTaken and without moving the marker; the marker's
// present position becomes the target.
void ExperimentScene::takeStepSilently(vx::Vec2 point) {
    const Step* step = currentStep();
    if (!step) return;
    Carry carry = carryOf(*step);
    noteMarker(carry);
    startSilentCarry(carry, point);
}

void ExperimentScene::moveOn() {
    const Step& step = steps_[row_];
    // What is needed is copied out before the row advances, because the reaction may replace the
    // whole table. It runs after the increment, so it finds the following step as the current one.
    const Step::Reaction reaction = step.reaction;
    const char* sound = step.sound;
    const float after = step.soundDelay;
    ++row_;
    if (sound && after <= 0) playStepSound(sound);
    if (sound && after > 0)
        scheduleOnce("step sound " + std::to_string(row_), after, [this, sound] { playStepSound(sound); });
    if (reaction) (this->*reaction)();
}

void ExperimentScene::hideHints() { hintLayer->hide_hint(); }

// Puts the sprite's middle where the carried picture arrived, then lets it glide to its pose. In
// the parent's space, an arrival at {500, 300}, a middle at {200, 100} and a position of {180,
// 100} give a start at {480, 300}.
void ExperimentScene::takeOver(vx::Node* sprite, vx::Vec2 pose) {
    const vx::Vec2 middle = sprite->convertToWorldSpace(middleOf({{0, 0}, sprite->contentSize()}));
    const vx::Vec2 from = sprite->parent()->convertToNodeSpace(arrivedAt_) -
                          sprite->parent()->convertToNodeSpace(middle) + sprite->position();
    sprite->setPosition(from);
    sprite->runAction(settleInto(pose));
}

// An empty result means there is nothing to take right now, not the point {0, 0}.
vx::Vec2 ExperimentScene::whereToTake() const {
    const Step* step = currentStep();
    if (!step) return {};
    auto middle = [](const vx::Node* node) {
        const vx::Rect box = touchBox(*node);
        return box.origin + vx::Vec2{box.size.width / 2, box.size.height / 2};
    };
    // A step of a close-up that is not open yet cannot be taken anywhere.
    if (step->closeUp && !closeUp(step->closeUp)) return {};
    switch (step->take) {
        case Take::Tool:
        case Take::Picture:
        case Take::TapTool:
            return middle(panelTool(step->tool));
        case Take::Piece:
        case Take::TapPiece:
            return middle(step->touched.get());
        case Take::CloseUpTool:
            return middle(closeUp(step->closeUp)->tool);
        case Take::TapMarker:
            return starOf(*step);
    }
    return {};
}

vx::Vec2 ExperimentScene::whereItGoes() const {
    const Step* step = currentStep();
    if (!step || (step->closeUp && !closeUp(step->closeUp))) return {};
    return starOf(*step);
}

// --- the panel ---

void ExperimentScene::addPanelItems(const char* pattern, const std::vector<vx::Vec2>& positions) {
    std::vector<std::string> images;
    for (std::size_t i = 1; i <= positions.size(); ++i) images.push_back(numbered(pattern, int(i)));
    addPanelItems(images, positions);
}

void ExperimentScene::addPanelItems(const std::vector<std::string>& images,
                                    const std::vector<vx::Vec2>& positions, int zOrderBase) {
    // Stops at the shorter of the two lists. Each tool starts dimmed and so cannot be taken until
    // highlight gives it full opacity; the first tool gets that right away.
    for (std::size_t i = 0; i < positions.size() && i < images.size(); ++i) {
        const int number = int(i) + 1;
        vx::Sprite* tool = addSprite(*gameLayer, images[i], positions[i], zOrderBase + number);
        tool->setOpacity(kDimmed);
        panelItems.push_back(tool);
    }
    highlight(panelTool(1));
}

vx::Sprite* ExperimentScene::addDragPicture(int i, const std::string& image, int zOrder) {
    // Fills the gap with null entries: a list of size 1 and i = 3 grow to size 4, with 1 and 2
    // still empty.
    if (dragSprites.size() <= std::size_t(i)) dragSprites.resize(std::size_t(i) + 1, nullptr);
    vx::Sprite* picture = addSprite(*gameLayer, image, {0, 0}, zOrder);
    // Parked is the state in which startSilentCarry moves the picture onto its tool.
    park(picture);
    dragSprites[std::size_t(i)] = picture;
    return picture;
}

// Tools off the page get scale 0 and are not made invisible, because carries switch visibility on
// the same tools and would otherwise bring back one of another page.
void ExperimentScene::showPanelPage(int first, int last) {
    for (int i = 1; i < int(panelItems.size()); ++i)
        panelTool(i)->setScale(i >= first && i <= last ? 1.0f : 0.0f);
}

// Opacity is also the permission to be taken, so this passes the turn from one tool to the other.
void ExperimentScene::handOn(int i, int next) {
    dim(panelTool(i));
    highlight(panelTool(next));
}

void ExperimentScene::retireTool(int i) {
    vx::Sprite* tool = panelTool(i);
    tool->setVisible(true);
    retire(tool);
}

void ExperimentScene::retire(vx::Node* node) {
    park(node);
    dim(node);
}

void ExperimentScene::putBack(int i) {
    vx::Sprite* tool = panelTool(i);
    // Needed after a carried drag picture has arrived, since the tool was hidden at the start of
    // that carry.
    tool->setVisible(true);
    dim(tool);
}

void ExperimentScene::highlight(vx::Node* tool) {
    tool->setOpacity(kActive);
    helper_class::Scale_in_out(tool);
}

void ExperimentScene::dim(vx::Node* tool) { tool->setOpacity(kDimmed); }

bool ExperimentScene::isActiveTool(int i, vx::Vec2 point) const {
    const vx::Sprite* tool = panelTool(i);
    return touches(tool, point) && tool->opacity() == kActive;
}

// --- tests and moves ---

vx::Sprite* ExperimentScene::hidden(vx::Sprite* sprite) {
    sprite->setVisible(false);
    return sprite;
}

// Gives the full-size box while a node pulses, so that its touch area does not breathe with it. A
// 100 x 50 node at {200, 100} with a centred anchor and scale 0.95 keeps origin {150, 75} and size
// 100 x 50. Any other scale, uneven scaling or rotation uses the real box.
vx::Rect ExperimentScene::touchBox(const vx::Node& node) {
    // The tool pulse, the press pulse and the marker's blink shrink a node to 90 % at the least.
    const float scale = node.scaleX();
    if (scale < 0.9f || scale >= 1 || node.scaleY() != scale || node.rotation() != 0)
        return node.boundingBox();
    const vx::Size size = node.contentSize();
    const vx::Vec2 anchor = node.anchorPoint();
    return {node.position() - vx::Vec2{anchor.x * size.width, anchor.y * size.height}, size};
}

// Gives the opacity of the pixel under a point in the sprite's own space, or 0 without a texture,
// for a rotated frame and outside the held pixels.
std::uint8_t ExperimentScene::alphaAt(const vx::Sprite& sprite, vx::Vec2 local) {
    const vx::SpriteFrame& frame = sprite.spriteFrame();
    if (!frame.texture || frame.rotated) return 0;
    const vx::Image& image = frame.texture->image();
    // The pixels a trimmed texture holds are a crop of its file: look through the frame's held part.
    const vx::Rect& r = frame.held().rect;
    // Where the held rectangle sits in the untrimmed content box (y up), and the point in its texels.
    const vx::Rect box = frame.heldBox();
    const float density = float(frame.density());
    const float col = r.origin.x + (local.x - box.origin.x) * density;
    // Image rows count downwards while local y counts upwards, hence the subtraction. With the
    // rectangle at {10, 20}, height 40, density 2 and the box at {0, 0}, the point {5, 5} is
    // column 20 and row 50.
    const float row = r.origin.y + r.size.height - (local.y - box.origin.y) * density;
    if (col < r.origin.x || col >= r.maxX() || row < r.origin.y || row >= r.maxY() ||
        col >= float(image.width) || row >= float(image.height))
        return 0;
    // Four bytes per pixel, the last of them alpha; the range checks above keep the index inside
    // the image.
    return image.rgba[(std::size_t(row) * std::size_t(image.width) + std::size_t(col)) * 4 + 3];
}

vx::Vec2 ExperimentScene::starInWorld(const Carry& carry) const {
    const vx::Node* star = carry.test == HitTest::SlotBox ? carry.slot : hintsOf(carry).blinkMarker;
    return star->convertToWorldSpace(middleOf({{0, 0}, star->contentSize()}));
}

bool ExperimentScene::dropOnStar() {
    const vx::Vec2 star = starInWorld(carry_);
    // Only a pixel that is not fully transparent covers the star; an empty corner of the picture
    // falls through to the finger test.
    if (const auto* sprite = dynamic_cast<const vx::Sprite*>(carry_.picture))
        if (alphaAt(*sprite, sprite->convertToNodeSpace(star)) > 0) return true;
    // The finger on the star: within the box a tap on it would count in.
    const vx::Vec2 starInLayer = gameLayer->convertToNodeSpace(star);
    const float reach = kSmallestTouch / 2;
    return std::abs(finger_.x - starInLayer.x) <= reach && std::abs(finger_.y - starInLayer.y) <= reach;
}

// Null counts as not touched, which optional nodes such as alsoTouched rely on. Visibility is not
// checked here, so hiding a piece is not enough to keep it from being touched.
bool ExperimentScene::touches(const vx::Node* node, vx::Vec2 point) {
    return node && touchBox(*node).contains(point);
}

// Widens a small marker around its middle to at least kSmallestTouch each way; a larger one keeps
// its own size.
bool ExperimentScene::tapsMarker(vx::Vec2 point, helper_class* hints) const {
    const vx::Rect box = touchBox(*(hints ? hints : hintLayer)->blinkMarker);
    const float width = std::max(box.size.width, kSmallestTouch),
                height = std::max(box.size.height, kSmallestTouch);
    const vx::Vec2 middle = box.origin + vx::Vec2{box.size.width / 2, box.size.height / 2};
    return vx::Rect{middle - vx::Vec2{width / 2, height / 2}, {width, height}}.contains(point);
}

// Both boxes are in the space of their own parents, so the two parents must share one space, as
// the game layer and a close-up do. The marker's blink does not shrink the target.
bool ExperimentScene::hitsMarker(const vx::Node* node, helper_class* hints) const {
    const helper_class* h = hints ? hints : hintLayer;
    return node->boundingBox().intersects(touchBox(*h->blinkMarker));
}

// Both coordinates land between 9000 and 9999, which is what parked tests for; change the two
// together.
void ExperimentScene::park(vx::Node* node) {
    auto& random = vx::director().random();
    const float x = float(9000 + random.next() % 1000);
    const float y = float(9000 + random.next() % 1000);
    node->setPosition(x, y);
}

// --- hints and bursts ---

helper_class* ExperimentScene::effectsOf(const vx::Node* node) const {
    if (const auto* closeUp = dynamic_cast<const CloseUp*>(node->parent())) return closeUp->hintLayer;
    return hintLayer;
}

void ExperimentScene::burstOn(const vx::Node* node, float delay) {
    effectsOf(node)->parti_main(node->position(), delay);
}

void ExperimentScene::showWithBurst(vx::Node* sprite, float delay) {
    sprite->setVisible(true);
    burstOn(sprite, delay);
}

void ExperimentScene::showMarkerOn(const vx::Node* node, float delay) {
    effectsOf(node)->blink_hint(delay, node->position().x, node->position().y);
}

// --- sounds of the steps ---

unsigned ExperimentScene::playStepSound(const char* file) {
    const unsigned id = playEffect(file);
    // Ids are kept so that onExit can stop what is still sounding; 0 is not kept.
    if (id != 0) stepSounds_.push_back(id);
    return id;
}

void ExperimentScene::stopStepSound(unsigned id) {
    vx::services().audio->stopEffect(id);
    stepSounds_.erase(std::remove(stepSounds_.begin(), stepSounds_.end(), id), stepSounds_.end());
}

// The animation must come to an end, for that is what stops the sound and calls then, which may be
// empty. If the node's actions are stopped earlier, neither happens and the sound is left to
// onExit.
void ExperimentScene::runWithSound(vx::Node* node, vx::ActionPtr animation, const char* sound,
                                   std::function<void()> then) {
    const unsigned id = playStepSound(sound);
    node->runAction(vx::sequence(std::move(animation), vx::callBack([this, id, then = std::move(then)] {
                                     stopStepSound(id);
                                     if (then) then();
                                 })));
}

// --- the end ---

void ExperimentScene::unlockNextLevel() {
    if (unlocked_) return;
    unlocked_ = true;
    // Capped at the last experiment, which therefore stores its own key again.
    storeInt(levelKey(std::min(number_ + 1, kExperimentCount)), 1);
}

void ExperimentScene::completeExperiment(const Completion& timing) {
    setToucheOff(timing.touchesOff);
    unlockNextLevel();
    // Clears the scene's old actions before the popup's sequence is added, which would otherwise
    // be stopped with them.
    stopAllActions();
    // The celebration waits for the unlock to be kept where keeping it takes a while (the browser copies the
    // store to its own storage), so a page that dies meanwhile never showed a celebration it then forgets.
    afterProgressKept(0, [this, timing] {
        hintLayer->parti_full_main(timing.celebration);
        runAction(vx::sequence(vx::delay(timing.finalPopup),
                               vx::callBack([this] { addGuidePopup()->Create_Last_Popup(); })));
    });
}

void ExperimentScene::afterProgressKept(double waited, std::function<void()> then) {
    // A storage that never answers must not hold the child at the last step for long.
    constexpr double kLongestWaitSeconds = 10, kCheckSeconds = 1 / 60.0;
    // If the progress is already kept, then runs at once, inside this call. Otherwise each retry
    // adds 1/60 s to waited, so the limit of 10 s is reached after about 600 checks.
    if (progressKept() || waited >= kLongestWaitSeconds) {
        then();
        return;
    }
    scheduleOnce("progress_kept", kCheckSeconds,
                 [this, waited, then = std::move(then)] { afterProgressKept(waited + kCheckSeconds, then); });
}

// --- close-ups ---

CloseUp* ExperimentScene::closeUp(int tag) const { return static_cast<CloseUp*>(childByTag(tag)); }

// With several open, the first tag in this list wins.
CloseUp* ExperimentScene::anyCloseUp() const {
    for (int tag : {kTagCloseUp, kTagSecondCloseUp, kTagThirdCloseUp})
        if (CloseUp* c = closeUp(tag)) return c;
    return nullptr;
}

CloseUp* ExperimentScene::openCloseUp(int tag) {
    auto layer = vx::make<CloseUp>();
    // Placed like the game layer so that coordinates mean the same in both; hitsMarker and
    // fingerToWorkingEnd depend on it.
    placeAtGameLayer(layer.get());
    addChild(layer, kZCloseUp, tag);
    layer->hintLayer = addHintLayer(*layer, kZHintLayer);
    return layer.get();
}

CloseUp* ExperimentScene::openCloseUp(int tag, const CloseUpDesign& design) {
    CloseUp* layer = openCloseUp(tag);
    addSprite(*layer, design.backdropImage, {568, 320});
    layer->subject = addSprite(*layer, design.subjectImage, design.subjectAt);
    layer->tool = addSprite(*layer, design.toolImage, design.toolAt);
    layer->toolPicture = addSprite(*layer, design.pictureImage, {0, 0}, kCarriedZ);
    // Waits out of view until carryCloseUpTool's step is taken, when it takes the place of the
    // tool.
    park(layer->toolPicture);
    layer->marker = design.marker;
    return layer;
}

vx::Sprite* ExperimentScene::addDustbin(vx::Node& layer, const char* closedImage, const char* backImage) {
    // Starts below the visible area, at y = -300. The back image is a child of the bin, so it
    // moves along with it.
    vx::Sprite* bin = addSprite(layer, closedImage, {973, -300}, 2);
    const vx::Size size = bin->contentSize();
    addSprite(*bin, backImage, {size.width / 2, size.height / 2}, -1);
    return bin;
}

CloseUp* ExperimentScene::openTimedOverlay(int tag, float seconds) {
    CloseUp* layer = openCloseUp(tag);
    // While the overlay is up no step can be taken, though the corner buttons still answer.
    layer->blocksTouches = true;
    layer->removeAfter(seconds);
    return layer;
}

// The removal is an action of the layer itself, so stopping all its actions would also cancel it.
void CloseUp::removeAfter(float seconds) { runAction(vx::sequence(vx::delay(seconds), vx::removeSelf())); }

}  // namespace game
