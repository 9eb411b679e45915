/*
 * Builds and runs the potato battery scene. Create_play_Area places the tools in the panel, puts
 * the parts on the table hidden, and lists the steps in playing order. As a step is done its
 * handler shows the part, dims the tool and points to what comes next, reading the tool number or
 * target sprite from stepDone(). The cut and the bulb run on timed actions, whose lengths must
 * agree with the times for which touches are off.
 */
#include "game/experiments/View_1.h"

#include "engine/actions/action.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

// The knife, in a grown-up's hand, cuts with its tip: it starts at the potato's side, where the tip of
// the cutting knife that shows then stands.
const vx::Vec2 kKnifeTipAt{410, 302};

}  // namespace

void View_1::Create_play_Area() {
    addPanelItems("View_1_Panel_Item_%d.png",
                  {{178, 85}, {364, 82}, {530, 97}, {632, 96}, {733, 89}, {835, 86}, {953, 95}});

    auto hiddenSprite = [this](const char* image, vx::Vec2 at, int z = 0) {
        return hidden(addSprite(*gameLayer, image, at, z));
    };
    magnetLeftSprite = hiddenSprite("View_1_Use_Magnet_1.png", {313, 219});
    magnetRightSprite = hiddenSprite("View_1_Use_Magnet_2.png", {822, 219});
    wireLeftSprite = hiddenSprite("View_1_Use_Copper_wire_left.png", {399, 217});
    wireRightSprite = hiddenSprite("View_1_Use_Copper_wire_Right.png", {736, 217});
    // The potato pictures share the centre {567, 239}, so showing one over another does not make
    // the potato jump.
    potatoSprite = hiddenSprite("View_1_Use_Potato.png", {567, 239});
    potatoCenterSprite = hiddenSprite("View_1_Use_Potato_Center.png", {567, 239});
    potatoCutSprite = hiddenSprite("View_1_Use_Potato_Cut.png", {567, 239});
    // The cut-off top is drawn in the upper part of its picture, over the potato.
    const vx::Size cut = potatoCutSprite->contentSize();
    setWorkingEnd("View_1_Use_Potato_Cut.png", {cut.width / 2, cut.height / 2 + 30});
    addDragPicture(2, "View_1_Move_Knife.png");
    setWorkingEnd("View_1_Move_Knife.png", {10, 22});  // the blade's tip
    potatoTopSprite = hiddenSprite("View_1_Use_Potato_Up_Part.png", {567, 239}, 5);
    knifeSprite = hiddenSprite("View_1_Use_Knife.png", {542, 382});
    bulbSprite = hiddenSprite("View_1_Use_Bulb_off.png", {563, 427});
    // Far outside every screen; kept because the scene has always carried it.
    addSprite(*gameLayer, "View_1_Panel_Item_Other.png", {77300, 89});

    // The order matters: handlers highlight the next tool by number, and the cut-off top can be
    // carried only after cutThePotato has shown it.
    setSteps({
        carryTool(1, potatoSprite).then(&View_1::potatoPlaced),
        carryPicture(2, kKnifeTipAt).sounding("cut.mp3").then(&View_1::cutThePotato),
        // The cut-off top lands beside the potato.
        carryPiece(potatoCutSprite, kCutTop, vx::Vec2{939, 237})
            .raisedTo(kCarriedZ, 1)
            .then(&View_1::topPutAside),
        carryTool(3, magnetLeftSprite).sounding("nail.mp3").then(&View_1::partPlaced),
        carryTool(4, magnetRightSprite).sounding("nail.mp3").then(&View_1::partPlaced),
        carryTool(5, wireLeftSprite).sounding("clip.mp3").then(&View_1::partPlaced),
        carryTool(6, wireRightSprite).sounding("clip.mp3").then(&View_1::partPlaced),
        carryTool(7, bulbSprite).sounding("clip.mp3").then(&View_1::lightTheBulb),
    });
}

// Used by the handlers of steps that carry a panel tool; topPutAside skips it because its step
// carries a piece from the table.
void View_1::toolUsed() {
    const int n = stepDone().tool;
    dim(panelTool(n));
    panelTool(n)->setLocalZOrder(n);
}

void View_1::potatoPlaced() {
    toolUsed();
    potatoTopSprite->setVisible(true);
    showWithBurst(potatoSprite);
    highlight(panelTool(2));
}

void View_1::topPutAside() {
    // The step's target {939, 237} is where the drag is aimed; the sprite itself comes to rest at
    // its own position.
    potatoCutSprite->setPosition(946, 206);
    burstOn(potatoCutSprite);
    highlight(panelTool(3));
}

// Serves tools 3 to 6, so n + 1 is at most 7, the bulb. The sprite to show is the one given to
// carryTool in the step list.
void View_1::partPlaced() {
    toolUsed();
    const int n = stepDone().tool;
    showWithBurst(stepDone().star.node.get());
    highlight(panelTool(n + 1));
}

void View_1::cutThePotato() {
    toolUsed();
    knifeSprite->setVisible(true);
    knifeSprite->runAction(
        vx::sequence(vx::moveTo(1.0, {599, 382}), vx::callBack([this] { park(knifeSprite); })));
    // Must come before the runAction below: stopping the scene's actions afterwards would also
    // cancel the delayed reveal of the cut.
    stopAllActions();
    runAction(vx::sequence(vx::delay(1.0), vx::callBack([this] {
                               potatoCutSprite->setVisible(true);
                               potatoCenterSprite->setVisible(true);
                               // Lifts the top off by 30, from y 239 to 269. The move is relative,
                               // so running it twice would lift it twice.
                               potatoCutSprite->setPosition(potatoCutSprite->position() + vx::Vec2{0, 30});
                           })));
    // Slightly longer than the 1 s cut, so the top is already showing when it can be carried.
    setToucheOff(1.05f);
    hintLayer->blink_hint(1, 561, 303);
    burstOn(potatoSprite, 1);
}

void View_1::lightTheBulb() {
    toolUsed();
    // The burst comes where the bulb starts, as it lights.
    showWithBurst(bulbSprite, 1.5f);
    bulbSprite->runAction(vx::sequence(vx::moveTo(1.5, {563, 381}), vx::callBack([this] {
                                           setImage(*bulbSprite, "View_1_Use_Bulb_on.png");
                                       })));
    // The bulb takes 1.5 s to come down and light, so the celebration at 2.5 leaves it a second to
    // be seen; touches stay off past the popup at 5.5.
    completeExperiment({.touchesOff = 6.6f, .celebration = 2.5f, .finalPopup = 5.5f});
}

}  // namespace game
