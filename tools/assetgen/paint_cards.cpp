// The level cards' illustrations: each shows its experiment, animated over its frames.

#include <cmath>
#include <string>

#include "objects.h"
#include "painters.h"
#include "skeleton.h"

namespace assetgen {
namespace {

void sparkleAt(cairo_t* cr, double x, double y, double r) {
    starPath(cr, x, y, r, r * 0.3, 4);
    setColor(cr, rgb(0xFFE45C));
    cairo_fill(cr);
}

// The LED is lit on frame 2 only. Nail and strip are painted before the potato, which then covers
// their inner ends (the nail runs to 0.38w, the potato starts at 0.22w), so they look pushed in.
void level1(cairo_t* cr, double w, double h, int f) {
    // potato battery: a zinc nail and a copper strip in the potato, wired to the LED, which goes on and off
    bool on = f == 2;
    nail(cr, {w * 0.02, h * 0.6, w * 0.36, h * 0.12});
    copperStrip(cr, {w * 0.62, h * 0.625, w * 0.34, h * 0.07});
    const Box holder = {w * 0.38, h * 0.0, w * 0.24, h * 0.5};
    for (int s = 0; s < 2; ++s) {
        // 0.12, 0.88 and 0.705 are the holder's terminal positions from objects.h; if
        // ledInHolder() moves them, these must follow or the wires end in the air.
        double x0 = s ? w * 0.9 : w * 0.1, x1 = holder.x + holder.w * (s ? 0.88 : 0.12);
        double y1 = holder.y + holder.h * 0.705;
        cairo_move_to(cr, x0, h * 0.62);
        cairo_curve_to(cr, x0, h * 0.2, x1 + (s ? 60 : -60), y1, x1, y1);
        cairo_set_line_width(cr, 7);
        setColor(cr, rgb(0xD9823B));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        // The clip's jaws point right by default; a quarter turn points them down onto the metal.
        wireClip(cr, x0, h * 0.62, 26, M_PI / 2);
    }
    potato(cr, {w * 0.22, h * 0.42, w * 0.56, h * 0.56}, PotatoView::whole);
    ledInHolder(cr, holder, on);
    if (on) sparkleAt(cr, w * 0.68, h * 0.08, 14);
}

// Frames count from 1, so `air` runs 0.35, 0.67, 0.99 over three frames; a fourth would pass the 1
// that balloon() takes as round.
void level2(cairo_t* cr, double w, double h, int f) {
    // vinegar balloon: the balloon grows on the container
    // The largest balloon still fits under the card's top edge.
    double air = 0.35 + 0.32 * (f - 1);
    container(cr, {w * 0.32, h * 0.54, w * 0.36, h * 0.44}, false, 0.45);
    double size = h * (0.26 + 0.1 * (f - 1));
    // The bottom edge stays at 0.57h, just inside the container's top at 0.54h, so the balloon
    // grows upwards only. On frame 3 the size is 0.46h, the height 0.506h and the top edge 0.064h.
    balloon(cr, {w / 2 - size * 0.5, h * 0.57 - size * 1.1, size, size * 1.1}, rgb(0xF0524F), air);
    vinegarBottle(cr, {w * 0.76, h * 0.38, w * 0.14, h * 0.6}, true);
    sodaBox(cr, {w * 0.08, h * 0.62, w * 0.16, h * 0.36});
}

void level3(cairo_t* cr, double w, double h, int f) {
    // lemon battery: four lemons in a row, each coin wired to the next lemon's nail, the two ends to the
    // lamp, which lights
    Box boxes[4];
    LemonMetals metals[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i] = {w * (0.02 + i * 0.245), h * 0.58, w * 0.22, h * 0.36};
        metals[i] = lemonMetals(boxes[i]);
        lemon(cr, boxes[i], LemonView::nail);
    }
    // Both control points sit `lift` straight above their ends, so between level ends the wire
    // rises to three quarters of `lift`: 0.14h gives an arch of 0.105h.
    auto wire = [&](double x0, double y0, double x1, double y1, double lift, const Color& c) {
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0, y0 - lift, x1, y1 - lift, x1, y1);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, c);
        cairo_stroke(cr);
    };
    // Four lemons need three links. That leaves the first lemon's nail and the last one's coin
    // free for the two lamp wires.
    for (int i = 0; i < 3; ++i)
        wire(metals[i].coinX, metals[i].coinY - metals[i].coinR, metals[i + 1].nailHeadX,
             metals[i + 1].nailHeadY, h * 0.14, rgb(0x5BC85B));
    const Box lamp = {w * 0.42, h * 0.02, w * 0.16, h * 0.4};
    const double baseY = lamp.bottom() - 4;
    wire(metals[0].nailHeadX, metals[0].nailHeadY, lamp.x + lamp.w * 0.35, baseY, h * 0.25, rgb(0x3D9BF0));
    wire(metals[3].coinX, metals[3].coinY - metals[3].coinR, lamp.right() - lamp.w * 0.35, baseY, h * 0.25,
         rgb(0x3D9BF0));
    // Drawn after the wires so that the legs cover their ends, which stop 4 units above the lamp
    // box's bottom.
    led(cr, lamp, f == 2);
}

