/*
 * Runs the lemon battery level as one list of 34 steps and answers each step as it is finished.
 * Create_play_Area first makes the work area's sprites, hidden, then queues seven steps for each
 * of the four lemons, five for the connectors and one for the lamp. A tap on a tool opens a
 * close-up, the next step works inside it, and that step's handler shows the result both there and
 * on the lemon behind. The handlers find their lemon through lemonCount, so the counter and the
 * order of the steps must stay matched.
 */
#include "game/experiments/View_3.h"

#include "engine/actions/action.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

// These points are for a connector's working end, not for its middle. Connector 2 is shown at
// {349, 426} with its end 40 above that, at {349, 466}, close to its target {351, 469}. Move a
// target and its connectorAt entry together.
const vx::Vec2 kConnectorTargets[] = {{179, 367}, {351, 469}, {570, 475}, {782, 469}, {942, 375}};
const vx::Vec2 kLampTarget{554, 270};
// All three close-ups use this place, so the lemon does not jump from one to the next.
const vx::Vec2 kCloseUpSubjectAt{647, 446};

}  // namespace

void View_3::Create_play_Area() {
    addPanelItems("View_3_Panel_Item_%d.png", {{206, 111},
                                               {447, 90},
                                               {705, 90},
                                               {892, 82},
                                               {292, 96},
                                               {341, 68},
                                               {634, 106},
                                               {683, 70},
                                               {857, 86},
                                               {571, 93}});
    // Tools 1 to 4 serve the lemons, 5 to 9 are the connectors and 10 is the lamp; nailIn and
    // connectorPlaced turn to the later pages.
    showPanelPage(1, 4);

    const vx::Vec2 lemonAt[] = {{237, 327}, {448, 327}, {663, 327}, {876, 327}};
    for (int k = 1; k <= 4; ++k) {
        vx::Sprite* lemon = hidden(addSprite(*gameLayer, "View_3_Use_Lemon.png", lemonAt[k - 1]));
        lemonSlots[std::size_t(k)] = lemon;
        const vx::Vec2 centre{lemon->contentSize().width / 2, lemon->contentSize().height / 2};
        // The parts are children of the lemon, placed in its own coordinates. Each is hidden by
        // itself too, or showing the lemon would show them all at once.
        auto part = [&](const char* image) { return hidden(addSprite(*lemon, image, centre)); };
        lemonCuts[std::size_t(k)] = part("View_3_Use_Lemon_Cut.png");
        lemonCoins[std::size_t(k)] = part("View_3_Use_Lemon_Coin.png");
        lemonNails[std::size_t(k)] = part("View_3_Use_Lemon_nail.png");
    }
    const vx::Vec2 connectorAt[] = {{327, 331}, {349, 426}, {569, 429}, {778, 425}, {796, 335}};
    for (int c = 1; c <= 5; ++c) {
        const std::string image = numbered("View_3_Move_Item_%d.png", c);
        connectorSprites[std::size_t(c)] = hidden(addSprite(*gameLayer, image, connectorAt[c - 1]));
        addDragPicture(c + 4, image, 20);
    }
    // Each connector is dropped by what clips on: the outer end of a long wire, the middle of a short one.
    for (int c = 1; c <= 5; ++c) {
        const vx::Size size = dragPicture(c + 4)->contentSize();
        // Connector 1 is held 160 left of its picture's middle, connector 5 160 right of it, and 2
        // to 4 in line with it.
        const float side = c == 1 ? -160.0f : c == 5 ? 160.0f : 0.0f;
        const float up = c == 1 || c == 5 ? 50.0f : 40.0f;
        setWorkingEnd(numbered("View_3_Move_Item_%d.png", c), {size.width / 2 + side, size.height / 2 + up});
    }
    setWorkingEnd("View_3_Zoom_Move_Knife.png", {26, 24});  // the blade's tip
    setWorkingEnd("View_3_Zoom_Move_Nail.png", {208, 43});  // the nail's point
    addDragPicture(kLamp, "View_3_Use_Light_Off.png", 20);
    // The lit lamp stands between the middle lemons, behind them, so its glow does not cover them.
    lampOn = hidden(addSprite(*gameLayer, "View_3_Use_Light_On.png", {560, 286}, -1));

    // Each lemon is placed, then cut, given a coin and a nail, each in its close-up.
    std::vector<Step> steps;
    // The targets are bound to lemon k here, while the handlers go by lemonCount. Both agree only
    // because a lemon's seven steps stay together and nailIn, the last of them, moves the counter
    // on.
    for (int k = 1; k <= 4; ++k) {
        steps.push_back(carryTool(1, lemonSlots[std::size_t(k)], false).then(&View_3::lemonPlaced));
        steps.push_back(tapTool(2).then(&View_3::Create_Zoom_Knife));
        steps.push_back(carryCloseUpTool(kTagCloseUp, kKnife).sounding("cut.mp3").then(&View_3::knifeCut));
        steps.push_back(tapTool(3).then(&View_3::Create_Zoom_Coin));
        steps.push_back(
            carryCloseUpTool(kTagSecondCloseUp, kCoin).sounding("coin.mp3").then(&View_3::coinIn));
        steps.push_back(tapTool(4).then(&View_3::Create_Zoom_Nail));
        steps.push_back(carryCloseUpTool(kTagThirdCloseUp, kNail).sounding("nail.mp3").then(&View_3::nailIn));
    }
    for (int c = 1; c <= 5; ++c) {
        Step connector =
            carryPicture(c + 4, kConnectorTargets[c - 1]).sounding("clip.mp3").then(&View_3::connectorPlaced);
        // From the first long connector on the probe is half size.
        if (c == 1 || c == 5) connector = connector.whenTaken(&View_3::halveTheProbe);
        steps.push_back(connector);
    }
    steps.push_back(carryPicture(kLamp, kLampTarget).sounding("clip.mp3").then(&View_3::lampLit));
    setSteps(std::move(steps));
}

