// Dancing raisins: the glass, the bottle of fizzy drink and its cap, the raisin box and raisins, the
// drink poured into the glass and fizzing, and the raisins in the glass lifted by their bubbles and sinking.
// The pour pictures are placed in the glass's space (the glass picture is 180 x 260 at (546, 287)).

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// A pale lemonade, so the drink shows against the clear glass; the bubbles are white.
const Color kDrink = rgb(0xF6E27A, 0.8), kBottleGlass = rgb(0x7ED957, 0.9), kCap = rgb(0xF0524F),
            kBubble = rgb(0xFFFFFF, 0.85), kBubbleRim = rgb(0x6FA8D6, 0.9);

// The glass's shape in the 180 x 260 pictures of the glass.
struct GlassShape {
    double cx = 90, top = 20.8, bottom = 247, topHalf = 79.2, bottomHalf = 61.2;
};

void bubble(cairo_t* cr, double x, double y, double r) {
    ellipsePath(cr, x, y, r, r);
    setColor(cr, kBubble);
    cairo_fill_preserve(cr);
    setColor(cr, kBubbleRim);
    cairo_set_line_width(cr, std::max(1.0, r * 0.3));
    cairo_stroke(cr);
}

// The bottle of drink: the glass in its box, `fill` of it drink with bubbles rising in it, so the drink
// reads as fizzy; `turn` as for bottle().
void fizzyBottle(cairo_t* cr, Box b, bool closed, double fill, double turn = 0) {
    bottle(cr, b, kBottleGlass, closed, kCap, fill, kDrink, turn);
    cairo_save(cr);
    clipToBottleDrink(cr, b, closed, fill, turn);
    const double top = b.y + b.h * 0.15, bottom = b.bottom() - 4;
    for (int i = 0; i < 9; ++i) {
        double y = bottom - 12 - std::fmod(i * 37.0, bottom - top - 24);
        bubble(cr, b.cx() + std::sin(i * 2.3) * b.w * 0.28, y, 2.5 + i % 2);
    }
    cairo_restore(cr);
}

// The cap, screwed on: a red lid with grip lines, sitting on the bottom middle of its picture, so that
// it rests on the bottle's neck.
void cap(cairo_t* cr, double cx, double bottom) {
    const double w = 46, h = 28;
    roundedRectPath(cr, cx - w / 2, bottom - h, w, h, 6);
    shade(cr, kCap, 3);
    for (int i = 1; i < 6; ++i)
        line(cr, cx - w / 2 + i * w / 6, bottom - h + 6, cx - w / 2 + i * w / 6, bottom - 5, 2,
             kCap.darker(0.3));
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    const std::string o = c.params.str("obj");
    GlassShape g;
    if (o == "glass") {
        // the panel's glass: the whole glass, as tall as its smaller picture
        g = {c.w / 2.0, c.h * 0.08, c.h * 0.95, c.w * 0.44, c.w * 0.34};
        drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, false);
        drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
    }
    if (o == "glass_back") drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, false);
    if (o == "glass_front") drawGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, true);
    if (o == "bottle") fizzyBottle(cr, whole(c).inset(0.04), true, 0.8);
    // The open bottle reaches the top of its picture, where the cap's picture sits on it.
    if (o == "bottle_open") fizzyBottle(cr, {4, -4, c.w - 8.0, c.h - 4.0}, false, 0.8);
    // Back in the panel after the pour: the cap is off and only a sip is left.
    if (o == "bottle_empty") fizzyBottle(cr, whole(c).inset(0.04), false, 0.06);
    if (o == "cap") cap(cr, c.w / 2.0, c.h - 1.0);
    if (o == "raisin") raisin(cr, c.w / 2.0, c.h / 2.0, std::min(c.w, c.h) * 0.25);
    if (o == "raisin_box" || o == "raisin_box_open") {
        box3d(cr, whole(c).inset(0.04), rgb(0xF0524F), o == "raisin_box_open");
        raisin(cr, c.w * 0.5, c.h * 0.74, c.w * 0.12);
        drawText(cr, paintedWord("word_raisins"), c.w * 0.1, c.h * 0.42, c.w * 0.8, c.h * 0.2,
                 {.size = c.h * 0.15, .color = {1, 1, 1, 1}});
        if (o == "raisin_box_open") {
            raisin(cr, c.w * 0.35, c.h * 0.3, c.w * 0.1);
            raisin(cr, c.w * 0.6, c.h * 0.26, c.w * 0.1);
        }
    }
}

// One raisin's dance in the drink, a loop of frames in a tall picture (64 x 248) whose bottom stands on
// the glass's floor: it sits on the bottom while bubbles of gas gather on it (frames 1-6), the bubbles
// lift it to the top (7-16), there they pop (17-20), and with none left it sinks back down (21-32). The
// sinking frames go evenly from the top to the bottom, so the scene can start a raisin that has just been
// dropped in at the height it fell to. The still is frame 1.
constexpr int kDanceFrames = 32;

