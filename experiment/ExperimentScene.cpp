/*
 * Runs the frame common to the experiment screens: backgrounds, lights, corner buttons, guide
 * popup, settings overlay and the drag helpers. Init builds the scene and calls Create_play_Area
 * for the experiment's own content; touches pass the checks here before they reach
 * experimentTouchBegan, experimentTouchMoved and experimentTouchEnded. Popups and overlays are
 * found by tag, and their presence alone blocks play. A drag hides or moves a tool, blinks a hint
 * at the target and tests an invisible probe sprite against the hint's marker. CompleteExperiment
 * stores the next level's key and brings up the last popup.
 */
#include "experiment/ExperimentScene.h"

#include <algorithm>

#include "app/helper_class.h"
#include "app/nodes.h"
#include "app/screen_table.h"
#include "app/store_keys.h"
#include "app/vexlora_app.h"
#include "engine/actions/action.h"
#include "engine/director.h"
#include "engine/resources/animation.h"
#include "experiment/Common_Class.h"

namespace game {

namespace {

// Entry i belongs to button i + 1, the number testCornerButton takes.
const vx::Vec2 kCornerPositions[4] = {{53, 598}, {1080, 598}, {18, 80}, {1110, 80}};

// A frame animation over numbered image files, 0.3 s per frame, repeated forever.
vx::ActionPtr lightAnimation(const char* pattern, int frames) {
    // Five frames loop every 1.5 s, seven every 2.1 s.
    return vx::repeatForever(vx::animate(vx::Animation::fromImages(vx::numberedNames(pattern, 1, frames), 0.3)));
}

}  // namespace

ExperimentScene::ExperimentScene(int number) : number_(number) {}

// The order matters: the hint layer, heading, lights and probe all go into gameLayer, so
// addGameLayer comes before them, and the hint layer and probe exist by the time Create_play_Area
// runs.
bool ExperimentScene::init() {
    which_phase = number_;
    initScreen();

    backBackground = addBackground("Play_Area_Common_Bg_Back.png");
    frontBackground = addBackground("Play_Area_Common_Bg_Front.png");
    addGameLayer();
    hintLayer = addHintLayer(*gameLayer, kZHintLayer);

    heading = addSprite(*gameLayer, numbered("View_%d_Heading.png", number_), {554, 617});
    addLights();
    // This sprite is a probe, not a picture: it stays hidden and only its bounding box is used, by
    // probeHits and hitsMarker.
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
    // The left light uses the same images as the right one, mirrored.
    auto* left = addSprite(*gameLayer, "Common_light_Out_Side_1.png", {2, 335});
    left->setFlippedX(true);
    left->runAction(lightAnimation("Common_light_Out_Side_%d.png", 5));
}

void ExperimentScene::addCornerButtons() {
    for (int i = 0; i < 4; ++i)
        cornerButtons[std::size_t(i)] =
            addSprite(*gameLayer, numbered("Play_Area_Btn_%d.png", i + 1), kCornerPositions[i]);
}

// Adds the popup under kTagGuidePopup and returns it so that the caller can fill it. The scene
// passes no touches on to the experiment until that child is gone.
Common_Class* ExperimentScene::addGuidePopup() {
    auto popup = vx::make<Common_Class>();
    popup->init();
    addChild(popup, kZGuidePopup, kTagGuidePopup);
    return popup.get();
}

// --- touches: the frame's part ---

bool ExperimentScene::playing() const {
    return !isReviewRunning && !childByTag(kTagGuidePopup) && !childByTag(kTagSettingsOverlay);
}

// Playing() is not used here because the settings overlay needs its taps. The guide popup is
// checked before the overlay, so with both present the tap goes to neither.
void ExperimentScene::onTouchBegan(vx::Vec2 point) {
    if (isReviewRunning) return;
    if (backBackground->isRunningAnyAction()) return;
    if (childByTag(kTagGuidePopup)) return;
    if (childByTag(kTagSettingsOverlay)) {
        settingsTouch(point);
        return;
    }
    experimentTouchBegan(point);
}

void ExperimentScene::onTouchMoved(vx::Vec2 point) {
    if (playing()) experimentTouchMoved(point);
}

void ExperimentScene::onTouchEnded(vx::Vec2 point) {
    if (playing()) experimentTouchEnded(point);
}

void ExperimentScene::onBackKey() { vx::director().replaceScene(createScreen("Loading_Screen"), 0.5); }

void ExperimentScene::leaveAfter(float seconds, const char* screen) {
    setToucheOff(seconds);
    // Drops what the scene itself still has scheduled, such as an earlier leave or the popup from
    // completeExperiment, so that only this change of screen remains. Actions on child nodes go
    // on.
    stopAllActions();
    // The callback runs after this method has returned, so it holds its own copy of the name
    // instead of the caller's pointer.
    const std::string name = screen;
    runAction(vx::sequence(vx::delay(seconds), vx::callBack([name] {
        vx::director().replaceScene(createScreen(name), 0.25);
    })));
}

// Takes n from 1 to 4 and returns true when the tap was used. A button still running its tap
// animation refuses another tap, which keeps a quick double tap from opening two popups.
bool ExperimentScene::testCornerButton(int n, vx::Vec2 point) {
    vx::Sprite* button = cornerButtons[std::size_t(n - 1)];
    if (!touches(button, point) || button->isRunningAnyAction()) return false;
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(button);
    switch (n) {
        case 1: leaveAfter(0.5f, "Loading_Screen"); break;
        case 2: Create_Setting_Layer(); break;
        case 3: addGuidePopup()->Create_Step(); break;
        case 4: addGuidePopup()->Create_Material(); break;
    }
    return true;
}

// --- the settings overlay ---

void ExperimentScene::Create_Setting_Layer() {
    auto overlay = vx::make<vx::Layer>();
    // The touch point is tested unconverted against children of both gameLayer and this overlay,
    // so the overlay takes the game layer's position.
    overlay->setPosition(gameLayerPosition());
    addChild(overlay, kZSettingsOverlay, kTagSettingsOverlay);
    // This pointer does not own the overlay; onTouchBegan looks for the tag before settingsTouch
    // reads it. The names given below are the ones settingsTouch searches for.
    settingsLayer = overlay.get();
    addSprite(*overlay, "BG_BLACK.png", {568, 320});
    addSprite(*overlay, "Setting_Popup.png", {568, 320});
    addSprite(*overlay, "Shop_Close.png", {880, 494})->setName("close");
    addSprite(*overlay, "Setting_Sound.png", {486, 407});
    addSprite(*overlay, "Setting_Effect.png", {486, 327});
    addSprite(*overlay, isMusicOn ? "Setting_Sound_On.png" : "Setting_Sound_Off.png", {635, 408})->setName("music");
    addSprite(*overlay, isSoundOn ? "Setting_Sound_On.png" : "Setting_Sound_Off.png", {635, 326})->setName("effects");
    addSprite(*overlay, "setting_Home.png", {401, 205})->setName("home");
    addSprite(*overlay, "setting_2.png", {563, 205})->setName("levels");
}

void ExperimentScene::settingsTouch(vx::Vec2 p) {
    vx::Node* overlay = settingsLayer;
    auto button = [&](const char* name) { return static_cast<vx::Sprite*>(overlay->childByName(name)); };

    vx::Sprite* close = button("close");
    if (touches(close, p)) {
        helper_class::Scale_in_out_once(close);
        helper_class::Tap_sound();
        setToucheOff(0.4f);
        // The overlay stays for 0.4 s after the tap. Clearing its actions first means a repeated
        // close restarts the wait instead of adding a second removal.
        overlay->stopAllActions();
        overlay->runAction(vx::sequence(vx::delay(0.4), vx::removeSelf()));
        return;
    }
    // The null test inside touches comes first, so a name that is not found never reaches
    // isRunningAnyAction.
    auto ready = [&](vx::Sprite* b) { return touches(b, p) && !b->isRunningAnyAction(); };

    if (vx::Sprite* music = button("music"); ready(music)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(music);
        // The picture is chosen from the state before the switch: with music on it becomes the Off
        // picture and the status passed next is 0.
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
}

// --- the vocabulary ---

bool ExperimentScene::touches(const vx::Node* node, vx::Vec2 point) {
    return node && node->boundingBox().contains(point);
}

// Opacity doubles as the tool's state: highlight sets kActive, dim sets kDimmed, and only a tool
// at exactly kActive can be picked.
bool ExperimentScene::isActiveTool(int i, vx::Vec2 point) const {
    const vx::Sprite* tool = panelItems[std::size_t(i)];
    return touches(tool, point) && tool->opacity() == kActive;
}

// Position 0 gets image number 1 and z order 1, and so on. Tools are appended to panelItems, whose
// second entry is then highlighted, so the panel must hold at least two.
void ExperimentScene::addPanelItems(const char* pattern, const std::vector<vx::Vec2>& positions) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const int number = int(i) + 1;
        vx::Sprite* tool = addSprite(*gameLayer, numbered(pattern, number), positions[i], number);
        tool->setOpacity(kDimmed);
        panelItems.push_back(tool);
    }
    highlight(panelItems[1]);
}

