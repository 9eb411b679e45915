#include "game/experiments/View_4.h"

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

namespace {

constexpr const char* kBinClosed = "View_4_DustBeen_Close.png";
constexpr const char* kBinOpen = "View_4_DustBeen_Open.png";
constexpr const char* kBinBack = "View_4_DustBeen_back.png";
// A dustbin rises here for a piece; the marker waits just above its mouth.
const vx::Vec2 kBinUp{973, 164};
const vx::Vec2 kBinDown{973, -300};
const vx::Vec2 kBinMarker{953, 274};
// The launcher's balloon, tapped for the puff and for the rings.
const vx::Vec2 kLauncherBalloon{904, 267};
// The pen beside the balloon in its close-up: the first tap marks where to cut.
const vx::Vec2 kBalloonPen{888, 380};
// Z-order of a piece while it is carried over the others, and of the paper and the incense once put back.
constexpr int kLiftedZ = 5;
constexpr int kPutBackZ = 1;

}  // namespace

void View_4::Create_play_Area() {
    for (const char* sheet : {"View_4_Incense_Bottle_Ani.plist", "View_4_Lighter_Ani.plist",
                              "View_4_Paper_Throw_Bottle_Ani.plist", "View_4_Zoom_Bottle_Ani.plist"})
        vx::frames().addSheet(sheet);

    addPanelItems(
        "View_4_Panel_Item_%d.png",
        {{183, 203}, {430, 95}, {717, 90}, {936, 113}, {375, 122}, {727, 102}, {339, 88}, {790, 113}});
    showPanelPage(1, 4);
    addDragPicture(1, "View_4_Move_Bottle_Full.png", 10);
    addDragPicture(3, "View_4_Move_Ballon_Full.png", 10);
    addDragPicture(5, "View_4_Move_Tap.png", 10);
    addDragPicture(6, "View_4_Paper_Throw_1.png", 10);
    addDragPicture(7, "View_4_Incense_Off.png", 10);
    addDragPicture(8, "View_4_Lighter_Ani_1.png", 10);

    bottle = hidden(addSprite(*gameLayer, "View_4_Move_Bottle_Full.png", {543, 301}));
    const vx::Vec2 centre{bottle->contentSize().width / 2, bottle->contentSize().height / 2};
    balloonOnBottle = hidden(addSprite(*bottle, "View_4_Move_Ballon_On_Bottle.png", centre));
    tapeOnBottle = hidden(addSprite(*bottle, "View_4_Move_Bottle_Tap.png", centre));
    cutBalloon = hidden(addSprite(*gameLayer, "View_4_Move_Ballon_Full.png", {741, 258}));
    paperThrowBottle = hidden(addFrameSprite(*gameLayer, "View_4_Paper_Throw_Bottle_Ani_1.png", {851, 291}));
    paper = hidden(addSprite(*gameLayer, "View_4_Paper_Throw_1.png", {629, 247}));
    incense = hidden(addSprite(*gameLayer, "View_4_Incense_Off.png", {327, 338}));
    // The stick is held by its holder; its glowing tip, far to the right, is what does the job.
    const vx::Size stick = incense->contentSize();
    for (const char* image :
         {"View_4_Incense_Off.png", "View_4_Incense_ON_Ani_1.png", "View_4_Incense_ON_Ani_2.png"})
        setWorkingEnd(image, {stick.width / 2 + 110, stick.height / 2 - 10});
    lighter = hidden(addFrameSprite(*gameLayer, "View_4_Lighter_Ani_1.png", {486, 277}));
    setWorkingEnd("View_4_Lighter_Ani_1.png", {140, 168});  // the flame
    smokeRingBottle = hidden(addSprite(*gameLayer, "View_4_Smoke_Ring_Throw_Ani_1.png", {647, 287}));
    smoke = hidden(addSprite(*gameLayer, "View_4_Smoke_Ani_1.png", {382, 441}));
    dustbin = addDustbin(*gameLayer, kBinClosed, kBinBack);

    // A piece that goes into a bin: the bin opens and rises, the marker waits for it above its mouth.
    auto intoBin = [this](NodeRef piece, int code) {
        return carryPiece(piece, code, kBinMarker)
            .raisedTo(kLiftedZ)
            .tested(HitTest::OwnBox)
            .markerAfter(0.25f)
            .whenTaken(&View_4::binRises);
    };
    setSteps({
        carryPicture(1, vx::Vec2{543, 301}).then(&View_4::bottlePlaced),
        // The bottle close-up: the cutter goes round, then the cap and the cut-off part go into the bin.
        tapTool(2).then(&View_4::Create_Zoom_Bottle),
        carryCloseUpTool(kTagCloseUp, kCutter).sounding("cut.mp3").then(&View_4::bottleCut),
        intoBin(&zoomBottleCap, kCap).inCloseUp(kTagCloseUp).then(&View_4::capBinned),
        // The cut-off part lifts off as a smaller piece; the bin is already up.
        carryPiece(&zoomBottleBack, kLowerPart, kBinMarker)
            .carrying(&lowerPartSprite)
            .raisedTo(kLiftedZ)
            .inCloseUp(kTagCloseUp)
            .goesBack(ReturnTo::Panel, &zoomBottleBack)
            .whenTaken(&View_4::binOpens)
            .then(&View_4::lowerPartBinned),
        carryPicture(3, vx::Vec2{741, 258}).then(&View_4::balloonPlaced),
        // The balloon close-up: the pen marks the cut line, the scissors cut, the cut-off end goes into
        // the bin.
        tapTool(4).then(&View_4::Create_Zoom_Ballon),
        tapMarker(kTagSecondCloseUp).silent().then(&View_4::cutMarked),
        carryCloseUpTool(kTagSecondCloseUp, kScissors).sounding("cut.mp3").then(&View_4::balloonCut),
        intoBin(&zoomBalloonPartBack, kBalloonPart)
            .inCloseUp(kTagSecondCloseUp)
            .then(&View_4::balloonPartBinned),
        carryPiece(cutBalloon, kCutBalloon, bottle).then(&View_4::balloonOver),
        carryPicture(5, vx::Vec2{505, 268}).then(&View_4::taped),
        carryPiece(bottle, kBottle, vx::Vec2{900, 274}).then(&View_4::firingPosition),
        // The paper is big and flat: it counts where its sheet touches the marker.
        carryPicture(6, vx::Vec2{629, 247}).tested(HitTest::OwnBox).then(&View_4::paperLaid),
        tapMarker().sounding("puff.mp3").then(&View_4::puff),
        intoBin(paper, kPaper).raisedTo(kLiftedZ, kPutBackZ).then(&View_4::paperBinned),
        // The stick is put in its holder by its tip, which ends up 110 right of its middle.
        carryPicture(7, vx::Vec2{437, 328}).then(&View_4::incensePlaced),
        // The grown-up's lighter is shown where to light: its flame on the stick's tip.
        carryPicture(8, vx::Vec2{437, 328}).sounding("flame.mp3").then(&View_4::incenseLit),
        // The glowing stick's smoke fills the bottle; the tap on the balloon shoots the rings.
        carryPiece(incense, kIncense, vx::Vec2{680, 272})
            .raisedTo(kLiftedZ, kPutBackZ)
            .sounding("burn.mp3")
            .then(&View_4::smokeIn),
        tapMarker().sounding("puff.mp3").then(&View_4::fire),
    });
}

