#pragma once
// The lava glass: a plate and a glass, seven cups of sand, then water, dish liquid, a spoonful of baking
// soda and food colour, and last the vinegar, which makes the coloured foam bubble up. There is no step
// counter: the panel's opacities, the cup's state, the count of pours and the spoon's opacity carry it.

#include "game/frame/ExperimentScene.h"

namespace game {

class View_9 : public Experiment<View_9, 9> {
  public:
    // 1: the cup is empty and must be filled at the tub; 2: it is full and can be carried.
    int cupState = 1;
    int sandPours = 0;

    vx::Sprite* sandTubBack = nullptr;
    vx::Sprite* spoonBoxBack = nullptr;
    vx::Sprite* panelSpoon = nullptr;
    vx::Sprite* cup = nullptr;
    vx::Sprite* plate = nullptr;
    vx::Sprite* glass = nullptr;
    vx::Sprite* sand = nullptr;  // what is in the glass, layer on layer
    vx::Sprite* sandFront = nullptr;
    vx::Sprite* waterJug = nullptr;
    vx::Sprite* dishLiquid = nullptr;
    vx::Sprite* foodColour = nullptr;
    vx::Sprite* vinegar = nullptr;
    vx::Sprite* lava = nullptr;
    vx::Sprite* spoon = nullptr;

    // The foam rises and bubbles on; the final popup follows.
    void Create_Last_Ani();

  protected:
    void Create_play_Area() override;
    bool pieceTouched(vx::Vec2 point) override;
    bool toolTouched(int tool, vx::Vec2 point) override;
    void arrived(const Carry& carry) override;

  private:
    static constexpr int kCup = 3;
    static constexpr int kSpoon = 6;
    void fillCup();
    void pickUpSpoon(vx::Vec2 point);
    Carry spoonCarry() const;
    // Where panel tool i (not 3 or 6) is placed or pours, and where its marker goes.
    vx::Sprite* workSprite(int tool) const;
    vx::Vec2 markerFor(int tool) const;
    void sandPoured();
    void poured(int tool);
    void spoonLoaded();
    void spoonEmptied();
    void vinegarPoured();
    // A layer added to the glass: what is in it shows the new picture a moment into the pour.
    void addLayer(const char* image, float after);
};

}  // namespace game
