#pragma once
// The lemon battery: four lemons, each placed, then cut, given a coin and a nail in close-ups; then five
// connectors join them and the lamp lights.

#include <array>

#include "game/frame/ExperimentScene.h"

namespace game {

class View_3 : public Experiment<View_3, 3> {
  public:
    void Create_Zoom_Knife();
    void Create_Zoom_Coin();
    void Create_Zoom_Nail();

    // By lemon number 1..4 (index 0 unused).
    std::array<vx::Sprite*, 5> lemonSlots{};
    std::array<vx::Sprite*, 5> lemonCuts{};
    std::array<vx::Sprite*, 5> lemonCoins{};
    std::array<vx::Sprite*, 5> lemonNails{};
    // By connector number 1..5.
    std::array<vx::Sprite*, 6> connectorSprites{};
    vx::Sprite* lampOn = nullptr;
    int lemonCount = 1;

  protected:
    void Create_play_Area() override;

  private:
    static constexpr int kKnife = 101;
    static constexpr int kCoin = 102;
    static constexpr int kNail = 103;
    static constexpr int kLamp = 10;
    void halveTheProbe();
    void lemonPlaced();
    void knifeCut();
    void coinIn();
    void nailIn();
    void connectorPlaced();
    void lampLit();
};

}  // namespace game
