#include "game/experiments/View_10.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/resources/animation.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

// The cap is put down on the table in front, beside the bottle.
const vx::Vec2 kCapAside{770, 175};
const vx::Vec2 kBottleMouth{547, 482};

// The paper burning in the bottle: frames 3..5 and back again, so the flame flickers without a jump.
vx::ActionPtr flicker() {
    std::vector<std::string> names = vx::numberedNames("View_10_Paper_Bottle_Ani_%d.png", 3, 5);
    std::vector<std::string> back(names.rbegin(), names.rend());
    return vx::repeatForever(vx::sequence(vx::animate(vx::Animation::fromFrames(names, 0.19)),
                                          vx::animate(vx::Animation::fromFrames(back, 0.19))));
}

}  // namespace

void View_10::Create_play_Area() {
    for (const char* sheet : {"View_10_Paper_Bottle_Ani.plist", "View_10_Use_Egg_Ani.plist",
                              "View_10_Use_Floor_Paper_Ani.plist", "View_10_Use_Lighter_Ani.plist"})
        vx::frames().addSheet(sheet);

    addPanelItems("View_10_Panel_Item_%d.png", {{216, 175}, {446, 96}, {672, 123}, {875, 104}});
    for (int i = 1; i <= 4; ++i) addDragPicture(i, numbered("View_10_Move_Item_%d.png", i), 20);

    bottleBack = hidden(addSprite(*gameLayer, "View_10_Use_Bottle_Back.png", {545, 360}));
    bottlePaper = hidden(addFrameSprite(*gameLayer, "View_10_Paper_Bottle_Ani_1.png", {545, 360}));
    bottleEgg = hidden(addFrameSprite(*gameLayer, "View_10_Use_Egg_Ani_1.png", {545, 360}));
    bottleFront = hidden(addSprite(*gameLayer, "View_10_Use_Bottle_Front.png", {545, 360}));
    bottleCap = hidden(addSprite(*gameLayer, "View_10_Use_Bottle_Cap.png", {547, 454}));
    floorPaper = hidden(addFrameSprite(*gameLayer, "View_10_Use_Floor_Paper_Ani_1.png", {279, 304}));
    lighter = hidden(addFrameSprite(*gameLayer, "View_10_Use_Lighter_Ani_1.png", {352, 242}));
    setWorkingEnd("View_10_Move_Item_3.png", {184, 135});  // the lighter's nozzle
    for (const char* burning : {"View_10_Use_Floor_Paper_Ani_7.png", "View_10_Use_Floor_Paper_Ani_8.png"})
        setWorkingEnd(burning, {210, 58});  // the paper's burning end

    // The cap comes off once the bottle stands, the paper goes in once it burns.
    setSteps({
        carryPicture(1, bottleBack).whenTaken(&View_10::hideHints).then(&View_10::bottlePlaced),
        carryPiece(bottleCap, kCap, kCapAside)
            .tested(HitTest::OwnBox)
            .whenTaken(&View_10::hideHints)
            .then(&View_10::capAside),
        carryPicture(2, floorPaper).whenTaken(&View_10::hideHints).then(&View_10::paperLaid),
        // The lighter's flame catches, and the paper burns.
        // The grown-up's lighter is shown where to light: its nozzle at the paper's end.
        carryPicture(3, vx::Vec2{339, 266})
            .whenTaken(&View_10::hideHints)
            .sounding("flame.mp3")
            .then(&View_10::paperLit),
        // The grown-up carries the burning paper by its other end: its burning end goes into the bottle.
        carryPiece(floorPaper, kBurningPaper, kBottleMouth)
            .whenTaken(&View_10::hideHints)
            .sounding("burn.mp3")
            .then(&View_10::paperInBottle),
        carryPicture(4, kBottleMouth)
            .whenTaken(&View_10::hideHints)
            .sounding("egg.mp3")
            .then(&View_10::eggOnTheMouth),
    });
}

void View_10::capAside() {
    bottleCap->setPosition(kCapAside);
    burstOn(bottleCap);
    highlight(panelTool(2));
}

void View_10::bottlePlaced() {
    for (vx::Sprite* s : {bottleFront, bottleCap}) s->setVisible(true);
    showWithBurst(bottleBack);
    showMarkerOn(bottleCap);
    // The bottle's tool leaves the panel hidden.
    retire(panelTool(1));
}

void View_10::paperLaid() {
    showWithBurst(floorPaper);
    retireTool(2);
    highlight(panelTool(3));
}

void View_10::paperLit() {
    floorPaper->runAction(
        numberedAnimation(Pictures::SheetFrames, "View_10_Use_Floor_Paper_Ani_%d.png", 1, 6, 0.25));
    // As the flame has caught, the paper burns on.
    floorPaper->runAction(
        vx::sequence(vx::delay(1.5), vx::callBack([this] { playStepSound("burn.mp3"); }),
                     numberedLoop(Pictures::SheetFrames, "View_10_Use_Floor_Paper_Ani_%d.png", 7, 8, 0.19)));
    lighter->setVisible(true);
    vx::Sprite* flame = lighter;
    lighter->runAction(
        vx::sequence(numberedAnimation(Pictures::SheetFrames, "View_10_Use_Lighter_Ani_%d.png", 1, 13, 0.15),
                     vx::callBack([this, flame] {
                         // The lighter goes back to the panel, dimmed: it is used once.
                         putBack(3);
                         park(flame);
                     })));
    burstOn(floorPaper, 1.9f);
    showMarkerOn(floorPaper, 2);
    setToucheOff(2);
}

void View_10::paperInBottle() {
    park(floorPaper);
    bottlePaper->setVisible(true);
    bottlePaper->runAction(
        vx::sequence(numberedAnimation(Pictures::SheetFrames, "View_10_Paper_Bottle_Ani_%d.png", 1, 3, 0.2),
                     vx::callBack([this] { highlight(panelTool(4)); })));
    bottlePaper->runAction(vx::sequence(vx::delay(0.6), flicker()));
    burstOn(bottleBack, 0.6f);
    setToucheOff(0.8f);
}

void View_10::eggOnTheMouth() {
    // The egg shuts the bottle: the flame goes out, the air inside cools and the egg is pushed in.
    bottlePaper->stopAllActions();
    bottlePaper->runAction(vx::sequence(
        vx::delay(0.75),
        numberedAnimation(Pictures::SheetFrames, "View_10_Paper_Bottle_Ani_%d.png", 6, 21, 0.26)));
    bottleEgg->setVisible(true);
    bottleEgg->runAction(
        vx::sequence(vx::delay(0.75),
                     numberedAnimation(Pictures::SheetFrames, "View_10_Use_Egg_Ani_%d.png", 1, 12, 0.34)));
    completeExperiment({.touchesOff = 14, .celebration = 6, .finalPopup = 10});
}

}  // namespace game
