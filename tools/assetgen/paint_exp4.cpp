// Smoke ring launcher: a plastic bottle (whole, cut open, with the balloon stretched over its cut end and
// taped), the craft cutter, the balloon and the scissors with the pen that marks the cut, tape, paper, an
// incense stick in its holder, the lighter, the dustbin, and the launcher's puff, smoke and rings.
//
// Most pictures of the scene are drawn in design units: a `Spot` knows where its picture is placed, so
// the bottle's mouth, the stick's tip and the lighter's flame meet where the scene puts them.

#include <algorithm>
#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kBottle = rgb(0x9FE0FF, 0.9), kCap = rgb(0x3D9BF0), kBalloon = rgb(0xFF5C7A),
            kTape = rgb(0xF3E7C4, 0.95), kSmoke = rgb(0xB9B9CC);

// A picture placed with its centre at design point (cx, cy): converts design points (y up) to texels.
struct Spot {
    const Canvas& c;
    double cx, cy;
    double x(double designX) const { return designX - (cx - c.w / 2.0); }
    double y(double designY) const { return (cy + c.h / 2.0) - designY; }
};
Spot spotAt(const Canvas& c, double cx, double cy) { return {c, cx, cy}; }

// --- the bottle ---

// A bottle lying on its side, mouth to the left at `mouth`, a whole bottle `length` long, around the axis
// at `axis` (texels); with `cutAt` > 0 it ends there in an open cut rim.
void lyingBottle(cairo_t* cr, double mouth, double length, double axis, double radius, double cutAt = 0,
                 double keepFrom = -1e9) {
    cairo_save(cr);
    if (cutAt > 0 || keepFrom > -1e9) {
        double right = cutAt > 0 ? cutAt : mouth + length + 10;
        double left = std::max(keepFrom, mouth - 10);
        cairo_rectangle(cr, left, axis - radius - 10, right - left, 2 * radius + 20);
        cairo_clip(cr);
    }
    cairo_translate(cr, mouth + length / 2, axis);
    cairo_rotate(cr, -M_PI / 2);
    bottle(cr, {-radius, -length / 2, 2 * radius, length}, kBottle, false, kCap);
    cairo_restore(cr);
}

