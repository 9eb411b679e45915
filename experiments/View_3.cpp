/*
 * Leads the player through a fixed chain of drags: a lemon into its slot, then knife, coin and
 * nail in a close-up each, repeated for every slot, and finally five connectors and a lamp. The
 * panel keeps the order, since a finished step dims its tool and highlights the next, and only a
 * tool at full opacity reacts. carriedItem ties the touch handlers together: a touch sets it, a
 * move tests the probe and finishes the step on a hit, and a release puts back what is still
 * carried. lemonCount selects the slot being worked on, and nailIn moves it on.
 */
#include "experiments/View_3.h"

#include "app/helper_class.h"
#include "app/nodes.h"
#include "engine/actions/action.h"
#include "engine/resources/animation.h"

namespace game {

namespace {

// Marker spots for tools 5 to 9, indexed by tool number minus 5, so tool 7 uses {570, 475}. The
// probe has to land here; the placed sprites have positions of their own in Create_play_Area.
const vx::Vec2 kConnectorTargets[] = {{179, 367}, {351, 469}, {570, 475}, {782, 469}, {942, 375}};
const vx::Vec2 kLampTarget{554, 270};
const vx::Vec2 kCloseUpSubjectAt{647, 446};

}  // namespace

void View_3::Create_play_Area() {
    addPanelItems("View_3_Panel_Item_%d.png", {{206, 111}, {447, 90}, {705, 90}, {892, 82}, {292, 96}, {341, 68},
                                              {634, 106}, {683, 70}, {857, 86}, {571, 93}});
    // The connectors and the lamp share the panel area with the first four tools, so they wait at
    // scale 0 until nailIn and connectorPlaced bring them in.
    for (int i = 5; i <= 10; ++i) panelItems[std::size_t(i)]->setScale(0);

    const vx::Vec2 lemonAt[] = {{237, 327}, {448, 327}, {663, 327}, {876, 327}};
    for (int k = 1; k <= 4; ++k) {
        vx::Sprite* lemon = addSprite(*gameLayer, "View_3_Use_Lemon.png", lemonAt[k - 1]);
        lemon->setVisible(false);
        lemonSlots[std::size_t(k)] = lemon;
        // The cut, coin and nail are children of the lemon and use its own coordinates, so half
        // its content size centres them whichever slot it is in.
        const vx::Vec2 centre{lemon->contentSize().width / 2, lemon->contentSize().height / 2};
        auto part = [&](const char* image) {
            vx::Sprite* s = addSprite(*lemon, image, centre);
            s->setVisible(false);
            return s;
        };
        lemonCuts[std::size_t(k)] = part("View_3_Use_Lemon_Cut.png");
        lemonCoins[std::size_t(k)] = part("View_3_Use_Lemon_Coin.png");
        lemonNails[std::size_t(k)] = part("View_3_Use_Lemon_nail.png");
    }
    const vx::Vec2 connectorAt[] = {{327, 331}, {349, 426}, {569, 429}, {778, 425}, {796, 335}};
    for (int c = 1; c <= 5; ++c) {
        const std::string image = numbered("View_3_Move_Item_%d.png", c);
        vx::Sprite* placed = addSprite(*gameLayer, image, connectorAt[c - 1]);
        placed->setVisible(false);
        connectorSprites[std::size_t(c)] = placed;
        // Connector c is panel tool c + 4, so connectors 1 to 5 get drag pictures 5 to 9;
        // connectorPlaced reverses the shift with i - 4.
        addDragPicture(c + 4, image, 20);
    }
    addDragPicture(kLamp, "View_3_Use_Light_Off.png", 20);
    lampOn = addSprite(*gameLayer, "View_3_Use_Light_On.png", {560, 286});
    lampOn->setVisible(false);
}

void View_3::Create_Zoom_Knife() {
    openCloseUp(kTagCloseUp, {"View_3_Zoom_Lemon.png", kCloseUpSubjectAt, "View_3_Zoom_Panel_Knife.png",
                              {544, 66}, "View_3_Zoom_Move_Knife.png", {707, 568}});
}

// Opens on the last frame of the knife animation, so the lemon looks as knifeCut left it.
void View_3::Create_Zoom_Coin() {
    openCloseUp(kTagCloseUp + 1, {"View_3_Zoom_Knife_Ani_10.png", kCloseUpSubjectAt, "View_3_Zoom_Panel_Coin.png",
                                  {550, 75}, "View_3_Zoom_Move_Coin.png", {700, 483}});
}

// Opens on the picture coinIn ended with. The three close-up tags must stay consecutive and in the
// order knife, coin, nail, because the touch handler derives the tool code from the tag's distance
// to kTagCloseUp.
void View_3::Create_Zoom_Nail() {
    openCloseUp(kTagCloseUp + 2, {"View_3_Zoom_Coin_Lemon.png", kCloseUpSubjectAt, "View_3_Zoom_Panel_Nail.png",
                                  {550, 75}, "View_3_Zoom_Move_Nail.png", {377, 495}});
}

void View_3::experimentTouchBegan(vx::Vec2 p) {
    if (CloseUp* c = anyCloseUp()) {
        // Only the close-up's tool reacts while it is open, not even the corner buttons.
        if (touches(c->tool, p)) pickUpCloseUpTool(*c, p, kKnife + (c->tag() - kTagCloseUp));
        return;
    }
    for (int i = 1; i <= 10; ++i) {
        if (i <= 4 && testCornerButton(i, p)) return;
        if (!isActiveTool(i, p)) continue;
        vx::Sprite* tool = panelItems[std::size_t(i)];
        // Tool 1 is dragged as the panel sprite itself. Its pulse is stopped and the scale reset
        // first, as stopping alone could leave it at an in-between size.
        if (i == 1) {
            helper_class::Tap_sound();
            tool->stopAllActions();
            tool->setScale(1.0f);
            pickUp(tool, p, 1, lemonSlots[std::size_t(lemonCount)]->position());
        } else if (i <= 4) {
            // Tools 2 to 4 are not dragged from the panel; a tap opens the close-up in which the
            // drag takes place.
            helper_class::Tap_sound();
            tool->stopAllActions();
            tool->setScale(1.0f);
            if (i == 2) Create_Zoom_Knife();
            if (i == 3) Create_Zoom_Coin();
            if (i == 4) Create_Zoom_Nail();
        } else {
            pickUpPicture(i, p, i == kLamp ? kLampTarget : kConnectorTargets[i - 5]);
        }
        return;
    }
}

void View_3::experimentTouchMoved(vx::Vec2 p) {
    if (CloseUp* c = anyCloseUp()) {
        closeUpTouchMoved(*c, p);
        return;
    }
    // The step completes during the move, as soon as the probe hits, not on release. The panel
    // sprite returns to its start for the next lemon, and clearing carriedItem makes the rest of
    // this drag do nothing.
    if (carriedItem == 1) {
        carry(panelItems[1], p);
        if (!probeHits(p)) return;
        hintLayer->hide_hint();
        vx::Sprite* lemon = lemonSlots[std::size_t(lemonCount)];
        lemon->setVisible(true);
        hintLayer->parti_main(lemon->position(), 0);
        panelItems[1]->setPosition(dragStartPosition);
        park(particleHint);
        dim(panelItems[1]);
        highlight(panelItems[2]);
        carriedItem = 0;
        return;
    }
    if (carriedItem < 5 || carriedItem > kLamp) return;
    carry(dragSprites[std::size_t(carriedItem)], p);
    // The connectors' probes sit beside the finger where the picture's ends are; from the first
    // connector on the probe is half size.
    vx::Vec2 offset{0, 90};
    // For example, connector 5 has its marker at {179, 367}, so the probe is on it when the finger
    // is at {339, 267}; connector 9 mirrors this, with {942, 375} reached from {782, 275}.
    if (carriedItem == 5 || carriedItem == 9) {
        offset = {carriedItem == 5 ? -160.0f : 160.0f, 100};
        particleHint->setScale(0.5f);
    } else if (carriedItem == kLamp) {
        offset = {0, kDragLift};
    }
    if (!probeHits(p, offset)) return;
    if (carriedItem == kLamp) {
        lampLit();
    } else {
        connectorPlaced(carriedItem);
    }
    carriedItem = 0;
}

// carriedItem is cleared after the three checks because each of them compares it; the release that
// follows then finds nothing to return.
void View_3::closeUpTouchMoved(CloseUp& c, vx::Vec2 p) {
    if (carriedItem < kKnife || carriedItem > kNail) return;
    carry(c.toolPicture, p);
    if (!probeHits(p, {0, kDragLift}, c.hintLayer)) return;
    c.hintLayer->hide_hint();
    if (carriedItem == kKnife) knifeCut(c);
    if (carriedItem == kCoin) coinIn(c);
    if (carriedItem == kNail) nailIn(c);
    carriedItem = 0;
}

void View_3::knifeCut(CloseUp& c) {
    park(c.toolPicture);
    setImage(*c.subject, "View_3_Zoom_Knife_Ani_1.png");
    vx::Sprite* tool = c.tool;
    // Ten frames of 0.2 seconds take 2 seconds, and then the panel tool shows again. The close-up
    // goes after 3, as the touch gate ends, so a removal time below 2 would cut the animation off.
    c.subject->runAction(vx::sequence(
        vx::animate(vx::Animation::fromImages(vx::numberedNames("View_3_Zoom_Knife_Ani_%d.png", 1, 10), 0.2)),
        vx::callBack([tool] { tool->setVisible(true); })));
    setToucheOff(3);
    c.hintLayer->parti_main(c.subject->position(), 2);
    c.removeAfter(3);
    lemonCuts[std::size_t(lemonCount)]->setVisible(true);
    dim(panelItems[2]);
    highlight(panelItems[3]);
}

// With no animation to wait for, one second is enough. Removal and touch gate use the same time,
// so the finished close-up does not take another drag.
void View_3::coinIn(CloseUp& c) {
    setImage(*c.subject, "View_3_Zoom_Coin_Lemon.png");
    park(c.toolPicture);
    c.tool->setVisible(true);
    lemonCoins[std::size_t(lemonCount)]->setVisible(true);
    dim(panelItems[3]);
    highlight(panelItems[4]);
    c.hintLayer->parti_main(c.subject->position(), 0);
    c.removeAfter(1);
    setToucheOff(1);
}

void View_3::nailIn(CloseUp& c) {
    setImage(*c.subject, "View_3_Zoom_Nail_Lemon.png");
    park(c.toolPicture);
    c.tool->setVisible(true);
    lemonNails[std::size_t(lemonCount)]->setVisible(true);
    // Goes up only after the nail is shown, or the nail would appear in the next slot's lemon.
    lemonCount += 1;
    dim(panelItems[4]);
    if (lemonCount == 5) {
        // All four lemons are ready: the panel changes to the connectors.
        for (int i = 1; i <= 4; ++i) panelItems[std::size_t(i)]->setScale(0);
        for (int i = 5; i <= 9; ++i) panelItems[std::size_t(i)]->setScale(1);
        highlight(panelItems[5]);
    } else {
        highlight(panelItems[1]);
    }
    c.hintLayer->parti_main(c.subject->position(), 0);
    c.removeAfter(1);
    setToucheOff(1);
}

// Tool i shows sprite i - 4 and unlocks tool i + 1: tool 5 shows sprite 1 and highlights tool 6,
// while tool 9 shows sprite 5 and highlights the lamp.
void View_3::connectorPlaced(int i) {
    hintLayer->hide_hint();
    park(particleHint);
    park(dragSprites[std::size_t(i)]);
    vx::Sprite* placed = connectorSprites[std::size_t(i - 4)];
    placed->setVisible(true);
    hintLayer->parti_main(placed->position(), 0);
    dim(panelItems[std::size_t(i)]);
    highlight(panelItems[std::size_t(i + 1)]);
    if (i == 9) {
        for (int k = 5; k <= 9; ++k) panelItems[std::size_t(k)]->setScale(0);
        panelItems[kLamp]->setScale(1);
    }
}

void View_3::lampLit() {
    hintLayer->hide_hint();
    lampOn->setVisible(true);
    park(dragSprites[kLamp]);
    park(particleHint);
    hintLayer->parti_main(lampOn->position(), 0);
    // Touches stay off for 8 seconds, past the popup at 5; the celebration starts at 2.
    completeExperiment(8, 2, 5);
}

// A hit has already cleared carriedItem, so only an unfinished drag is undone here. Tool 1 needs
// its own position restored, while tools 5 to 10 give up their drag picture.
void View_3::experimentTouchEnded(vx::Vec2) {
    if (CloseUp* c = anyCloseUp()) {
        if (carriedItem >= kKnife && carriedItem <= kNail) returnCloseUpTool(*c);
        carriedItem = 0;
        return;
    }
    if (carriedItem == 1) panelItems[1]->setPosition(dragStartPosition);
    if (carriedItem >= 5 && carriedItem <= kLamp) returnPicture(carriedItem);
    park(particleHint);
    hintLayer->hide_hint();
    carriedItem = 0;
}

}  // namespace game