void raisinDance(Canvas& c) {
    const int f = c.frame();
    const double cx = c.w / 2.0, r = c.w * 0.3, bottom = c.h - 32.0, top = 44.0;
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    double cy = bottom;
    int bubbles = 0;
    if (f <= 6) {
        bubbles = f + 1;
    } else if (f <= 16) {
        cy = bottom + (top - bottom) * smooth((f - 6) / 10.0);
        bubbles = 7;
    } else if (f <= 20) {
        cy = top;
        bubbles = 7 - 2 * (f - 16);
    } else {
        cy = top + (bottom - top) * (f - 20) / double(kDanceFrames - 20);
    }
    // a lifted raisin tips a little as it goes, the sinking one the other way
    cairo_save(c.cr);
    cairo_translate(c.cr, cx, cy);
    cairo_rotate(c.cr, f > 6 && f <= 16 ? 0.12 : f > 20 ? -0.1 : 0);
    raisin(c.cr, 0, 0, r);
    // the bubbles cling most to its top, like little floats
    const double at[][3] = {{-1.4, 1.1, 5.5}, {-2.0, 1.1, 6}, {-0.9, 1.1, 4.5}, {-2.6, 1.05, 5},
                            {-0.3, 1.05, 5},  {0.4, 1.0, 4},  {3.0, 0.95, 4}};
    for (int i = 0; i < std::max(0, bubbles); ++i)
        bubble(c.cr, std::cos(at[i][0]) * r * at[i][1], std::sin(at[i][0]) * r * 0.8 * at[i][1], at[i][2]);
    // where the bubbles have just popped, a few tiny ones are left rising off the top
    if (f > 16 && f <= 20)
        for (int i = 0; i < 3; ++i) bubble(c.cr, (i - 1) * 9.0, -r - 4 - (f - 17) * 4 - i * 2, 2);
    cairo_restore(c.cr);
}

// The drink falling from the bottle's mouth above the rim into the glass (60 x 340, its top at the
// mouth); the two frames wobble.
void streamPainter(Canvas& c) {
    const double wobble = c.frame() % 2 ? 2 : -2;
    stream(c.cr, c.w / 2.0, 0, c.w / 2.0 + wobble, c.h * 0.82, 12, kDrink.alpha(0.9));
    for (int i = 0; i < 4; ++i)
        bubble(c.cr, c.w / 2.0 + (i % 2 ? 2 : -2), 40 + i * 60 + (c.frame() % 2) * 25, 2.5);
}

// The glass filling with fizzy drink: the level rises, bubbles of gas stream up from the bottom and a
// foam gathers where they pop at the top.
void water(Canvas& c) {
    cairo_t* cr = c.cr;
    GlassShape g;
    const int f = c.frame();
    const double fill = 0.78 * std::min(1.0, f / 18.0);
    const double level = g.bottom - (g.bottom - g.top) * fill;
    drawLiquidInGlass(cr, g.cx, g.top, g.bottom, g.topHalf, g.bottomHalf, level, kDrink);
    const double depth = g.bottom - level - 14;
    if (depth < 10) return;
    const int count = std::min(24, 4 + f);
    for (int i = 0; i < count; ++i) {
        const double y = g.bottom - 8 - std::fmod(i * 29.0 + f * 11.0, depth);
        const double x = g.cx + (std::fmod(i * 0.618, 1.0) * 2 - 1) * g.bottomHalf * 0.8;
        bubble(cr, x, y, 2 + (i % 3));
    }
    for (int i = 0; i < std::min(9, f / 2); ++i) {
        const double half =
            g.bottomHalf + (g.topHalf - g.bottomHalf) * (g.bottom - level) / (g.bottom - g.top);
        bubble(cr, g.cx - half * 0.8 + i * half * 0.2, level + 2 + (i % 2) * 3, 3.5);
    }
}

// The bottle in the glass's space: frame 1 stands where the bottle stood at (707, 314), then it tips its
// mouth over the glass's rim at the left, where the stream picture takes over, and rights itself at the
// end. The picture (460 x 600) is centred at (763, 306): a world point (x, y) is texel (x - 533, 606 - y).
void bottlePour(Canvas& c) {
    const int f = c.frame();
    const double t = f >= c.frames() ? 0.4 : std::min(1.0, (f - 1) / 3.0);
    const double standX = 174, standY = 292, pourX = 120, pourY = 107, pourTurn = -1.92;
    cairo_save(c.cr);
    cairo_translate(c.cr, standX + (pourX - standX) * t, standY + (pourY - standY) * t);
    cairo_rotate(c.cr, pourTurn * t);
    // The drink runs out from the full bottle as it pours; what is left lies level, at the mouth end while
    // the bottle is tipped.
    const double fill = std::clamp(0.8 - 0.74 * (f - 2) / double(c.frames() - 2), 0.06, 0.8);
    fizzyBottle(c.cr, {-46, -114, 92, 220}, false, fill, pourTurn * t);
    if (t >= 0.99) {
        ellipsePath(c.cr, 0, -96, 10, 12);
        setColor(c.cr, kDrink);
        cairo_fill(c.cr);
    }
    cairo_restore(c.cr);
}

const RegisterPainters registered({
    {"e7.item", item},
    {"e7.stream", streamPainter},
    {"e7.water", water},
    {"e7.bottle_pour", bottlePour},
    {"e7.raisin_dance", raisinDance},
});

}  // namespace
}  // namespace assetgen