void ExperimentScene::highlight(vx::Node* tool) {
    tool->setOpacity(kActive);
    helper_class::Scale_in_out(tool);
}

void ExperimentScene::dim(vx::Node* tool) { tool->setOpacity(kDimmed); }

void ExperimentScene::carry(vx::Node* node, vx::Vec2 point, float lift) {
    node->setPosition(point.x, point.y + lift);
}

void ExperimentScene::pickUp(vx::Node* node, vx::Vec2 point, int code, vx::Vec2 target, helper_class* hints) {
    helper_class::Tap_sound();
    carriedItem = code;
    // The start position has to be saved before carry overwrites it.
    dragStartPosition = node->position();
    carry(node, point);
    (hints ? hints : hintLayer)->blink_hint(0, target.x, target.y);
}

// Swaps the panel tool for its drag picture at the same index, which addDragPicture must have
// created. The panel tool stays in place, hidden, until returnPicture shows it again.
void ExperimentScene::pickUpPicture(int i, vx::Vec2 point, vx::Vec2 target, helper_class* hints) {
    helper_class::Tap_sound();
    carriedItem = i;
    vx::Sprite* tool = panelItems[std::size_t(i)];
    tool->setVisible(false);
    tool->stopAllActions();
    // Stopping the highlight can leave the tool at any point of its scaling, so the scale is set
    // back to 1.
    tool->setScale(1.0f);
    carry(dragSprites[std::size_t(i)], point);
    helper_class* h = hints ? hints : hintLayer;
    h->hide_hint();
    h->blink_hint(0, target.x, target.y);
}

