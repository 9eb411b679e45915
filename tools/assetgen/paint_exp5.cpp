// Candy rainbow: the dish, the candy bowl and candies, the jug, the clock, the water and the colours
// running from the ring of candies to the middle, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// The dish pictures (water, candies, colours) are 480 x 330 and sit at (575, 187), the dish itself is
// 480 x 350 there so its rim is not cut at the top; the fourteen candy places of the ring are fixed design
// points on the dish.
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
    if (o == "jug_full" || o == "jug_empty") {
        // spout to the right, towards the dish, as the jug pours
        cairo_save(cr);
        cairo_translate(cr, c.w, 0);
        cairo_scale(cr, -1, 1);
        jug(cr, b, rgb(0xFF9F2E), o == "jug_full" ? 0.7 : 0);
        cairo_restore(cr);
    }
}

// A candy as it lies in the bowl or rides on the finger: the same size as in the ring, in the middle of
// a picture big enough for a small finger.
constexpr double kCandyRadius = 17;

void candyPainter(Canvas& c) {
    candy(c.cr, c.w / 2.0, c.h / 2.0, kCandyRadius, cycleColor(c.params.integer("c", 1) - 1));
}

void dummy(Canvas& c) {
    // An invisible hit box for a ring place, small, so a candy counts once its picture's box (the candy
    // with its margin for the finger) reaches the middle of its place.
    (void)c;
}

void ringCandy(Canvas& c) {
    double x, y;
    ringPlace(c.params.integer("c", 1), c.w, c.h, x, y);
    candy(c.cr, x, y, kCandyRadius, cycleColor(c.params.integer("c", 1) - 1));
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
    // Each candy's dye dissolves into the water and spreads as a wedge of its colour towards the middle,
    // until the fourteen wedges meet in a rainbow. The ring is an ellipse of these half axes.
    constexpr double kA = 190, kB = 62;
    cairo_t* cr = c.cr;
    const double reach = 0.08 + 0.92 * c.progress();
    const double mx = px(kRingX, c.w), my = py(kRingY, c.h);
    auto at = [&](double phi, double s, double& x, double& y) {
        x = mx + kA * s * std::cos(phi);
        y = my - kB * s * std::sin(phi);
    };
    double phis[14];
    for (int k = 0; k < 14; ++k)
        phis[k] = std::atan2((kRing[k][1] - kRingY) / kB, (kRing[k][0] - kRingX) / kA);
    for (int k = 0; k < 14; ++k) {
        // the wedge reaches half-way to each neighbour round the ring
        double before = phis[(k + 13) % 14], after = phis[(k + 1) % 14], phi = phis[k];
        auto half = [&](double other) { return std::remainder(other - phi, 2 * M_PI) / 2; };
        double from = phi + half(before), to = phi + half(after);
        if (from > to) std::swap(from, to);
        const double outer = 1.1, inner = outer * (1 - reach);
        cairo_new_path(cr);
        for (int i = 0; i <= 8; ++i) {
            double x, y;
            at(from + (to - from) * i / 8, outer, x, y);
            i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        for (int i = 8; i >= 0; --i) {
            double x, y;
            at(from + (to - from) * i / 8, inner, x, y);
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        // strongest at the candy, paler where it has just arrived
        double x0, y0, x1, y1;
        at(phi, outer, x0, y0);
        at(phi, inner, x1, y1);
        cairo_pattern_t* fade = cairo_pattern_create_linear(x0, y0, x1, y1);
        const Color dye = cycleColor(k);
        cairo_pattern_add_color_stop_rgba(fade, 0, dye.r, dye.g, dye.b, 0.75);
        cairo_pattern_add_color_stop_rgba(fade, 1, dye.r, dye.g, dye.b, 0.35);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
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
