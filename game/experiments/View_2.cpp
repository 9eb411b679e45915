#include "game/experiments/View_2.h"

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"

namespace game {

void View_2::Create_play_Area() {
    for (const char* sheet :
         {"View_2_Vinegar_Ani.plist", "View_2_Funnel_Ani.plist", "View_2_Ballon_Ani.plist"})
        vx::frames().addSheet(sheet);

    addPanelItems("View_2_Panel_Item_%d.png", {{205, 183}, {377, 172}, {569, 122}, {776, 93}, {950, 97}});
    addDragPicture(1, "View_2_Move_Obj_1_Main.png");
    for (int i = 2; i <= 5; ++i) addDragPicture(i, numbered("View_2_Move_Obj_%d.png", i));
    setWorkingEnd("View_2_Move_Obj_2.png", {50, 160});    // the vinegar bottle's mouth
    setWorkingEnd("View_2_Use_Ballon_2.png", {60, 120});  // the balloon's neck

    vinegarPiece = addSprite(*gameLayer, "View_2_Panel_Item_2_1.png", {377, 265}, 10);
    vinegarPiece->setOpacity(kDimmed);
    containerSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_1.png", {563, 276}, 1));
    containerLidSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_1_Up.png", {562, 395}, 1));
    pourSprite = hidden(addFrameSprite(*gameLayer, "View_2_Vinegar_Ani_1.png", {512, 381}, 1));
    funnelSprite = hidden(addFrameSprite(*gameLayer, "View_2_Funnel_Ani_1.png", {256, 359}, 1));
    thirdToolSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_3.png", {305, 376}, 1));
    fourthToolSprite = hidden(addSprite(*gameLayer, "View_2_Move_Obj_4.png", {306, 276}, 1));
    filledBalloon = hidden(addSprite(*gameLayer, "View_2_Use_Ballon_2.png", {308, 276}, 1));
}

vx::Vec2 View_2::markerFor(int tool) const {
    switch (tool) {
        case 1:
            return containerSprite->position();
        case 2:
            return {510, 445};  // where the bottle's mouth pours
        case 3:
            return thirdToolSprite->position();
        case 4:
            return fourthToolSprite->position();
        default:
            return {206, 442};
    }
}

bool View_2::pieceTouched(vx::Vec2 p) {
    struct Piece {
        vx::Sprite* sprite;
        int step;
        vx::Vec2 target;
        int code;
        HitTest test;
    };
    for (const Piece& piece : {Piece{containerLidSprite, 2, {762, 174}, kLid, HitTest::OwnBox},
                               Piece{vinegarPiece, 3, {202, 79}, kVinegarPiece, HitTest::OwnBox},
                               Piece{filledBalloon, 8, {600, 448}, kBalloon, HitTest::Probe}}) {
        if (stepIndex != piece.step || !touches(piece.sprite, p)) continue;
        pickUpPiece(piece.sprite, piece.code, p, piece.target, piece.test);
        return true;
    }
    return false;
}

bool View_2::toolTouched(int i, vx::Vec2 p) {
    // The vinegar piece has to be moved aside first.
    if (stepIndex == 3) return true;
    pickUpPicture(i, p, markerFor(i));
    return false;
}

void View_2::arrived(const Carry& c) {
    switch (c.code) {
        case kLid:
        case kVinegarPiece:
            pieceArrived(c.code);
            break;
        case kBalloon:
            inflate();
            break;
        default:
            toolArrived(c.code);
            break;
    }
}

void View_2::pieceArrived(int code) {
    const vx::Vec2 place = code == kLid ? vx::Vec2{762, 174} : vx::Vec2{202, 79};
    vx::Sprite* piece = code == kLid ? containerLidSprite : vinegarPiece;
    piece->setPosition(place);
    burstOn(piece);
    if (code == kLid) {
        showMarkerOn(vinegarPiece);
        panelItems[2]->setOpacity(kActive);
        vinegarPiece->setOpacity(kActive);
        stepIndex = 3;
    } else {
        helper_class::Scale_in_out(panelItems[2]);
        showMarkerOn(panelItems[2]);
        stepIndex = 4;
    }
}

void View_2::toolArrived(int i) {
    switch (i) {
        case 1:
            containerLidSprite->setVisible(true);
            retireTool(1);
            showWithBurst(containerSprite);
            showMarkerOn(containerLidSprite);
            stepIndex = 2;
            break;
        case 2: {
            pourSprite->setVisible(true);
            runWithSound(pourSprite,
                         numberedAnimation(Pictures::SheetFrames, "View_2_Vinegar_Ani_%d.png", 1, 15, 0.15),
                         "pour_water.mp3", [this] {
                             panelItems[2]->setVisible(true);
                             handOn(2, 3);
                         });
            const vx::Vec2 at = containerSprite->position();
            park(containerSprite);
            setToucheOff(2.3f);
            hintLayer->parti_main(at, 2.25f);
            stepIndex = 5;
            break;
        }
        case 3:
        case 4: {
            vx::Sprite* placed = i == 3 ? thirdToolSprite : fourthToolSprite;
            placed->setVisible(true);
            retireTool(i);
            highlight(panelItems[std::size_t(i + 1)]);
            burstOn(placed);
            stepIndex = i + 3;
            break;
        }
        case 5:
            thirdToolSprite->setVisible(false);
            fourthToolSprite->setVisible(false);
            funnelSprite->setVisible(true);
            funnelSprite->runAction(
                vx::sequence(numberedAnimation(Pictures::SheetFrames, "View_2_Funnel_Ani_%d.png", 1, 8, 0.2),
                             vx::callBack([this] {
                                 putBack(5);
                                 thirdToolSprite->setVisible(true);
                                 filledBalloon->setVisible(true);
                                 park(funnelSprite);
                             })));
            park(containerSprite);
            setToucheOff(1.7f);
            hintLayer->parti_main({300, 383}, 1.6f);
            showMarkerOn(filledBalloon, 1.7f);
            stepIndex = 8;
            break;
    }
}

void View_2::inflate() {
    thirdToolSprite->setVisible(false);
    park(filledBalloon);
    setFrame(*pourSprite, "View_2_Ballon_Ani_1.png");
    pourSprite->runAction(numberedAnimation(Pictures::SheetFrames, "View_2_Ballon_Ani_%d.png", 1, 13, 0.23));
    pourSprite->runAction(vx::sequence(
        vx::delay(2.99), numberedLoop(Pictures::SheetFrames, "View_2_Ballon_Ani_%d.png", 14, 17, 0.23)));
    completeExperiment({.touchesOff = 8.5f, .celebration = 5.5f, .finalPopup = 7.5f});
    stepIndex = 9;
}

}  // namespace game