// The scale is set, not multiplied, so taking connector 5 leaves it at half and does not make it a
// quarter.
void View_3::halveTheProbe() { particleHint->setScale(0.5f); }

void View_3::Create_Zoom_Knife() {
    openCloseUp(kTagCloseUp, {"View_3_Zoom_Lemon.png",
                              kCloseUpSubjectAt,
                              "View_3_Zoom_Panel_Knife.png",
                              {544, 66},
                              "View_3_Zoom_Move_Knife.png",
                              {627, 500}});  // the slit's left end, where the cut starts
}

// The subject starts as the last picture of the cutting animation, so the lemon looks just as
// knifeCut left it.
void View_3::Create_Zoom_Coin() {
    openCloseUp(kTagSecondCloseUp, {"View_3_Zoom_Knife_Ani_10.png",
                                    kCloseUpSubjectAt,
                                    "View_3_Zoom_Panel_Coin.png",
                                    {550, 75},
                                    "View_3_Zoom_Move_Coin.png",
                                    {700, 483}});
}

// This starts from the picture that coinIn ends with.
void View_3::Create_Zoom_Nail() {
    openCloseUp(kTagThirdCloseUp, {"View_3_Zoom_Coin_Lemon.png",
                                   kCloseUpSubjectAt,
                                   "View_3_Zoom_Panel_Nail.png",
                                   {550, 75},
                                   "View_3_Zoom_Move_Nail.png",
                                   {377, 495}});
}

void View_3::lemonPlaced() {
    showWithBurst(lemonSlots[std::size_t(lemonCount)]);
    // The lemon tool stays in the panel for the next lemon.
    panelTool(1)->setPosition(dragStartPosition);
    panelTool(1)->setLocalZOrder(1);
    handOn(1, 2);
}

// The ten pictures take 0.2 seconds each, so the cut ends after 2 seconds: the tool then comes
// back and the burst goes off. Touches stay off and the close-up stays open until 3, which leaves
// a second to see the result. Change the animation's length and these times must follow.
void View_3::knifeCut() {
    CloseUp& c = *closeUp(kTagCloseUp);
    setImage(*c.subject, "View_3_Zoom_Knife_Ani_1.png");
    // The callback gets its own copy of the pointer, as the reference c is gone when it runs; the
    // tool still exists, since the close-up outlasts the animation.
    vx::Sprite* tool = c.tool;
    c.subject->runAction(
        vx::sequence(numberedAnimation(Pictures::Images, "View_3_Zoom_Knife_Ani_%d.png", 1, 10, 0.2),
                     vx::callBack([tool] { tool->setVisible(true); })));
    setToucheOff(3);
    burstOn(c.subject, 2);
    c.removeAfter(3);
    lemonCuts[std::size_t(lemonCount)]->setVisible(true);
    handOn(2, 3);
}

void View_3::coinIn() {
    CloseUp& c = *closeUp(kTagSecondCloseUp);
    setImage(*c.subject, "View_3_Zoom_Coin_Lemon.png");
    c.tool->setVisible(true);
    lemonCoins[std::size_t(lemonCount)]->setVisible(true);
    handOn(3, 4);
    burstOn(c.subject);
    c.removeAfter(1);
    setToucheOff(1);
}

void View_3::nailIn() {
    CloseUp& c = *closeUp(kTagThirdCloseUp);
    setImage(*c.subject, "View_3_Zoom_Nail_Lemon.png");
    c.tool->setVisible(true);
    // The nail goes on the present lemon, so this must come before the counter moves on.
    lemonNails[std::size_t(lemonCount)]->setVisible(true);
    lemonCount += 1;
    dim(panelTool(4));
    // After the fourth lemon the counter is 5, one past the arrays' last index, so no lemon
    // handler may run again.
    if (lemonCount == 5) {
        // All four lemons are ready: the panel changes to the connectors.
        showPanelPage(5, 9);
        highlight(panelTool(5));
    } else {
        highlight(panelTool(1));
    }
    burstOn(c.subject);
    c.removeAfter(1);
    setToucheOff(1);
}

void View_3::connectorPlaced() {
    // One handler serves all five connectors, told apart by the tool number. Tool 7, for example,
    // shows connector 3 and hands on to tool 8; tool 9 hands on to the lamp, which then gets the
    // panel to itself.
    const int i = stepDone().tool;
    showWithBurst(connectorSprites[std::size_t(i - 4)]);
    handOn(i, i + 1);
    if (i == 9) showPanelPage(kLamp, kLamp);
}

void View_3::lampLit() {
    showWithBurst(lampOn);
    completeExperiment({.touchesOff = 8, .celebration = 2, .finalPopup = 5});
}

}  // namespace game