void View_4::Create_Zoom_Bottle() {
    // The bottle lies on a frame of the cutting sheet, so the close-up is put together piece by piece.
    CloseUp* c = openCloseUp(kTagCloseUp);
    addSprite(*c, "Play_Area_Common_Zoom_Bg.png", {568, 320});
    c->tool = addSprite(*c, "View_4_Zoom_Bottle_Cutter_Panel.png", {544, 66});
    c->subject = addFrameSprite(*c, "View_4_Zoom_Bottle_Ani_1.png", {538, 319});
    zoomBottleFront = hidden(addSprite(*c, "View_4_Zoom_Bottle_Front.png", {373, 352}));
    zoomBottleBack = hidden(addSprite(*c, "View_4_Zoom_Bottle_Back.png", {697, 348}));
    lowerPartSprite = addSprite(*c, "View_4_DustBeen_Bottle.png", {0, 0});
    park(lowerPartSprite);
    c->toolPicture = addSprite(*c, "View_4_Zoom_Bottle_Cutter_Move.png", {0, 0}, kCarriedZ);
    setWorkingEnd("View_4_Zoom_Bottle_Cutter_Move.png", {168, 7});  // the blade's tip
    park(c->toolPicture);
    c->marker = {520, 416};  // the top of the cut line, where the blade starts
    c->dustbin = addDustbin(*c, kBinClosed, kBinBack);
    zoomBottleCap = addSprite(*c, "View_4_Zoom_Bottle_Cap.png", {225, 353});
}

void View_4::Create_Zoom_Ballon() {
    CloseUp* c = openCloseUp(kTagSecondCloseUp, {"View_4_Zoom_Ballon_Ani_1.png",
                                                 {518, 379},
                                                 "View_4_Zoom_Ballon_Scissor_Panel.png",
                                                 {568, 120},
                                                 "View_4_Zoom_Ballon_Scissor_Move.png",
                                                 {435, 385}});
    setWorkingEnd("View_4_Zoom_Ballon_Scissor_Move.png", {28, 9});  // the tip of the left blade
    // The scissors wait until the cut is marked.
    dim(c->tool);
    c->dustbin = addDustbin(*c, kBinClosed, kBinBack);
    zoomBalloonPartFront = hidden(addSprite(*c, "View_4_Zoom_Ballon_Part_Front.png", {718, 383}));
    zoomBalloonPartBack = hidden(addSprite(*c, "View_4_Zoom_Ballon_Part_Back.png", {383, 395}));
    c->hintLayer->blink_hint(0, kBalloonPen.x, kBalloonPen.y);
}

