// Smoke ring launcher: the bottle and its cut parts, balloon, cutter, scissors, tape, paper, incense
// stick, lighter, dustbin and the launcher's animations. Simple shapes for now, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kBottle = rgb(0x9FE0FF, 0.9), kCap = rgb(0x3D9BF0), kBalloon = rgb(0xFFD43B);

// The launcher bottle lying on its side, mouth to the right, balloon stretched over its cut end.
void launcher(cairo_t* cr, Box b, double pull) {
    cairo_save(cr);
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, -M_PI / 2);
    bottle(cr, {-b.h * 0.4, -b.w * 0.38, b.h * 0.8, b.w * 0.76}, kBottle, false, kCap);
    cairo_restore(cr);
    double back = b.x + b.w * 0.12;
    ellipsePath(cr, back - pull * 30, b.cy(), b.w * 0.08 + pull * 10, b.h * 0.36);
    shade(cr, kBalloon, 3);
    roundedRectPath(cr, back, b.cy() - b.h * 0.38, b.w * 0.06, b.h * 0.76, 6);
    setColor(cr, rgb(0xE8E0C8, 0.9));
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
    } else if (o == "bottle_lower") {
        cairo_save(cr);
        cairo_rectangle(cr, 0, c.h * 0.35, c.w, c.h);
        cairo_clip(cr);
        bottle(cr, {b.x + b.w * 0.2, b.y - b.h * 0.6, b.w * 0.6, b.h * 1.6}, kBottle, false, kCap);
        cairo_restore(cr);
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
    } else if (o == "bin_closed") {
        dustbin(cr, b, 0);
    } else if (o == "bin_open") {
        dustbin(cr, {b.x, b.y + b.h * 0.15, b.w, b.h * 0.85}, 1);
    } else if (o == "bin_back") {
        dustbin(cr, b, 2);
    } else if (o == "zoom_bottle_front" || o == "zoom_bottle_back") {
        bottle(cr, b, o == "zoom_bottle_front" ? kBottle.alpha(0.35) : kBottle, true, kCap);
    } else if (o == "balloon_part") {
        balloon(cr, {b.x, b.y, b.w, b.h * 1.8}, kBalloon, 0.5);
        cairo_rectangle(cr, 0, c.h * 0.6, c.w, c.h);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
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
    Box body = {c.w * 0.1, c.h * 0.3, c.w * 0.7, c.h * 0.45};
    if (stage == "puff") {
        double pull = t < 0.5 ? t * 2 : 0;
        launcher(cr, body, pull);
        if (t >= 0.5) {
            double d = (t - 0.5) * 2;
            smokePuff(cr, body.right() + 20 + d * 40, body.cy(), 16 + d * 10, 0.6 * (1 - d) + 0.1);
        }
    } else if (stage == "rings") {
        launcher(cr, body, 0);
        // 1..14 fill with smoke, 15..21 rings leave the mouth
        double fill = std::min(1.0, c.frame() / 14.0);
        cairo_rectangle(cr, body.x + 20, body.y + 10, (body.w - 40) * fill, body.h - 20);
        setColor(cr, rgb(0xDCDCE6, 0.5));
        cairo_fill(cr);
        if (c.frame() > 14) {
            double d = (c.frame() - 14) / 7.0;
            ellipsePath(cr, body.right() + d * 60, body.cy() - d * 20, 14 + d * 10, 22 + d * 16);
            setColor(cr, rgb(0xCFCFDD, 0.9));
            cairo_set_line_width(cr, 8);
            cairo_stroke(cr);
        }
    } else {
        launcher(cr, body, 0);
    }
}

void smoke(Canvas& c) {
    double t = c.progress();
    for (int i = 0; i < 4; ++i) {
        double d = std::fmod(t + i / 4.0, 1.0);
        smokePuff(c.cr, c.w * 0.5 + std::sin(d * 6 + i) * 30, c.h * (0.9 - d * 0.75), 14 + d * 20, 0.5 * (1 - d));
    }
}

void zoomBalloon(Canvas& c) {
    // 1: balloon; 2: scissors snip its end; 3..5 the end falls off
    cairo_t* cr = c.cr;
    int k = c.frame();
    balloon(cr, whole(c).inset(0.08), kBalloon, 0.7);
    if (k >= 2) {
        line(cr, c.w * 0.2, c.h * 0.78, c.w * 0.8, c.h * 0.78, 4, rgb(0xB08A00));
    }
    if (k >= 3) {
        cairo_rectangle(cr, 0, c.h * 0.78, c.w, c.h);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
}

void zoomBottleCut(Canvas& c) {
    // 1: whole bottle; 2..17 the cutter runs round it and the bottom part comes away
    cairo_t* cr = c.cr;
    double t = c.progress();
    bottle(cr, whole(c).inset(0.06), kBottle, true, kCap);
    double y = c.h * 0.68;
    line(cr, c.w * 0.12, y, c.w * 0.12 + (c.w * 0.76) * t, y, 5, rgb(0xF0524F));
    if (c.frame() > 1 && c.frame() < c.frames()) cutter(cr, {c.w * 0.12 + c.w * 0.76 * t - 20, y - 40, 120, 60});
}

const RegisterPainters registered({
    {"e4.item", item},
    {"e4.lighter_flame", lighterFlame},
    {"e4.launcher", launcherPainter},
    {"e4.smoke", smoke},
    {"e4.zoom_balloon", zoomBalloon},
    {"e4.zoom_bottle_cut", zoomBottleCut},
});

}  // namespace
}  // namespace assetgen
