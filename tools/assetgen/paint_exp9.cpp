// Lava glass: plate, glass, sand tub and cup, water jug, dish soap, spoon box with baking soda, food
// colour, vinegar; the glass filling in layers (sand, water, soap, soda, colour) and the foam that rises
// when the vinegar meets the soda.

#include <cmath>
#include <string>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kSand = rgb(0xF2C46D), kSoap = rgb(0x7ED957, 0.9), kColour = rgb(0xF0524F),
            kVinegar = rgb(0xF3E3A0, 0.9), kSoda = rgb(0xFFFFFF), kTub = rgb(0x3D9BF0);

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

// A bucket of sand with its rim near the top of the box, so the cup dips below it; the back is the inside
// wall and the sand, the front the bucket's outside.
void sandTub(cairo_t* cr, Box b, bool front) {
    const double rimY = b.y + 14, rx = b.w / 2 - 4, ry = 12;
    if (!front) {
        ellipsePath(cr, b.cx(), rimY, rx, ry);
        shade(cr, kTub.darker(0.3), 3);
        ellipsePath(cr, b.cx(), rimY + 8, rx - 8, ry - 4);
        shadeFlat(cr, kSand);
        return;
    }
    cairo_move_to(cr, b.x + 4, rimY);
    cairo_line_to(cr, b.x + 18, b.bottom() - 4);
    cairo_line_to(cr, b.right() - 18, b.bottom() - 4);
    cairo_line_to(cr, b.right() - 4, rimY);
    cairo_curve_to(cr, b.right() - 20, rimY + ry * 1.4, b.x + 20, rimY + ry * 1.4, b.x + 4, rimY);
    cairo_close_path(cr);
    shade(cr, kTub, 3.5);
    drawText(cr, paintedWord("word_sand"), b.x + 24, b.y + b.h * 0.42, b.w - 48, b.h * 0.3,
             {.size = b.h * 0.2, .color = {1, 1, 1, 1}});
}

// The cup, in the lower part of its picture (so that it dips into the tub); full, it carries a heap of
// sand.
void cup(cairo_t* cr, Box b, bool full) {
    const double top = b.y + b.h * 0.4;
    if (full) {
        ellipsePath(cr, b.cx(), top, b.w * 0.36, b.h * 0.07);
        shade(cr, kSand, 2);
    }
    cairo_move_to(cr, b.x + 6, top);
    cairo_line_to(cr, b.right() - 6, top);
    cairo_line_to(cr, b.right() - 16, b.bottom() - 2);
    cairo_line_to(cr, b.x + 16, b.bottom() - 2);
    cairo_close_path(cr);
    shade(cr, rgb(0xFF7FB6), 3);
    glint(cr, b.x + b.w * 0.3, top + b.h * 0.25, b.w * 0.06, b.h * 0.15, 0.5);
}

// A spoon lying from its handle end at the top right corner of the box down to its bowl at the bottom
// left; a load of baking soda shows in the bowl.
void longSpoon(cairo_t* cr, Box b, bool loaded) {
    const double bx = b.x + 40, by = b.bottom() - 40, ex = b.right() - 4, ey = b.y + 4;
    line(cr, bx, by, ex, ey, 12, rgb(0x8A96A3));
    line(cr, bx, by, ex, ey, 6, rgb(0xD6DDE4));
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, std::atan2(ey - by, ex - bx));
    ellipsePath(cr, -8, 0, 30, 20);
    shade(cr, rgb(0xD6DDE4), 3);
    if (loaded) {
        ellipsePath(cr, -8, -4, 24, 14);
        shade(cr, kSoda, 2);
    }
    cairo_restore(cr);
}

// The spoon standing in the box, handle up.
void standingSpoon(cairo_t* cr, Box b) {
    const double bx = b.cx() + 8, by = b.y + b.h * 0.6, ex = b.cx() - 12, ey = b.y + 6;
    line(cr, bx, by, ex, ey, 12, rgb(0x8A96A3));
    line(cr, bx, by, ex, ey, 6, rgb(0xD6DDE4));
    ellipsePath(cr, bx, by, 20, 24);
    shade(cr, rgb(0xD6DDE4), 3);
}

