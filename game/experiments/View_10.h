#pragma once
// The egg in a bottle: the bottle placed and its cap taken off, a sheet of paper laid down and lit, the
// burning paper dropped into the bottle and an egg put on its mouth; the flame goes out, the air inside
// cools and shrinks, and the egg is pushed in.

#include "game/frame/ExperimentScene.h"

namespace game {

class View_10 : public Experiment<View_10, 10> {
  public:
    vx::Sprite* bottleBack = nullptr;
    vx::Sprite* bottlePaper = nullptr;
    vx::Sprite* bottleEgg = nullptr;
    vx::Sprite* bottleFront = nullptr;
    vx::Sprite* bottleCap = nullptr;
    vx::Sprite* floorPaper = nullptr;
    vx::Sprite* lighter = nullptr;

    static constexpr int kCap = 101;
    static constexpr int kBurningPaper = 102;

  protected:
    void Create_play_Area() override;

  private:
    void bottlePlaced();
    void capAside();
    void paperLaid();
    void paperLit();
    void paperInBottle();
    void eggOnTheMouth();
};

}  // namespace game
