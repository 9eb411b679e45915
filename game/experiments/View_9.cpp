#include "game/experiments/View_9.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

const vx::Vec2 kCupHome{906, 319};
const vx::Vec2 kCupInTub{889, 259};
const vx::Vec2 kGlassMouth{569, 424};
// Where the spoon's bowl goes: into the spoon box, then over the glass.
const vx::Vec2 kBowlIntoBox{525, 118};
const vx::Vec2 kBowlOverGlass{541, 319};
// The spoon's handle end (its anchor) as it tips over the glass.
const vx::Vec2 kSpoonOverGlass{702, 550};

constexpr int kDragZ = 22;
// The full spoon comes up out of its box this long.
constexpr float kLiftSeconds = 0.3f;
constexpr int kCupZ = 4;

// The three pours from the panel: its two pictures, the layer it adds to the glass, and where its spout or
// mouth pours.
struct Pour {
    int tool;
    const char* frames;
    const char* layer;
    vx::Vec2 mouth;
};
const Pour kPours[] = {
    {4, "View_9_Water_Jug_Ani_%d.png", "View_9_Layers_Water.png", {622, 505}},
    {5, "View_9_Dish_Liqvid_Ani_%d.png", "View_9_Layers_Soap.png", {616, 470}},
    {7, "View_9_Food_Color_Ani_%d.png", "View_9_Layers_Colour.png", {601, 460}},
};
const vx::Vec2 kVinegarMouth{515, 435};

}  // namespace

void View_9::Create_play_Area() {
    for (const char* sheet : {"View_9_Lava_Ani.plist", "View_9_Vineger_Ani.plist"})
        vx::frames().addSheet(sheet);

    addPanelItems(
        {"View_9_Panel_Item_1.png", "View_9_Panel_Item_2.png", "View_9_Panel_Item_3.png",
         "View_9_Panel_Item_4_1.png", "View_9_Panel_Item_5.png", "View_9_Panel_Item_6_Front.png",
         "View_9_Panel_Item_7.png", "View_9_Panel_Item_8.png"},
        {{290, 85}, {585, 125}, {879, 155}, {198, 155}, {389, 147}, {592, 126}, {814, 135}, {960, 162}}, 2);
    showPanelPage(1, 3);
    for (int i : {1, 2, 5, 7, 8}) addDragPicture(i, numbered("View_9_Move_Item_%d.png", i), kDragZ);
    addDragPicture(4, "View_9_Panel_Item_4_1.png", kDragZ);
    // What pours does it by its spout or mouth; the spoon works with its bowl.
    for (const char* jug : {"View_9_Panel_Item_4_1.png", "View_9_Panel_Item_4_2.png"})
        setWorkingEnd(jug, {18, 112});
    setWorkingEnd("View_9_Move_Item_3_Full.png", {50, 87});
    setWorkingEnd("View_9_Move_Item_5.png", {44, 141});
    setWorkingEnd("View_9_Move_Item_7.png", {40, 112});
    setWorkingEnd("View_9_Move_Item_8.png", {44, 150});
    for (const char* bowl : {"View_9_Use_Spoon_1.png", "View_9_Use_Spoon_2.png"})
        setWorkingEnd(bowl, {39, 39});
    // The water jug sloshes, in the panel and on the finger.
    for (vx::Sprite* jug : {panelTool(4), dragPicture(4)})
        jug->runAction(numberedLoop(Pictures::Images, "View_9_Panel_Item_4_%d.png", 1, 2, 0.2));

    sandTubBack = addSprite(*gameLayer, "View_9_Panel_Item_3_Back.png", {879, 155}, 1);
    sandTubBack->setOpacity(kDimmed);
    spoonBoxBack = addSprite(*gameLayer, "View_9_Panel_Item_6_Back.png", {592, 126}, 4);
    panelSpoon = addSprite(*gameLayer, "View_9_Panel_Item_6_Spoon.png", {552, 130}, 4);
    for (vx::Sprite* s : {spoonBoxBack, panelSpoon}) {
        s->setScale(0);
        s->setOpacity(kDimmed);
    }
    cup = addSprite(*gameLayer, "View_9_Move_Item_3_Empty.png", kCupHome, kCupZ);
    cup->setOpacity(kDimmed);

    plate = hidden(addSprite(*gameLayer, "View_9_Use_Plat.png", {569, 239}));
    glass = hidden(addSprite(*gameLayer, "View_9_Use_Glass.png", {565, 325}));
    sand = hidden(addSprite(*gameLayer, "View_9_Send_Ani_7.png", {545, 286}));
    sandFront = hidden(addSprite(*gameLayer, "View_9_Send_Ani_Front.png", {545, 286}, 3));
    waterJug = hidden(addSprite(*gameLayer, "View_9_Water_Jug_Ani_1.png", {664, 474}));
    dishLiquid = hidden(addSprite(*gameLayer, "View_9_Dish_Liqvid_Ani_1.png", {663, 453}));
    spoon = addSprite(*gameLayer, "View_9_Use_Spoon_1.png", {0, 0}, 10);
    spoon->setAnchorPoint({1, 1});
    park(spoon);
    foodColour = hidden(addSprite(*gameLayer, "View_9_Food_Color_Ani_1.png", {648, 443}));
    vinegar = hidden(addFrameSprite(*gameLayer, "View_9_Vineger_Ani_1.png", {466, 433}));
    lava = hidden(addFrameSprite(*gameLayer, "View_9_Lava_Ani_1.png", {545, 286}, 3));

    // The spoon is taken at the front of its box or where it stands in it.
    auto spoonTo = [this](vx::Vec2 bowlAt) {
        return carryPicture(kSpoon, bowlAt)
            .carrying(spoon)
            .goesBack(ReturnTo::Panel, panelSpoon)
            .highlighting(panelSpoon)
            .orOn(panelSpoon)
            .staysOnHit();
    };
    std::vector<Step> steps{
        carryPicture(1, plate).then(&View_9::platePlaced),
        carryPicture(2, glass).then(&View_9::glassPlaced),
    };
    // Seven cups of sand: the cup dips into the tub and comes up full; only then can it be carried.
    for (int cupful = 1; cupful <= 7; ++cupful) {
        steps.push_back(tapPiece(cup).then(&View_9::fillCup));
        steps.push_back(carryPiece(cup, kCup, kGlassMouth)
                            .raisedTo(kKeepZ, kCupZ)
                            .highlighting(cup)
                            .then(&View_9::sandPoured));
    }
    steps.push_back(carryPicture(4, kPours[0].mouth).then(&View_9::poured));
    steps.push_back(carryPicture(5, kPours[1].mouth).then(&View_9::poured));
    // Full, the spoon stays in the hand that brought it and goes on to the glass.
    steps.push_back(spoonTo(kBowlIntoBox).sounding("particle_sparkle.mp3").then(&View_9::spoonLoaded));
    steps.push_back(spoonTo(kBowlOverGlass).sounding("particle_sparkle.mp3").then(&View_9::spoonEmptied));
    steps.push_back(carryPicture(7, kPours[2].mouth).then(&View_9::poured));
    // The vinegar meets the baking soda and fizzes.
    steps.push_back(carryPicture(8, kVinegarMouth).sounding("fizz.mp3").then(&View_9::vinegarPoured));
    setSteps(std::move(steps));
}

