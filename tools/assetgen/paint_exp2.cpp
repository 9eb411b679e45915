// Vinegar balloon: container and lid, the vinegar bottle and its cap, funnel, balloon, baking soda, and
// the three animations (pouring vinegar, filling the balloon with soda, the balloon blowing up).
// The animation frames are drawn in design coordinates around their sprite's place so that the pieces
// line up with the still sprites they replace.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kBalloon = rgb(0xF0524F);
const Color kVinegar = rgb(0xF3E3A0, 0.9);

// Maps design coordinates (y up) into a frame centred on a sprite at (sx, sy).
struct Frame {
    double sx, sy, w, h;
    double x(double dx) const { return dx - (sx - w / 2); }
    double y(double dy) const { return (sy + h / 2) - dy; }
    Box box(double cx, double cy, double bw, double bh) const {
        return {x(cx) - bw / 2, y(cy) - bh / 2, bw, bh};
    }
};

// The balloon lying with its neck up, ready for the funnel.
void balloonNeckUp(cairo_t* cr, Box b, double air) {
    cairo_save(cr);
    cairo_translate(cr, 0, 2 * b.y + b.h);
    cairo_scale(cr, 1, -1);
    balloon(cr, b, kBalloon, air);
    cairo_restore(cr);
}

// The container in the work area stands a little shorter than its box, so its foot stays clear of the
// funnel in the tool row below it.
Box workContainerBox(Box b) { return Box{b.x, b.y, b.w, b.h * 0.94}.inset(0.02); }

void containerPainter(Canvas& c) {
    const bool work = c.params.has("work");
    container(c.cr, work ? workContainerBox(whole(c)) : whole(c).inset(0.02), c.params.integer("lid") == 1);
}
// The lid fills the middle of a box that is tall enough to touch (80 units and more).
void lidPainter(Canvas& c) { lid(c.cr, {c.w * 0.03, (c.h - 56.4) / 2, c.w * 0.94, 56.4}); }
void vinegarPainter(Canvas& c) { vinegarBottle(c.cr, whole(c).inset(0.03), c.params.integer("cap") == 1); }

// The cap (56 x 40) in the middle of a box that a finger can hit; the rest is transparent.
void capPainter(Canvas& c) {
    const double w = 56, h = 40, x = (c.w - w) / 2, y = (c.h - h) / 2;
    roundedRectPath(c.cr, x + 6, y + 6, w - 12, h - 12, 6);
    shade(c.cr, rgb(0xE2563F), 3);
    for (int i = 1; i < 5; ++i)
        line(c.cr, x + 6 + i * (w - 12) / 5.0, y + 10, x + 6 + i * (w - 12) / 5.0, y + h - 10, 2,
             rgb(0xB03A28));
}

void funnelPainter(Canvas& c) { funnel(c.cr, whole(c).inset(0.04)); }

void balloonPainter(Canvas& c) {
    // lying neck up, limp; filled with soda it is rounder and shows the white powder inside. In the tool
    // row (low=1) it lies low in its box, clear of the lid set down above it.
    bool filled = c.params.integer("fill") == 1;
    Box b = whole(c).inset(0.03);
    if (c.params.has("low")) b.y += c.h * 0.17;
    balloonNeckUp(c.cr, b, filled ? 0.7 : 0.35);
    if (filled) {
        ellipsePath(c.cr, c.w / 2.0, c.h * 0.62, c.w * 0.2, c.h * 0.14);
        setColor(c.cr, {1, 1, 1, 0.55});
        cairo_fill(c.cr);
    }
}

void sodaPainter(Canvas& c) { sodaBox(c.cr, whole(c).inset(0.03)); }

// The container at its place (563, 276), lid off, exactly as the still sprite draws it (200 x 220, in the
// work box of containerPainter); `vinegar` 0..1 is its filling.
void containerAtPlace(cairo_t* cr, const Frame& f, double vinegar) {
    container(cr, workContainerBox(f.box(563, 276, 200, 220)), false, vinegar * 0.45);
}

void pour(Canvas& c) {
    // Frames 1..14: the bottle comes over the container, tips, pours and turns back; frame 15, which the
    // sprite keeps showing afterwards, is the container with the vinegar in it, the bottle gone back to
    // the panel.
    cairo_t* cr = c.cr;
    Frame f{512, 381, double(c.w), double(c.h)};
    int k = c.frame();
    double tilt = k <= 4 ? (k - 1) / 3.0 : k >= 13 ? (14 - k) / 2.0 : 1;  // 0 upright .. 1 pouring
    bool flowing = k >= 4 && k <= 12;
    double filled = std::clamp((k - 4) / 9.0, 0.0, 1.0);
    containerAtPlace(cr, f, filled);
    double angle = tilt * 1.95;  // radians, clockwise: the mouth turns down to the right
    double px = f.x(430), py = f.y(470);
    if (flowing) {
        double mouthX = px + std::sin(angle) * 80, mouthY = py - std::cos(angle) * 80;
        stream(cr, mouthX, mouthY, f.x(540), f.y(360), 12, kVinegar);
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, f.x(530 + i * 18), f.y(350 + (k + i) % 3 * 4), 6, 4);
            setColor(cr, {1, 1, 1, 0.6});
            cairo_fill(cr);
        }
    }
    if (k == c.frames()) return;
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_rotate(cr, angle);
    vinegarBottle(cr, {-45, -90, 90, 170}, false);
    cairo_restore(cr);
}

