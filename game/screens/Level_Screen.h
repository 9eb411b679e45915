#pragma once
// Level selection: the experiments as pages of a book, one large card at a time. Unlocked cards are
// opaque and open their experiment, and the one on show is animated; locked ones are dimmed and still,
// with a padlock on them, and a tap on one shakes it and has the narrator say which experiment opens it.
// The screen opens on the highest unlocked level. Opacity is the state: an element reacts only at full
// opacity.

#include <array>
#include <memory>

#include "engine/resources/animation.h"
#include "game/shell/screen.h"

namespace game {

class helper_class;

class Level_Screen : public Screen {
  public:
    static std::shared_ptr<vx::Scene> createScene() { return Screen::createScene<Level_Screen>(); }
    std::string className() const override { return "Level_Screen"; }
    bool init() override;

    // Opens the experiment numbered which_phase with a 0.5 s fade; nothing for a number without a scene.
    void Navigate();

    helper_class* effectsLayer = nullptr;
    vx::Sprite* backgroundSprite = nullptr;
    // Each built when its card is on show, let go as it leaves.
    std::array<vx::AnimationPtr, kExperimentCount> levelAnimations{};
    vx::AnimationPtr level4SecondAnimation;
    std::array<vx::Sprite*, kExperimentCount> levelCards{};
    std::array<vx::Sprite*, kExperimentCount> cardIllustrations{};
    // The padlock on each card, shown while the card is locked.
    std::array<vx::Sprite*, kExperimentCount> cardLocks{};
    vx::Sprite* level4SecondSprite = nullptr;
    vx::Sprite* homeButton = nullptr;
    vx::Sprite* nextButton = nullptr;
    vx::Sprite* previousButton = nullptr;
    int currentPage = 1;

    // Level 1..kExperimentCount's card, its illustration and its padlock (checked; the stand-in sprite
    // otherwise).
    vx::Sprite* card(int level) const;
    vx::Sprite* illustration(int level) const;
    vx::Sprite* lock(int level) const;

    void onExit() override;

  protected:
    void onTouchBegan(vx::Vec2 point) override;
    void onBackKey() override;

  private:
    void turnPage(int step);
    // A card has its pictures (its own, its illustration's first frame) only while it is on show or
    // turning: the cards at scale 0 are never drawn, and at two texels per unit their pictures alone
    // would hold some 70 MB. Boxes, the padlock and the hit tests do not depend on them.
    void giveCardPictures(int level);
    void dropCardPictures(int level);
    bool unlocked(int level) const;
    // The illustration of an unlocked card plays its animation while the card is on show.
    void animateCard(int level);
    void stillCard(int level);
    // A tap on a locked card: it shakes with a knock, then the narrator names the experiment to finish.
    void answerLockedCard(int level);
};

}  // namespace game