void View_9::fillCup() {
    hintLayer->hide_hint();
    stopPulse(cup);
    cup->runAction(vx::sequence(
        vx::moveTo(0.5, kCupInTub), vx::callBack([this] { setImage(*cup, "View_9_Move_Item_3_Full.png"); }),
        vx::moveTo(0.5, kCupHome), vx::callBack([this] { cup->setLocalZOrder(kDragZ); })));
    hintLayer->blink_hint(1, kCupHome.x, kCupHome.y);
    setToucheOff(1);
}

// --- the steps ---

void View_9::platePlaced() {
    showWithBurst(plate);
    retireTool(1);
    highlight(panelTool(2));
}

void View_9::glassPlaced() {
    showWithBurst(glass);
    retireTool(2);
    panelTool(3)->setOpacity(kActive);
    sandTubBack->setOpacity(kActive);
    highlight(cup);
}

void View_9::addLayer(const char* image, float after) {
    sand->runAction(vx::sequence(vx::delay(after), vx::callBack([this, image] { setImage(*sand, image); })));
}

void View_9::sandPoured() {
    cup->setPosition(dragStartPosition);
    setImage(*cup, "View_9_Move_Item_3_Empty.png");
    cup->setLocalZOrder(kCupZ);
    sand->setVisible(true);
    sandPours += 1;
    setImage(*sand, numbered("View_9_Send_Ani_%d.png", sandPours));
    burstOn(sand);
    if (sandPours < 7) return;  // fill it again
    // The glass has its sand: the panel turns to the liquids.
    sandFront->setVisible(true);
    for (vx::Sprite* s : {cup, panelTool(3), sandTubBack}) retire(s);
    for (vx::Sprite* s : {spoonBoxBack, panelSpoon}) {
        s->setScale(1);
        dim(s);
    }
    showPanelPage(4, 8);
    highlight(panelTool(4));
    sandPours = 0;
}