// The open ring where a bottle was cut, seen edge on.
void cutRim(cairo_t* cr, double x, double axis, double radius) {
    ellipsePath(cr, x, axis, std::max(5.0, radius * 0.16), radius - 4);
    setColor(cr, rgb(0x5A8FB8, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The standing bottle of the work area (110 x 220): its box, and where the cut runs.
constexpr Box kStanding = {8, 6, 94, 208};
constexpr double kStandingCut = 150;

void standingBottle(cairo_t* cr, bool whole) {
    if (whole) {
        bottle(cr, kStanding, kBottle, true, kCap);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 110, kStandingCut);
    cairo_clip(cr);
    bottle(cr, kStanding, kBottle, false, kCap);
    cairo_restore(cr);
    ellipsePath(cr, 55, kStandingCut, kStanding.w / 2 - 4, 7);
    setColor(cr, rgb(0x5A8FB8, 0.9));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}

// The balloon stretched over the standing bottle's cut end, its neck and knot hanging below to pull.
void balloonOverStanding(cairo_t* cr) {
    double half = kStanding.w / 2 - 2, y = kStandingCut;
    cairo_move_to(cr, 55 - half, y - 16);
    cairo_line_to(cr, 55 + half, y - 16);
    cairo_curve_to(cr, 55 + half + 2, y + 6, 55 + 20, y + 22, 55, y + 24);
    cairo_curve_to(cr, 55 - 20, y + 22, 55 - half - 2, y + 6, 55 - half, y - 16);
    cairo_close_path(cr);
    shade(cr, kBalloon, 3);
    glint(cr, 30, y - 4, 10, 4, 0.5);
    roundedRectPath(cr, 47, y + 20, 16, 26, 6);
    shade(cr, kBalloon.darker(0.1), 2.5);
    ellipsePath(cr, 55, y + 50, 10, 7);
    shade(cr, kBalloon.darker(0.15), 2.5);
}

void tapeBand(cairo_t* cr, double x, double y, double w, double h) {
    roundedRectPath(cr, x, y, w, h, 3);
    shade(cr, kTape, 2.5);
    line(cr, x + 6, y + h * 0.35, x + w - 6, y + h * 0.35, 2, {1, 1, 1, 0.6});
}

// --- the balloon ---

// A limp balloon lying along the axis: round top at `top` (left), neck and knot at `knot` (right).
void lyingBalloon(cairo_t* cr, double top, double knot, double axis, double radius) {
    double len = knot - top, neck = knot - len * 0.16, r = radius;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, neck, axis - r * 0.13);
    cairo_curve_to(cr, neck - len * 0.28, axis - r * 0.22, top + len * 0.5, axis - r, top + len * 0.3,
                   axis - r);
    cairo_curve_to(cr, top + len * 0.08, axis - r, top, axis - r * 0.62, top, axis);
    cairo_curve_to(cr, top, axis + r * 0.62, top + len * 0.08, axis + r, top + len * 0.3, axis + r);
    cairo_curve_to(cr, top + len * 0.5, axis + r, neck - len * 0.28, axis + r * 0.22, neck, axis + r * 0.13);
    cairo_close_path(cr);
    shade(cr, kBalloon, 3.5);
    glint(cr, top + len * 0.22, axis - r * 0.5, len * 0.1, r * 0.16, 0.5);
    roundedRectPath(cr, neck - 4, axis - r * 0.13, knot - neck - 10, r * 0.26, r * 0.1);
    shade(cr, kBalloon.darker(0.08), 2.5);
    ellipsePath(cr, knot - 8, axis, r * 0.1, r * 0.17);
    shade(cr, kBalloon.darker(0.18), 2.5);
}

// The balloon of the close-up (design units): round top at x 335, cut line at 435, knot at 805.
constexpr double kBalloonTop = 335, kBalloonCut = 435, kBalloonKnot = 805, kBalloonAxis = 390,
                 kBalloonRadius = 95;

void closeUpBalloon(cairo_t* cr, const Spot& s, double clipFrom, double clipTo, double shift) {
    cairo_save(cr);
    cairo_rectangle(cr, s.x(clipFrom), 0, s.x(clipTo) - s.x(clipFrom), s.c.h);
    cairo_clip(cr);
    cairo_translate(cr, shift, 0);
    lyingBalloon(cr, s.x(kBalloonTop), s.x(kBalloonKnot), s.y(kBalloonAxis), kBalloonRadius);
    cairo_restore(cr);
}

// The open edge left by the scissors.
void balloonCutEdge(cairo_t* cr, double x, double axis) {
    ellipsePath(cr, x, axis, 9, 40);
    shade(cr, kBalloon.darker(0.25), 2.5);
}

// A felt-tip pen lying at an angle, tip down-left.
void pen(cairo_t* cr, double cx, double cy, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    markerPen(cr, {-22, -80, 44, 160}, rgb(0x6A4C93), true);
    cairo_restore(cr);
}

// Scissors standing over the cut line, blades pointing down, in a grown-up's hand round a finger ring,
// the arm up to the right; `open` 1 wide open, 0 closed. (x, y) is 35 above the blades' tips.
void scissorsDown(cairo_t* cr, double x, double y, double open) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, M_PI / 2);
    cairo_scale(cr, 0.75, 0.75);
    double h = 60 + 50 * open;
    scissors(cr, {-120, -h / 2, 170, h});
    cairo_translate(cr, -86, -h * 0.24);  // one finger ring in the fist, the other one shows
    grownUpHand(cr, 84, -2.62);
    cairo_restore(cr);
}

// The craft cutter as a grown-up holds it to cut: pointing down to the right, the blade's tip at the
// origin, the arm going up.
void cutterInHand(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, -65, -65);
    cairo_rotate(cr, -M_PI * 0.75);
    cutter(cr, {-96, -26, 200, 52});
    cairo_translate(cr, 44, 0);  // the grip
    cairo_rotate(cr, M_PI);
    grownUpHand(cr, 70, -2.88);
    cairo_restore(cr);
}

// --- the incense stick, the lighter, the launcher ---

