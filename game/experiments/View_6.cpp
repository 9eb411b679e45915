#include "game/experiments/View_6.h"

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

// Where the jug's spout pours into the first and the second glass.
const vx::Vec2 kFirstJugMarker{740, 432};
const vx::Vec2 kSecondJugMarker{518, 432};
const vx::Vec2 kFirstGrapeMarker{714, 442};
const vx::Vec2 kSecondGrapeMarker{487, 442};
// Where the spoon's bowl goes: into the salt, then into the second glass.
const vx::Vec2 kSpoonIntoSalt{925, 125};
const vx::Vec2 kSpoonIntoGlass{489, 420};
// The spoon's top-right corner (its anchor) as it scoops, its bowl in the salt where it was put, and as it
// lies on the table, full, where it lay in the panel.
const vx::Vec2 kSpoonScoops{1103, 183};
const vx::Vec2 kSpoonRests{985, 156};

vx::Vec2 centreOf(const vx::Node& node) {
    return {node.contentSize().width / 2, node.contentSize().height / 2};
}

}  // namespace

void View_6::Create_play_Area() {
    vx::frames().addSheet("View_6_Use_Glass_Water_Ani.plist");

    addPanelItems("View_6_Panel_Item_%d.png",
                  {{339, 130}, {466, 130}, {197, 154}, {575, 101}, {880, 116}, {673, 100}});
    for (int k : {kFirstGlass, kSecondGlass}) addDragPicture(k, "View_6_Move_1.png", 22);
    addDragPicture(kJug, "View_6_Move_3.png", 22);
    setWorkingEnd("View_6_Move_3.png", {15, 134});  // the spout
    // The spoon's bowl, empty and full.
    for (const char* spoon : {"View_6_Move_5.png", "View_6_Move_5_1.png"}) setWorkingEnd(spoon, {32, 22});
    for (int k : {kFirstGrape, kSecondGrape}) addDragPicture(k, "View_6_Move_4.png", 22);
    addDragPicture(kSpoon, "View_6_Move_5.png", 22)->setAnchorPoint({1, 1});

    saltBowlBack = addSprite(*gameLayer, "View_6_Panel_Item_5_Back.png", {947, 106}, 0);
    saltBowlFront = addSprite(*gameLayer, "View_6_Panel_Item_5_Front.png", {947, 106}, 7);

    // Each glass holds what goes into it, between its back and its front wall.
    // The first glass stands in front of the jug that pours into the second one.
    firstGlass = addSprite(*gameLayer, "View_6_Use_Glass_Back.png", {711, 306}, 1);
    const vx::Vec2 centre = centreOf(*firstGlass);
    firstGlassWater = addFrameSprite(*firstGlass, "View_6_Use_Glass_Water_Ani_1.png", centre);
    firstGlassGrape = addSprite(*firstGlass, "View_6_Use_Grape_3.png", {82, 48});
    firstGlassJug = addSprite(*firstGlass, "View_6_Jug_Ani_2.png", {239, 200});
    firstGlassFront = addSprite(*firstGlass, "View_6_Use_Glass_Front.png", centre);

    secondGlass = addSprite(*gameLayer, "View_6_Use_Glass_Back.png", {489, 306});
    secondGlassWater = addFrameSprite(*secondGlass, "View_6_Use_Glass_Water_Ani_1.png", centre);
    secondGlassSpoon = addSprite(*secondGlass, "View_6_Move_5_1.png", {225, 310});
    secondGlassSpoon->setAnchorPoint({1, 1});
    secondGlassGrape = addSprite(*secondGlass, "View_6_Use_Grape_1.png", {80, 150});
    secondGlassJug = addSprite(*secondGlass, "View_6_Jug_Ani_2.png", {239, 200});
    secondGlassSalt = addSprite(*secondGlass, "View_6_Use_Glass_Salt.png", centre);
    secondGlassFront = addSprite(*secondGlass, "View_6_Use_Glass_Front.png", centre);
    // Everything of the work area waits for its step; the glasses' fronts show with their glass.
    for (vx::Sprite* later :
         {firstGlass, firstGlassWater, firstGlassGrape, firstGlassJug, secondGlass, secondGlassWater,
          secondGlassSpoon, secondGlassGrape, secondGlassJug, secondGlassSalt})
        later->setVisible(false);

    // The spoon is carried between the salt bowl's two layers, so it dips into the bowl; it lies on the
    // table after the scoop and leaves play only in the glass.
    setSteps({
        carryPicture(kFirstGlass, firstGlass).then(&View_6::glassPlaced),
        carryPicture(kSecondGlass, secondGlass).then(&View_6::glassPlaced),
        carryPicture(kJug, kFirstJugMarker).then(&View_6::pourIntoFirst),
        // A grape is dropped with its own picture.
        carryPicture(kFirstGrape, kFirstGrapeMarker)
            .tested(HitTest::OwnBox)
            .sounding("water_rise.mp3")
            .then(&View_6::grapeSinks),
        carryPicture(kJug, kSecondJugMarker).then(&View_6::pourIntoSecond),
        carryPicture(kSpoon, kSpoonIntoSalt)
            .raisedTo(6)
            .staysOnHit()
            .sounding("particle_sparkle.mp3")
            .then(&View_6::saltScooped),
        // The full spoon lies on the table: it is taken from there (or from its place in the panel).
        carryPicture(kSpoon, kSpoonIntoGlass)
            .raisedTo(6)
            .markerAfter(0.75f)
            .orOn(dragPicture(kSpoon))
            .sounding("particle_sparkle.mp3")
            .then(&View_6::saltStirredIn),
        carryPicture(kSecondGrape, kSecondGrapeMarker)
            .tested(HitTest::OwnBox)
            .sounding("water_rise.mp3")
            .then(&View_6::grapeFloats),
    });
}