void View_9::poured() {
    const int tool = stepDone().tool;
    const Pour* pour = nullptr;
    for (const Pour& p : kPours)
        if (p.tool == tool) pour = &p;
    if (!pour) return;
    vx::Sprite* sprite = tool == 4 ? waterJug : tool == 5 ? dishLiquid : foodColour;
    sprite->setVisible(true);
    runWithSound(sprite, vx::repeat(numberedAnimation(Pictures::Images, pour->frames, 1, 2, 0.15), 6),
                 "pour_water.mp3", [this, sprite, tool] {
                     park(sprite);
                     putBack(tool);
                     if (tool == 5) {
                         // The spoon box is next: the spoon standing in it pulses.
                         for (vx::Sprite* s : {panelTool(6), spoonBoxBack, panelSpoon})
                             s->setOpacity(kActive);
                         helper_class::Scale_in_out(panelSpoon);
                     } else {
                         highlight(panelTool(tool == 4 ? 5 : 8));
                     }
                 });
    addLayer(pour->layer, 0.6f);
    burstOn(sand, 1.8f);
    setToucheOff(1.8f);
}

void View_9::spoonLoaded() {
    // The spoon scoops baking soda in the box and comes up out of it, full, over the box's front; then
    // the finger that brought it carries it on to the glass.
    spoon->setLocalZOrder(6);
    spoon->stopAllActions();
    const float clear = panelTool(6)->boundingBox().maxY() - spoon->boundingBox().minY() + 10;
    spoon->runAction(vx::sequence(
        vx::rotateTo(0.75, -15), vx::callBack([this] { setImage(*spoon, "View_9_Use_Spoon_2.png"); }),
        vx::rotateTo(0.75, 0), vx::moveBy(kLiftSeconds, {0, std::max(clear, 0.0f)}), vx::callBack([this] {
            spoon->setLocalZOrder(kDragZ);
            // Held by its middle.
            const vx::Rect box = spoon->boundingBox();
            takeStepSilently(box.origin + vx::Vec2{box.size.width / 2, box.size.height / 2});
        })));
    setToucheOff(1.5f + kLiftSeconds);
    burstOn(panelTool(6), 1.5f);
    hintLayer->blink_hint(1.5f, kBowlOverGlass.x, kBowlOverGlass.y);
    spoon->setOpacity(kActiveMark);
}

void View_9::spoonEmptied() {
    spoon->setLocalZOrder(2);
    spoon->stopAllActions();
    spoon->runAction(vx::sequence(settleInto(kSpoonOverGlass), vx::rotateTo(0.75, -20),
                                  vx::callBack([this] { setImage(*spoon, "View_9_Use_Spoon_1.png"); }),
                                  vx::rotateTo(0.75, 0), vx::callBack([this] {
                                      spoon->setLocalZOrder(kDragZ);
                                      for (vx::Sprite* s : {panelTool(6), spoonBoxBack, panelSpoon}) dim(s);
                                      panelSpoon->setVisible(true);
                                      highlight(panelTool(7));
                                      park(spoon);
                                  })));
    addLayer("View_9_Layers_Soda.png", 0.75f + kSettleSeconds);
    burstOn(sand, 1.5f + kSettleSeconds);
    setToucheOff(1.5f + kSettleSeconds);
}

void View_9::vinegarPoured() {
    // The vinegar is the last step: the next level opens now, before the foam has risen.
    unlockNextLevel();
    vinegar->setVisible(true);
    runWithSound(vinegar, numberedAnimation(Pictures::SheetFrames, "View_9_Vineger_Ani_%d.png", 1, 13, 0.15),
                 "pour_water.mp3", [this] {
                     park(vinegar);
                     putBack(8);
                 });
    burstOn(sand, 2);
    scheduleOnce("Create_Last_Ani", 3, [this] { Create_Last_Ani(); });
    setToucheOff(3);
}

void View_9::Create_Last_Ani() {
    lava->setVisible(true);
    lava->runAction(numberedAnimation(Pictures::SheetFrames, "View_9_Lava_Ani_%d.png", 1, 5, 0.3));
    lava->runAction(vx::sequence(vx::delay(1.5),
                                 numberedLoop(Pictures::SheetFrames, "View_9_Lava_Ani_%d.png", 6, 7, 0.25)));
    completeExperiment({.touchesOff = 11, .celebration = 3, .finalPopup = 7});
}

}  // namespace game
