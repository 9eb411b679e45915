#pragma once
// The smoke ring launcher: a bottle cut open in one close-up and a balloon cut in another, the balloon
// stretched over the bottle and taped, a puff that blows a sheet of paper away, then an incense stick lit
// by a grown-up fills the bottle with smoke and a last tap shoots rings of it.

#include <cstdint>

#include "game/frame/ExperimentScene.h"

namespace game {

class View_4 : public Experiment<View_4, 4> {
  public:
    void Create_Zoom_Bottle();
    void Create_Zoom_Ballon();

    // The work area.
    vx::Sprite* bottle = nullptr;
    vx::Sprite* balloonOnBottle = nullptr;
    vx::Sprite* tapeOnBottle = nullptr;
    vx::Sprite* cutBalloon = nullptr;
    vx::Sprite* paperThrowBottle = nullptr;
    vx::Sprite* paper = nullptr;
    vx::Sprite* incense = nullptr;
    vx::Sprite* lighter = nullptr;
    vx::Sprite* smokeRingBottle = nullptr;
    vx::Sprite* smoke = nullptr;
    vx::Sprite* dustbin = nullptr;

    // The pieces of the two close-ups besides their tool, picture, subject and dustbin (valid while the
    // close-up is open).
    vx::Sprite* zoomBottleFront = nullptr;
    vx::Sprite* zoomBottleBack = nullptr;
    vx::Sprite* zoomBottleCap = nullptr;
    vx::Sprite* lowerPartSprite = nullptr;
    vx::Sprite* zoomBalloonPartFront = nullptr;
    vx::Sprite* zoomBalloonPartBack = nullptr;

    // Carried-item codes of the work-area and close-up pieces.
    static constexpr int kCutter = 101;
    static constexpr int kScissors = 102;
    static constexpr int kLowerPart = 111;
    static constexpr int kCutBalloon = 201;
    static constexpr int kBottle = 202;
    static constexpr int kPaper = 203;
    static constexpr int kIncense = 204;
    static constexpr int kCap = 1001;
    static constexpr int kBalloonPart = 1002;

  protected:
    void Create_play_Area() override;

  private:
    // As a piece for a bin is taken: the bin opens (and rises, when it is still down).
    void binOpens();
    void binRises();
    void intoTheBin(vx::Sprite* piece, vx::Sprite* bin, helper_class& hints);
    void cutInTwo(CloseUp& c, vx::ActionPtr cut, vx::Sprite* partA, vx::Sprite* partB,
                  std::uint8_t toolOpacity);
    void bottlePlaced();
    void bottleCut();
    void capBinned();
    void lowerPartBinned();
    void balloonPlaced();
    void cutMarked();
    void balloonCut();
    void balloonPartBinned();
    void balloonOver();
    void taped();
    void firingPosition();
    void paperLaid();
    void puff();
    void paperBinned();
    void incensePlaced();
    void incenseLit();
    void smokeIn();
    void fire();
};

}  // namespace game