// --- the steps ---

void View_4::binOpens() { setImage(*closeUp(currentStep()->closeUp)->dustbin, kBinOpen); }

void View_4::binRises() {
    const int tag = currentStep()->closeUp;
    vx::Sprite* bin = tag ? closeUp(tag)->dustbin : dustbin;
    setImage(*bin, kBinOpen);
    bin->stopAllActions();
    bin->runAction(vx::easeBackInOut(vx::moveTo(0.25, kBinUp)));
}

void View_4::cutMarked() {
    // The pen marks the cut line; now the scissors may be taken.
    CloseUp& c = *closeUp(kTagSecondCloseUp);
    c.hintLayer->hide_hint();
    highlight(c.tool);
    setImage(*c.subject, "View_4_Zoom_Ballon_Ani_2.png");
    c.hintLayer->parti_main(kBalloonPen, 0);
}

// The piece drops through the bin's open mouth, the lid shuts and the piece is gone.
void View_4::intoTheBin(vx::Sprite* piece, vx::Sprite* bin, helper_class& hints) {
    piece->setPosition(952, 250);
    piece->stopAllActions();
    piece->runAction(vx::sequence(vx::moveTo(0.5, {952, 100}),
                                  vx::callBack([bin] { setImage(*bin, kBinClosed); }),
                                  vx::callBack([this, piece] { park(piece); })));
    hints.parti_main({952, 100}, 0.5f);
}

// The bottle, the balloon and the incense stick each hand the highlight on to the next tool.
void View_4::bottlePlaced() {
    showWithBurst(bottle);
    handOn(1, 2);
}

void View_4::balloonPlaced() {
    showWithBurst(cutBalloon);
    handOn(3, 4);
}

void View_4::incensePlaced() {
    showWithBurst(incense);
    handOn(7, 8);
}

void View_4::taped() {
    // The tape holds the balloon on the bottle: the burst is on the bottle.
    tapeOnBottle->setVisible(true);
    burstOn(bottle);
    // The bottle is laid down next: the marker is on it.
    showMarkerOn(bottle);
    dim(panelTool(5));
}

void View_4::paperLaid() {
    showWithBurst(paper);
    hintLayer->blink_hint(0, kLauncherBalloon.x, kLauncherBalloon.y);
    dim(panelTool(6));
    showPanelPage(7, 8);
}

// The close-up's tool cuts its subject in two: the cut plays, then the two parts lie there instead of the
// subject and the tool is back in its panel at `toolOpacity`, no longer to be picked.
void View_4::cutInTwo(CloseUp& c, vx::ActionPtr cut, vx::Sprite* partA, vx::Sprite* partB,
                      std::uint8_t toolOpacity) {
    vx::Sprite* subject = c.subject;
    vx::Sprite* tool = c.tool;
    subject->runAction(
        vx::sequence(std::move(cut), vx::callBack([this, subject, tool, partA, partB, toolOpacity] {
                         partA->setVisible(true);
                         partB->setVisible(true);
                         tool->setVisible(true);
                         tool->setOpacity(toolOpacity);
                         park(subject);
                     })));
}

void View_4::bottleCut() {
    CloseUp& c = *closeUp(kTagCloseUp);
    zoomBottleCap->setOpacity(kActiveMark);
    cutInTwo(c, numberedAnimation(Pictures::SheetFrames, "View_4_Zoom_Bottle_Ani_%d.png", 2, 17, 0.2),
             zoomBottleFront, zoomBottleBack, kDimmed);
    burstOn(zoomBottleFront, 3.2f);
    c.hintLayer->blink_hint(3.4f, zoomBottleCap->position().x, zoomBottleFront->position().y);
    setToucheOff(3.4f);
}

void View_4::capBinned() {
    CloseUp& c = *closeUp(kTagCloseUp);
    zoomBottleCap->setLocalZOrder(kPutBackZ);
    intoTheBin(zoomBottleCap, c.dustbin, *c.hintLayer);
    showMarkerOn(zoomBottleBack, 0.5f);
    setImage(*bottle, "View_4_Move_Bottle_Cutting.png");
    zoomBottleBack->setOpacity(kActiveMark);
    setToucheOff(0.5f);
}

