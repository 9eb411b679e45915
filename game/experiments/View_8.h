#pragma once
// Shapes in water: a dish put in place, six shapes drawn on it with markers in the close-up, and water
// poured over it; the drawing lifts off the dish and floats, and comes alive as the skeleton character.

#include <array>

#include "game/frame/ExperimentScene.h"

namespace vx {
class SkeletonNode;
}

namespace game {

class View_8 : public Experiment<View_8, 8> {
  public:
    vx::Sprite* dish = nullptr;
    vx::Sprite* dishWater = nullptr;
    vx::Sprite* dishShape = nullptr;
    vx::Sprite* jugPour = nullptr;
    vx::SkeletonNode* character = nullptr;

    // The close-up (tag 6472) while it is open, else null; its effects layer; its pieces by shape (index 0
    // unused), valid while it is open.
    CloseUp* zoomLayer() const { return closeUp(kTagCloseUp); }
    helper_class* zoomEffects() const;
    std::array<vx::Sprite*, 7> zoomItems{};
    std::array<vx::Sprite*, 7> zoomDragSprites{};
    std::array<vx::Sprite*, 7> zoomTargets{};

    // Opens the close-up with the six markers and the six shapes to draw.
    void Create_Zoom_Shape();

  protected:
    void Create_play_Area() override;

  private:
    // Carry codes of the close-up's markers: kShape + k.
    static constexpr int kShape = 100;
    void dishPlaced();
    void shapeDrawn();
    void waterPoured();
};

}  // namespace game