void View_6::glassPlaced() {
    const int k = stepDone().tool;
    showWithBurst(k == kFirstGlass ? firstGlass : secondGlass);
    retireTool(k);
    highlight(panelTool(k + 1));
}

void View_6::pourIntoFirst() { pourInto(firstGlass, firstGlassJug, firstGlassWater, kFirstGrape); }

void View_6::pourIntoSecond() { pourInto(secondGlass, secondGlassJug, secondGlassWater, kSpoon); }

void View_6::pourInto(vx::Sprite* glass, vx::Sprite* jug, vx::Sprite* water, int next) {
    jug->setVisible(true);
    takeOver(jug, jug->position());
    runWithSound(jug, vx::repeat(numberedAnimation(Pictures::Images, "View_6_Jug_Ani_%d.png", 2, 3, 0.18), 7),
                 "pour_water.mp3", [this, jug] { park(jug); });
    water->setVisible(true);
    water->runAction(vx::sequence(
        numberedAnimation(Pictures::SheetFrames, "View_6_Use_Glass_Water_Ani_%d.png", 1, 25, 0.1),
        vx::callBack([this, next] {
            putBack(kJug);
            highlight(panelTool(next));
        })));
    setToucheOff(2.5f);
    burstOn(glass, 2.5f);
}

void View_6::grapeSinks() {
    // Plain water is lighter than the grape: it falls in and lies on the bottom.
    vx::Sprite* grape = firstGlassGrape;
    grape->setVisible(true);
    grape->setPosition(82, 242);
    grape->stopAllActions();
    grape->runAction(vx::sequence(vx::moveTo(0.75, {82, 48}), vx::callBack([this] {
                                      retireTool(kFirstGrape);
                                      highlight(panelTool(kJug));
                                  })));
    grape->runAction(
        vx::sequence(vx::delay(0.25), vx::callBack([grape] { setImage(*grape, "View_6_Use_Grape_2.png"); })));
    burstOn(firstGlass, 0.75f);
    setToucheOff(0.75f);
}

void View_6::saltScooped() {
    vx::Sprite* spoon = dragPicture(kSpoon);
    spoon->stopAllActions();
    // From where it was put down it settles into the salt, dips, comes up full and is put down on the
    // table.
    spoon->runAction(vx::sequence(settleInto(kSpoonScoops), vx::rotateTo(0.75, -28),
                                  vx::callBack([spoon] { setImage(*spoon, "View_6_Move_5_1.png"); }),
                                  vx::spawn(vx::rotateTo(0.75, 0), vx::moveTo(0.75, kSpoonRests)),
                                  vx::callBack([spoon] { spoon->setLocalZOrder(22); })));
    hintLayer->blink_hint(0.75f, kSpoonIntoGlass.x, kSpoonIntoGlass.y);
    spoon->setOpacity(kActiveMark);
    setToucheOff(1.55f + kSettleSeconds);
}

void View_6::saltStirredIn() {
    vx::Sprite* spoon = secondGlassSpoon;
    spoon->setVisible(true);
    spoon->stopAllActions();
    spoon->runAction(vx::sequence(vx::rotateTo(0.75, -30), vx::callBack([this, spoon] {
                                      setImage(*spoon, "View_6_Move_5.png");
                                      secondGlassSalt->setVisible(true);
                                  }),
                                  vx::rotateTo(0.75, 0), vx::callBack([this, spoon] {
                                      putBack(kSpoon);
                                      saltBowlBack->setOpacity(kDimmed);
                                      saltBowlFront->setOpacity(kDimmed);
                                      highlight(panelTool(kSecondGrape));
                                      park(spoon);
                                  })));
    burstOn(secondGlass, 0.75f);
    setToucheOff(1.5f);
}

void View_6::grapeFloats() {
    // Salt water is heavier than the grape: it holds the grape up near the top, where it bobs.
    vx::Sprite* grape = secondGlassGrape;
    grape->setVisible(true);
    grape->stopAllActions();
    grape->runAction(vx::moveTo(0.5, {82, 150}));
    frontBackground->runAction(vx::sequence(
        vx::delay(0.55), vx::callBack([grape] {
            grape->runAction(
                vx::repeatForever(vx::sequence(vx::moveTo(1.5, {51, 150}), vx::moveTo(1.5, {80, 150}),
                                               vx::moveTo(1.5, {117, 150}), vx::moveTo(1.5, {80, 150}))));
            grape->runAction(rocking());
        })));
    burstOn(secondGlass, 0.75f);
    retireTool(kSecondGrape);
    completeExperiment({.touchesOff = 12, .celebration = 4, .finalPopup = 8});
}

}  // namespace game