// `part` 1 draws the rings, any other value the launcher. `t` starts at 0 and stops one step short
// of 1 (0, 0.25, 0.5, 0.75 for four frames), so a looping card does not show its first picture
// twice.
void level4(cairo_t* cr, double w, double h, int part, int f, int n) {
    double t = (f - 1) / double(n);
    if (part == 1) {
        // smoke rings sailing away to the right
        for (int i = 0; i < 3; ++i) {
            // The rings stay a third of the way apart and wrap to the start: at t = 0.5 the third
            // has 0.5 + 0.667 = 1.167, which becomes 0.167. Growing, thinning and fading all
            // follow `d`, with alpha falling from 0.95 towards 0.25.
            double d = std::fmod(t + i / 3.0, 1.0);
            double x = w * (0.08 + 0.8 * d), y = h * (0.65 - 0.35 * d);
            ellipsePath(cr, x, y, 14 + 22 * d, 26 + 36 * d);
            setColor(cr, rgb(0xB8B8CC, 0.95 - 0.7 * d));
            cairo_set_line_width(cr, 10 - 4 * d);
            cairo_stroke(cr);
        }
    } else {
        // the launcher: balloon pulled back and let go
        double pull = std::sin(t * 2 * M_PI) > 0 ? std::sin(t * 2 * M_PI) : 0;
        cairo_save(cr);
        cairo_translate(cr, w * 0.55, h * 0.55);
        // The box is centred on the origin, so the bottle turns about its own middle. The turn of
        // about -104 degrees lays it down with its top to the left, which is why its width is
        // taken from h and its height from w. It is empty, so bottle() needs no `turn`.
        cairo_rotate(cr, -M_PI / 2 - 0.25);
        bottle(cr, {-h * 0.38, -w * 0.3, h * 0.76, w * 0.6}, rgb(0x9FE0FF, 0.9), false, rgb(0x3D9BF0));
        cairo_restore(cr);
        // `pull` is the positive half of a sine: it peaks at t = 0.25, is back to 0 at 0.5 and
        // rests there for the second half. At full pull the balloon sits 24 further left and is 10
        // wider in radius.
        ellipsePath(cr, w * 0.16 - pull * 24, h * 0.45 + pull * 6, 14 + pull * 10, h * 0.24);
        shade(cr, rgb(0xFFD43B), 3);
        incenseStick(cr, {w * 0.62, h * 0.05, w * 0.34, h * 0.4}, true);
        smokePuff(cr, w * 0.93, h * 0.1 - t * 10, 10, 0.6);
    }
}

void level5(cairo_t* cr, double w, double h, double t) {
    // candy rainbow: colours run to the middle of the dish
    Box d = {w * 0.05, h * 0.05, w * 0.9, h * 0.9};
    dish(cr, d, rgb(0xFF7FB6));
    for (int k = 0; k < 14; ++k) {
        double a = k * 2 * M_PI / 14 - M_PI / 2;
        double x = d.cx() + std::cos(a) * d.w * 0.36, y = d.cy() + std::sin(a) * d.h * 0.32;
        // Each streak starts under its candy and covers at most 85% of the way, so it stops short
        // of the dish's centre.
        line(cr, x, y, x + (d.cx() - x) * t * 0.85, y + (d.cy() - y) * t * 0.85, 22,
             cycleColor(k).alpha(0.55));
        candy(cr, x, y, 14, cycleColor(k));
    }
}

