#pragma once
// The floating grape: two glasses of water from a jug, a grape that sinks in the first, salt scooped with
// a spoon into the second, and a second grape that floats and bobs in the salty water.

#include "game/frame/ExperimentScene.h"

namespace game {

class View_6 : public Experiment<View_6, 6> {
  public:
    vx::Sprite* saltBowlBack = nullptr;
    vx::Sprite* saltBowlFront = nullptr;
    vx::Sprite* firstGlass = nullptr;
    vx::Sprite* firstGlassWater = nullptr;
    vx::Sprite* firstGlassGrape = nullptr;
    vx::Sprite* firstGlassJug = nullptr;
    vx::Sprite* firstGlassFront = nullptr;
    vx::Sprite* secondGlass = nullptr;
    vx::Sprite* secondGlassWater = nullptr;
    vx::Sprite* secondGlassSpoon = nullptr;
    vx::Sprite* secondGlassGrape = nullptr;
    vx::Sprite* secondGlassJug = nullptr;
    vx::Sprite* secondGlassSalt = nullptr;
    vx::Sprite* secondGlassFront = nullptr;

  protected:
    void Create_play_Area() override;

  private:
    static constexpr int kFirstGlass = 1;
    static constexpr int kSecondGlass = 2;
    static constexpr int kJug = 3;
    static constexpr int kFirstGrape = 4;
    static constexpr int kSpoon = 5;
    static constexpr int kSecondGrape = 6;
    void glassPlaced();
    void pourIntoFirst();
    void pourIntoSecond();
    // The jug pours into `glass` (its jug and water sprites); `next` is highlighted when the water is in.
    void pourInto(vx::Sprite* glass, vx::Sprite* jug, vx::Sprite* water, int next);
    void grapeSinks();
    void saltScooped();
    void saltStirredIn();
    void grapeFloats();
};

}  // namespace game
