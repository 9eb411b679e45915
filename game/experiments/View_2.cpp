/*
 * Builds and runs the experiment in which vinegar and soda blow up a balloon. Create_play_Area
 * loads the frame sheets, places the panel tools and hidden table sprites, and lists the steps;
 * the handlers then swap still pictures for animations and mark what to carry next. pourSprite
 * first shows the vinegar being poured and later the growing balloon, so it stays in the scene
 * between those steps. Delays are worked out from frame count times frame time and must change
 * with them.
 */
#include "game/experiments/View_2.h"

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

void View_2::Create_play_Area() {
    // The sheets come first because the addFrameSprite calls below take their pictures from them.
    for (const char* sheet :
         {"View_2_Vinegar_Ani.plist", "View_2_Funnel_Ani.plist", "View_2_Ballon_Ani.plist"})
        vx::frames().addSheet(sheet);

    addPanelItems("View_2_Panel_Item_%d.png", {{205, 183}, {377, 172}, {569, 122}, {776, 93}, {950, 97}});
    addDragPicture(1, "View_2_Move_Obj_1_Main.png");
    for (int i = 2; i <= 5; ++i) addDragPicture(i, numbered("View_2_Move_Obj_%d.png", i));
    setWorkingEnd("View_2_Move_Obj_2.png", {50, 160});    // the vinegar bottle's mouth
    setWorkingEnd("View_2_Use_Ballon_2.png", {60, 120});  // the balloon's neck

    // Unlike the table sprites below, this piece shows from the start, above its tool in the
    // panel. It stays dimmed until lidAside makes it active.
    vinegarPiece = addSprite(*gameLayer, "View_2_Panel_Item_2_1.png", {377, 265}, 10);
    vinegarPiece->setOpacity(kDimmed);
    containerSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_1.png", {563, 276}, 1));
    containerLidSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_1_Up.png", {562, 395}, 1));
    pourSprite = hidden(addFrameSprite(*gameLayer, "View_2_Vinegar_Ani_1.png", {512, 381}, 1));
    funnelSprite = hidden(addFrameSprite(*gameLayer, "View_2_Funnel_Ani_1.png", {256, 359}, 1));
    thirdToolSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_3.png", {305, 376}, 1));
    fourthToolSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_4.png", {306, 276}, 1));
    // Lies almost exactly where fourthToolSprite does, since it replaces that sprite once the
    // balloon is filled.
    filledBalloon = hidden(addSprite(*gameLayer, "View_2_Use_Ballon_2.png", {308, 276}, 1));

    setSteps({
        carryPicture(1, containerSprite).then(&View_2::containerPlaced),
        // Missed, the lid pulses where it lies, as a tool does in the panel.
        carryPiece(containerLidSprite, kLid, vx::Vec2{762, 215})
            .tested(HitTest::OwnBox)
            .highlighting(containerLidSprite)
            .then(&View_2::lidAside),
        // The vinegar piece has to be moved aside before the bottle can be taken.
        carryPiece(vinegarPiece, kVinegarPiece, vx::Vec2{202, 79})
            .tested(HitTest::OwnBox)
            .then(&View_2::vinegarPieceAside),
        carryPicture(2, vx::Vec2{510, 445}).then(&View_2::vinegarPoured),  // where the bottle's mouth pours
        carryPicture(3, thirdToolSprite).then(&View_2::toolPlaced),
        carryPicture(4, fourthToolSprite).then(&View_2::toolPlaced),
        carryPicture(5, vx::Vec2{206, 442}).sounding("pour_water.mp3").then(&View_2::balloonFilled),
        // The soda falls into the vinegar, which fizzes and fills the balloon.
        carryPiece(filledBalloon, kBalloon, vx::Vec2{600, 448}).sounding("fizz.mp3").then(&View_2::inflate),
    });
}

void View_2::lidAside() {
    containerLidSprite->setPosition(762, 215);
    burstOn(containerLidSprite);
    // The marker goes on the piece and not on the bottle, because the next step carries the piece;
    // the bottle gets its marker in vinegarPieceAside.
    showMarkerOn(vinegarPiece);
    panelTool(2)->setOpacity(kActive);
    vinegarPiece->setOpacity(kActive);
}