void level6(cairo_t* cr, double w, double h, double t) {
    // floating grape: sinks in plain water (right), floats in salty water (left), as the experiment has them
    for (int g = 0; g < 2; ++g) {
        // g = 0 is the plain water at 0.72w, g = 1 the salty water at 0.28w. The glass is drawn
        // once before its contents and once after, so the grape appears inside it.
        double cx = w * (0.72 - g * 0.44), top = h * 0.1, bottom = h * 0.95;
        drawGlass(cr, cx, top, bottom, w * 0.17, w * 0.13, false);
        drawLiquidInGlass(cr, cx, top, bottom, w * 0.17, w * 0.13, h * 0.3, waterColor());
        // The sinking grape lands at t = 0.625 (1 / 1.6) and then rests; 26 is its radius of 20
        // plus a gap of 6. The floating one bobs 6 up and down, twice over the run.
        double y = g == 0 ? h * 0.35 + (bottom - 26 - h * 0.35) * std::min(1.0, t * 1.6)
                          : h * 0.36 + std::sin(t * 4 * M_PI) * 6;
        grape(cr, cx, y, 20);
        drawGlass(cr, cx, top, bottom, w * 0.17, w * 0.13, true);
    }
    // Centred on the left glass (0.16w + 0.12w = 0.28w) and painted last, to lie on top of it.
    drawText(cr, paintedWord("word_salt"), w * 0.16, h * 0.75, w * 0.24, h * 0.14,
             {.size = 24, .color = rgb(0x3D9BF0)});
}

void level7(cairo_t* cr, double w, double h, int f) {
    // dancing raisins: raisins go up and down in the fizz
    double cx = w / 2, top = h * 0.06, bottom = h * 0.96;
    drawGlass(cr, cx, top, bottom, w * 0.22, w * 0.17, false);
    drawLiquidInGlass(cr, cx, top, bottom, w * 0.22, w * 0.17, h * 0.2, rgb(0xC7F0FF, 0.85));
    for (int i = 0; i < 12; ++i) {
        // Nothing is random, so a frame comes out the same on every run. A bubble's column depends
        // on `i` alone; its height shifts with the frame and wraps inside the band from 0.3h to
        // 0.9h.
        ellipsePath(cr, cx + std::sin(i * 2.3) * w * 0.14, h * 0.3 + std::fmod(i * 37 + f * 19, h * 0.6), 3,
                    3);
        setColor(cr, {1, 1, 1, 0.9});
        cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) {
        // A raisin's cycle takes four frames, and the 0.27 offset keeps neighbours out of step.
        // Heights stay between 0.3h and 0.8h, below the water's surface at 0.2h.
        double phase = (f - 1) / 4.0 + i * 0.27;
        raisin(cr, cx + (i - 2) * w * 0.06, h * 0.55 + std::sin(phase * 2 * M_PI) * h * 0.25, 12);
    }
    drawGlass(cr, cx, top, bottom, w * 0.22, w * 0.17, true);
    bottle(cr, {w * 0.8, h * 0.25, w * 0.14, h * 0.72}, rgb(0x7ED957, 0.9), true, rgb(0xF0524F), 0.8,
           rgb(0xC7F0FF, 0.85));
}

void level8(cairo_t* cr, double w, double h, double t) {
    // shapes in water: the friend is drawn on the dish, then stands up and waves
    dish(cr, {w * 0.1, h * 0.5, w * 0.8, h * 0.45}, rgb(0x9FD4F2));
    ellipsePath(cr, w * 0.5, h * 0.72, w * 0.33, h * 0.14);
    // The water is invisible up to t = 0.4 and reaches its full alpha of 0.4 at t = 0.9; at t =
    // 0.6 it is 0.16.
    setColor(cr, waterColor().alpha(0.4 * std::clamp(t * 2 - 0.8, 0.0, 1.0)));
    cairo_fill(cr);
    // The figure is complete at about t = 0.56, shortly after the water begins to show.
    double drawn = std::min(1.0, t * 1.8);
    drawDoodleFigure(cr, w * 0.5, h * 0.8, 0.7, drawn);
    for (int i = 0; i < 3; ++i)
        markerPen(cr, {w * (0.02 + i * 0.06), h * 0.2, 22, 80}, cycleColor(i * 2), false);
}

void level9(cairo_t* cr, double w, double h, int f) {
    // lava glass: coloured foam bubbles up
    plate(cr, {w * 0.25, h * 0.8, w * 0.5, h * 0.18});
    double top = h * 0.06, bottom = h * 0.88;
    double cx = w / 2;
    drawGlass(cr, cx, top, bottom, w * 0.17, w * 0.14, false);
    drawLiquidInGlass(cr, cx, top, bottom, w * 0.17, w * 0.14, bottom - (bottom - top) * 0.2, rgb(0xF2C46D));
    // The foam fills 0.55, 0.65 and 0.75 of the glass on frames 1 to 3. It is slightly see-through
    // and painted over the lower layer, which still shows at the bottom.
    double level = bottom - (bottom - top) * (0.45 + 0.1 * f);
    drawLiquidInGlass(cr, cx, top, bottom, w * 0.17, w * 0.14, level, rgb(0xFF6B3D, 0.85));
    for (int i = 0; i < 8; ++i) {
        // The wrap length is the foam's depth less 20, and the start is 10 below its surface, so
        // bubbles of radius 5 stay clear of both edges. The foam must stay deeper than 20 for
        // this.
        ellipsePath(cr, cx + std::sin(i * 1.7 + f) * w * 0.1,
                    level + 10 + std::fmod(i * 21 + f * 11, bottom - level - 20), 5, 5);
        setColor(cr, rgb(0xFFD43B, 0.9));
        cairo_fill(cr);
    }
    drawGlass(cr, cx, top, bottom, w * 0.17, w * 0.14, true);
    vinegarBottle(cr, {w * 0.76, h * 0.3, w * 0.14, h * 0.6}, true);
}