// Parking the probe as well takes it off the marker it may have touched. The hint and carriedItem
// are left as they are.
void ExperimentScene::returnPicture(int i) {
    park(dragSprites[std::size_t(i)]);
    park(particleHint);
    panelItems[std::size_t(i)]->setVisible(true);
}

vx::Sprite* ExperimentScene::addDragPicture(int i, const std::string& image, int zOrder) {
    // Pictures may be added in any order: index 3 in an empty list makes four entries, the first
    // three null until they are filled.
    if (dragSprites.size() <= std::size_t(i)) dragSprites.resize(std::size_t(i) + 1, nullptr);
    vx::Sprite* picture = addSprite(*gameLayer, image, {0, 0}, zOrder);
    park(picture);
    dragSprites[std::size_t(i)] = picture;
    return picture;
}

// The offset puts the probe at the working end of a tool rather than under the finger. The probe
// stays where it was put until it is moved or parked.
bool ExperimentScene::probeHits(vx::Vec2 point, vx::Vec2 offset, helper_class* hints) {
    particleHint->setPosition(point + offset);
    return hitsMarker(particleHint, hints);
}

bool ExperimentScene::hitsMarker(const vx::Node* node, helper_class* hints) const {
    const helper_class* h = hints ? hints : hintLayer;
    return node->boundingBox().intersects(h->blinkMarker->boundingBox());
}