void View_2::vinegarPieceAside() {
    vinegarPiece->setPosition(202, 79);
    burstOn(vinegarPiece);
    helper_class::Scale_in_out(panelTool(2));
    showMarkerOn(panelTool(2));
}

// The lid appears together with the container, and the marker goes to it instead of a panel tool,
// as the next step lifts the lid.
void View_2::containerPlaced() {
    containerLidSprite->setVisible(true);
    retireTool(1);
    showWithBurst(containerSprite);
    showMarkerOn(containerLidSprite);
}

void View_2::vinegarPoured() {
    pourSprite->setVisible(true);
    // 15 frames of 0.15 s take 2.25 s, which is when the burst below comes; touches are off for
    // 2.3 s, just past the end.
    runWithSound(pourSprite,
                 numberedAnimation(Pictures::SheetFrames, "View_2_Vinegar_Ani_%d.png", 1, 15, 0.15),
                 "pour_water.mp3", [this] {
                     panelTool(2)->setVisible(true);
                     handOn(2, 3);
                 });
    // The position is read before the container is parked, so the burst still comes where it
    // stood.
    const vx::Vec2 at = containerSprite->position();
    park(containerSprite);
    setToucheOff(2.3f);
    hintLayer->parti_main(at, 2.25f);
}

// Serves tools 3 and 4, so the next tool is 4 or 5. The sprite to show is the target named in the
// step list.
void View_2::toolPlaced() {
    const int i = stepDone().tool;
    vx::Node* placed = stepDone().star.node.get();
    placed->setVisible(true);
    retireTool(i);
    highlight(panelTool(i + 1));
    burstOn(placed);
}

void View_2::balloonFilled() {
    // Both sprites make way for the funnel animation. Afterwards only the third returns; the
    // filled balloon takes the fourth's place.
    thirdToolSprite->setVisible(false);
    fourthToolSprite->setVisible(false);
    funnelSprite->setVisible(true);
    funnelSprite->runAction(vx::sequence(
        numberedAnimation(Pictures::SheetFrames, "View_2_Funnel_Ani_%d.png", 1, 8, 0.2), vx::callBack([this] {
            putBack(5);
            thirdToolSprite->setVisible(true);
            filledBalloon->setVisible(true);
            park(funnelSprite);
        })));
    park(containerSprite);
    // The funnel runs 8 frames of 0.2 s, 1.6 s in all. Touches and the marker wait until 1.7 s,
    // when the filled balloon is there to be carried.
    setToucheOff(1.7f);
    hintLayer->parti_main({300, 383}, 1.6f);
    showMarkerOn(filledBalloon, 1.7f);
}

void View_2::inflate() {
    thirdToolSprite->setVisible(false);
    park(filledBalloon);
    // The sprite still shows the last vinegar frame, so it is switched to the balloon's first
    // picture before the animation starts.
    setFrame(*pourSprite, "View_2_Ballon_Ani_1.png");
    pourSprite->runAction(numberedAnimation(Pictures::SheetFrames, "View_2_Ballon_Ani_%d.png", 1, 13, 0.23));
    // The gas fills the balloon as it grows.
    pourSprite->runAction(
        vx::sequence(vx::delay(0.6), vx::callBack([this] { playStepSound("balloon.mp3"); })));
    // 13 frames of 0.23 s end at 2.99 s, when this loop takes over. A shorter delay would let both
    // animations set the picture at once; a longer one would freeze the balloon.
    pourSprite->runAction(vx::sequence(
        vx::delay(2.99), numberedLoop(Pictures::SheetFrames, "View_2_Ballon_Ani_%d.png", 14, 17, 0.23)));
    // The celebration at 5.5 leaves the full balloon about 2.5 s on show, and touches stay off a
    // second beyond the popup at 7.5.
    completeExperiment({.touchesOff = 8.5f, .celebration = 5.5f, .finalPopup = 7.5f});
}

}  // namespace game
