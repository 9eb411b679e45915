#pragma once
// The title screen: the animated title and bottle, Play (through the loading screen to level
// selection), the music switch and the sound-effects switch. The buttons fly in, and each takes taps from
// the moment it lands; a tap that meets a button still flying in is kept and acted on as it lands. It is
// the only place the background music is started. The back key asks the host for its exit dialog.
//
// The switch images are crossed over by name: the "Sound" images belong to the music switch, the
// "music" images to the sound-effects switch.

#include <array>
#include <memory>

#include "game/shell/screen.h"

namespace game {

class helper_class;

class Main_Scrren : public Screen {
  public:
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<Main_Scrren>(); }
    std::string className() const override { return "Main_Scrren"; }
    bool init() override;

    // The title jingle and the idle pulses of the three buttons; 2 s after creation. The title takes taps
    // from then on.
    void first_effect();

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

    // Whether `button` (one of the four above) takes a tap now.
    bool awake(const vx::Sprite* button) const;
    // The button tapped before it landed, to be pressed as it lands; null when none.
    const vx::Sprite* keptTap() const;

  protected:
    void onTouchBegan(vx::Vec2 point) override;
    void onBackKey() override;

  private:
    enum Button { Play, Title, Music, Sound, kButtons };
    struct ButtonState {
        vx::Sprite* sprite = nullptr;
        vx::Vec2 landing;      // where it comes to rest
        bool landed = false;   // it has come in (the title: its jingle has played once)
        bool resting = false;  // after its own tap: a switch for its pulse, the title for its jingle
    };
    void flyIn(Button b, vx::Vec2 from, vx::Vec2 to, double delay);
    void land(Button b);
    void rest(Button b, double seconds);
    // The button whose box (or, still flying, whose landing place) holds the point, in the order the
    // screen tests them; kButtons for none.
    Button buttonAt(vx::Vec2 point) const;
    void press(Button b);

    std::array<ButtonState, kButtons> buttons_{};
    Button keptTap_ = kButtons;
    bool leaving_ = false;
};

}  // namespace game
