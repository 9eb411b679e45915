#include "game/screens/Main_Scrren.h"

#include <algorithm>
#include <string>

#include "engine/director.h"
#include "engine/services/audio.h"
#include "engine/services/services.h"
#include "game/bridge/CommanBridge.h"
#include "game/screens/Loading_Screen.h"
#include "game/screens/screen_art.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "game/shell/vexlora_app.h"

namespace game {

namespace {

constexpr double kFirstEffectSeconds = 2.0;
constexpr double kFlyInSeconds = 0.5;
constexpr double kSwitchRestSeconds = 0.4;
constexpr double kTitleRestSeconds = 3.0;
constexpr double kPlayFadeSeconds = 0.5;

const char* const kMusicOnImage = "mainscreen_Sound_on.png";
const char* const kMusicOffImage = "mainscreen_Sound_off.png";
const char* const kSoundOnImage = "mainscreen_music_on.png";
const char* const kSoundOffImage = "mainscreen_music_off.png";

// The tap pulse runs beside whatever the node already runs (its idle pulse).
void tapPulse(vx::Node* node) {
    const float s = baseScale();
    node->runAction(vx::sequence(vx::scaleTo(0.2, 0.9f * s), vx::scaleTo(0.2, s)));
}

vx::Rect boxAt(const vx::Node& node, vx::Vec2 position) {
    vx::Rect box = node.boundingBox();
    box.origin = box.origin + (position - node.position());
    return box;
}

}  // namespace

bool Main_Scrren::init() {
    which_phase = 0;
    effectsLayer = addHintLayer(*this, 1010);
    initScreen();

    backgroundSprite = addBackground("MS_BG.png");
    addGameLayer();

    characterSprite = addSprite(*gameLayer, "MS_Char.png", {568, 320});
    upperBackgroundSprite = addSprite(*gameLayer, "MS_BG_Up_part.png", {568, 320});
    buttonPanelSprite = addSprite(*gameLayer, "MS_Btn_Panel.png", {568, 80});
    bottleSprite = addAnimatedBottle(*gameLayer, {571, 270});
    titleSprite = addAnimatedTitle(*gameLayer, {544, 506});

    playButton = addSprite(*gameLayer, "mainscreen_Play_1.png", {577, -300}, 5);
    playButton->setScale(designScale(1));
    musicButton = addSprite(*gameLayer, kMusicOnImage, {-300, 77}, 5);
    soundButton = addSprite(*gameLayer, kSoundOnImage, {228, -300}, 5);
    buttons_[Play] = {playButton, {577, 74}};
    buttons_[Title] = {titleSprite, titleSprite->position()};
    buttons_[Music] = {musicButton, {390, 77}};
    buttons_[Sound] = {soundButton, {228, 77}};

    // The bar holds the three buttons and nothing more; where the screen keeps its bottom edge for itself
    // (a phone's home bar), the bar and its buttons stand higher together.
    vx::Rect bar = boxAt(*playButton, buttons_[Play].landing);
    float lift = 0;
    for (Button b : {Play, Music, Sound}) {
        const vx::Rect box = boxAt(*buttons_[b].sprite, buttons_[b].landing);
        const vx::Vec2 centre{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        lift = std::max(lift, insideButtonArea(centre, box.size).y - centre.y);
        const float left = std::min(bar.minX(), box.minX()), right = std::max(bar.maxX(), box.maxX());
        bar.origin.x = left;
        bar.size.width = right - left;
    }
    for (Button b : {Play, Music, Sound}) buttons_[b].landing.y += lift;
    buttonPanelSprite->setPosition(bar.origin.x + bar.size.width / 2, buttonPanelSprite->position().y + lift);

    flyIn(Play, {577, -300}, buttons_[Play].landing, 0.5);
    flyIn(Music, {-300, 77}, buttons_[Music].landing, 0.75);
    if (isMusicOn) {
        // The only place the track starts; the switches only change its volume.
        vx::services().audio->playMusic(VexloraApp::kMusicTrack, true);
        VexloraApp::setMusicStatus(1);
    } else {
        setImage(*musicButton, kMusicOffImage);
    }
    flyIn(Sound, {228, -300}, buttons_[Sound].landing, 1.0);
    if (isSoundOn)
        VexloraApp::setSoundStatus(1);
    else
        setImage(*soundButton, kSoundOffImage);

    scheduleOnce("first_effect", kFirstEffectSeconds, [this] { first_effect(); });

    addAdPlaceholder();
    return true;
}

void Main_Scrren::flyIn(Button b, vx::Vec2 from, vx::Vec2 to, double delay) {
    vx::Sprite* button = buttons_[b].sprite;
    button->setPosition(from);
    button->runAction(vx::sequence(vx::delay(delay), vx::easeBackInOut(vx::moveTo(kFlyInSeconds, to)),
                                   vx::callBack([this, b] { land(b); })));
}

void Main_Scrren::first_effect() {
    // A rate-us turn the ad mediation kept comes up over the menu, its buttons all in.
    CommanBridge::getInstance()->showOfferedReviewPopUp();
    playEffect("title.mp3");
    // A tap on the title before asked for this jingle; it is playing now.
    if (keptTap_ == Title) keptTap_ = kButtons;
    land(Title);
    const float s = baseScale();
    for (vx::Sprite* button : {playButton, musicButton, soundButton}) {
        // Drawn once per button, so the three pulse out of step, each with a fixed period.
        const double r = 0.8 + 0.2 * double(vx::director().random().uniform01());
        button->runAction(vx::repeatForever(
            vx::sequence(vx::delay(r), vx::scaleTo(0.5, 0.9f * s), vx::scaleTo(0.5, s), vx::delay(2.0))));
    }
}

void Main_Scrren::land(Button b) {
    buttons_[b].landed = true;
    if (keptTap_ != b) return;
    keptTap_ = kButtons;
    if (!leaving_ && !isReviewRunning) press(b);
}

void Main_Scrren::rest(Button b, double seconds) {
    buttons_[b].resting = true;
    scheduleOnce("rest " + std::to_string(int(b)), seconds, [this, b] { buttons_[b].resting = false; });
}

bool Main_Scrren::awake(const vx::Sprite* button) const {
    for (const ButtonState& state : buttons_)
        if (state.sprite == button) return !leaving_ && state.landed && !state.resting;
    return false;
}

const vx::Sprite* Main_Scrren::keptTap() const {
    return keptTap_ == kButtons ? nullptr : buttons_[keptTap_].sprite;
}

Main_Scrren::Button Main_Scrren::buttonAt(vx::Vec2 point) const {
    for (Button b : {Play, Title, Music, Sound}) {
        const ButtonState& state = buttons_[b];
        if (state.sprite->boundingBox().contains(point)) return b;
        if (!state.landed && boxAt(*state.sprite, state.landing).contains(point)) return b;
    }
    return kButtons;
}

void Main_Scrren::onTouchBegan(vx::Vec2 point) {
    // The exit question over the menu takes the touches while it is up.
    if (leaving_ || isReviewRunning) return;
    const Button b = buttonAt(point);
    if (b == kButtons) return;
    // A button still coming in keeps the tap for its landing; one resting after its own tap lets a second
    // tap go, so a double tap does not switch back.
    if (!buttons_[b].landed)
        keptTap_ = b;
    else if (!buttons_[b].resting)
        press(b);
}

void Main_Scrren::press(Button b) {
    switch (b) {
        case Play:
            leaving_ = true;  // for good: the scene is replaced
            playEffect("particle_sparkle.mp3");
            tapPulse(playButton);
            vx::director().replaceScene(Loading_Screen::createScene(), kPlayFadeSeconds);
            break;
        case Title:
            rest(Title, kTitleRestSeconds);
            playEffect("title.mp3");
            tapPulse(titleSprite);
            break;
        case Music:
            playEffect("tap button.mp3");
            rest(Music, kSwitchRestSeconds);
            tapPulse(musicButton);
            if (isMusicOn) {
                setImage(*musicButton, kMusicOffImage);
                VexloraApp::setMusicStatus(0);
            } else {
                setImage(*musicButton, kMusicOnImage);
                VexloraApp::setMusicStatus(1);
            }
            break;
        case Sound:
            rest(Sound, kSwitchRestSeconds);
            tapPulse(soundButton);
            if (isSoundOn) {
                setImage(*soundButton, kSoundOffImage);
                VexloraApp::setSoundStatus(0);
            } else {
                setImage(*soundButton, kSoundOnImage);
                VexloraApp::setSoundStatus(1);
                playEffect("tap button.mp3");  // heard only once sound is on
            }
            break;
        case kButtons:
            break;
    }
}

void Main_Scrren::onBackKey() { CommanBridge::getInstance()->showExitDialog(); }

}  // namespace game