// Moves a node far outside the layout, to whole coordinates from 9000 to 9999, without hiding it.
// Each call takes two numbers from the director's generator and so shifts what later users of it
// draw.
void ExperimentScene::park(vx::Node* node) {
    auto& random = vx::director().random();
    const float x = float(9000 + random.next() % 1000);
    const float y = float(9000 + random.next() % 1000);
    node->setPosition(x, y);
}

void ExperimentScene::completeExperiment(float touchOffSeconds, float celebrationDelay, float popupDelay) {
    setToucheOff(touchOffSeconds);
    hintLayer->parti_full_main(celebrationDelay);
    // Finishing experiment 2 stores the key of level 3; the last experiment stores its own key, as
    // the number is capped. This happens at once, so leaving before the popup appears loses
    // nothing.
    storeInt(levelKey(std::min(number_ + 1, kExperimentCount)), 1);
    stopAllActions();
    runAction(vx::sequence(vx::delay(popupDelay), vx::callBack([this] { addGuidePopup()->Create_Last_Popup(); })));
}

// --- close-ups ---

CloseUp* ExperimentScene::closeUp(int tag) const { return static_cast<CloseUp*>(childByTag(tag)); }

// Looks through three consecutive tags and returns the close-up with the lowest one, or null when
// none is open.
CloseUp* ExperimentScene::anyCloseUp() const {
    for (int tag = kTagCloseUp; tag <= kTagCloseUp + 2; ++tag)
        if (CloseUp* c = closeUp(tag)) return c;
    return nullptr;
}

// The scene owns the layer, so the returned pointer is good only until the layer is removed. Each
// close-up gets a hint layer of its own, separate from the scene's.
CloseUp* ExperimentScene::openCloseUp(int tag) {
    auto layer = vx::make<CloseUp>();
    layer->setPosition(gameLayerPosition());
    addChild(layer, kZCloseUp, tag);
    layer->hintLayer = addHintLayer(*layer, kZHintLayer);
    return layer.get();
}

CloseUp* ExperimentScene::openCloseUp(int tag, const CloseUpDesign& design) {
    CloseUp* layer = openCloseUp(tag);
    addSprite(*layer, design.backdropImage, {568, 320});
    layer->subject = addSprite(*layer, design.subjectImage, design.subjectAt);
    layer->tool = addSprite(*layer, design.toolImage, design.toolAt);
    layer->toolPicture = addSprite(*layer, design.pictureImage, {0, 0}, 15);
    // The carried picture waits off screen until pickUpCloseUpTool brings it to the finger.
    park(layer->toolPicture);
    layer->marker = design.marker;
    return layer;
}

void ExperimentScene::pickUpCloseUpTool(CloseUp& c, vx::Vec2 point, int code) {
    helper_class::Tap_sound();
    c.tool->setVisible(false);
    carry(c.toolPicture, point);
    c.hintLayer->blink_hint(0, c.marker.x, c.marker.y);
    carriedItem = code;
}

// Undoes pickUpCloseUpTool except for carriedItem, which keeps its code.
void ExperimentScene::returnCloseUpTool(CloseUp& c) {
    c.hintLayer->hide_hint();
    c.tool->setVisible(true);
    park(c.toolPicture);
    park(particleHint);
}

// Until the delay ends the layer remains a child, so closeUp and anyCloseUp still find it.
void CloseUp::removeAfter(float seconds) { runAction(vx::sequence(vx::delay(seconds), vx::removeSelf())); }

}  // namespace game