// An incense stick lying almost level in a little clay holder on its left; the glowing tip at (tipX, tipY)
// in texels, so the stick can be held straight to the bottle's mouth.
void incenseAt(cairo_t* cr, double tipX, double tipY, bool lit, double phase, bool intoBottle = false) {
    double baseX = tipX - 170, baseY = tipY - 12;  // where the stick goes into the holder
    roundedRectPath(cr, baseX - 34, baseY - 14, 62, 36, 14);
    shade(cr, rgb(0xC97E4B), 2.5);
    ellipsePath(cr, baseX - 3, baseY + 20, 34, 5);
    shade(cr, rgb(0xA8643A), 2);
    line(cr, baseX, baseY, tipX, tipY, 4, rgb(0xD8B37A));
    double sx = baseX + (tipX - baseX) * 0.3, sy = baseY + (tipY - baseY) * 0.3;
    line(cr, sx, sy, tipX, tipY, 8, rgb(0x7A4A22));
    ellipsePath(cr, baseX, baseY, 5, 5);
    setColor(cr, rgb(0x7A4A22));
    cairo_fill(cr);
    if (lit) {
        glint(cr, tipX, tipY, 11, 11, 0.4);
        ellipsePath(cr, tipX, tipY, 5.5, 5.5);
        setColor(cr, rgb(0xFF5A1F));
        cairo_fill(cr);
        if (intoBottle) {
            // held at the bottle's mouth: the smoke drifts in
            for (int i = 0; i < 3; ++i)
                smokePuff(cr, tipX + 10 + i * 14, tipY - 2 + std::sin(phase * 2 + i) * 3, 6 + i * 2, 0.6);
            return;
        }
        // a thin ribbon of smoke curling up from the tip
        cairo_move_to(cr, tipX, tipY - 6);
        for (int i = 1; i <= 5; ++i) {
            double yy = tipY - 6 - i * 9, xx = tipX + std::sin(i * 0.9 + phase * 3.1) * (4 + i * 1.5);
            cairo_line_to(cr, xx, yy);
        }
        setColor(cr, rgb(0xA8A8BC, 0.8));
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        smokePuff(cr, tipX - 6 + std::sin(phase * 3.1) * 6, tipY - 50, 9, 0.5);
    }
}

// The incense in the work area sits at (327, 338); its tip lies 110 right and 10 below its centre.
constexpr double kIncenseTipDX = 110, kIncenseTipDY = -10;

// A lighter around (cx, cy), its top turned `tiltDeg` to the left; `flameSize` 0 is off, `phase` flickers;
// `held` puts it in a grown-up's hand.
void lighterAt(cairo_t* cr, double cx, double cy, double tiltDeg, double flameSize, double phase, bool spark,
               bool held) {
    const double tilt = tiltDeg * M_PI / 180;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -tilt);
    // body from 100 below to 45 above the picture's centre, hood and wheel on top
    roundedRectPath(cr, -26, -45, 52, 145, 14);
    shade(cr, rgb(0x3D9BF0), 3.5);
    line(cr, -12, -30, -12, 85, 5, {1, 1, 1, 0.5});
    roundedRectPath(cr, -24, -66, 48, 24, 5);
    shade(cr, rgb(0xC8D0D8), 3);
    for (int i = 0; i < 4; ++i) line(cr, -16 + i * 10, -62, -16 + i * 10, -48, 2, rgb(0x8A96A4));
    ellipsePath(cr, 18, -58, 11, 11);
    shade(cr, rgb(0x6E6E7A), 2.5);
    ellipsePath(cr, 14, -12, 9, 16);
    shade(cr, rgb(0xE2563F), 2.5);
    if (held) {
        // the grown-up's fist round the body, the back of the hand to the right, the arm down to the right
        cairo_translate(cr, 0, 40);
        cairo_rotate(cr, -M_PI / 2);
        cairo_scale(cr, 1, -1);
        grownUpHand(cr, 80, -2.62);
    }
    cairo_restore(cr);
    double fx = cx - 60 * std::sin(tilt) - 8, fy = cy - 60 * std::cos(tilt) - 4;  // the nozzle
    if (spark)
        for (int i = 0; i < 5; ++i) {
            double a = i * 1.25;
            line(cr, fx + std::cos(a) * 6, fy + std::sin(a) * 6, fx + std::cos(a) * 14, fy + std::sin(a) * 14,
                 2.5, rgb(0xFFD43B));
        }
    if (flameSize > 0) {
        double w = 26 * flameSize, h = 44 * flameSize;
        flame(cr, {fx - w / 2, fy - h + 4, w, h}, phase);
    }
}

