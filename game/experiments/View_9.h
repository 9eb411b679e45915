#pragma once
// The lava glass: a plate and a glass, seven cups of sand, then water, dish liquid, a spoonful of baking
// soda and food colour, and last the vinegar, which makes the coloured foam bubble up.

#include "game/frame/ExperimentScene.h"

namespace game {

class View_9 : public Experiment<View_9, 9> {
  public:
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

  private:
    static constexpr int kCup = 3;
    static constexpr int kSpoon = 6;
    void platePlaced();
    void glassPlaced();
    void fillCup();
    void sandPoured();
    // Water, dish liquid or food colour poured into the glass.
    void poured();
    void spoonLoaded();
    void spoonEmptied();
    void vinegarPoured();
    // A layer added to the glass: what is in it shows the new picture a moment into the pour.
    void addLayer(const char* image, float after);
};

}  // namespace game
