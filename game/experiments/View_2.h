#pragma once
// The vinegar balloon: the container, its lid lifted off, vinegar poured in, a funnel on the balloon and
// the balloon put on the container, where it fills.

#include "game/frame/ExperimentScene.h"

namespace game {

class View_2 : public Experiment<View_2, 2> {
  public:
    vx::Sprite* vinegarPiece = nullptr;
    vx::Sprite* containerSprite = nullptr;
    vx::Sprite* containerLidSprite = nullptr;
    vx::Sprite* pourSprite = nullptr;
    vx::Sprite* funnelSprite = nullptr;
    vx::Sprite* thirdToolSprite = nullptr;
    vx::Sprite* fourthToolSprite = nullptr;
    vx::Sprite* filledBalloon = nullptr;

  protected:
    void Create_play_Area() override;

  private:
    static constexpr int kLid = 101;
    static constexpr int kVinegarPiece = 102;
    static constexpr int kBalloon = 103;
    void containerPlaced();
    void lidAside();
    void vinegarPieceAside();
    void vinegarPoured();
    // The third or the fourth tool stands where the balloon goes.
    void toolPlaced();
    void balloonFilled();
    void inflate();
};

}  // namespace game