void level10(cairo_t* cr, double w, double h, double t) {
    // egg in a bottle: the egg slides in through the neck
    Box b = {w * 0.36, h * 0.25, w * 0.28, h * 0.73};
    bottle(cr, b, rgb(0xB8F0D8, 0.9), false, rgb(0x9B6BE0));
    double ew = b.w * 0.5, eh = h * 0.22;
    // The egg's top edge moves from 0.118h at t = 0 to 0.568h at t = 1, and the egg is painted
    // over the bottle.
    double y = b.y - eh * 0.6 + t * h * 0.45;
    egg(cr, {b.cx() - ew / 2, y, ew, eh});
    // The flame burns only in the first half; the egg goes on sinking after it is out.
    if (t < 0.5) flame(cr, {b.cx() - 12, b.bottom() - 60, 24, 40}, t * 3);
}

// Picks the drawing by the row's `level`. Some levels step by frame number, others follow progress
// `t`. A missing level reads as 0 and ends in the PaintError, so a faulty row is reported instead
// of giving an empty card.
void cardArt(Canvas& c) {
    int level = c.params.integer("level", 0);
    int f = c.frame(), n = c.frames();
    double t = c.progress();
    double w = c.w, h = c.h;
    switch (level) {
        case 1:
            level1(c.cr, w, h, f);
            break;
        case 2:
            level2(c.cr, w, h, f);
            break;
        case 3:
            level3(c.cr, w, h, f);
            break;
        case 4:
            level4(c.cr, w, h, c.params.integer("part", 1), f, n);
            break;
        case 5:
            level5(c.cr, w, h, t);
            break;
        case 6:
            level6(c.cr, w, h, t);
            break;
        case 7:
            level7(c.cr, w, h, f);
            break;
        case 8:
            level8(c.cr, w, h, t);
            break;
        case 9:
            level9(c.cr, w, h, f);
            break;
        case 10:
            level10(c.cr, w, h, t);
            break;
        default:
            throw PaintError("no card drawing for level " + std::to_string(level));
    }
}

void cardLock(Canvas& c) {
    // The padlock on a locked level card: a steel shackle over a golden body with a keyhole.
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h, bodyTop = h * 0.45;
    // Starts a fresh path; cairo_arc would otherwise draw a line from any current point to the
    // arc's start.
    cairo_new_sub_path(cr);
    // With y down, going from pi to 2 pi passes over the top, which gives the shackle's arch.
    cairo_arc(cr, w / 2, bodyTop, w * 0.28, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, w * 0.13);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, rgb(0x6B7785));
    // The path is kept for a second, narrower stroke, leaving a dark rim of 0.03w on each side of
    // the light steel.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, w * 0.07);
    setColor(cr, rgb(0xB9C3CE));
    cairo_stroke(cr);
    // Starts 4 above the shackle's flat ends so that the body hides them.
    roundedRectPath(cr, w * 0.08, bodyTop - 4, w * 0.84, h - bodyTop, w * 0.14);
    shade(cr, rgb(0xFFC23D), 5);
    glint(cr, w * 0.3, bodyTop + h * 0.1, w * 0.1, h * 0.05, 0.6);
    const double kx = w / 2, ky = bodyTop + (h - bodyTop) * 0.42;
    ellipsePath(cr, kx, ky, w * 0.09, w * 0.09);
    cairo_move_to(cr, kx - w * 0.045, ky);
    cairo_line_to(cr, kx - w * 0.07, ky + h * 0.2);
    cairo_line_to(cr, kx + w * 0.07, ky + h * 0.2);
    cairo_line_to(cr, kx + w * 0.045, ky);
    cairo_close_path(cr);
    setColor(cr, rgb(0x6A4C1E));
    cairo_fill(cr);
}

// Constructed at program start, handing over the names by which these otherwise file-local
// painters are known.
const RegisterPainters registered({{"card.art", cardArt}, {"card.lock", cardLock}});

}  // namespace
}  // namespace assetgen