// The launcher lying in the work area (design units): the bottle's mouth at x 690, its cut end at 870
// under the balloon, the knot at 905; axis at y 270.
constexpr double kMouth = 690, kRim = 870, kAxis = 270, kRadius = 52, kKnot = 905;

void launcher(cairo_t* cr, const Spot& s, double pull) {
    double axis = s.y(kAxis), rim = s.x(kRim);
    lyingBottle(cr, s.x(kMouth), (kRim - kMouth) / 0.78, axis, kRadius, rim);
    // the balloon skin over the cut end, pulled back by `pull` (negative: snapped in)
    double bulge = 14 + pull * 40;
    cairo_move_to(cr, rim - 14, axis - kRadius - 2);
    cairo_curve_to(cr, rim + bulge, axis - kRadius + 4, rim + bulge, axis + kRadius - 4, rim - 14,
                   axis + kRadius + 2);
    cairo_close_path(cr);
    shade(cr, kBalloon, 3);
    double knot = s.x(kKnot) + pull * 42;
    roundedRectPath(cr, rim + bulge - 6, axis - 7, knot - rim - bulge + 8, 14, 6);
    shade(cr, kBalloon.darker(0.1), 2.5);
    ellipsePath(cr, knot + 4, axis, 9, 11);
    shade(cr, kBalloon.darker(0.15), 2.5);
    tapeBand(cr, rim - 26, axis - kRadius - 6, 22, 2 * kRadius + 12);
}

// A smoke ring seen a little from the side; `fade` 0 fresh .. 1 gone.
void smokeRing(cairo_t* cr, double x, double y, double r, double fade) {
    double a = std::max(0.0, 1 - fade);
    ellipsePath(cr, x, y, r * 0.55, r);
    setColor(cr, rgb(0xA6A6BA, 0.85 * a));
    cairo_set_line_width(cr, std::max(4.0, r * 0.42));
    cairo_stroke(cr);
    ellipsePath(cr, x - r * 0.08, y - r * 0.15, r * 0.5, r * 0.9);
    setColor(cr, rgb(0xE4E4EE, 0.7 * a));
    cairo_set_line_width(cr, std::max(2.0, r * 0.12));
    cairo_stroke(cr);
}

