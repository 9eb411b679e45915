#include "game/experiments/View_7.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/action.h"
#include "engine/director.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

const vx::Vec2 kGlassAt{546, 287};
// The cap is put down on the table beside the bottle.
const vx::Vec2 kCapAside{790, 195};
// Over the mouth of the glass, where a raisin is let go.
const vx::Vec2 kRaisinDrop{554, 447};
const vx::Vec2 kRaisinSlots[6] = {{576, 236}, {526, 236}, {585, 276}, {511, 308}, {538, 281}, {568, 314}};

constexpr int kGlassZ = 2;
constexpr int kDragZ = 22;

// A raisin in the drink dances through the frames of its tall pictures, whose bottom edge stands on the
// glass's floor whatever the raisin's place, so each rises to the same surface and sinks to the same floor.
constexpr float kRaisinScale = 0.8f;
constexpr float kGlassFloor = 164;
constexpr const char* kDance = "View_7_Use_Raisine_Glass_Ani_%d.png";
constexpr int kDanceFrames = 32, kFirstSinkingFrame = 21;
constexpr double kDanceFrameSeconds = 0.15;
// Where the raisin's centre is in those pictures: this far above their bottom at rest, below their top
// when lifted.
constexpr float kRestingCentre = 32, kLiftedCentre = 44;

// A uniform random number in [0, 1).
double unitRandom() { return double(vx::director().random().next()) / 4294967296.0; }

}  // namespace

void View_7::Create_play_Area() {
    for (const char* sheet : {"View_7_Use_Bottle_Ani.plist", "View_7_Use_Glass_Water_Ani.plist"})
        vx::frames().addSheet(sheet);

    addPanelItems("View_7_Panel_Item_%d.png", {{404, 136}, {199, 212}, {897, 164}});
    addDragPicture(1, "View_6_Move_1.png", kDragZ);
    addDragPicture(2, "View_7_Move_bottle.png", kDragZ);
    addDragPicture(3, "View_7_Use_Raisine.png", kDragZ);

    glass = hidden(addSprite(*gameLayer, "View_7_Use_Glass_Back.png", kGlassAt, kGlassZ));
    const vx::Vec2 centre{glass->contentSize().width / 2, glass->contentSize().height / 2};
    glassWater = hidden(addFrameSprite(*glass, "View_7_Use_Glass_Water_Ani_1.png", centre));
    glassBottlePour = hidden(addFrameSprite(*glass, "View_7_Use_Bottle_Ani_1.png", {307, 149}));
    glassWaterStream = hidden(addSprite(*glass, "View_7_Use_Water_Ani_1.png", {93, 131}));
    glassFront = addSprite(*glass, "View_7_Use_Glass_Front.png", centre);

    addRaisins();
    bottle = hidden(addSprite(*gameLayer, "View_7_Use_Bottle_Full.png", {707, 314}));
    bottleCap = hidden(addSprite(*gameLayer, "View_7_Use_Bottle_Cap.png", {708, 466}));
    setWorkingEnd("View_7_Use_Bottle_Cap.png", {45, 15});  // the cap is drawn low in its picture

    std::vector<Step> steps{
        carryPicture(1, glass).then(&View_7::glassPlaced),
        carryPicture(2, bottle).then(&View_7::bottlePlaced),
        carryPiece(bottleCap, kCap, kCapAside).tested(HitTest::OwnBox).then(&View_7::capAside),
        tapPiece(bottle).sounding("fizz.mp3").then(&View_7::pour),
        // The first tap opens the box.
        tapTool(3).then(&View_7::boxOpened),
    };
    // A raisin comes out of the box, which stays where it is; one let go away from the glass is simply
    // gone, and the box still holds more.
    for (int n = 1; n <= 6; ++n)
        steps.push_back(carryPicture(3, kRaisinDrop)
                            .tested(HitTest::OwnBox)
                            .goesBack(ReturnTo::Gone)
                            .staysOnHit()
                            .sounding("fizz.mp3")
                            .then(&View_7::raisinDropped));
    setSteps(std::move(steps));
}

void View_7::addRaisins() {
    // Each raisin sways sideways and rocks from the start, so a raisin that shows is already on its way.
    for (int i = 1; i <= 6; ++i) {
        const vx::Vec2 slot = kRaisinSlots[i - 1];
        vx::Sprite* raisin = hidden(addSprite(*gameLayer, "View_7_Use_Raisine_Glass.png", slot, kGlassZ));
        raisin->setScale(kRaisinScale);
        raisin->setAnchorPoint(
            {0.5f, (slot.y - kGlassFloor) / (raisin->contentSize().height * kRaisinScale)});
        const vx::Vec2 aside{slot.x + (i % 2 ? -20.0f : 20.0f), slot.y};
        const double there = 1.5 + 0.5 * unitRandom();
        const double back = 1.5 + 0.5 * unitRandom();
        raisin->runAction(vx::repeatForever(vx::sequence(vx::moveTo(there, aside), vx::moveTo(back, slot))));
        raisin->runAction(rocking());
        glassRaisins[std::size_t(i)] = raisin;
    }
}