void drawThing(cairo_t* cr, const std::string& o, Box b, int f) {
    if (o == "plate") plate(cr, b);
    if (o == "glass" || o == "glass_front") {
        drawGlass(cr, b.cx(), b.y + b.h * 0.05, b.bottom(), b.w * 0.45, b.w * 0.36, o == "glass_front");
        if (o == "glass") drawGlass(cr, b.cx(), b.y + b.h * 0.05, b.bottom(), b.w * 0.45, b.w * 0.36, true);
    }
    if (o == "sand_tub" || o == "sand_tub_back") sandTub(cr, b, o == "sand_tub");
    if (o == "water_jug") {
        cairo_save(cr);
        cairo_translate(cr, b.cx(), b.cy());
        double turn = f == 2 ? -0.12 : 0.05;
        cairo_rotate(cr, turn);
        jug(cr, {-b.w / 2 + 6, -b.h / 2 + 6, b.w - 12, b.h - 12}, kTub, 0.6, turn);
        cairo_restore(cr);
    }
    if (o == "soap") soapBottle(cr, b);
    if (o == "food_color") colourBottle(cr, b);
    if (o == "vinegar") vinegarBottle(cr, b, true);
    if (o == "spoon_box_front" || o == "spoon_box_back") {
        box3d(cr, b, rgb(0xFF9F2E), o == "spoon_box_back");
        if (o == "spoon_box_back") {
            // the white baking soda inside, behind the front
            ellipsePath(cr, b.cx(), b.y + b.h * 0.32, b.w * 0.4, b.h * 0.1);
            shadeFlat(cr, kSoda);
        } else {
            drawText(cr, paintedWord("word_soda"), b.x + 8, b.y + b.h * 0.45, b.w - 16, b.h * 0.4,
                     {.size = b.h * 0.28, .color = {1, 1, 1, 1}});
        }
    }
    if (o == "spoon_standing") standingSpoon(cr, b);
    if (o == "spoon") longSpoon(cr, b, f == 2);
    if (o == "cup" || o == "cup_sand") cup(cr, b, o == "cup_sand");
}

void item(Canvas& c) {
    const std::string o = c.params.str("obj");
    const Box b = o == "spoon" ? whole(c) : whole(c).inset(0.04);
    drawThing(c.cr, o, b, c.params.integer("f", c.params.integer("full", 1)));
}

// The sand and lava pictures (210 x 270 at (545, 286)) fill the glass picture (170 x 270 at (565, 325));
// this is that glass's shape in their texels.
struct GlassInFrame {
    double cx = 125, top = -15.8, bottom = 220.2, topHalf = 70.4, bottomHalf = 56.3;
    double levelAt(double part) const { return bottom - (bottom - top) * part; }
    double halfAt(double y) const {
        return bottomHalf + (topHalf - bottomHalf) * (bottom - y) / (bottom - top);
    }
};

const double kSandTop = 0.35, kWaterTop = 0.74, kSoapTop = 0.79;

