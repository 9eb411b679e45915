// Egg in a bottle: the glass bottle and cap, paper, lighter, egg, the burning paper, the paper burning
// out in the bottle and the egg drawn in. Simple shapes for now, in the common style.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kGlass = rgb(0xB8F0D8, 0.9), kCap = rgb(0x9B6BE0);

// The bottle pictures (170 x 300 at (545, 360)) share one bottle: its mouth at texel row 52 (design
// y 458, under the cap at (547, 454) and the egg at (547, 482)), its base on the table.
const Box kBottleBox = {14, 48, 142, 216};

void bottleOnly(cairo_t* cr, bool front) {
    bottle(cr, kBottleBox, front ? kGlass.alpha(0.35) : kGlass, false, kCap);
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    Box b = whole(c).inset(0.04);
    if (o == "bottle") bottle(cr, b, kGlass, true, kCap);
    if (o == "bottle_back") bottleOnly(cr, false);
    if (o == "bottle_front") bottleOnly(cr, true);
    if (o == "cap") {
        roundedRectPath(cr, b.x, b.y, b.w, b.h, 8);
        shade(cr, kCap, 3);
    }
    if (o == "paper") paperSheet(cr, b);
    if (o == "lighter") lighter(cr, b, 0);
    if (o == "egg") egg(cr, b);
}

void paperInBottle(Canvas& c) {
    // 1..5 the burning paper flickers inside, 6..21 it burns out to ash
    cairo_t* cr = c.cr;
    int k = c.frame();
    double burn = k <= 5 ? 0.1 : (k - 5) / 16.0;
    Box inside = {kBottleBox.x + 30, kBottleBox.bottom() - 80, kBottleBox.w - 60, 70};
    paperSheet(cr, inside, burn);
    if (burn < 0.9)
        flame(cr, {inside.cx() - 20, inside.y - 50 * (1 - burn), 40, 50 * (1 - burn) + 10}, k * 0.3);
}

void eggIn(Canvas& c) {
    // the egg sits on the mouth and slides down into the bottle
    double t = c.progress();
    double w = 62, h = 78;
    double y = 28 - h / 2 + t * 150;  // from sitting on the mouth to the bottom of the bottle
    double squeeze = t > 0.05 && t < 0.4 ? 0.72 : 1;
    egg(c.cr, {87 - w * squeeze / 2, y, w * squeeze, h / squeeze * 0.95});
}

void burningPaper(Canvas& c) {
    // 1..6 the paper catches fire; 7, 8 it burns on, in turn
    int k = c.frame();
    paperSheet(c.cr, {8, c.h * 0.5, c.w - 16.0, c.h * 0.45}, std::min(0.6, k * 0.08));
    double size = std::min(1.0, k / 6.0);
    flame(c.cr, {c.w * 0.5 - 30 * size, c.h * 0.55 - 90 * size, 60 * size + 4, 90 * size + 4}, k * 0.37);
}

void lighterFlame(Canvas& c) {
    lighter(c.cr, whole(c).inset(0.04), c.frame() <= 2 ? 0 : 0.6 + 0.4 * std::sin(c.frame() * 1.3));
}

const RegisterPainters registered({
    {"e10.item", item},
    {"e10.paper_in_bottle", paperInBottle},
    {"e10.egg_in", eggIn},
    {"e10.burning_paper", burningPaper},
    {"e10.lighter_flame", lighterFlame},
});

}  // namespace
}  // namespace assetgen