void View_7::glassPlaced() {
    showWithBurst(glass);
    retireTool(1);
    highlight(panelTool(2));
}

void View_7::bottlePlaced() {
    bottleCap->setVisible(true);
    showMarkerOn(bottleCap);
    showWithBurst(bottle);
    // The bottle's tool stays out of the panel until the pour is over.
    dim(panelTool(2));
}

void View_7::capAside() {
    bottleCap->setPosition(kCapAside);
    burstOn(bottleCap);
    showMarkerOn(bottle);
}

void View_7::boxOpened() {
    vx::Sprite* box = panelTool(3);
    hintLayer->hide_hint();
    setImage(*box, "View_7_Panel_Item_3_1.png");
    burstOn(box);
}

void View_7::pour() {
    hintLayer->hide_hint();
    park(bottle);
    glassWater->setVisible(true);
    runWithSound(glassWater,
                 numberedAnimation(Pictures::SheetFrames, "View_7_Use_Glass_Water_Ani_%d.png", 1, 24, 0.11),
                 "pour_water.mp3", [this] {
                     // The bottle goes back to the tool row as it is now: open and empty.
                     setImage(*panelTool(2), "View_7_Panel_Item_2_1.png");
                     panelTool(2)->setVisible(true);
                     highlight(panelTool(3));
                 });
    glassBottlePour->setVisible(true);
    glassBottlePour->runAction(
        vx::sequence(numberedAnimation(Pictures::SheetFrames, "View_7_Use_Bottle_Ani_%d.png", 1, 9, 0.29),
                     vx::callBack([this] { park(glassBottlePour); })));
    glassWaterStream->setVisible(true);
    glassWaterStream->runAction(vx::sequence(
        vx::repeat(numberedAnimation(Pictures::Images, "View_7_Use_Water_Ani_%d.png", 1, 2, 0.19), 7),
        vx::callBack([this] { park(glassWaterStream); })));
    burstOn(glass, 2.66f);
    showMarkerOn(panelTool(3), 2.7f);
    setToucheOff(2.7f);
}

void View_7::raisinDropped() {
    // The raisin falls from the mouth of the glass to its place, passing behind the glass's front on the
    // way, and the raisin in the glass takes over.
    vx::Sprite* falling = dragPicture(3);
    falling->setPosition(kRaisinDrop);
    falling->stopAllActions();
    const int n = raisinIndex;
    // The sixth raisin is the last step: the next level opens as it falls.
    if (n == 6) unlockNextLevel();
    falling->runAction(vx::sequence(vx::moveTo(0.75, kRaisinSlots[n - 1]), vx::callBack([this, falling, n] {
                                        glassRaisins[std::size_t(n)]->setVisible(true);
                                        danceFrom(*glassRaisins[std::size_t(n)], kRaisinSlots[n - 1]);
                                        raisinIndex += 1;
                                        park(falling);
                                        falling->setLocalZOrder(kDragZ);
                                    })));
    falling->runAction(vx::sequence(vx::delay(0.3), vx::callBack([falling] { falling->setLocalZOrder(1); })));
    burstOn(glass, 0.75f);
    scheduleOnce("Check_View_Done", 0.8f, [this] { Check_View_Done(); });
    setToucheOff(0.8f);
}

void View_7::danceFrom(vx::Sprite& raisin, vx::Vec2 slot) {
    // A raisin just dropped in first sinks from the height it fell to; then bubbles of gas gather on it at
    // the bottom, lift it to the top and pop there, and down it goes again. The sinking frames go evenly
    // from the top to the bottom.
    const float height = raisin.contentSize().height * kRaisinScale;
    const float low = kGlassFloor + kRestingCentre * kRaisinScale;
    const float high = kGlassFloor + height - kLiftedCentre * kRaisinScale;
    const float down = std::clamp((high - slot.y) / (high - low), 0.0f, 1.0f);
    const int sinking = kDanceFrames - kFirstSinkingFrame + 1;
    const int first = std::max(kFirstSinkingFrame, kFirstSinkingFrame - 1 + int(std::lround(down * sinking)));
    vx::Sprite* dancer = &raisin;
    raisin.runAction(vx::sequence(
        numberedAnimation(Pictures::Images, kDance, first, kDanceFrames, kDanceFrameSeconds),
        vx::callBack([dancer] {
            dancer->runAction(numberedLoop(Pictures::Images, kDance, 1, kDanceFrames, kDanceFrameSeconds));
        })));
}

void View_7::Check_View_Done() {
    if (raisinIndex != 7) return;
    dim(panelTool(3));
    completeExperiment({.touchesOff = 10, .celebration = 2, .finalPopup = 6});
}

}  // namespace game
