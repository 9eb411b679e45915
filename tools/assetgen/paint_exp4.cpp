// Smoke ring launcher: the bottle and its cut parts, balloon, cutter, scissors, tape, paper, incense
// stick, lighter, dustbin and the launcher's animations. Simple shapes for now, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kBottle = rgb(0x9FE0FF, 0.9), kCap = rgb(0x3D9BF0), kBalloon = rgb(0xFFD43B);

// A bottle lying on its side, mouth to the left, from x `mouth` to x `base` around the axis at y.
void lyingBottle(cairo_t* cr, double mouth, double base, double axisY, double radius) {
    double len = base - mouth;
    cairo_save(cr);
    cairo_translate(cr, (mouth + base) / 2, axisY);
    cairo_rotate(cr, -M_PI / 2);
    bottle(cr, {-radius, -len / 2, 2 * radius, len}, kBottle, false, kCap);
    cairo_restore(cr);
}

// The launcher: the bottle lying with its mouth to the left and the balloon stretched over its cut-off
// bottom on the right; `pull` 0..1 draws the balloon back.
void launcher(cairo_t* cr, Box b, double pull) {
    double r = b.h * 0.4;
    lyingBottle(cr, b.x, b.right() - b.w * 0.1, b.cy(), r);
    double back = b.right() - b.w * 0.1;
    ellipsePath(cr, back + b.w * 0.04 + pull * 30, b.cy(), b.w * 0.07 + pull * 12, r * 0.95);
    shade(cr, kBalloon, 3);
    ellipsePath(cr, back + b.w * 0.06 + pull * 42, b.cy(), 6, 6);
    shade(cr, kBalloon.darker(0.15), 2);
    roundedRectPath(cr, back - b.w * 0.03, b.cy() - r, b.w * 0.05, 2 * r, 5);
    setColor(cr, rgb(0xE8E0C8, 0.95));
    cairo_fill(cr);
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    Box b = whole(c).inset(0.04);
    if (o == "bottle") {
        bottle(cr, b, kBottle, true, kCap);
    } else if (o == "bottle_cut") {
        bottle(cr, {b.x, b.y, b.w, b.h * 0.75}, kBottle, false, kCap);

    } else if (o == "balloon" || o == "balloon_cut") {
        balloon(cr, b, kBalloon, o == "balloon" ? 0.6 : 0.5);
        if (o == "balloon_cut") {
            cairo_rectangle(cr, 0, c.h * 0.86, c.w, c.h);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
    } else if (o == "balloon_on_bottle" || o == "tape_on_bottle") {
        double rimY = b.y + b.h * 0.78;
        if (o == "balloon_on_bottle") {
            roundedRectPath(cr, b.x + b.w * 0.02, rimY, b.w * 0.96, b.h * 0.2, 14);
            shade(cr, kBalloon, 3);
        } else {
            roundedRectPath(cr, b.x, rimY + b.h * 0.02, b.w, b.h * 0.07, 4);
            shade(cr, rgb(0xE8E0C8, 0.95), 2.5);
        }
    } else if (o == "tape") {
        tapeRoll(cr, b);
    } else if (o == "paper") {
        paperSheet(cr, b);
    } else if (o == "incense" || o == "incense_on") {
        incenseStick(cr, b, o == "incense_on");
        if (o == "incense_on") smokePuff(cr, b.right() - 14, b.y + 8 - c.frame() * 3, 9, 0.6);
    } else if (o == "cutter") {
        cutter(cr, b);
    } else if (o == "scissors") {
        scissors(cr, b);
    } else if (o == "cap") {
        roundedRectPath(cr, b.x, b.y, b.w, b.h, 8);
        shade(cr, kCap, 3);
    } else if (o == "cap_side") {
        // the cap on the mouth of the bottle lying in the close-up
        roundedRectPath(cr, b.x, b.y, b.w, b.h, 8);
        shade(cr, kCap, 3);
        for (int i = 1; i < 4; ++i)
            line(cr, b.x + 6, b.y + i * b.h / 4, b.right() - 6, b.y + i * b.h / 4, 2, kCap.darker(0.3));
    } else if (o == "bin_closed") {
        dustbin(cr, b, 0);
    } else if (o == "bin_open") {
        dustbin(cr, {b.x, b.y + b.h * 0.15, b.w, b.h * 0.85}, 1);
    } else if (o == "bin_back") {
        dustbin(cr, b, 2);
    }
}

void lighterFlame(Canvas& c) {
    // frames 1..13: the lighter clicks and its flame grows and flickers
    double t = c.progress();
    lighter(c.cr, whole(c).inset(0.04), c.frame() <= 2 ? 0 : 0.6 + 0.4 * std::sin(t * 9));
}

void launcherPainter(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string stage = c.params.str("stage");
    double t = c.progress();
    if (stage == "puff") {
        // the launcher in firing position (at (851, 291)): pulled, let go, a puff leaves the mouth
        Box body = {20, c.h * 0.28, c.w * 0.7, c.h * 0.44};  // the mouth at design x 691
        double pull = t < 0.5 ? t * 2 : 0;
        launcher(cr, body, pull);
        if (t >= 0.5) {
            double d = (t - 0.5) * 2;
            smokePuff(cr, body.x - 10 - d * 40, body.cy(), 14 + d * 10, 0.6 * (1 - d) + 0.1);
        }
        return;
    }
    // over the launcher (this picture sits at (647, 287), the launcher's mouth at texel x 204): frames
    // 1..14 fill the bottle with smoke, 15..21 send rings out of the mouth to the left
    double mouthX = 204, axisY = c.h / 2.0;
    double fill = std::min(1.0, c.frame() / 14.0);
    for (int i = 0; i < 4; ++i) {
        double x = c.w - 12 - i * 30 * fill;
        if (x > mouthX) smokePuff(cr, x, axisY + (i % 2) * 6 - 3, 18 * fill + 4, 0.45);
    }
    if (c.frame() > 14) {
        double d = (c.frame() - 14) / 7.0;
        for (int i = 0; i < 2; ++i) {
            double dd = std::fmod(d + i * 0.5, 1.0);
            ellipsePath(cr, mouthX - 20 - dd * 170, axisY - dd * 30, 12 + dd * 8, 24 + dd * 16);
            setColor(cr, rgb(0xCFCFDD, 0.95 - 0.5 * dd));
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
        }
    }
}

void smoke(Canvas& c) {
    double t = c.progress();
    for (int i = 0; i < 4; ++i) {
        double d = std::fmod(t + i / 4.0, 1.0);
        smokePuff(c.cr, c.w * 0.5 + std::sin(d * 6 + i) * 30, c.h * (0.9 - d * 0.75), 14 + d * 20,
                  0.5 * (1 - d));
    }
}

// The balloon lying in its close-up (at (518, 379)): neck on the left, the cut goes across near the neck,
// where the scissors' marker is (texel x 197).
constexpr double kBalloonCutX = 197;

void lyingBalloon(cairo_t* cr, double knotX, double endX, double axisY, double radius) {
    cairo_save(cr);
    cairo_translate(cr, (knotX + endX) / 2, axisY);
    cairo_rotate(cr, M_PI / 2);  // the knot, drawn at the bottom, turns to the left
    double len = endX - knotX;
    balloon(cr, {-radius, -len / 2, 2 * radius, len}, kBalloon, 0.7);
    cairo_restore(cr);
}

void zoomBalloon(Canvas& c) {
    // 1: the balloon; 2: ready to cut (dashed line); 3..5: the scissors snip and the neck falls away
    cairo_t* cr = c.cr;
    int k = c.frame();
    double axisY = 124;
    cairo_save(cr);
    if (k >= 4) {
        cairo_rectangle(cr, kBalloonCutX, 0, c.w, c.h);
        cairo_clip(cr);
    }
    lyingBalloon(cr, 90, 560, axisY, 100);
    cairo_restore(cr);
    if (k == 2 || k == 3) {
        double dash[] = {10, 8};
        cairo_set_dash(cr, dash, 2, 0);
        line(cr, kBalloonCutX, axisY - 60, kBalloonCutX, axisY + 60, 4, rgb(0x6A4C93));
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    if (k == 3) scissors(cr, {kBalloonCutX - 60, axisY - 110, 120, 90});
    if (k == 5) {
        // the cut end, open
        ellipsePath(cr, kBalloonCutX + 2, axisY, 10, 42);
        shade(cr, kBalloon.darker(0.2), 2.5);
    }
}

void zoomBalloonPart(Canvas& c) {
    cairo_t* cr = c.cr;
    if (c.params.str("part") == "back") {
        // the cut-off neck with its knot
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, c.w - 10.0, c.h);
        cairo_clip(cr);
        lyingBalloon(cr, 10, c.w * 2.6, c.h / 2.0, c.h * 0.48);
        cairo_restore(cr);
    } else {
        // the balloon without its neck, the open end on the left
        cairo_save(cr);
        cairo_rectangle(cr, 30, 0, c.w, c.h);
        cairo_clip(cr);
        lyingBalloon(cr, -20, c.w - 8.0, c.h / 2.0, c.h * 0.42);
        cairo_restore(cr);
        ellipsePath(cr, 32, c.h / 2.0, 9, c.h * 0.2);
        shade(cr, kBalloon.darker(0.2), 2.5);
    }
}

// The bottle in its close-up (at (538, 319)) lies with its mouth at texel x 85 (the cap sprite covers
// it) and its base at 722, axis at row 99; the cut runs round it at x 362 (design x 520).
constexpr double kZoomMouth = 85, kZoomBase = 722, kZoomAxis = 99, kZoomRadius = 70, kZoomCut = 362;

void zoomBottleCut(Canvas& c) {
    // 1: the whole bottle; 2..17 the cutter goes round the cut line
    cairo_t* cr = c.cr;
    double t = c.progress();
    lyingBottle(cr, kZoomMouth, kZoomBase, kZoomAxis, kZoomRadius);
    if (c.frame() > 1) {
        double y0 = kZoomAxis - kZoomRadius + 4, y1 = kZoomAxis + kZoomRadius - 4;
        double y = y0 + (y1 - y0) * t;
        line(cr, kZoomCut, y0, kZoomCut, y, 5, rgb(0xF0524F));
        if (c.frame() < c.frames()) {
            cairo_save(cr);
            cairo_translate(cr, kZoomCut, y);
            cairo_rotate(cr, -M_PI / 2);
            cutter(cr, {-8, -30, 150, 60});
            cairo_restore(cr);
        }
    }
}

void zoomBottlePart(Canvas& c) {
    // front: the neck part (at (373, 352)); back: the base part (at (697, 348), and smaller as the piece
    // carried to the bin); both cut at the line of the close-up
    cairo_t* cr = c.cr;
    bool front = c.params.str("part") == "front";
    double s = c.w < 300 ? c.w / 380.0 : 1;  // the carried piece is a smaller copy of the back part
    cairo_save(cr);
    cairo_scale(cr, s, s);
    double ox = front ? 373 - 150 : 697 - 190;  // design x of the picture's left edge
    double oy = front ? 352 + 90 : 348 + 90;    // design y of its top
    auto tx = [&](double designX) { return designX - ox; };
    double cut = tx(520), axis = oy - 350;
    cairo_rectangle(cr, front ? 0 : cut, 0, front ? cut : c.w / s, c.h / s);
    cairo_clip(cr);
    lyingBottle(cr, tx(520 - (kZoomCut - kZoomMouth)), tx(520 + (kZoomBase - kZoomCut)), axis, kZoomRadius);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_scale(cr, s, s);
    ellipsePath(cr, cut, axis, 12, kZoomRadius - 4);
    setColor(cr, rgb(0x5A8FB8, 0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

const RegisterPainters registered({
    {"e4.item", item},
    {"e4.lighter_flame", lighterFlame},
    {"e4.launcher", launcherPainter},
    {"e4.smoke", smoke},
    {"e4.zoom_balloon", zoomBalloon},
    {"e4.zoom_bottle_cut", zoomBottleCut},
    {"e4.zoom_bottle_part", zoomBottlePart},
    {"e4.zoom_balloon_part", zoomBalloonPart},
});

}  // namespace
}  // namespace assetgen
