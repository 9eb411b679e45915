// Candy rainbow: the dish, the candy bowl and candies, the jug, the clock, the water and the colours
// running from the ring of candies to the middle. Simple shapes for now, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// The dish pictures (dish, water, candies, colours) are 480 x 330 and sit at (575, 187); the fourteen
// candy places of the ring are fixed design points on the dish.
constexpr double kDishX = 575, kDishY = 187;
const double kRing[14][2] = {{513, 305}, {452, 295}, {397, 267}, {407, 226}, {472, 204},
                             {529, 198}, {589, 196}, {652, 200}, {716, 210}, {771, 234},
                             {758, 269}, {704, 294}, {645, 307}, {583, 310}};
const double kRingX = 584, kRingY = 253;  // the ring's middle

// Design point to texel of a dish picture of size w x h.
double px(double x, double w) { return x - (kDishX - w / 2); }
double py(double y, double h) { return (kDishY + h / 2) - y; }

void ringPlace(int k, double w, double h, double& x, double& y) {
    k = std::clamp(k, 1, 14);
    x = px(kRing[k - 1][0], w);
    y = py(kRing[k - 1][1], h);
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    Box b = whole(c).inset(0.04);
    if (o == "dish" && c.w > 300) {
        // the big dish, its bowl round the candy ring
        dish(cr, {px(kRingX, c.w) - 228, py(kRingY, c.h) - 106, 456, 212}, rgb(0xFF7FB6));
    } else if (o == "dish") {
        dish(cr, b, rgb(0xFF7FB6));
    }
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
    // the hands turn about their bottom middle (anchor (0.5, 0)), which sits on the clock's middle
    if (part == "hour") line(cr, c.w / 2.0, c.h - 6.0, c.w / 2.0, 8, 12, rgb(0x3A2A4A));
    if (part == "minute") line(cr, c.w / 2.0, c.h - 6.0, c.w / 2.0, 6, 8, rgb(0xF0524F));
    if (part == "front") {
        ellipsePath(cr, cx, cy, 10, 10);
        shade(cr, rgb(0xFFD43B), 3);
        glint(cr, cx - r * 0.35, cy - r * 0.45, r * 0.25, r * 0.12, 0.35);
    }
}

void water(Canvas& c) {
    double t = c.progress();
    ellipsePath(c.cr, px(kRingX, c.w), py(kRingY, c.h), 205 * (0.2 + 0.8 * t), 88 * (0.2 + 0.8 * t));
    setColor(c.cr, waterColor().alpha(0.45));
    cairo_fill(c.cr);
}

void jugPour(Canvas& c) {
    // the jug (at (447, 408)) tips its spout to the right, over the dish
    int k = c.frame();
    double tilt = k == 1 ? 0 : std::min(1.0, (k - 1) / 3.0);
    double px = 120, py = 130, angle = tilt * 1.0;
    cairo_save(c.cr);
    cairo_translate(c.cr, px, py);
    cairo_rotate(c.cr, angle);
    cairo_scale(c.cr, -1, 1);
    jug(c.cr, {-70, -80, 140, 160}, rgb(0xFF9F2E), 0.7 * (1 - c.progress()), -angle);
    cairo_restore(c.cr);
    if (k > 3 && k < c.frames()) {
        // from the spout (at (64, -67) before the turn) down to the dish
        double sx = px + 64.4 * std::cos(angle) + 67.2 * std::sin(angle);
        double sy = py + 64.4 * std::sin(angle) - 67.2 * std::cos(angle);
        stream(c.cr, sx, sy, c.w * 0.85, c.h, 12, waterColor());
    }
}

void colorMix(Canvas& c) {
    // the colours run inwards from each candy as the frames go on
    cairo_t* cr = c.cr;
    double t = c.progress();
    for (int k = 1; k <= 14; ++k) {
        double x, y;
        ringPlace(k, c.w, c.h, x, y);
        double mx = px(kRingX, c.w), my = py(kRingY, c.h);
        double ex = x + (mx - x) * t * 0.85, ey = y + (my - y) * t * 0.85;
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
