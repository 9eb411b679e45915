// Floating grape: glasses, the jug, grapes, the salt bowl and spoon, water filling the glass and the
// grape sinking or floating. Simple shapes for now, in the common style.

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
        for (int i = 0; i < 30; ++i) {
            ellipsePath(cr, g.cx - g.bottomHalf * 0.8 + (i * 37 % 100) / 100.0 * g.bottomHalf * 1.6,
                        g.bottom - 8 - (i * 13 % 12), 3, 3);
            setColor(cr, {1, 1, 1, 0.95});
            cairo_fill(cr);
        }
    }
    if (o == "jug") jug(cr, whole(c).inset(0.05), rgb(0x5BC85B), 0.7);
    if (o == "grape") grape(cr, c.w / 2.0, c.h / 2.0 + 4, c.w * 0.38);
    if (o == "salt_bowl_front") bowl(cr, whole(c).inset(0.04), rgb(0x3D9BF0), true);
    if (o == "salt_bowl_back" || o == "salt_bowl") {
        bowl(cr, whole(c).inset(0.04), rgb(0x3D9BF0), false);
        ellipsePath(cr, c.w / 2.0, c.h * 0.3, c.w * 0.4, c.h * 0.12);
        setColor(cr, rgb(0xFFFFFF));
        cairo_fill(cr);
        if (o == "salt_bowl") bowl(cr, whole(c).inset(0.04), rgb(0x3D9BF0), true);
    }
    if (o == "salt_bowl" || o == "salt_bowl_front") {
        drawText(cr, "SALT", c.w * 0.25, c.h * 0.5, c.w * 0.5, c.h * 0.32,
                 {.size = c.h * 0.26, .color = {1, 1, 1, 1}});
    }
    if (o == "spoon") spoon(cr, whole(c).inset(0.05));
    if (o == "spoon_salt") spoon(cr, whole(c).inset(0.05), rgb(0xFFFFFF));
}

void grapeInGlass(Canvas& c) {
    // placed inside the glass by the scene: 3 falling in, 2 resting on the bottom, 1 floating
    int pose = c.params.integer("pose", 3);
    double r = c.w * 0.36;
    grape(c.cr, c.w / 2.0, c.h / 2.0 + 3, r);
    if (pose == 3) {
        for (int i = -1; i <= 1; ++i)
            line(c.cr, c.w / 2.0 + i * 8, 2, c.w / 2.0 + i * 8, 8, 2.5, {1, 1, 1, 0.9});
    }
    if (pose == 1) {
        ellipsePath(c.cr, c.w / 2.0, c.h / 2.0 - r * 0.4, r * 1.3, r * 0.25);
        setColor(c.cr, {1, 1, 1, 0.7});
        cairo_set_line_width(c.cr, 2.5);
        cairo_stroke(c.cr);
    }
}

void water(Canvas& c) {
    GlassShape g = glassIn(c.w, c.h);
    double level = g.bottom - (g.bottom - g.top) * 0.75 * c.progress();
    drawLiquidInGlass(c.cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, level, waterColor());
}

void jugPour(Canvas& c) {
    // centred right of the glass's top (at (239, 200) in the glass): the jug tips its spout to the left
    // and the water falls into the glass at the picture's left edge
    bool pouring = c.frame() == 3;
    cairo_save(c.cr);
    cairo_translate(c.cr, 200, 100);
    double angle = pouring ? -1.0 : -0.5;
    cairo_rotate(c.cr, angle);
    jug(c.cr, {-70, -80, 140, 160}, rgb(0x5BC85B), 0.5, angle);
    cairo_restore(c.cr);
    if (pouring) {
        // from the spout (at (-64, -67) before the turn) into the glass
        double sx = 200 - 64.4 * std::cos(angle) + 67.2 * std::sin(angle);
        double sy = 100 - 64.4 * std::sin(angle) - 67.2 * std::cos(angle);
        stream(c.cr, sx, sy, 18, c.h * 0.75, 12, waterColor());
    }
}

const RegisterPainters registered({
    {"e6.item", item},
    {"e6.grape_in_glass", grapeInGlass},
    {"e6.water", water},
    {"e6.jug_pour", jugPour},
});

}  // namespace
}  // namespace assetgen
