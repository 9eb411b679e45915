#include "game/screens/Main_Scrren.h"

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

constexpr double kEntryBlockSeconds = 3.5;
constexpr double kFirstEffectSeconds = 2.0;
constexpr double kFlyInSeconds = 0.5;
constexpr double kSwitchBlockSeconds = 0.4;
constexpr double kTitleBlockSeconds = 3.0;
constexpr double kPlayFadeSeconds = 0.5;

const char* const kMusicOnImage = "mainscreen_Sound_on.png";
const char* const kMusicOffImage = "mainscreen_Sound_off.png";
const char* const kSoundOnImage = "mainscreen_music_on.png";
const char* const kSoundOffImage = "mainscreen_music_off.png";

// A button waits off-screen for `delay` and then flies to `to`.
vx::Sprite* addFlyingButton(vx::Node& parent, const char* image, vx::Vec2 from, vx::Vec2 to, double delay) {
    vx::Sprite* button = addSprite(parent, image, from, 5);
    button->runAction(vx::sequence(vx::delay(delay), vx::easeBackInOut(vx::moveTo(kFlyInSeconds, to))));
    return button;
}

// The tap pulse runs beside whatever the node already runs (its idle pulse).
void tapPulse(vx::Node* node) {
    const float s = baseScale();
    node->runAction(vx::sequence(vx::scaleTo(0.2, 0.9f * s), vx::scaleTo(0.2, s)));
}

bool hit(const vx::Node* node, vx::Vec2 point) { return node->boundingBox().contains(point); }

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

    playButton = addFlyingButton(*gameLayer, "mainscreen_Play_1.png", {577, -300}, {577, 74}, 0.5);
    playButton->setScale(designScale(1));

    musicButton = addFlyingButton(*gameLayer, kMusicOnImage, {-300, 77}, {390, 77}, 0.75);
    if (isMusicOn) {
        // The only place the track starts; the switches only change its volume.
        vx::services().audio->playMusic("bg_sound.mp3", true);
        VexloraApp::setMusicStatus(1);
    } else {
        setImage(*musicButton, kMusicOffImage);
    }

    soundButton = addFlyingButton(*gameLayer, kSoundOnImage, {228, -300}, {228, 77}, 1.0);
    if (isSoundOn)
        VexloraApp::setSoundStatus(1);
    else
        setImage(*soundButton, kSoundOffImage);

    touchBlocked = true;
    scheduleOnce("touch_true", kEntryBlockSeconds, [this] { touch_true(); });
    scheduleOnce("first_effect", kFirstEffectSeconds, [this] { first_effect(); });

    addAdPlaceholder();
    return true;
}

void Main_Scrren::first_effect() {
    playEffect("title.mp3");
    const float s = baseScale();
    for (vx::Sprite* button : {playButton, musicButton, soundButton}) {
        // Drawn once per button, so the three pulse out of step, each with a fixed period.
        const double r = 0.8 + 0.2 * double(vx::director().random().uniform01());
        button->runAction(vx::repeatForever(
            vx::sequence(vx::delay(r), vx::scaleTo(0.5, 0.9f * s), vx::scaleTo(0.5, s), vx::delay(2.0))));
    }
}

void Main_Scrren::touch_true() { touchBlocked = false; }

void Main_Scrren::blockTouchesFor(double seconds) {
    touchBlocked = true;
    scheduleOnce("touch_true", seconds, [this] { touch_true(); });
}

void Main_Scrren::onTouchBegan(vx::Vec2 point) {
    // The exit question over the menu takes the touches while it is up.
    if (touchBlocked || isReviewRunning) return;

    if (hit(playButton, point)) {
        touchBlocked = true;  // for good: the scene is replaced
        playEffect("particle_sparkle.mp3");
        tapPulse(playButton);
        vx::director().replaceScene(Loading_Screen::createScene(), kPlayFadeSeconds);
        return;
    }
    if (hit(titleSprite, point)) {
        blockTouchesFor(kTitleBlockSeconds);
        playEffect("title.mp3");
        tapPulse(titleSprite);
        return;
    }
    if (hit(musicButton, point)) {
        playEffect("tap button.mp3");
        blockTouchesFor(kSwitchBlockSeconds);
        tapPulse(musicButton);
        if (isMusicOn) {
            setImage(*musicButton, kMusicOffImage);
            VexloraApp::setMusicStatus(0);
        } else {
            setImage(*musicButton, kMusicOnImage);
            VexloraApp::setMusicStatus(1);
        }
        return;
    }
    if (hit(soundButton, point)) {
        blockTouchesFor(kSwitchBlockSeconds);
        tapPulse(soundButton);
        if (isSoundOn) {
            setImage(*soundButton, kSoundOffImage);
            VexloraApp::setSoundStatus(0);
        } else {
            setImage(*soundButton, kSoundOnImage);
            VexloraApp::setSoundStatus(1);
            playEffect("tap button.mp3");  // heard only once sound is on
        }
    }
}

void Main_Scrren::onBackKey() { CommanBridge::getInstance()->showExitDialog(); }

}  // namespace game
