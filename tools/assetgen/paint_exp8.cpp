// Shapes in water: the dish, the markers, the jug, the six shapes drawn in the close-up (frame 0 shows
// a dotted guide, the frames after it trace the shape with the pen), water filling the dish, and the
// doodle friend on the dish lifting up in the water before the skeleton takes over.

#include <cmath>

#include "objects.h"
#include "painters.h"
#include "skeleton.h"

namespace assetgen {
namespace {

const int kShapeFrames[6] = {13, 15, 13, 13, 25, 23};

void dishPainter(Canvas& c) { dish(c.cr, whole(c).inset(0.02), rgb(0x9FD4F2)); }

void markerPack(Canvas& c) {
    cairo_t* cr = c.cr;
    for (int i = 0; i < 6; ++i) {
        markerPen(cr, {10.0 + i * (c.w - 20) / 6.0, 4.0 + (i % 2) * 6, (c.w - 20) / 6.0, c.h * 0.7},
                  cycleColor(i), false);
    }
    box3d(cr, {4, c.h * 0.35, c.w - 8.0, c.h * 0.65 - 4}, rgb(0x9B6BE0), false);
    drawText(cr, paintedWord("word_colours"), 14, c.h * 0.55, c.w - 28, c.h * 0.3,
             {.size = c.h * 0.18, .color = {1, 1, 1, 1}});
}

void jugPainter(Canvas& c) {
    cairo_save(c.cr);
    cairo_translate(c.cr, c.w, 0);
    cairo_scale(c.cr, -1, 1);  // spout to the right, towards the dish
    jug(c.cr, whole(c).inset(0.04), rgb(0x3D9BF0), 0.7);
    cairo_restore(c.cr);
}

void zoomBg(Canvas& c) {
    // The close-up: a big white dish to draw on, and a tray for the markers at the bottom.
    cairo_t* cr = c.cr;
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    setColor(cr, {0.12, 0.08, 0.22, 0.6});
    cairo_fill(cr);
    // design point (x, y up) to texel: the 1136 x 640 area sits at (232, 130) from the top-left
    auto tx = [](double x) { return 232 + x; };
    auto ty = [](double y) { return 770 - y; };
    ellipsePath(cr, tx(568), ty(402), 530, 234);
    shade(cr, rgb(0xFFFFFF), 6);
    ellipsePath(cr, tx(568), ty(407), 470, 192);
    shadeFlat(cr, rgb(0xF3F7FB));
    // the tray is centred under the six markers standing at x = 348 .. 733
    roundedRectPath(cr, tx(280), ty(150), 521, 136, 34);
    shade(cr, rgb(0xFFE08A), 4);
}

void markerPainter(Canvas& c) {
    int k = c.params.integer("pen", 1);
    if (!c.params.has("tilt")) {
        // standing in the tray, cap on, as tall as the picture and a finger wide
        markerPen(c.cr, {c.w / 2.0 - 35, c.h * 0.04, 70, c.h * 0.92}, cycleColor(k - 1), false);
        return;
    }
    // In the hand, cap off, writing: the tip down and to the left, where the drop is tested (60 left of
    // and 60 below the picture's centre), the body up to the right.
    cairo_save(c.cr);
    cairo_translate(c.cr, c.w / 2.0 - 60, c.h / 2.0 + 60);
    cairo_rotate(c.cr, M_PI + 0.7);
    markerPen(c.cr, {-20, -6, 40, 136}, cycleColor(k - 1), true);
    cairo_restore(c.cr);
}

// The path of shape k (1 heart, 2 star, 3 sun, 4 fish, 5 flower) in a 300 x 200 box centred on (cx, cy).
void shapePath(cairo_t* cr, int k, double cx, double cy) {
    switch (k) {
        case 1:
            heartPath(cr, cx, cy + 10, 150);
            break;
        case 2:
            starPath(cr, cx, cy + 6, 82, 36, 5);
            break;
        case 3:
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, 42, -M_PI / 2, 3 * M_PI / 2);
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                cairo_move_to(cr, cx + std::cos(a) * 56, cy + std::sin(a) * 56);
                cairo_line_to(cr, cx + std::cos(a) * 82, cy + std::sin(a) * 82);
            }
            break;
        case 4:
            cairo_move_to(cr, cx - 80, cy);
            cairo_curve_to(cr, cx - 40, cy - 70, cx + 50, cy - 60, cx + 70, cy);
            cairo_curve_to(cr, cx + 50, cy + 60, cx - 40, cy + 70, cx - 80, cy);
            cairo_line_to(cr, cx - 120, cy - 40);
            cairo_line_to(cr, cx - 120, cy + 40);
            cairo_close_path(cr);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 35, cy - 12, 8, 0, 2 * M_PI);
            break;
        case 5:
            for (int i = 0; i < 6; ++i) {
                double a = i * M_PI / 3;
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + std::cos(a) * 40, cy - 14 + std::sin(a) * 40, 26, a + M_PI * 0.6,
                          a + M_PI * 2.4);
            }
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy - 14, 20, 0, 2 * M_PI);
            cairo_move_to(cr, cx, cy + 46);
            cairo_line_to(cr, cx, cy + 95);
            break;
    }
}

