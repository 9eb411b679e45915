// Candy rainbow: the dish, the candy bowl and candies, the jug, the clock, the water and the colours
// running from the ring of candies to the middle. Simple shapes for now, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// Candy k (1..14) sits on a ring around the dish; this is its place inside a dish-sized picture.
void ringPlace(int k, double w, double h, double& x, double& y) {
    double a = (k - 1) * 2 * M_PI / 14 - M_PI / 2;
    x = w / 2 + std::cos(a) * w * 0.38;
    y = h / 2 + std::sin(a) * h * 0.36;
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    Box b = whole(c).inset(0.04);
    if (o == "dish") dish(cr, b, rgb(0xFF7FB6));
    if (o == "bowl_front") bowl(cr, b, rgb(0x5BC85B), true);
    if (o == "bowl_back") bowl(cr, b, rgb(0x5BC85B), false);
    if (o == "jug_full" || o == "jug_empty") jug(cr, b, rgb(0xFF9F2E), o == "jug_full" ? 0.7 : 0);
}

void candyPainter(Canvas& c) {
    candy(c.cr, c.w / 2.0, c.h / 2.0, c.w * 0.42, cycleColor(c.params.integer("c", 1) - 1));
}

void dummy(Canvas& c) {
    // an invisible hit box for a ring place
    (void)c;
}

void ringCandy(Canvas& c) {
    double x, y;
    ringPlace(c.params.integer("c", 1), c.w, c.h, x, y);
    candy(c.cr, x, y, 17, cycleColor(c.params.integer("c", 1) - 1));
}

void clock(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string part = c.params.str("part");
    double cx = c.w / 2.0, cy = c.h / 2.0, r = c.w / 2.0 - 6;
    if (part == "back") clockFace(cr, whole(c));
    if (part == "hour") line(cr, cx, cy, cx, cy - r * 0.4, 10, rgb(0x3A2A4A));
    if (part == "minute") line(cr, cx, cy, cx, cy - r * 0.62, 6, rgb(0xF0524F));
    if (part == "front") {
        ellipsePath(cr, cx, cy, 10, 10);
        shade(cr, rgb(0xFFD43B), 3);
        glint(cr, cx - r * 0.35, cy - r * 0.45, r * 0.25, r * 0.12, 0.35);
    }
}

void water(Canvas& c) {
    double t = c.progress();
    ellipsePath(c.cr, c.w / 2.0, c.h / 2.0, c.w * 0.38 * (0.2 + 0.8 * t), c.h * 0.34 * (0.2 + 0.8 * t));
    setColor(c.cr, waterColor().alpha(0.45));
    cairo_fill(c.cr);
}

void jugPour(Canvas& c) {
    int k = c.frame();
    double tilt = k == 1 ? 0 : std::min(1.0, (k - 1) / 3.0);
    cairo_save(c.cr);
    cairo_translate(c.cr, 110, 120);
    cairo_rotate(c.cr, -tilt * 1.0);
    jug(c.cr, {-70, -80, 140, 160}, rgb(0xFF9F2E), 0.7 * (1 - c.progress()));
    cairo_restore(c.cr);
    if (k > 3 && k < c.frames()) stream(c.cr, 60, 150, 150, c.h, 12, waterColor());
}

void colorMix(Canvas& c) {
    // the colours run inwards from each candy as the frames go on
    cairo_t* cr = c.cr;
    double t = c.progress();
    for (int k = 1; k <= 14; ++k) {
        double x, y;
        ringPlace(k, c.w, c.h, x, y);
        double ex = x + (c.w / 2 - x) * t * 0.85, ey = y + (c.h / 2 - y) * t * 0.85;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, ex, ey);
        cairo_set_line_width(cr, 28);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, cycleColor(k - 1).alpha(0.5));
        cairo_stroke(cr);
    }
}

const RegisterPainters registered({
    {"e5.item", item},
    {"e5.candy", candyPainter},
    {"e5.dummy", dummy},
    {"e5.ring_candy", ringCandy},
    {"e5.clock", clock},
    {"e5.water", water},
    {"e5.jug_pour", jugPour},
    {"e5.color_mix", colorMix},
});

}  // namespace
}  // namespace assetgen
