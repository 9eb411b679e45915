#pragma once
// The potato battery: potato, knife, the cut-off top moved aside, two magnets, two copper wires and the
// bulb, which moves down into place and lights up.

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

  private:
    static constexpr int kCutTop = 101;
    // The panel tool of the step just done goes back to its place in the panel, dimmed.
    void toolUsed();
    void potatoPlaced();
    void cutThePotato();
    void topPutAside();
    // A magnet or a wire: it shows on the potato and the next tool is highlighted.
    void partPlaced();
    void lightTheBulb();
};

}  // namespace game
