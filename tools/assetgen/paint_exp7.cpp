// Dancing raisins: the glass, the fizzy-drink bottle and cap, the raisin box and raisins, the drink
// pouring and fizzing. Simple shapes for now, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kDrink = rgb(0xC7F0FF, 0.85), kBottle = rgb(0x7ED957, 0.9), kCap = rgb(0xF0524F);

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    double top = c.h * 0.08, bottom = c.h * 0.95, th = c.w * 0.44, bh = c.w * 0.34;
    if (o == "glass") {
        drawGlass(cr, c.w / 2.0, top, bottom, th, bh, false);
        drawGlass(cr, c.w / 2.0, top, bottom, th, bh, true);
    }
    if (o == "glass_back") drawGlass(cr, c.w / 2.0, top, bottom, th, bh, false);
    if (o == "glass_front") drawGlass(cr, c.w / 2.0, top, bottom, th, bh, true);
    if (o == "bottle") bottle(cr, whole(c).inset(0.04), kBottle, true, kCap, 0.8, kDrink);
    if (o == "bottle_open") bottle(cr, whole(c).inset(0.04), kBottle, false, kCap, 0.8, kDrink);
    if (o == "cap") {
        roundedRectPath(cr, 4, 4, c.w - 8, c.h - 8, 6);
        shade(cr, kCap, 3);
    }
    if (o == "raisin") raisin(cr, c.w / 2.0, c.h / 2.0, c.w * 0.38);
    if (o == "raisin_box" || o == "raisin_box_open") {
        box3d(cr, whole(c).inset(0.04), rgb(0xF0524F), o == "raisin_box_open");
        raisin(cr, c.w * 0.5, c.h * 0.74, c.w * 0.12);
        drawText(cr, "RAISINS", c.w * 0.1, c.h * 0.42, c.w * 0.8, c.h * 0.2,
                 {.size = c.h * 0.15, .color = {1, 1, 1, 1}});
        if (o == "raisin_box_open") {
            raisin(cr, c.w * 0.35, c.h * 0.3, c.w * 0.1);
            raisin(cr, c.w * 0.6, c.h * 0.26, c.w * 0.1);
        }
    }
}

void streamPainter(Canvas& c) {
    stream(c.cr, c.w / 2.0 + (c.frame() % 2 ? 2 : -2), 0, c.w / 2.0, c.h, 12, kDrink.darker(0.1));
}

void water(Canvas& c) {
    cairo_t* cr = c.cr;
    double top = c.h * 0.08, bottom = c.h * 0.95, th = c.w * 0.44, bh = c.w * 0.34;
    double level = bottom - (bottom - top) * 0.72 * std::min(1.0, c.progress() * 1.3);
    drawLiquidInGlass(cr, c.w / 2.0, top, bottom, th, bh, level, kDrink.darker(0.05));
    for (int i = 0; i < 14; ++i) {
        double y = bottom - 10 - std::fmod(i * 23 + c.frame() * 9, bottom - level - 10);
        ellipsePath(cr, c.w / 2.0 + std::sin(i * 2.1) * bh * 0.7, y, 3, 3);
        setColor(cr, {1, 1, 1, 0.85});
        cairo_fill(cr);
    }
}

void bottlePour(Canvas& c) {
    // centred right of the glass (at (307, 149) in the glass): the bottle tips its mouth to the upper
    // left corner, over the glass, where the stream picture takes over
    double tilt = std::min(1.0, (c.frame() - 1) / 3.0) * (c.frame() == c.frames() ? 0.3 : 1);
    cairo_save(c.cr);
    cairo_translate(c.cr, 170, 150);
    cairo_rotate(c.cr, -tilt * 1.75);
    bottle(c.cr, {-45, -120, 90, 200}, kBottle, false, kCap, 0.8 - 0.5 * c.progress(), kDrink);
    cairo_restore(c.cr);
}

const RegisterPainters registered({
    {"e7.item", item},
    {"e7.stream", streamPainter},
    {"e7.water", water},
    {"e7.bottle_pour", bottlePour},
});

}  // namespace
}  // namespace assetgen
