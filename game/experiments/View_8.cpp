#include "game/experiments/View_8.h"

#include "engine/actions/action.h"
#include "engine/resources/frame_sheet.h"
#include "engine/skeleton/skeleton_node.h"
#include "game/shell/helper_class.h"
#include "game/shell/nodes.h"
#include "game/shell/skeletons.h"

namespace game {

namespace {

const vx::Vec2 kJugTarget{470, 388};  // where the spout pours

// Each shape of the close-up: its marker in the tray, the shape's place, where its drawing starts from
// that place (the star goes there, so the pen that draws takes over from the one put down), the frames of
// its drawing and how long touches wait and when its burst comes. The top row stands low enough that the
// pen drawing its top stays on the screen.
struct Shape {
    vx::Vec2 item, target, start;
    const char* drawing;
    int frames;
    float touchOff, burstDelay;
    vx::Vec2 marker() const { return target + start; }
};
const std::array<Shape, 7> kShapes = {{
    {},
    {{348, 80}, {267, 488}, {0, -78}, "View_8_Zoom_Ani_1_%d.png", 13, 1.95f, 1.95f},
    {{425, 80}, {617, 486}, {0, 76}, "View_8_Zoom_Ani_2_%d.png", 15, 2.25f, 2.25f},
    {{502, 80}, {920, 494}, {0, -5}, "View_8_Zoom_Ani_3_%d.png", 13, 1.95f, 1.95f},
    {{579, 80}, {287, 294}, {-80, 0}, "View_8_Zoom_Ani_4_%d.png", 13, 1.95f, 1.95f},
    {{656, 80}, {612, 300}, {32, -11}, "View_8_Zoom_Ani_5_%d.png", 25, 3.75f, 3.75f},
    {{733, 80}, {908, 303}, {-60, -61}, "View_8_Zoom_Ani_6_%d.png", 23, 4.75f, 3.45f},
}};
// The close-up goes this long after the sixth shape.
constexpr float kZoomCloses = 4.75f;

// The drawing in the water: it lies on the dry dish (frame 1) until the water has run under it, then the
// drawings lift off one after another (2..11), float bobbing (12..19, slower), the friend stands up out
// of the water (20..27) and comes alive, and the small drawings float on round it (28..35, for good).
constexpr const char* kDrawingInWater = "View_8_Shape_Ani_%d.png";
constexpr double kWaterUnderDrawing = 0.9;
constexpr double kLiftSeconds = 0.13, kFloatSeconds = 0.16;
// The celebration comes as the friend has stood up (0.9 + 1.3 + 1.28 + 1.04 s after the pour).
constexpr float kCelebration = 4.6f;

}  // namespace

void View_8::Create_play_Area() {
    for (const char* sheet : {"View_8_Jug_Ani.plist", "View_8_Shape_Ani.plist", "View_8_Water_Ani.plist"})
        vx::frames().addSheet(sheet);
    for (int k = 1; k <= 6; ++k) vx::frames().addSheet(numbered("View_8_Zoom_Ani_%d.plist", k));

    addPanelItems("View_8_Panel_Item_%d.png", {{277, 91}, {581, 92}, {878, 151}});
    addDragPicture(1, "View_8_Move_1.png", 20);
    addDragPicture(3, "View_8_Move_2.png", 20);
    setWorkingEnd("View_8_Move_2.png", {143, 162});  // the jug's spout

    dish = hidden(addSprite(*gameLayer, "View_8_Use_Dish.png", {563, 258}));
    dishWater = hidden(addFrameSprite(*gameLayer, "View_8_Water_Ani_1.png", {563, 258}));
    dishShape = hidden(addFrameSprite(*gameLayer, "View_8_Shape_Ani_1.png", {563, 258}));
    jugPour = hidden(addFrameSprite(*gameLayer, "View_8_Jug_Ani_1.png", {429, 414}));

    // The character idles from the start, so it is already moving when it appears.
    auto figure = vx::make<vx::SkeletonNode>(view8Skeleton());
    figure->setPosition(389, 211);
    figure->setScale(1);
    figure->setTimeScale(1);
    figure->setAnimation(1, "Idle", true);
    figure->setVisible(false);
    gameLayer->addChild(figure, 0);
    character = figure.get();

    std::vector<Step> steps{
        carryPicture(1, dish).whenTaken(&View_8::hideHints).then(&View_8::dishPlaced),
        // The markers' tool stays in the panel, highlighted, until the sixth shape is drawn.
        tapTool(2).whenTaken(&View_8::hideHints).then(&View_8::Create_Zoom_Shape),
    };
    for (std::size_t k = 1; k <= 6; ++k)
        steps.push_back(carryPiece(&zoomItems[k], kShape + int(k), kShapes[k].marker())
                            .inCloseUp(kTagCloseUp)
                            .carrying(&zoomDragSprites[k])
                            .goesBack(ReturnTo::Panel, &zoomItems[k])
                            .highlighting(&zoomItems[k])
                            .leavesOnHit()
                            .sounding("draw.mp3")
                            .then(&View_8::shapeDrawn));
    // The water runs under the drawing, which lifts off.
    steps.push_back(carryPicture(3, kJugTarget)
                        .whenTaken(&View_8::hideHints)
                        .sounding("water_rise.mp3", kWaterUnderDrawing)
                        .then(&View_8::waterPoured));
    setSteps(std::move(steps));
}

helper_class* View_8::zoomEffects() const {
    CloseUp* zoom = zoomLayer();
    return zoom ? zoom->hintLayer : nullptr;
}

void View_8::Create_Zoom_Shape() {
    CloseUp* zoom = openCloseUp(kTagCloseUp);
    zoom->hintLayer->blinkMarker->setColor({1, 0, 0, 1});
    addSprite(*zoom, "View_8_Zoom_Bg.png", {568, 320});
    for (int k = 1; k <= 6; ++k) {
        const Shape& shape = kShapes[std::size_t(k)];
        zoomItems[std::size_t(k)] = addSprite(*zoom, numbered("View_8_Zoom_Panel_%d.png", k), shape.item);
        dim(zoomItems[std::size_t(k)]);
        zoomDragSprites[std::size_t(k)] =
            addSprite(*zoom, numbered("View_8_Zoom_Move_%d.png", k), {0, 0}, 20);
        // A pen draws with its tip, down and to the left of the finger.
        const vx::Size pen = zoomDragSprites[std::size_t(k)]->contentSize();
        setWorkingEnd(numbered("View_8_Zoom_Move_%d.png", k), {pen.width / 2 - 60, pen.height / 2 - 60});
        park(zoomDragSprites[std::size_t(k)]);
        zoomTargets[std::size_t(k)] =
            addFrameSprite(*zoom, numbered("View_8_Zoom_Ani_%d_0.png", k), shape.target);
    }
    highlight(zoomItems[1]);
}

void View_8::dishPlaced() {
    showWithBurst(dish);
    retireTool(1);
    highlight(panelTool(2));
}

void View_8::shapeDrawn() {
    const int k = stepDone().carry.code - kShape;
    const Shape& shape = kShapes[std::size_t(k)];
    vx::Sprite* item = zoomItems[std::size_t(k)];
    vx::Sprite* next = k < 6 ? zoomItems[std::size_t(k + 1)] : nullptr;
    zoomTargets[std::size_t(k)]->runAction(
        vx::sequence(numberedAnimation(Pictures::SheetFrames, shape.drawing, 1, shape.frames, 0.15),
                     vx::callBack([item, next] {
                         item->setVisible(true);
                         dim(item);
                         if (next) highlight(next);
                     })));
    setToucheOff(shape.touchOff);
    zoomEffects()->parti_main(shape.marker(), shape.burstDelay);
    if (k < 6) return;
    // All six are drawn: the drawing is on the dish, the jug is next and the close-up closes by itself.
    dishShape->setVisible(true);
    retire(panelTool(2));
    highlight(panelTool(3));
    zoomLayer()->removeAfter(kZoomCloses);
}

void View_8::waterPoured() {
    vx::Sprite* pour = jugPour;
    jugPour->setVisible(true);
    takeOver(jugPour, jugPour->position());
    runWithSound(jugPour, numberedAnimation(Pictures::SheetFrames, "View_8_Jug_Ani_%d.png", 1, 14, 0.15),
                 "pour_water.mp3", [this, pour] {
                     putBack(3);
                     park(pour);
                 });
    // The water spreads over the dish, then shimmers for as long as the scene lives.
    dishWater->setVisible(true);
    dishWater->runAction(numberedAnimation(Pictures::SheetFrames, "View_8_Water_Ani_%d.png", 1, 14, 0.15));
    dishWater->runAction(vx::sequence(
        vx::delay(2.1), numberedLoop(Pictures::SheetFrames, "View_8_Water_Ani_%d.png", 13, 14, 0.25)));
    // The ink lifts off the dish whole and floats, and the friend drawn on it comes alive.
    vx::Node* figure = character;
    vx::Sprite* drawing = dishShape;
    dishShape->setVisible(true);
    dishShape->runAction(vx::sequence(
        vx::delay(kWaterUnderDrawing),
        numberedAnimation(Pictures::SheetFrames, kDrawingInWater, 2, 11, kLiftSeconds),
        numberedAnimation(Pictures::SheetFrames, kDrawingInWater, 12, 19, kFloatSeconds),
        numberedAnimation(Pictures::SheetFrames, kDrawingInWater, 20, 27, kLiftSeconds),
        vx::callBack([figure, drawing] {
            figure->setVisible(true);
            drawing->runAction(numberedLoop(Pictures::SheetFrames, kDrawingInWater, 28, 35, kFloatSeconds));
        })));
    burstOn(dish, 2.1f);
    completeExperiment({.touchesOff = 12, .celebration = kCelebration, .finalPopup = 8});
}

}  // namespace game