// A shape's pictures (300 x 380) are centred on its place in the close-up; the shape takes the middle
// 300 x 200, the room above and below is for the pen that draws it. The friend stands on this line below
// the middle.
constexpr double kFriendFeet = 92;

void shape(Canvas& c) {
    cairo_t* cr = c.cr;
    int k = c.params.integer("shape", 1);
    int f = c.params.integer("f", 0);
    int n = kShapeFrames[std::clamp(k, 1, 6) - 1];
    double drawn = std::clamp(f / double(n), 0.0, 1.0);
    Color col = cycleColor(k - 1);
    double cx = c.w / 2.0, cy = c.h / 2.0;
    if (k == 6) {
        // the little friend: traced in all colours, the pen being the purple one
        if (f == 0) {
            cairo_save(cr);
            cairo_push_group(cr);
            drawDoodleFigure(cr, cx, cy + kFriendFeet, 0.6, 1);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.18);
            cairo_restore(cr);
        } else {
            drawDoodleFigure(cr, cx, cy + kFriendFeet, 0.6, drawn);
        }
    } else {
        if (k == 3) {
            // The sun's place in the close-up is near the dish's curved rim: drawn smaller and lower, its
            // top ray stays on the dish and its left rays reach the marker where the pen starts.
            cairo_save(cr);
            cairo_translate(cr, cx, cy + 36);
            cairo_scale(cr, 0.75, 0.75);
            shapePath(cr, k, 0, 0);
            cairo_restore(cr);
        } else {
            shapePath(cr, k, cx, cy);
        }
        if (f == 0) {
            double dash[] = {6, 12};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setColor(cr, rgb(0xB5BDC7));
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        } else {
            PenTip tip = traceStroke(cr, drawn, 10, col);
            if (f < n) {
                // the pen, its tip on the end of the line
                cairo_save(cr);
                cairo_translate(cr, tip.x, tip.y);
                cairo_rotate(cr, M_PI + 0.45);
                markerPen(cr, {-15, -6, 30, 92}, col, true);
                cairo_restore(cr);
            }
        }
    }
}

// The five small drawings round the friend on the dish, as offsets (x right, y up) from the dish's
// centre, how far each drifts once it floats and where it starts on its bobbing round; floating, each
// stays inside the dish's rim.
struct DishDrawing {
    int shape;
    double x, y, drift, phase;
};
const DishDrawing kDishDrawings[] = {
    {1, -96, 12, -16, 0.3}, {2, 120, 12, 12, 2.1},    {3, -80, -46, -10, 4.0},
    {4, 100, -44, 16, 1.2}, {5, -140, -12, -12, 5.1},
};

// The frames of the drawing in the water (View_8_Shape_Ani): 1 lies on the dry dish; 2..11 the water
// slips under the drawings and they lift off one after another; 12..19 they float, bobbing round once
// (a loop); 20..27 the friend stands up in the water, to where the skeleton figure takes over; 28..35
// the small drawings float on round the figure (a loop). The bobbing goes round once in eight frames, so
// each loop joins itself and the next part.
constexpr int kLiftFrames = 2, kFloatFrames = 12, kStandFrames = 20, kAfloatFrames = 28, kLoopLength = 8;

