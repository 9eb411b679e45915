/*
 * Runs a level in which a dish is set down, candies are carried one by one from a bowl into a
 * ring, and water is poured over them. Those are steps done by hand; from the pour on, timers lead
 * from the water to a clock overlay and then to the spreading colours. The candy steps and
 * candiesLeft count down side by side, so the counter must start at kCandies. The pour and the
 * clock share soundId, which works because the first sound is stopped before the second starts.
 */
#include "game/experiments/View_5.h"

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

const vx::Vec2 kDishAt{575, 187};
const vx::Vec2 kDishMarker{574, 257};
const vx::Vec2 kJugMarker{495, 412};  // where the spout pours
const vx::Vec2 kClockAt{568, 320};

// Candy n's place in the bowl and in the ring (index n - 1).
const vx::Vec2 kBowlPlaces[View_5::kCandies] = {{545, 141}, {581, 153}, {619, 152}, {657, 147}, {577, 125},
                                                {614, 127}, {648, 127}, {638, 151}, {602, 151}, {562, 150},
                                                {582, 127}, {624, 127}, {648, 142}, {609, 147}};
// Only the slots, where candies are dropped, use these places; the ring pictures themselves all
// lie at kDishAt.
const vx::Vec2 kRingPlaces[View_5::kCandies] = {{513, 305}, {452, 295}, {397, 267}, {407, 226}, {472, 204},
                                                {529, 198}, {589, 196}, {652, 200}, {716, 210}, {771, 234},
                                                {758, 269}, {704, 294}, {645, 307}, {583, 310}};
// A carried candy is drawn over the bowl's front and the dish.
constexpr int kCarriedCandyZ = 22;

}  // namespace

void View_5::Create_play_Area() {
    for (const char* sheet : {"View_5_Color_Mix_Ani.plist", "View_5_Jug_Ani.plist", "View_5_Water_Ani.plist"})
        vx::frames().addSheet(sheet);

    // The work area first, so the candies lie on the dish and in its water.
    dish = addSprite(*gameLayer, "View_5_Use_DIsh.png", kDishAt);
    // Water and colours share the dish's place, so the order in which they are added decides what
    // covers what.
    water = addFrameSprite(*gameLayer, "View_5_Water_Ani_1.png", kDishAt);
    colourMix = addFrameSprite(*gameLayer, "View_5_Color_Mix_Ani_1.png", kDishAt);
    for (int n = 1; n <= kCandies; ++n) {
        // Each ring candy is a whole dish picture with that one candy in its place, so they add up.
        ringSlots[std::size_t(n)] =
            addSprite(*gameLayer, numbered("View_5_Use_Color_Dummy_%d.png", n), kRingPlaces[n - 1]);
        ringCandies[std::size_t(n)] =
            addSprite(*gameLayer, numbered("View_5_Use_Color_Main_%d.png", n), kDishAt);
        ringSlots[std::size_t(n)]->setVisible(false);
        ringCandies[std::size_t(n)]->setVisible(false);
    }
    jugPour = addFrameSprite(*gameLayer, "View_5_Jug_Ani_1.png", {447, 408});
    for (vx::Sprite* later : {dish, water, colourMix, jugPour}) later->setVisible(false);

    panelItems.push_back(addSprite(*gameLayer, "View_5_Panel_Item_1.png", {292, 70}, 1));
    panelItems.push_back(addSprite(*gameLayer, "View_5_Panel_Item_2_Front.png", {599, 117}, 19));
    panelItems.push_back(addSprite(*gameLayer, "View_5_Panel_Item_3_1.png", {871, 112}, 3));
    // The bowl is drawn in layers: its back at 0, candy n at n + 4, so 5 to 18, and its front at
    // 19. The candies thus lie inside it, and nothing else should be given an order in between.
    bowlBack = addSprite(*gameLayer, "View_5_Panel_Item_2_Back.png", {599, 117}, 0);
    for (int n = 1; n <= kCandies; ++n)
        bowlCandies[std::size_t(n)] =
            addSprite(*gameLayer, numbered("View_5_Panel_Item_2_Color_%d.png", n), kBowlPlaces[n - 1], n + 4);
    for (int i = 2; i < int(panelItems.size()); ++i) dim(panelTool(i));
    // The bowl is a front, a back and loose candies, so dimming its panel tool alone would leave
    // the rest bright.
    setBowlOpacity(kDimmed);
    highlight(panelTool(kDishTool));

    dishDragSprite = addDragPicture(kDishTool, "View_5_Use_DIsh.png", 22);
    jugDragSprite = addDragPicture(kJugTool, "View_5_Use_Jug_Full.png", 22);
    setWorkingEnd("View_5_Use_Jug_Full.png", {134, 144});  // the spout

    std::vector<Step> steps{carryPicture(kDishTool, kDishMarker).then(&View_5::dishPlaced)};
    // Whichever candy the finger is on, the next one in turn comes out of the bowl: 14 first, down to 1.
    for (int n = kCandies; n >= 1; --n) {
        vx::Sprite* slot = ringSlots[std::size_t(n)];
        // The second number given to raisedTo is the candy's own layer in the bowl, for when it is
        // put back: candy 3 is carried at 22 and returns to 7.
        steps.push_back(carryTool(kBowlTool, slot)
                            .coded(kCandyCarried)
                            .carrying(bowlCandies[std::size_t(n)])
                            .raisedTo(kCarriedCandyZ, n + 4)
                            .tested(HitTest::SlotBox, slot)
                            .then(&View_5::candyPlaced));
    }
    steps.push_back(carryPicture(kJugTool, kJugMarker).coded(kJugCarried).then(&View_5::pour));
    setSteps(std::move(steps));
}