// What is in the glass at a stage: 1..7 cups of sand, then water, soap, soda and colour on top.
void contents(cairo_t* cr, int sandCups, int stage) {
    GlassInFrame g;
    const double sandLevel = g.levelAt(kSandTop * sandCups / 7.0);
    if (stage >= 1) {
        drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, g.levelAt(kWaterTop),
                          waterColor());
    }
    if (stage >= 4) {
        // the colour spreads down from the top: deep red above, still mixing into the water below
        cairo_save(cr);
        glassPath(cr, g.cx, g.top, g.bottom, g.topHalf - 4, g.bottomHalf - 4);
        cairo_clip(cr);
        const double top = g.levelAt(kWaterTop);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, top, 0, sandLevel);
        cairo_pattern_add_color_stop_rgba(fade, 0, kColour.r, kColour.g, kColour.b, 0.85);
        cairo_pattern_add_color_stop_rgba(fade, 0.6, kColour.r, kColour.g, kColour.b, 0.6);
        cairo_pattern_add_color_stop_rgba(fade, 1, kColour.r, kColour.g, kColour.b, 0.25);
        cairo_rectangle(cr, 0, top, 400, sandLevel - top);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
        cairo_restore(cr);
    }
    if (stage >= 2) {
        // the dish soap: a green band with a few suds on the water
        cairo_save(cr);
        cairo_rectangle(cr, 0, g.levelAt(kSoapTop) - 1, 400, g.levelAt(kWaterTop) - g.levelAt(kSoapTop) + 1);
        cairo_clip(cr);
        drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, g.levelAt(kSoapTop),
                          kSoap.alpha(0.75));
        cairo_restore(cr);
        const double y = g.levelAt(kSoapTop);
        for (int i = 0; i < 6; ++i) {
            ellipsePath(cr, g.cx - g.halfAt(y) * 0.75 + i * g.halfAt(y) * 0.3, y + 2, 5, 4);
            setColor(cr, rgb(0xFFFFFF, 0.8));
            cairo_fill(cr);
        }
    }
    drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, sandLevel, kSand);
    for (int i = 0; i < 12 && sandCups > 0; ++i) {
        ellipsePath(cr, g.cx + (std::fmod(i * 0.618, 1.0) * 2 - 1) * g.bottomHalf * 0.75,
                    g.bottom - 8 - std::fmod(i * 17.0, std::max(1.0, g.bottom - sandLevel - 14)), 2, 2);
        setColor(cr, kSand.darker(0.25));
        cairo_fill(cr);
    }
    if (stage >= 3) {
        // the baking soda has sunk: a white heap on the sand
        ellipsePath(cr, g.cx, sandLevel, g.halfAt(sandLevel) * 0.55, 10);
        shade(cr, kSoda, 2);
    }
    if (stage >= 4) {
        // drops of colour still curling down through the water
        for (int i = 0; i < 3; ++i) {
            const double x = g.cx - 25 + i * 25, y = g.levelAt(kWaterTop) + 18 + i * 10;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 12, y + 14, x - 12, y + 26, x, y + 40);
            cairo_set_line_width(cr, 5);
            setColor(cr, kColour.darker(0.2).alpha(0.8));
            cairo_stroke(cr);
        }
    }
}