// Smoke inside the launcher's bottle, filled to `fill` from the mouth towards the balloon.
void smokeInside(cairo_t* cr, const Spot& s, double fill) {
    cairo_save(cr);
    // clip to the inside of the bottle: a rounded tube from the neck to the cut end
    cairo_new_path(cr);
    roundedRectPath(cr, s.x(kMouth + 62), s.y(kAxis) - kRadius + 6, kRim - kMouth - 66, 2 * kRadius - 12, 18);
    roundedRectPath(cr, s.x(kMouth), s.y(kAxis) - 14, 70, 28, 8);
    cairo_clip(cr);
    // a soft grey haze up to where the smoke has reached, with lighter curls in it
    double reach = s.x(kMouth + fill * (kRim - kMouth));
    cairo_rectangle(cr, s.x(kMouth), 0, reach - s.x(kMouth), s.c.h);
    setColor(cr, kSmoke.alpha(0.62));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        double x0 = kMouth + 20 + i * 42;
        if (x0 + 30 > kMouth + fill * (kRim - kMouth)) break;
        double y0 = kAxis + (i % 2 ? 18 : -16);
        cairo_move_to(cr, s.x(x0), s.y(y0));
        cairo_curve_to(cr, s.x(x0 + 12), s.y(y0 + 14), s.x(x0 + 26), s.y(y0 - 14), s.x(x0 + 38), s.y(y0));
        setColor(cr, rgb(0xFFFFFF, 0.55));
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// --- painters ---

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    Box b = whole(c).inset(0.06);
    if (o == "bottle") {
        bottle(cr, b, kBottle, true, kCap);
    } else if (o == "bottle_full") {
        standingBottle(cr, true);
    } else if (o == "bottle_cut") {
        standingBottle(cr, false);
    } else if (o == "balloon_on_bottle") {
        balloonOverStanding(cr);
    } else if (o == "tape_on_bottle") {
        tapeBand(cr, 6, kStandingCut - 22, 98, 14);
    } else if (o == "balloon") {
        balloon(cr, b, kBalloon, 0.6);
    } else if (o == "balloon_cut") {
        // the balloon with its round top cut off: an open end on top
        cairo_save(cr);
        cairo_rectangle(cr, 0, c.h * 0.3, c.w, c.h);
        cairo_clip(cr);
        balloon(cr, b, kBalloon, 0.6);
        cairo_restore(cr);
        ellipsePath(cr, c.w / 2.0, c.h * 0.3, c.w * 0.3, 7);
        shade(cr, kBalloon.darker(0.25), 2.5);
    } else if (o == "tape") {
        tapeRoll(cr, b);
    } else if (o == "tape_carried") {
        // the roll with a strip pulled out across the middle, the part that goes round the bottle
        tapeRoll(cr, {4, 4, 64, 64});
        cairo_move_to(cr, 44, 62);
        cairo_line_to(cr, c.w - 6.0, c.h * 0.62);
        cairo_line_to(cr, c.w - 10.0, c.h * 0.62 + 18);
        cairo_line_to(cr, 40, 70);
        cairo_close_path(cr);
        shade(cr, kTape, 2.5);
        tapeBand(cr, 20, c.h / 2.0 - 8, c.w - 30.0, 16);
    } else if (o == "paper") {
        paperSheet(cr, b);
    } else if (o == "paper_standing") {
        // a sheet folded so it stands on the table, facing the bottle's mouth
        cairo_move_to(cr, c.w * 0.3, 6);
        cairo_line_to(cr, c.w * 0.7, 12);
        cairo_line_to(cr, c.w * 0.8, c.h - 6.0);
        cairo_line_to(cr, c.w * 0.42, c.h - 10.0);
        cairo_close_path(cr);
        shade(cr, rgb(0xDCE6F0), 3);
        cairo_move_to(cr, c.w * 0.3, 6);
        cairo_line_to(cr, c.w * 0.42, c.h - 10.0);
        cairo_line_to(cr, c.w * 0.12, c.h - 14.0);
        cairo_line_to(cr, c.w * 0.06, 14);
        cairo_close_path(cr);
        shade(cr, rgb(0xFFFFFF), 3);
        for (int i = 0; i < 4; ++i)
            line(cr, c.w * 0.12, 30 + i * 18.0, c.w * 0.32, 26 + i * 18.0, 2, rgb(0x9FD4F2));
    } else if (o == "incense") {
        // the stick of the work area at 0.6 of its size
        cairo_save(cr);
        cairo_scale(cr, 0.6, 0.6);
        incenseAt(cr, c.w / 0.6 - 16, c.h / 0.6 * 0.55, false, 0);
        cairo_restore(cr);
    } else if (o == "lighter") {
        // the lighter of the work area standing upright, at 0.7 of its size
        cairo_save(cr);
        cairo_translate(cr, c.w / 2.0, c.h / 2.0 - 10);
        cairo_scale(cr, 0.7, 0.7);
        lighterAt(cr, 0, 0, 0, 0, 0, false, false);
        cairo_restore(cr);
    } else if (o == "cutter") {
        cutter(cr, {b.x, b.cy() - b.h * 0.35, b.w, b.h * 0.7});
    } else if (o == "cutter_held") {
        // the cutter in the grown-up's hand as it cuts, its blade's tip at (tipX, tipY)
        cairo_translate(cr, c.params.num("tipX"), c.params.num("tipY"));
        cutterInHand(cr);
    } else if (o == "scissors_held") {
        // the scissors in the grown-up's hand as they cut, wide open, the blades' tips at (tipX, tipY)
        scissorsDown(cr, c.params.num("tipX"), c.params.num("tipY") - 35, 1);
    } else if (o == "scissors") {
        scissors(cr, {b.x - b.w * 0.05, b.y, b.w, b.h});
    } else if (o == "cap") {
        // the cap on the mouth of the bottle lying in the close-up, in the middle of a bigger touch box
        Box cap = {c.w / 2.0 - 24, c.h / 2.0 - 40, 48, 80};
        roundedRectPath(cr, cap.x, cap.y, cap.w, cap.h, 8);
        shade(cr, kCap, 3);
        for (int i = 1; i < 6; ++i)
            line(cr, cap.x + 6, cap.y + i * cap.h / 6, cap.right() - 6, cap.y + i * cap.h / 6, 2,
                 kCap.darker(0.3));
    }
}

