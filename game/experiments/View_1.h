#pragma once
// The potato battery: potato, knife, the cut-off top moved aside, two magnets, two copper wires and the
// bulb, which moves down into place and lights up.

#include <array>

#include "game/frame/ExperimentScene.h"

namespace game {

class View_1 : public Experiment<View_1, 1> {
  public:
    vx::Sprite* magnetLeftSprite = nullptr;
    vx::Sprite* magnetRightSprite = nullptr;
    vx::Sprite* wireLeftSprite = nullptr;
    vx::Sprite* wireRightSprite = nullptr;
    vx::Sprite* potatoSprite = nullptr;
    vx::Sprite* potatoCenterSprite = nullptr;
    vx::Sprite* potatoCutSprite = nullptr;
    vx::Sprite* potatoTopSprite = nullptr;
    vx::Sprite* knifeSprite = nullptr;
    vx::Sprite* bulbSprite = nullptr;

  protected:
    void Create_play_Area() override;
    bool pieceTouched(vx::Vec2 point) override;
    bool toolTouched(int tool, vx::Vec2 point) override;
    void arrived(const Carry& carry) override;

  private:
    static constexpr int kCutTop = 101;
    // The work-area sprite each panel tool goes to, by tool number.
    vx::Sprite* target(int tool) const;
    void cutThePotato();
    void lightTheBulb();
};

}  // namespace game