// Where one drawing is: how far it has lifted (0 flat on the dish, 1 afloat), and its bobbing offset.
// `order` staggers the lifting, the first lifting first.
struct Afloat {
    double lift, dx, dy, turn;
};
Afloat afloat(int frame, int order, double phase) {
    const double lifted =
        std::clamp((frame - kLiftFrames + 1) / double(kFloatFrames - kLiftFrames), 0.0, 1.0);
    double lift = std::clamp((lifted - order * 0.08) / 0.55, 0.0, 1.0);
    lift = lift * lift * (3 - 2 * lift);
    const double round = frame < kFloatFrames ? 0 : 2 * M_PI * (frame - kFloatFrames) / kLoopLength;
    // zero before the first loop, so the lift runs into the bobbing without a jump
    const auto bob = [&](double shift) { return std::sin(round + phase + shift) - std::sin(phase + shift); };
    return {lift, 5 * bob(0), 3 * bob(1.3), 0.07 * bob(2.2)};
}

// One small drawing at (x, y): once it has lifted, a shadow on the dish floor below it and a ring of
// ripples on the water round it; while it peels off, an edge curling up and a few bubbles slipping under.
void floatingDrawing(cairo_t* cr, double x, double y, const DishDrawing& d, const Afloat& a) {
    constexpr double kSize = 40;
    const double rise = 20 * a.lift, peel = std::sin(a.lift * M_PI);
    for (int pass = 0; pass < 2; ++pass) {
        const bool shadow = pass == 0;
        if (shadow && a.lift <= 0) continue;
        cairo_save(cr);
        cairo_translate(cr, x + d.drift * a.lift + a.dx * (shadow ? 0.6 : 1),
                        y + a.dy + (shadow ? 4 : -rise));
        cairo_rotate(cr, d.drift * 0.02 * a.lift + a.turn - (shadow ? 0 : 0.25 * peel));
        cairo_scale(cr, 0.24, 0.24 * (shadow ? 0.75 : 1 - 0.3 * peel));
        shapePath(cr, d.shape, 0, 0);
        cairo_restore(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, shadow ? 6 : 4);
        setColor(cr, shadow ? Color{0.1, 0.25, 0.45, 0.3 * a.lift} : cycleColor(d.shape - 1));
        cairo_stroke(cr);
    }
    if (a.lift <= 0) return;
    const double cx = x + d.drift * a.lift + a.dx, cy = y - rise + a.dy + kSize * 0.35;
    ellipsePath(cr, cx, cy, kSize * 0.75, kSize * 0.22);
    setColor(cr, {1, 1, 1, 0.55 * a.lift});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (int i = 0; i < 3 && peel > 0.2; ++i) {
        ellipsePath(cr, cx - kSize * 0.4 + i * kSize * 0.4, cy - 2 - i % 2 * 4, 2.5, 2.5);
        setColor(cr, {1, 1, 1, 0.8 * peel});
        cairo_fill(cr);
    }
}

// The small drawings at (cx, cy) of the canvas (the dish's centre) in the given frame.
void dishDrawings(cairo_t* cr, double cx, double cy, int frame) {
    int order = 1;
    for (const DishDrawing& d : kDishDrawings)
        floatingDrawing(cr, cx + d.x, cy - d.y, d, afloat(frame, order++, d.phase));
}

