#include "game/experiments/View_3.h"

#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "engine/actions/action.h"

namespace game {

namespace {

const vx::Vec2 kConnectorTargets[] = {{179, 367}, {351, 469}, {570, 475}, {782, 469}, {942, 375}};
const vx::Vec2 kLampTarget{554, 270};
const vx::Vec2 kCloseUpSubjectAt{647, 446};

}  // namespace

void View_3::Create_play_Area() {
    addPanelItems("View_3_Panel_Item_%d.png", {{206, 111}, {447, 90}, {705, 90}, {892, 82}, {292, 96}, {341, 68},
                                              {634, 106}, {683, 70}, {857, 86}, {571, 93}});
    showPanelPage(1, 4);

    const vx::Vec2 lemonAt[] = {{237, 327}, {448, 327}, {663, 327}, {876, 327}};
    for (int k = 1; k <= 4; ++k) {
        vx::Sprite* lemon = hidden(addSprite(*gameLayer, "View_3_Use_Lemon.png", lemonAt[k - 1]));
        lemonSlots[std::size_t(k)] = lemon;
        const vx::Vec2 centre{lemon->contentSize().width / 2, lemon->contentSize().height / 2};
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
    addDragPicture(kLamp, "View_3_Use_Light_Off.png", 20);
    lampOn = hidden(addSprite(*gameLayer, "View_3_Use_Light_On.png", {560, 286}));
}

void View_3::Create_Zoom_Knife() {
    openCloseUp(kTagCloseUp, {"View_3_Zoom_Lemon.png", kCloseUpSubjectAt, "View_3_Zoom_Panel_Knife.png",
                              {544, 66}, "View_3_Zoom_Move_Knife.png", {707, 568}});
}

void View_3::Create_Zoom_Coin() {
    openCloseUp(kTagCloseUp + 1, {"View_3_Zoom_Knife_Ani_10.png", kCloseUpSubjectAt, "View_3_Zoom_Panel_Coin.png",
                                  {550, 75}, "View_3_Zoom_Move_Coin.png", {700, 483}});
}

void View_3::Create_Zoom_Nail() {
    openCloseUp(kTagCloseUp + 2, {"View_3_Zoom_Coin_Lemon.png", kCloseUpSubjectAt, "View_3_Zoom_Panel_Nail.png",
                                  {550, 75}, "View_3_Zoom_Move_Nail.png", {377, 495}});
}

void View_3::closeUpTouched(CloseUp& c, vx::Vec2 p) {
    if (touches(c.tool, p)) pickUpCloseUpTool(c, p, kKnife + (c.tag() - kTagCloseUp));
}

bool View_3::toolTouched(int i, vx::Vec2 p) {
    if (i == 1) {
        pickUpTool(1, p, lemonSlots[std::size_t(lemonCount)]->position(), false);
    } else if (i <= 4) {
        helper_class::Tap_sound();
        stopPulse(panelItems[std::size_t(i)]);
        if (i == 2) Create_Zoom_Knife();
        if (i == 3) Create_Zoom_Coin();
        if (i == 4) Create_Zoom_Nail();
    } else {
        // The connectors' probes sit beside the finger where the picture's ends are; from the first
        // connector on the probe is half size.
        Carry c = pictureCarry(i);
        if (i == 5 || i == 9) {
            c.probeOffset = {i == 5 ? -160.0f : 160.0f, 100};
            particleHint->setScale(0.5f);
        } else if (i != kLamp) {
            c.probeOffset = {0, 90};
        }
        stopPulse(panelItems[std::size_t(i)]);
        startCarry(c, p, i == kLamp ? kLampTarget : kConnectorTargets[i - 5]);
    }
    return true;
}

void View_3::arrived(const Carry& c) {
    switch (c.code) {
        case 1: lemonPlaced(c.start); break;
        case kKnife: knifeCut(*anyCloseUp()); break;
        case kCoin: coinIn(*anyCloseUp()); break;
        case kNail: nailIn(*anyCloseUp()); break;
        case kLamp: lampLit(); break;
        default: connectorPlaced(c.code); break;
    }
}

void View_3::lemonPlaced(vx::Vec2 toolAt) {
    vx::Sprite* lemon = lemonSlots[std::size_t(lemonCount)];
    lemon->setVisible(true);
    hintLayer->parti_main(lemon->position(), 0);
    // The lemon tool stays in the panel for the next lemon.
    panelItems[1]->setPosition(toolAt);
    panelItems[1]->setLocalZOrder(1);
    handOn(1, 2);
}

void View_3::knifeCut(CloseUp& c) {
    setImage(*c.subject, "View_3_Zoom_Knife_Ani_1.png");
    vx::Sprite* tool = c.tool;
    c.subject->runAction(vx::sequence(numberedAnimation(Pictures::Images, "View_3_Zoom_Knife_Ani_%d.png", 1, 10, 0.2),
                                      vx::callBack([tool] { tool->setVisible(true); })));
    setToucheOff(3);
    c.hintLayer->parti_main(c.subject->position(), 2);
    c.removeAfter(3);
    lemonCuts[std::size_t(lemonCount)]->setVisible(true);
    handOn(2, 3);
}

void View_3::coinIn(CloseUp& c) {
    setImage(*c.subject, "View_3_Zoom_Coin_Lemon.png");
    c.tool->setVisible(true);
    lemonCoins[std::size_t(lemonCount)]->setVisible(true);
    handOn(3, 4);
    c.hintLayer->parti_main(c.subject->position(), 0);
    c.removeAfter(1);
    setToucheOff(1);
}

void View_3::nailIn(CloseUp& c) {
    setImage(*c.subject, "View_3_Zoom_Nail_Lemon.png");
    c.tool->setVisible(true);
    lemonNails[std::size_t(lemonCount)]->setVisible(true);
    lemonCount += 1;
    dim(panelItems[4]);
    if (lemonCount == 5) {
        // All four lemons are ready: the panel changes to the connectors.
        showPanelPage(5, 9);
        highlight(panelItems[5]);
    } else {
        highlight(panelItems[1]);
    }
    c.hintLayer->parti_main(c.subject->position(), 0);
    c.removeAfter(1);
    setToucheOff(1);
}

void View_3::connectorPlaced(int i) {
    vx::Sprite* placed = connectorSprites[std::size_t(i - 4)];
    placed->setVisible(true);
    hintLayer->parti_main(placed->position(), 0);
    handOn(i, i + 1);
    if (i == 9) showPanelPage(kLamp, kLamp);
}

void View_3::lampLit() {
    lampOn->setVisible(true);
    hintLayer->parti_main(lampOn->position(), 0);
    completeExperiment(8, 2, 5);
}

}  // namespace game