void View_4::lowerPartBinned() {
    CloseUp& c = *closeUp(kTagCloseUp);
    lowerPartSprite->setLocalZOrder(kPutBackZ);
    intoTheBin(lowerPartSprite, c.dustbin, *c.hintLayer);
    handOn(2, 3);
    c.removeAfter(1.25f);
    setToucheOff(1.25f);
}

void View_4::balloonCut() {
    CloseUp& c = *closeUp(kTagSecondCloseUp);
    // Used scissors show at 149, not 150: the mark of a close-up tool that has done its work.
    cutInTwo(c, numberedAnimation(Pictures::Images, "View_4_Zoom_Ballon_Ani_%d.png", 3, 5, 0.33),
             zoomBalloonPartFront, zoomBalloonPartBack, kDimmedMark);
    burstOn(c.subject, 1);
    showMarkerOn(zoomBalloonPartBack, 1);
    zoomBalloonPartBack->setOpacity(kActiveMark);
    setToucheOff(1);
}

void View_4::balloonPartBinned() {
    CloseUp& c = *closeUp(kTagSecondCloseUp);
    zoomBalloonPartBack->setLocalZOrder(kPutBackZ);
    intoTheBin(zoomBalloonPartBack, c.dustbin, *c.hintLayer);
    c.removeAfter(1.25f);
    dim(panelTool(4));
    showPanelPage(5, 6);
    setImage(*cutBalloon, "View_4_Move_Ballon_Cutting.png");
    showMarkerOn(cutBalloon, 1.25f);
    setToucheOff(1.25f);
}

void View_4::balloonOver() {
    park(cutBalloon);
    balloonOnBottle->setVisible(true);
    burstOn(bottle);
    highlight(panelTool(5));
}

void View_4::firingPosition() {
    park(bottle);
    paperThrowBottle->setVisible(true);
    hintLayer->parti_main({815, 274}, 0);
    highlight(panelTool(6));
}

void View_4::puff() {
    hintLayer->hide_hint();
    paperThrowBottle->runAction(
        numberedAnimation(Pictures::SheetFrames, "View_4_Paper_Throw_Bottle_Ani_%d.png", 1, 12, 0.1));
    // The puff reaches the paper after a second and blows it away, tumbling.
    const vx::Vec2 end{paper->position().x - 150, paper->position().y};
    paper->stopAllActions();
    paper->runAction(vx::sequence(vx::delay(1), vx::spawn(vx::moveTo(0.75, end), vx::rotateBy(0.75, -720))));
    hintLayer->blink_hint(1.8f, end.x, end.y);
    setToucheOff(1.8f);
}

void View_4::paperBinned() {
    paper->setLocalZOrder(kPutBackZ);
    smokeRingBottle->setVisible(true);
    intoTheBin(paper, dustbin, *hintLayer);
    setToucheOff(1);
    dustbin->stopAllActions();
    dustbin->runAction(vx::sequence(vx::delay(0.5), vx::moveTo(0.5, kBinDown)));
    highlight(panelTool(7));
}

void View_4::incenseLit() {
    showWithBurst(lighter);
    lighter->runAction(
        vx::sequence(numberedAnimation(Pictures::SheetFrames, "View_4_Lighter_Ani_%d.png", 1, 13, 0.1),
                     vx::callBack([this] { putBack(8); }), vx::callBack([this] { park(lighter); })));
    // The stick catches a moment after the flame reaches it, then glows and smokes.
    stopAllActions();
    runAction(vx::sequence(vx::delay(0.7), vx::callBack([this] {
                               incense->runAction(numberedLoop(Pictures::Images,
                                                               "View_4_Incense_ON_Ani_%d.png", 1, 2, 0.25));
                           })));
    hintLayer->blink_hint(1.3f, incense->position().x, incense->position().y - 40);
    dim(panelTool(8));
    setToucheOff(1.3f);
}

void View_4::smokeIn() {
    park(incense);
    smokeRingBottle->runAction(
        numberedAnimation(Pictures::SheetFrames, "View_4_Incense_Bottle_Ani_%d.png", 1, 14, 0.15));
    hintLayer->parti_main({652, 268}, 2.1f);
    hintLayer->blink_hint(2.2f, kLauncherBalloon.x, kLauncherBalloon.y);
    setToucheOff(2.2f);
}

void View_4::fire() {
    hintLayer->hide_hint();
    smokeRingBottle->runAction(
        numberedLoop(Pictures::SheetFrames, "View_4_Incense_Bottle_Ani_%d.png", 15, 21, 0.2));
    smoke->setVisible(true);
    smoke->runAction(numberedLoop(Pictures::Images, "View_4_Smoke_Ani_%d.png", 1, 23, 0.1));
    completeExperiment({.touchesOff = 8, .celebration = 2, .finalPopup = 5});
}

}  // namespace game