void layers(Canvas& c) {
    GlassInFrame g;
    const std::string o = c.params.str("obj");
    if (o == "front") {
        drawGlass(c.cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
        return;
    }
    const int stage = o == "water" ? 1 : o == "soap" ? 2 : o == "soda" ? 3 : o == "colour" ? 4 : 0;
    contents(c.cr, stage ? 7 : c.params.integer("sand", 1), stage);
}

void pourPainter(Canvas& c) {
    // right of the glass's top: the jug or bottle tips to the left and pours into the glass below-left;
    // both pictures pour, the stream sways between them
    const std::string o = c.params.str("obj");
    const int f = c.frame();
    const double ox = c.w * 0.6, oy = c.h * 0.38;
    double angle, lx, ly;  // the turn, and the spout in the poured thing's own space
    cairo_save(c.cr);
    cairo_translate(c.cr, ox, oy);
    if (o == "water_jug") {
        angle = f == 2 ? -0.95 : -0.85;
        lx = -46, ly = -50;
        cairo_rotate(c.cr, angle);
        jug(c.cr, {-50, -60, 100, 120}, kTub, 0.45, angle);
    } else {
        angle = f == 2 ? -2.0 : -1.9;
        lx = 0, ly = -68;
        cairo_rotate(c.cr, angle);
        drawThing(c.cr, o, {-50, -80, 100, 160}, 1);
    }
    cairo_restore(c.cr);
    const Color col = o == "soap" ? kSoap : o == "food_color" ? kColour : waterColor();
    const double sx = ox + lx * std::cos(angle) - ly * std::sin(angle),
                 sy = oy + lx * std::sin(angle) + ly * std::cos(angle);
    stream(c.cr, sx, sy, f == 2 ? 28 : 34, c.h, 10, col);
}

void vinegarPour(Canvas& c) {
    double tilt = std::min(1.0, (c.frame() - 1) / 3.0);
    cairo_save(c.cr);
    cairo_translate(c.cr, 100, 120);
    cairo_rotate(c.cr, tilt * 2.0);
    vinegarBottle(c.cr, {-45, -90, 90, 170}, false);
    cairo_restore(c.cr);
    if (c.frame() > 3 && c.frame() < c.frames()) stream(c.cr, 182, 157, 225, c.h, 10, kVinegar);
    // where the vinegar lands on the soda heap (at the picture's bottom edge) the first gas bubbles rise
    for (int i = 0; i < 3 * std::max(0, c.frame() - 5); ++i) {
        const double r = 3 + i % 3;
        ellipsePath(c.cr, 196 + std::fmod(i * 23.0, 50), c.h - 10 - std::fmod(i * 11.0 + c.frame() * 7, 60),
                    r, r);
        setColor(c.cr, rgb(0xFFFFFF, 0.9));
        cairo_fill_preserve(c.cr);
        setColor(c.cr, rgb(0xC8321E, 0.7));
        cairo_set_line_width(c.cr, 1.2);
        cairo_stroke(c.cr);
    }
}

// The vinegar meets the soda: gas bubbles burst from the white heap, the soap holds them as a red foam,
// and the foam rises (1..5) until it heaps up over the rim and runs down the outside (6, 7, in turn).
// These pictures are 120 taller than the sand pictures, 60 above and 60 below, so the heap is not cut.
constexpr double kLavaMargin = 60;

void lava(Canvas& c) {
    cairo_t* cr = c.cr;
    const int k = c.frame();
    GlassInFrame g;
    cairo_translate(cr, 0, kLavaMargin);
    contents(cr, 7, 4);
    const double rise = std::min(1.0, k / 5.0);
    const double sandLevel = g.levelAt(kSandTop), foamTop = g.levelAt(kSandTop + (0.98 - kSandTop) * rise);
    const Color foam = rgb(0xFF6B3D, 0.95);
    cairo_save(cr);
    glassPath(cr, g.cx, g.top, g.bottom, g.topHalf - 4, g.bottomHalf - 4);
    cairo_clip(cr);
    // the foam: a red mass of round bubbles rising from the soda
    drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, foamTop + 8, foam.alpha(0.8));
    drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, sandLevel, kSand);
    for (int i = 0; i < 90; ++i) {
        const double u = std::fmod(i * 0.7548776662 + k * 0.13, 1.0),
                     v = std::fmod(i * 0.5698402910 + k * 0.07, 1.0);
        const double y = sandLevel - (sandLevel - foamTop) * v;
        const double x = g.cx + (u * 2 - 1) * g.halfAt(y) * 0.9;
        const double r = 6 + (i % 4) * 2;
        ellipsePath(cr, x, y, r, r);
        setColor(cr, i % 3 ? foam : rgb(0xFFB347, 0.95));
        cairo_fill_preserve(cr);
        setColor(cr, rgb(0xC8321E, 0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // small bright gas bubbles still leaving the soda
    for (int i = 0; i < 8; ++i) {
        ellipsePath(cr, g.cx + (i - 4) * 8, sandLevel - 6 - std::fmod(i * 13.0 + k * 9, 40), 3, 3);
        setColor(cr, rgb(0xFFFFFF, 0.9));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
    if (k >= 6) {
        // over the rim: a heap of foam bubbles, and foam running down the glass on both sides
        for (int side = -1; side <= 1; side += 2) {
            const double x = g.cx + side * (g.topHalf - 2);
            const double run = 34 + ((k + (side > 0)) % 2) * 22;
            cairo_move_to(cr, x - 7, g.top);
            cairo_line_to(cr, x - 6, g.top + run);
            cairo_arc_negative(cr, x, g.top + run, 6, M_PI, 0);
            cairo_line_to(cr, x + 7, g.top);
            cairo_close_path(cr);
            setColor(cr, foam);
            cairo_fill(cr);
        }
        for (int i = 0; i < 9; ++i) {
            const double r = 11 + (i + k) % 3 * 3;
            const double x = g.cx + (i - 4) * 16;
            const double lift = (1 - std::abs(i - 4) / 4.5) * 18 + (i + k) % 2 * 4;
            ellipsePath(cr, x, g.top + 4 - lift, r, r * 0.85);
            setColor(cr, i % 2 ? foam : rgb(0xFFB347, 0.95));
            cairo_fill_preserve(cr);
            setColor(cr, rgb(0xC8321E, 0.6));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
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
