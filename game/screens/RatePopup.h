#pragma once
// The rate-us popup: one to five stars, then Contact (one to three stars: the review mail) or Rate (four
// or five: the store page), and Close. The bridge makes it, adds it to the running scene and removes it;
// every tap goes through the popup's own touch handler. While it is up, isReviewRunning is true and the
// screens below ignore their input. Main thread only.

#include <array>
#include <memory>

#include "engine/events/events.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu.h"

namespace game {

class RatePopup : public vx::Layer {
  public:
    static constexpr int kStarTagBase = 100;  // star k carries tag 100 + k
    static constexpr int kContactTag = 201;
    static constexpr int kRateTag = 202;

    // A built popup, not yet added anywhere; raises isReviewRunning.
    static std::shared_ptr<RatePopup> create();
    std::string className() const override { return "RatePopup"; }

    // The button wobble: (0.9, 1), (1, 0.9), 1, 0.2 s each.
    static void jellyEffect(vx::Node* node);

    // Leaving releases isReviewRunning; when the bridge closes the popup it holds the flag a little longer
    // by itself.
    void onExit() override;

    vx::MenuItemImage* backdropItem = nullptr;
    vx::Sprite* panel = nullptr;
    vx::Sprite* titleSprite = nullptr;
    vx::Sprite* closeButton = nullptr;
    std::array<vx::MenuItemImage*, 5> starButtons{};
    std::array<vx::Sprite*, 5> starFills{};
    vx::MenuItemImage* contactButton = nullptr;
    vx::MenuItemImage* rateButton = nullptr;
    int rating = 0;

  private:
    void init();
    void onTouchBegan(vx::Vec2 panelPoint);
    void chooseStars(int stars);

    std::shared_ptr<vx::TouchListener> touchListener_;
};

}  // namespace game