void jugPour(Canvas& c) {
    // Frames 1..14: the jug (at (429, 414)) tips over the dish (at (563, 258)), pours and goes back.
    cairo_t* cr = c.cr;
    int k = c.frame();
    double tilt = k <= 3 ? (k - 1) / 2.0 : k >= 13 ? (14 - k) / 2.0 : 1;
    double px = 110, py = 150;
    double angle = tilt * 1.1;
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_rotate(cr, angle);
    cairo_scale(cr, -1, 1);
    jug(cr, {-75, -85, 150, 170}, rgb(0x3D9BF0), 0.7 - 0.5 * std::clamp((k - 3) / 9.0, 0.0, 1.0), -angle);
    cairo_restore(cr);
    if (k >= 4 && k <= 12) {
        // from the spout (the jug's top corner, at (69, -71) before the turn) down to the dish
        double sx = px + 69 * std::cos(angle) + 71.4 * std::sin(angle);
        double sy = py + 69 * std::sin(angle) - 71.4 * std::cos(angle);
        stream(cr, sx, sy, c.w * 0.9, c.h, 14, waterColor());
    }
}

void water(Canvas& c) {
    // The water spreads over the dish; the last two frames shimmer in turn.
    cairo_t* cr = c.cr;
    int k = c.frame();
    double t = std::min(1.0, k / 12.0);
    double cx = c.w / 2.0, cy = c.h / 2.0 + 2;
    ellipsePath(cr, cx, cy, (c.w * 0.4) * t + 6, (c.h * 0.3) * t + 4);
    setColor(cr, waterColor().alpha(0.55));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        double r = (0.3 + 0.25 * i + (k % 2) * 0.1) * t;
        ellipsePath(cr, cx + 20, cy, c.w * 0.38 * r, c.h * 0.28 * r);
        setColor(cr, {1, 1, 1, 0.45});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    glint(cr, cx - c.w * 0.2, cy - c.h * 0.12, 26 * t, 7 * t, 0.5);
}

void dishShape(Canvas& c) {
    // The drawings on the dish as the water comes (the frames as laid out above): the ink
    // does not dissolve, so each drawing lifts off whole and floats; then the friend stands up in the
    // water to where the skeleton figure appears (its feet at about (563, 225)), and the small drawings
    // float on round it.
    cairo_t* cr = c.cr;
    const int f = c.frame();
    dishDrawings(cr, c.w / 2.0, c.h / 2.0, f);
    if (f >= kAfloatFrames) return;
    const double stand = std::clamp((f - kStandFrames + 1) / double(kAfloatFrames - kStandFrames), 0.0, 1.0);
    const double feetY = c.h - 177;  // design y 225 in this 420-high picture centred at y 258
    // Lying, the friend is the flattened figure; it lifts and floats like the rest, a shadow left on the
    // dish below it, and stands up out of the water.
    const Afloat a = afloat(f, 0, 0.7);
    const double lying = 1 - stand, rise = 20 * a.lift * lying;
    const auto figure = [&](double x, double y, double yScale) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, a.turn * lying);
        cairo_scale(cr, 1, yScale);
        drawDoodleFigure(cr, 0, 40 * lying, 0.75, 1);
        cairo_restore(cr);
    };
    const double x = c.w / 2.0 + a.dx * lying, y = feetY - rise + a.dy * lying;
    if (a.lift > 0 && lying > 0) {
        cairo_push_group(cr);
        figure(x - a.dx * 0.4 * lying, feetY + 4, 0.27);
        cairo_pattern_t* shadow = cairo_pop_group(cr);
        cairo_set_source_rgba(cr, 0.1, 0.25, 0.45, 0.16 * a.lift * lying);
        cairo_mask(cr, shadow);
        cairo_pattern_destroy(shadow);
        ellipsePath(cr, x, y - 24, 100, 26);
        setColor(cr, {1, 1, 1, 0.5 * a.lift * lying});
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    figure(x, y, 0.35 + 0.65 * stand);
    // ripples round its feet as it stands
    ellipsePath(cr, c.w / 2.0, feetY + 6, 60 + 30 * stand, 12);
    setColor(cr, {1, 1, 1, 0.5 * stand});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

const RegisterPainters registered({
    {"e8.dish", dishPainter},
    {"e8.marker_pack", markerPack},
    {"e8.jug", jugPainter},
    {"e8.zoom_bg", zoomBg},
    {"e8.marker", markerPainter},
    {"e8.shape", shape},
    {"e8.jug_pour", jugPour},
    {"e8.water", water},
    {"e8.dish_shape", dishShape},
});

}  // namespace
}  // namespace assetgen