void funnelFill(Canvas& c) {
    // Frames 1..8: the soda box tips over the funnel stuck in the balloon; white powder runs in and the
    // balloon grows a little rounder.
    cairo_t* cr = c.cr;
    Frame f{256, 359, double(c.w), double(c.h)};
    int k = c.frame();
    double t = c.progress();
    // The balloon grows from the empty one at (306, 276) into the filled one at (308, 276) that replaces
    // the last frame; both boxes are inset as the still sprites are.
    double air = 0.35 + 0.35 * t;
    balloonNeckUp(cr, f.box(306 + 2 * t, 276, 110 + 10 * t, 130 + 10 * t).inset(0.03), air);
    ellipsePath(cr, f.x(306 + 2 * t), f.y(259), 20 * t + 4, 16 * t + 3);  // the powder inside
    setColor(cr, {1, 1, 1, 0.6 * t});
    cairo_fill(cr);
    funnel(cr, f.box(305, 376, 120, 110).inset(0.04));
    double tip = k <= 2 ? (k - 1) * 0.5 : k >= 8 ? 0.5 : 1;
    if (k >= 3 && k <= 7) {
        for (int i = 0; i < 14; ++i) {
            double y = f.y(440) + i * 7 + (k % 2) * 3;
            ellipsePath(cr, f.x(300) + std::sin(i * 1.7 + k) * 5, y, 3, 3);
            setColor(cr, {1, 1, 1, 0.95});
            cairo_fill(cr);
        }
        ellipsePath(cr, f.x(305), f.y(420), 30, 8);
        setColor(cr, {1, 1, 1, 0.8});
        cairo_fill(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, f.x(235), f.y(470));
    cairo_rotate(cr, tip * 1.9);
    sodaBox(cr, {-45, -60, 90, 110});
    cairo_restore(cr);
}

void inflate(Canvas& c) {
    // Frames 1..13 blow the balloon up on the container as the soda fizzes in the vinegar; 14..17 let it
    // sway, ready to loop.
    cairo_t* cr = c.cr;
    Frame f{512, 381, double(c.w), double(c.h)};
    int k = c.frame();
    double grow = std::min(1.0, (k - 1) / 12.0);
    double sway = k > 13 ? std::sin((k - 14) / 4.0 * 2 * M_PI) * 0.06 : 0;
    containerAtPlace(cr, f, 1);
    // fizz in the container
    for (int i = 0; i < 12; ++i) {
        double bx = f.x(480 + (i * 37) % 170), by = f.y(190 + ((i * 53 + k * 17) % 90));
        ellipsePath(cr, bx, by, 4 + i % 3, 4 + i % 3);
        setColor(cr, {1, 1, 1, grow > 0.05 ? 0.8 : 0.2});
        cairo_fill(cr);
    }
    double mouthX = f.x(563), mouthY = f.y(380);
    double size = 80 + 84 * grow;  // the full balloon stays clear of the heading and the lights
    cairo_save(cr);
    cairo_translate(cr, mouthX, mouthY);
    cairo_rotate(cr, sway);
    // the neck stretched over the rim
    roundedRectPath(cr, -50, -8, 100, 22, 8);
    shade(cr, kBalloon.darker(0.1), 3);
    if (grow < 0.15) cairo_rotate(cr, 0.9 - grow * 4);  // limp: it hangs over to one side
    balloon(cr, {-size * 0.5, -size * 1.12 + 6, size, size * 1.12}, kBalloon, 0.25 + 0.75 * grow);
    cairo_restore(cr);
}

const RegisterPainters registered({
    {"e2.container", containerPainter},
    {"e2.lid", lidPainter},
    {"e2.vinegar", vinegarPainter},
    {"e2.vinegar_cap", capPainter},
    {"e2.funnel", funnelPainter},
    {"e2.balloon", balloonPainter},
    {"e2.soda", sodaPainter},
    {"e2.pour", pour},
    {"e2.funnel_fill", funnelFill},
    {"e2.inflate", inflate},
});

}  // namespace
}  // namespace assetgen