// The dustbin (170 x 240, placed at (973, 164) when up): the body from the bottom to its mouth at texel row
// 54, the lid shut on it or swung up behind it; the back picture is the inside seen through the mouth.
void dustbinPainter(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string state = c.params.str("state");
    Color green = rgb(0x5BC85B);
    double top = 56, bottom = c.h - 6.0, l = 20, r = c.w - 20.0;
    auto body = [&] {
        cairo_move_to(cr, l, top);
        cairo_line_to(cr, r, top);
        cairo_line_to(cr, r - 14, bottom);
        cairo_line_to(cr, l + 14, bottom);
        cairo_close_path(cr);
    };
    if (state == "back") {
        body();
        shade(cr, green.darker(0.45), 3);
        return;
    }
    if (state == "open") {
        // the lid stands up behind the mouth
        ellipsePath(cr, c.w / 2.0, top - 22, (r - l) / 2 + 2, 22);
        shade(cr, green.darker(0.12), 3);
        ellipsePath(cr, c.w / 2.0, top - 38, 14, 6);
        shade(cr, green.darker(0.2), 2.5);
    }
    body();
    shade(cr, green, 3.5);
    for (int i = 0; i < 3; ++i) {
        double x = c.w / 2.0 + (i - 1) * 30;
        line(cr, x, top + 24, x + (i - 1) * 4, bottom - 16, 5, green.darker(0.3));
    }
    // a recycling mark on the front
    for (int k = 0; k < 3; ++k) {
        double a = k * 2.094 - 1.57;
        line(cr, c.w / 2.0 + std::cos(a) * 16, 118 + std::sin(a) * 16, c.w / 2.0 + std::cos(a + 1.6) * 16,
             118 + std::sin(a + 1.6) * 16, 4, {1, 1, 1, 0.8});
    }
    if (state == "open") {
        ellipsePath(cr, c.w / 2.0, top, (r - l) / 2, 9);
        shade(cr, green.darker(0.55), 3);
    } else {
        roundedRectPath(cr, l - 6, top - 16, r - l + 12, 20, 8);
        shade(cr, green.darker(0.1), 3);
        roundedRectPath(cr, c.w / 2.0 - 18, top - 28, 36, 14, 5);
        shade(cr, green.darker(0.1), 3);
    }
}

void incensePainter(Canvas& c) {
    Spot s = spotAt(c, 327, 338);
    incenseAt(c.cr, s.x(327 + kIncenseTipDX), s.y(338 + kIncenseTipDY), c.params.str("lit") == "yes",
              c.frame() * 0.5);
}

// Frames 1..13: the lighter, a click and a spark, the flame grows and flickers at the stick's tip, goes out.
void lighterPainter(Canvas& c) {
    int k = c.frame();
    double size = k <= 2 ? 0 : k >= 12 ? 0 : std::min(1.0, (k - 2) / 3.0);
    // a grown-up holds it tilted so that its flame reaches the stick's tip
    lighterAt(c.cr, c.w / 2.0, c.h / 2.0, 35, size, k * 0.37, k == 2, true);
}

// The launcher (at (851, 291)) frames 1..12: the knot is pulled back, let go, and a puff of air leaves the
// mouth and rushes left to the paper; the last frame is the launcher at rest again.
void launcherPainter(Canvas& c) {
    cairo_t* cr = c.cr;
    Spot s = spotAt(c, 851, 291);
    int k = c.frame();
    double pull = k <= 5 ? (k - 1) / 4.0 : k == 6 ? -0.4 : 0;
    launcher(cr, s, pull);
    if (k >= 7 && k <= 11) {
        double d = (k - 7) / 4.0;
        double x = kMouth - 20 - d * 80;
        // a swirl of air: light rings with a few speed lines behind them
        smokeRing(cr, s.x(x), s.y(kAxis), 18 + d * 10, 0.55 + d * 0.3);
        for (int i = -1; i <= 1; ++i)
            line(cr, s.x(x + 22), s.y(kAxis + i * 16), s.x(x + 52), s.y(kAxis + i * 16), 3,
                 {1, 1, 1, 0.8 - d * 0.5});
    }
}

