// Floating grape: glasses, the jug, grapes, the salt bowl and spoon, water filling the glass and the
// grape lying on the bottom of plain water or floating near the top of salt water, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// The glass in a glass-sized picture (160 x 240 in the work area).
struct GlassShape {
    double cx, top, bottom, topHalf, bottomHalf;
};
GlassShape glassIn(double w, double h) { return {w / 2, h * 0.08, h * 0.95, w * 0.44, w * 0.34}; }
// How full the jug fills a glass, as a share of its height.
constexpr double kWaterShare = 0.75;
// One grape everywhere: in the panel, on the finger and in the glasses.
constexpr double kGrapeRadius = 22;

// A spoon from its handle's end at the picture's top-right corner (where the finger holds it) down to
// its bowl at the bottom-left, so it dips when it turns about that corner.
void slantedSpoon(cairo_t* cr, double w, double h, bool salt) {
    const double endX = w - 6, endY = 6;
    const double bowlRx = std::min(26.0, w * 0.16), bowlRy = std::min(15.0, h * 0.2);
    const double bowlX = bowlRx + 5, bowlY = h - bowlRy - 6;
    const double angle = std::atan2(bowlY - endY, bowlX - endX);
    line(cr, bowlX + bowlRx * 0.7 * std::cos(angle + M_PI), bowlY + bowlRx * 0.7 * std::sin(angle + M_PI),
         endX, endY, 9, rgb(0x8A96A3));
    line(cr, bowlX + bowlRx * 0.7 * std::cos(angle + M_PI), bowlY + bowlRx * 0.7 * std::sin(angle + M_PI),
         endX, endY, 4.5, rgb(0xD6DDE4));
    cairo_save(cr);
    cairo_translate(cr, bowlX, bowlY);
    cairo_rotate(cr, angle + M_PI);
    ellipsePath(cr, 0, 0, bowlRx, bowlRy);
    shade(cr, rgb(0xD6DDE4), 3);
    glint(cr, -bowlRx * 0.2, -bowlRy * 0.35, bowlRx * 0.45, bowlRy * 0.22, 0.6);
    cairo_restore(cr);
    if (salt) {
        // a white heap of salt grains in the bowl
        ellipsePath(cr, bowlX, bowlY - bowlRy * 0.25, bowlRx * 0.8, bowlRy * 0.8);
        shade(cr, rgb(0xFFFFFF), 2);
        for (int i = 0; i < 7; ++i) {
            ellipsePath(cr, bowlX - bowlRx * 0.6 + i * bowlRx * 0.2, bowlY - bowlRy * (0.2 + 0.5 * (i % 2)),
                        1.6, 1.6);
            setColor(cr, rgb(0xC9D3DD));
            cairo_fill(cr);
        }
    }
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    GlassShape g = glassIn(c.w, c.h);
    if (o == "glass") {
        drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, false);
        drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
    }
    if (o == "glass_back") drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, false);
    if (o == "glass_front") drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
    if (o == "glass_salt") {
        // Stirred-in salt clouds the water a little while it dissolves; a few grains are still falling.
        const double level = g.bottom - (g.bottom - g.top) * kWaterShare;
        drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, level, {1, 1, 1, 0.22});
        for (int i = 0; i < 26; ++i) {
            const double x = g.cx - g.bottomHalf * 0.8 + (i * 37 % 100) / 100.0 * g.bottomHalf * 1.6;
            const double y = level + 12 + (i * 53 % 100) / 100.0 * (g.bottom - level - 24);
            ellipsePath(cr, x, y, 1.8, 1.8);
            setColor(cr, {1, 1, 1, 0.9});
            cairo_fill(cr);
        }
    }
    if (o == "jug") jug(cr, whole(c).inset(0.05), rgb(0x5BC85B), 0.7);
    if (o == "grape") grape(cr, c.w / 2.0, c.h / 2.0 + 4, kGrapeRadius);
    if (o == "salt_bowl_front") bowl(cr, whole(c).inset(0.04), rgb(0x3D9BF0), true);
    if (o == "salt_bowl_back") {
        bowl(cr, whole(c).inset(0.04), rgb(0x3D9BF0), false);
        ellipsePath(cr, c.w / 2.0, c.h * 0.3, c.w * 0.4, c.h * 0.12);
        setColor(cr, rgb(0xFFFFFF));
        cairo_fill(cr);
    }
    if (o == "salt_bowl_front") {
        drawText(cr, paintedWord("word_salt"), c.w * 0.25, c.h * 0.5, c.w * 0.5, c.h * 0.32,
                 {.size = c.h * 0.26, .color = {1, 1, 1, 1}});
    }
    if (o == "spoon" || o == "spoon_salt") slantedSpoon(cr, c.w, c.h, o == "spoon_salt");
}

void grapeInGlass(Canvas& c) {
    // placed inside the glass by the scene: 3 falling in, 2 lying on the bottom, 1 floating at the top
    int pose = c.params.integer("pose", 3);
    const double r = kGrapeRadius, cx = c.w / 2.0;
    // resting on the glass's floor, which lies just below the picture's bottom edge
    const double cy = pose == 2 ? c.h - r - 6 : c.h / 2.0;
    grape(c.cr, cx, cy, r);
    if (pose == 3) {
        for (int i = -1; i <= 1; ++i) line(c.cr, cx + i * 9, 2, cx + i * 9, 10, 2.5, {1, 1, 1, 0.9});
    }
    if (pose == 1) {
        // the water's surface rippling where the grape's top breaks it
        for (int side : {-1, 1}) {
            cairo_move_to(c.cr, cx + side * (r + 2), cy - r + 4);
            cairo_curve_to(c.cr, cx + side * (r + 6), cy - r + 1, cx + side * (r + 10), cy - r + 1,
                           cx + side * (r + 15), cy - r + 4);
            setColor(c.cr, {1, 1, 1, 0.85});
            cairo_set_line_width(c.cr, 2.5);
            cairo_set_line_cap(c.cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(c.cr);
        }
    }
}

void water(Canvas& c) {
    GlassShape g = glassIn(c.w, c.h);
    double level = g.bottom - (g.bottom - g.top) * kWaterShare * c.progress();
    drawLiquidInGlass(c.cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, level, waterColor());
}

void jugPour(Canvas& c) {
    // The picture's left edge lies on the glass's right half (it sits at (239, 200) in the glass): the jug
    // is tipped over the glass, its spout above the rim, and pours into it; the two frames sway a little
    // so the stream looks alive. The jug stays small enough to leave the glass beside it in view.
    const bool second = c.frame() == 3;
    const double jx = 100, jy = 95, angle = second ? -1.05 : -0.95;
    const Box body{-60, -70, 120, 140};
    cairo_save(c.cr);
    cairo_translate(c.cr, jx, jy);
    cairo_rotate(c.cr, angle);
    jug(c.cr, body, rgb(0x5BC85B), 0.5, angle);
    cairo_restore(c.cr);
    // the spout, at the top-left of the jug before the turn
    const double spoutX = body.x + body.w * 0.04, spoutY = body.y + body.h * 0.08;
    const double sx = jx + spoutX * std::cos(angle) - spoutY * std::sin(angle);
    const double sy = jy + spoutX * std::sin(angle) + spoutY * std::cos(angle);
    stream(c.cr, sx, sy, second ? 6 : 12, c.h * 0.75, second ? 11 : 13, waterColor());
}

const RegisterPainters registered({
    {"e6.item", item},
    {"e6.grape_in_glass", grapeInGlass},
    {"e6.water", water},
    {"e6.jug_pour", jugPour},
});

}  // namespace
}  // namespace assetgen