void View_5::setBowlOpacity(std::uint8_t opacity) {
    panelTool(kBowlTool)->setOpacity(opacity);
    bowlBack->setOpacity(opacity);
    for (int n = 1; n <= kCandies; ++n) bowlCandies[std::size_t(n)]->setOpacity(opacity);
}

// The bowl now stays lit through all the candy steps, until candyPlaced counts the last one.
void View_5::dishPlaced() {
    showWithBurst(dish);
    retireTool(kDishTool);
    setBowlOpacity(kActive);
}

void View_5::candyPlaced() {
    // The steps run from the highest candy down, so the number of candies left is also the number
    // of the one just placed. The slot must be looked up before the count goes down.
    vx::Sprite* slot = ringSlots[std::size_t(candiesLeft)];
    ringCandies[std::size_t(candiesLeft)]->setVisible(true);
    // The burst goes on the slot because the ring picture has the dish's place, whichever candy it
    // shows.
    burstOn(slot);
    park(slot);
    candiesLeft -= 1;
    if (candiesLeft == 0) {
        setBowlOpacity(kDimmed);
        highlight(panelTool(kJugTool));
    }
}

void View_5::pour() {
    // The pour is the last step: the rest runs by itself, and the next level opens now.
    unlockNextLevel();
    // The sound starts at 0.15 seconds and stores its id, well before the jug's animation ends and
    // uses that id to stop it.
    frontBackground->stopAllActions();
    frontBackground->runAction(
        vx::sequence(vx::delay(0.15), vx::callBack([this] { soundId = playStepSound("pour_water.mp3"); })));

    jugPour->setVisible(true);
    takeOver(jugPour, jugPour->position());
    // Picture 1 is already showing, so the animation runs from 2 to 15: 14 pictures of 0.2
    // seconds, 2.8 in all.
    jugPour->runAction(vx::sequence(
        numberedAnimation(Pictures::SheetFrames, "View_5_Jug_Ani_%d.png", 2, 15, 0.2), vx::callBack([this] {
            // Back in the panel, empty.
            putBack(kJugTool);
            setImage(*panelTool(kJugTool), "View_5_Panel_Item_3_2.png");
            stopStepSound(soundId);
            park(jugPour);
        })));
    // The water stays hidden for 0.6 seconds, then its 11 pictures take 2.2, so it finishes with
    // the jug at 2.8, when the burst on the dish goes off too.
    water->runAction(
        vx::sequence(vx::delay(0.6), vx::show(),
                     numberedAnimation(Pictures::SheetFrames, "View_5_Water_Ani_%d.png", 1, 11, 0.2)));
    setToucheOff(3.7f);
    burstOn(dish, 2.8f);
    runAction(vx::sequence(vx::delay(3.8), vx::callBack([this] { Create_Clock_Layer(); })));
}

void View_5::Create_Clock_Layer() {
    // The overlay's 4.5 seconds are repeated in the touch lock and in the delay before the colours
    // below; change all three together.
    clockLayer = openTimedOverlay(kTagCloseUp, 4.5f);
    addSprite(*clockLayer, "BG_BLACK.png", kClockAt);
    addSprite(*clockLayer, "View_5_Use_Clock_Back.png", kClockAt);
    minuteHand = addSprite(*clockLayer, "View_5_Use_Clock_Minute.png", kClockAt);
    // The hands turn about their anchor, so it is moved to the lower end, which then sits at the
    // clock's centre.
    minuteHand->setAnchorPoint({0.5f, 0});
    hourHand = addSprite(*clockLayer, "View_5_Use_Clock_Hour.png", kClockAt);
    hourHand->setAnchorPoint({0.5f, 0});
    hourHand->setRotation(90);
    addSprite(*clockLayer, "View_5_Use_Clock_Front.png", kClockAt);

    // An hour goes by: the minute hand turns once round, ticking, while the hour hand moves on.
    hourHand->runAction(vx::sequence(vx::delay(0.5),
                                     vx::callBack([this] { soundId = playStepSound("Clock_Tick.mp3"); }),
                                     vx::rotateTo(3, 118)));
    // The two hands turn differently: rotateBy adds a full 360 degrees, while the hour hand's
    // rotateTo goes to a fixed 118 from its start at 90. Both stop at 3.5 seconds, and the ticking
    // ends there, leaving a second to read the clock.
    minuteHand->runAction(
        vx::sequence(vx::delay(0.5), vx::rotateBy(3, 360), vx::callBack([this] { stopStepSound(soundId); })));
    setToucheOff(4.5f);
    // This timer runs on the scene and its callback uses none of the clock's sprites, so it does
    // not depend on the overlay.
    runAction(vx::sequence(vx::delay(4.5), vx::callBack([this] { Color_Mix_Anaimation(); })));
}

void View_5::Color_Mix_Anaimation() {
    colourMix->setVisible(true);
    // The 25 pictures of 0.2 seconds take 5 seconds, which the celebration time below matches; a
    // longer or shorter animation needs that changed as well.
    colourMix->runAction(numberedAnimation(Pictures::SheetFrames, "View_5_Color_Mix_Ani_%d.png", 1, 25, 0.2));
    completeExperiment({.touchesOff = 11, .celebration = 5, .finalPopup = 8});
}

}  // namespace game
