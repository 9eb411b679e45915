// Lava glass: plate, glass, sand tub and cup, water jug, dish soap, spoon box, food colour, vinegar, the
// glass filling in layers and the bubbling lava. Simple shapes for now, in the common style.

#include <cmath>
#include <string>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kSand = rgb(0xF2C46D), kSoap = rgb(0x7ED957, 0.9), kColour = rgb(0xF0524F),
            kVinegar = rgb(0xF3E3A0, 0.9);

void bottleLabel(cairo_t* cr, Box b, const std::string& text, const Color& c) {
    Box label = {b.x + b.w * 0.16, b.y + b.h * 0.52, b.w * 0.68, b.h * 0.22};
    roundedRectPath(cr, label.x, label.y, label.w, label.h, 5);
    shade(cr, rgb(0xFFFFFF), 2);
    drawText(cr, text, label.x + 2, label.y + 2, label.w - 4, label.h - 4,
             {.size = label.h * 0.55, .color = c});
}

void soapBottle(cairo_t* cr, Box b) {
    bottle(cr, b, rgb(0xBFF0C0, 0.9), true, rgb(0x5BC85B), 0.7, kSoap);
    bottleLabel(cr, b, "SOAP", rgb(0x3A8A3A));
}

void colourBottle(cairo_t* cr, Box b) {
    bottle(cr, b, rgb(0xFFFFFF, 0.9), true, kColour, 0.6, kColour);
    // a big drop: the sign of food colouring
    double cx = b.cx(), cy = b.y + b.h * 0.62, r = b.w * 0.16;
    cairo_move_to(cr, cx, cy - r * 1.8);
    cairo_curve_to(cr, cx + r * 0.4, cy - r, cx + r, cy - r * 0.2, cx + r, cy + r * 0.2);
    cairo_arc(cr, cx, cy + r * 0.2, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, cy - r * 0.2, cx - r * 0.4, cy - r, cx, cy - r * 1.8);
    shade(cr, rgb(0xFFFFFF), 2);
}

void drawThing(cairo_t* cr, const std::string& o, Box b, int f) {
    if (o == "plate") plate(cr, b);
    if (o == "glass" || o == "glass_front") {
        drawGlass(cr, b.cx(), b.y + b.h * 0.05, b.bottom(), b.w * 0.45, b.w * 0.36, o == "glass_front");
        if (o == "glass") drawGlass(cr, b.cx(), b.y + b.h * 0.05, b.bottom(), b.w * 0.45, b.w * 0.36, true);
    }
    if (o == "sand_tub" || o == "sand_tub_back") {
        bowl(cr, b, rgb(0x3D9BF0), false);
        ellipsePath(cr, b.cx(), b.y + b.h * 0.3, b.w * 0.42, b.h * 0.14);
        shadeFlat(cr, kSand);
        if (o == "sand_tub") bowl(cr, b, rgb(0x3D9BF0), true);
    }
    if (o == "water_jug") {
        cairo_save(cr);
        cairo_translate(cr, b.cx(), b.cy());
        double turn = f == 2 ? -0.9 : 0;
        cairo_rotate(cr, turn);
        jug(cr, {-b.w / 2, -b.h / 2, b.w, b.h}, rgb(0x3D9BF0), 0.6, turn);
        cairo_restore(cr);
    }
    if (o == "soap") soapBottle(cr, b);
    if (o == "food_color") colourBottle(cr, b);
    if (o == "vinegar") vinegarBottle(cr, b, true);
    if (o == "spoon_box_front" || o == "spoon_box_back") {
        box3d(cr, b, rgb(0xFF9F2E), o == "spoon_box_back");
        if (o == "spoon_box_front") {
            drawText(cr, "SODA", b.x + 8, b.y + b.h * 0.45, b.w - 16, b.h * 0.4,
                     {.size = b.h * 0.28, .color = {1, 1, 1, 1}});
        }
    }
    if (o == "spoon") spoon(cr, b, f == 2 ? rgb(0xFFFFFF) : Color{0, 0, 0, 0});
    if (o == "cup" || o == "cup_sand") {
        cairo_move_to(cr, b.x + 6, b.y + b.h * 0.2);
        cairo_line_to(cr, b.right() - 6, b.y + b.h * 0.2);
        cairo_line_to(cr, b.right() - 14, b.bottom() - 4);
        cairo_line_to(cr, b.x + 14, b.bottom() - 4);
        cairo_close_path(cr);
        shade(cr, rgb(0xFF7FB6), 3);
        if (o == "cup_sand") {
            ellipsePath(cr, b.cx(), b.y + b.h * 0.2, b.w * 0.4, b.h * 0.16);
            shade(cr, kSand, 2);
        }
    }
}

