#pragma once
// The dancing raisins: a glass and a bottle of fizzy drink on the table, the cap off, the drink poured,
// the raisin box opened and six raisins dropped in, where the gas bubbles make them sway and rock.

#include <array>

#include "game/frame/ExperimentScene.h"

namespace game {

class View_7 : public Experiment<View_7, 7> {
  public:
    // The number of the next raisin to drop; the glass is done when it reaches 7.
    int raisinIndex = 1;

    vx::Sprite* glass = nullptr;  // the back of the glass, parent of the drink and the pour
    vx::Sprite* glassWater = nullptr;
    vx::Sprite* glassBottlePour = nullptr;
    vx::Sprite* glassWaterStream = nullptr;
    vx::Sprite* glassFront = nullptr;
    vx::Sprite* bottle = nullptr;
    vx::Sprite* bottleCap = nullptr;
    std::array<vx::Sprite*, 7> glassRaisins{};  // 1..6

    // After each raisin: the sixth one finishes the experiment.
    void Check_View_Done();

  protected:
    void Create_play_Area() override;

  private:
    static constexpr int kCap = 101;
    void addRaisins();
    void glassPlaced();
    void bottlePlaced();
    void capAside();
    void pour();
    void boxOpened();
    void raisinDropped();
    void danceFrom(vx::Sprite& raisin, vx::Vec2 slot);
};

}  // namespace game
