#pragma once
// The title screen: the animated title and bottle, Play (through the loading screen to level
// selection), the music switch and the sound-effects switch. The buttons fly in, and the screen takes
// no tap for its first 3.5 s. It is the only place the background music is started. The back key asks
// the host for its exit dialog.
//
// The switch images are crossed over by name: the "Sound" images belong to the music switch, the
// "music" images to the sound-effects switch.

#include <memory>

#include "game/shell/screen.h"

namespace game {

class helper_class;

class Main_Scrren : public Screen {
  public:
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<Main_Scrren>(); }
    std::string className() const override { return "Main_Scrren"; }
    bool init() override;

    // The title jingle and the idle pulses of the three buttons; 2 s after creation.
    void first_effect();
    // Taps count again.
    void touch_true();

    helper_class* effectsLayer = nullptr;
    vx::Sprite* backgroundSprite = nullptr;
    vx::Sprite* characterSprite = nullptr;
    vx::Sprite* upperBackgroundSprite = nullptr;
    vx::Sprite* buttonPanelSprite = nullptr;
    vx::Sprite* bottleSprite = nullptr;
    vx::Sprite* titleSprite = nullptr;
    vx::Sprite* playButton = nullptr;
    vx::Sprite* musicButton = nullptr;
    vx::Sprite* soundButton = nullptr;
    bool touchBlocked = true;

  protected:
    void onTouchBegan(vx::Vec2 point) override;
    void onBackKey() override;

  private:
    void blockTouchesFor(double seconds);
};

}  // namespace game