void item(Canvas& c) {
    drawThing(c.cr, c.params.str("obj"), whole(c).inset(0.04),
              c.params.integer("f", c.params.integer("full", 1)));
}

// The sand and lava pictures (210 x 270 at (545, 286)) fill the glass picture (170 x 270 at (565, 325));
// this is that glass's shape in their texels.
struct GlassInFrame {
    double cx = 125, top = -15.8, bottom = 220.2, topHalf = 70.4, bottomHalf = 56.3;
};

void layers(Canvas& c) {
    // the sand in the glass after pour 1..7; the front picture is the glass's front wall
    GlassInFrame g;
    if (c.params.has("obj")) {
        drawGlass(c.cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
        return;
    }
    double t = c.params.integer("sand", 1) / 7.0;
    double level = g.bottom - (g.bottom - g.top) * 0.35 * t;
    drawLiquidInGlass(c.cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, level, kSand);
}

void pourPainter(Canvas& c) {
    // right of the glass's top: the jug or bottle tips to the left and pours into the glass below-left
    std::string o = c.params.str("obj");
    int f = c.frame();
    double angle = f == 2 ? -2.0 : -1.2;
    double ox = c.w * 0.6, oy = c.h * 0.38;
    cairo_save(c.cr);
    cairo_translate(c.cr, ox, oy);
    cairo_rotate(c.cr, angle);
    drawThing(c.cr, o, {-50, -80, 100, 160}, 1);
    cairo_restore(c.cr);
    if (f == 2) {
        Color col = o == "soap" ? kSoap : o == "food_color" ? kColour : waterColor();
        double mx = ox + 80 * std::sin(angle), my = oy - 80 * std::cos(angle);
        stream(c.cr, mx, my, 28, c.h, 10, col);
    }
}

void vinegarPour(Canvas& c) {
    double tilt = std::min(1.0, (c.frame() - 1) / 3.0);
    cairo_save(c.cr);
    cairo_translate(c.cr, 100, 120);
    cairo_rotate(c.cr, tilt * 2.0);
    vinegarBottle(c.cr, {-45, -90, 90, 170}, false);
    cairo_restore(c.cr);
    if (c.frame() > 3 && c.frame() < c.frames()) stream(c.cr, 182, 157, 225, c.h, 10, kVinegar);
}

void lava(Canvas& c) {
    // 1..5: red foam rises in the glass; 6, 7: it bubbles over the top, in turn
    cairo_t* cr = c.cr;
    int k = c.frame();
    GlassInFrame g;
    double top = g.top + 24, bottom = g.bottom;
    double rise = std::min(1.0, k / 5.0);
    double level = bottom - (bottom - top) * (0.4 + 0.6 * rise);
    drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, level, rgb(0xFF6B3D, 0.9));
    for (int i = 0; i < 10; ++i) {
        double x = g.cx + std::sin(i * 1.9 + k) * g.bottomHalf * 0.7;
        double y = level + 6 + std::fmod(i * 31 + k * 13, std::max(1.0, bottom - level - 12));
        ellipsePath(cr, x, y, 5 + i % 3 * 2, 5 + i % 3 * 2);
        setColor(cr, rgb(0xFFD43B, 0.85));
        cairo_fill(cr);
    }
    if (k >= 6) {
        for (int i = 0; i < 5; ++i) {
            ellipsePath(cr, g.cx + (i - 2) * 26, top + (k == 6 ? 0 : 6) + (i % 2) * 6, 14, 12);
            setColor(cr, rgb(0xFF8A5C, 0.95));
            cairo_fill(cr);
        }
    }
}

const RegisterPainters registered({
    {"e9.item", item},
    {"e9.layers", layers},
    {"e9.pour", pourPainter},
    {"e9.vinegar_pour", vinegarPour},
    {"e9.lava", lava},
});

}  // namespace
}  // namespace assetgen