// Over the launcher (at (647, 287)). Picture 0 (the still, before any smoke): a shine on the bottle's
// glass. Frames 1..14: the smoking stick held at the mouth fills the bottle with smoke; 15..21 (a loop):
// rings leave the mouth and fly up and away to the left.
void ringsPainter(Canvas& c) {
    cairo_t* cr = c.cr;
    Spot s = spotAt(c, 647, 287);
    int k = c.params.integer("f", 0);
    line(cr, s.x(kMouth + 80), s.y(kAxis + kRadius - 16), s.x(kRim - 20), s.y(kAxis + kRadius - 16), 4,
         {1, 1, 1, 0.7});
    if (k == 0) return;
    if (k <= 14) {
        smokeInside(cr, s, k / 14.0);
        // the stick held with its tip at the mouth, as the child left it
        incenseAt(cr, s.x(680), s.y(272), true, k * 0.5, true);
        return;
    }
    smokeInside(cr, s, 0.85);
    double t = (k - 15) / 7.0;
    for (int i = 0; i < 2; ++i) {
        double d = std::fmod(t + i * 0.5, 1.0);
        smokeRing(cr, s.x(kMouth - 24 - d * 230), s.y(kAxis + d * 100), 20 + d * 16, d * 0.5);
    }
}

// Drifting smoke (300 x 300 at (382, 441), room for the rings as they grow), 23 frames looped: the rings
// fly on up to the left, grow and fade into curls of smoke.
void smokePainter(Canvas& c) {
    cairo_t* cr = c.cr;
    Spot s = spotAt(c, 382, 441);
    double t = c.progress();
    for (int i = 0; i < 3; ++i) {
        double d = std::fmod(t + i / 3.0, 1.0);
        smokeRing(cr, s.x(470 - d * 180), s.y(345 + d * 180), 30 + d * 30, 0.15 + d * 0.85);
    }
    for (int i = 0; i < 4; ++i) {
        double d = std::fmod(t + i / 4.0 + 0.12, 1.0);
        smokePuff(cr, s.x(300 + std::sin(d * 6.283 + i) * 40 + i * 30), s.y(420 + d * 130), 12 + d * 16,
                  0.45 * (1 - d));
    }
}

// The bottle of the close-up (its cutting frames at (538, 319)): lying with its mouth at x 243 (the cap
// sprite covers it), base at 880, axis 350; the cut runs round it at x 520.
constexpr double kZMouth = 243, kZBase = 880, kZAxis = 350, kZRadius = 70, kZCut = 520;

void zoomBottle(cairo_t* cr, const Spot& s, double from, double to) {
    lyingBottle(cr, s.x(kZMouth), kZBase - kZMouth, s.y(kZAxis), kZRadius, to < kZBase ? s.x(to) : 0,
                from > kZMouth ? s.x(from) : -1e9);
}

// Frames 1..17: the whole bottle; the cutter's blade goes down round the bottle along the cut line. The
// pictures are taller than the bottle so the cutter held above it stays in them.
void zoomBottleCut(Canvas& c) {
    cairo_t* cr = c.cr;
    Spot s = spotAt(c, 538, 319);
    int k = c.frame();
    zoomBottle(cr, s, kZMouth, kZBase);
    if (k == 1) return;
    double d = (k - 2) / 14.0;
    double y0 = kZAxis + kZRadius - 4, y = y0 - d * (2 * kZRadius - 8);
    double dash[] = {12, 6};
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, s.x(kZCut), s.y(y0), s.x(kZCut), s.y(y), 5, rgb(0xE2563F));
    cairo_set_dash(cr, nullptr, 0, 0);
    if (k < 17) {
        cairo_save(cr);
        cairo_translate(cr, s.x(kZCut), s.y(y));
        cutterInHand(cr);
        cairo_restore(cr);
    } else {
        cutRim(cr, s.x(kZCut), s.y(kZAxis), kZRadius);
    }
}

