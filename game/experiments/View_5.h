#pragma once
// The candy rainbow: a dish, fourteen candies carried one by one from a bowl into a ring on it, water
// poured in from a jug, a clock that lets time pass, and the colours running to the middle.

#include <array>

#include "game/frame/ExperimentScene.h"

namespace game {

class View_5 : public Experiment<View_5, 5> {
  public:
    static constexpr int kCandies = 14;

    void Create_Clock_Layer();
    void Color_Mix_Anaimation();

    // The number of the next candy to carry: 14 first, down to 1; 0 when the ring is full.
    int candiesLeft = kCandies;
    vx::Sprite* bowlBack = nullptr;
    // By candy number 1..14 (index 0 unused).
    std::array<vx::Sprite*, kCandies + 1> bowlCandies{};
    std::array<vx::Sprite*, kCandies + 1> ringSlots{};
    std::array<vx::Sprite*, kCandies + 1> ringCandies{};
    vx::Sprite* dishDragSprite = nullptr;
    vx::Sprite* jugDragSprite = nullptr;
    vx::Sprite* dish = nullptr;
    vx::Sprite* jugPour = nullptr;
    vx::Sprite* water = nullptr;
    vx::Sprite* colourMix = nullptr;
    // The clock overlay and its hands: valid only while the clock is up (it removes itself).
    CloseUp* clockLayer = nullptr;
    vx::Sprite* minuteHand = nullptr;
    vx::Sprite* hourHand = nullptr;
    // The last pour or tick started, so it can be stopped.
    unsigned soundId = 0;

  protected:
    void Create_play_Area() override;

  private:
    // Panel tools.
    static constexpr int kDishTool = 1;
    static constexpr int kBowlTool = 2;
    static constexpr int kJugTool = 3;
    // What is carried (carriedItem): the dish, the jug, a candy.
    static constexpr int kDishCarried = 1;
    static constexpr int kJugCarried = 2;
    static constexpr int kCandyCarried = 101;
    void dishPlaced();
    void candyPlaced();
    void pour();
    // The bowl, its back and the candies still in it, all at one opacity.
    void setBowlOpacity(std::uint8_t opacity);
};

}  // namespace game