// The two parts after the cut: the front with the neck (at (373, 352)), the back (at (697, 348)); the
// back once more, smaller, as the piece carried to the bin.
void zoomBottlePart(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string part = c.params.str("part");
    if (part == "bin") {
        // in the close-up's units around the back part's middle, at half size
        cairo_save(cr);
        cairo_translate(cr, c.w / 2.0, c.h / 2.0);
        cairo_scale(cr, 0.5, 0.5);
        cairo_translate(cr, -(kZBase + kZCut) / 2, 0);
        lyingBottle(cr, kZMouth, kZBase - kZMouth, 0, kZRadius, 0, kZCut);
        cutRim(cr, kZCut, 0, kZRadius);
        cairo_restore(cr);
        return;
    }
    bool front = part == "front";
    Spot s = front ? spotAt(c, 373, 352) : spotAt(c, 697, 348);
    // the back part lies a little apart, so the cut shows
    if (!front) cairo_translate(cr, 16, 0);
    if (front)
        zoomBottle(cr, s, kZMouth, kZCut);
    else
        zoomBottle(cr, s, kZCut, kZBase);
    cutRim(cr, s.x(kZCut), s.y(kZAxis), kZRadius);
}

// The balloon of its close-up (at (518, 379)) with the pen beside it: 1 the balloon; 2 the pen has drawn
// the cut line; 3..5 the scissors snip along it and the top comes off.
void zoomBalloon(Canvas& c) {
    cairo_t* cr = c.cr;
    Spot s = spotAt(c, 518, 379);
    int k = c.frame();
    double axis = s.y(kBalloonAxis), cut = s.x(kBalloonCut);
    if (k < 5) {
        closeUpBalloon(cr, s, 0, 2000, 0);
    } else {
        closeUpBalloon(cr, s, kBalloonCut, 2000, 0);
        closeUpBalloon(cr, s, 0, kBalloonCut, -16);
        balloonCutEdge(cr, cut, axis);
    }
    if (k == 1) {
        pen(cr, s.x(888), s.y(380), 0.35);
        return;
    }
    if (k <= 4) {
        double dash[] = {10, 8};
        cairo_set_dash(cr, dash, 2, 0);
        double reach = k == 4 ? 0.5 : 1;
        line(cr, cut, axis - 82, cut, axis - 82 + 164 * reach, 4, rgb(0x6A4C93));
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    if (k == 2) pen(cr, cut + 90, axis + 125, 1.35);
    if (k == 3) scissorsDown(cr, cut, axis - 30, 1);
    if (k == 4) scissorsDown(cr, cut, axis, 0.5);
    if (k == 5) scissorsDown(cr, cut + 70, axis - 20, 0.2);
}

// After the cut: the balloon without its top (at (718, 383)) and the cut-off top (at (383, 395)).
void zoomBalloonPart(Canvas& c) {
    cairo_t* cr = c.cr;
    bool back = c.params.str("part") == "back";
    Spot s = back ? spotAt(c, 383, 395) : spotAt(c, 718, 383);
    // the cut-off top lies a little apart, so the cut shows
    double shift = back ? -16 : 0;
    closeUpBalloon(cr, s, back ? 0 : kBalloonCut, back ? kBalloonCut : 2000, shift);
    balloonCutEdge(cr, s.x(kBalloonCut) + shift, s.y(kBalloonAxis));
}

const RegisterPainters registered({
    {"e4.item", item},
    {"e4.dustbin", dustbinPainter},
    {"e4.incense", incensePainter},
    {"e4.lighter", lighterPainter},
    {"e4.launcher", launcherPainter},
    {"e4.rings", ringsPainter},
    {"e4.smoke", smokePainter},
    {"e4.zoom_balloon", zoomBalloon},
    {"e4.zoom_bottle_cut", zoomBottleCut},
    {"e4.zoom_bottle_part", zoomBottlePart},
    {"e4.zoom_balloon_part", zoomBalloonPart},
});

}  // namespace
}  // namespace assetgen
