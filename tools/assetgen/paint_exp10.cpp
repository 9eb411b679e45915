// Egg in a bottle: the glass bottle and its screw cap, the paper, the lighter and the egg; the paper
// held up by a grown-up and lit with the lighter in the other hand, falling burning into the bottle and
// going out; the egg resting on the
// bottle's mouth, squeezed through the neck by the air outside once the air inside has cooled, and lying
// whole at the bottom.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

const Color kGlass = rgb(0xB8F0D8, 0.9), kCap = rgb(0x9B6BE0);

// The bottle pictures (170 x 380 at (545, 360)) share one bottle: its mouth at texel row 92 (design
// y 458, under the cap at (547, 454) and the egg at (547, 482)), its base on the table. The room above
// the mouth holds the egg resting on it.
const Box kBottleBox = {14, 88, 142, 216};
const double kMouthRow = kBottleBox.y + 4;
const double kNeckHalf = kBottleBox.w * 0.17 - 3;  // inside half-width of the neck
const double kInsideBottom = kBottleBox.bottom() - 8;
const double kEggW = 86, kEggH = 94;  // wider than the mouth: it cannot just fall in

void bottleOnly(cairo_t* cr, bool front) {
    bottle(cr, kBottleBox, front ? kGlass.alpha(0.35) : kGlass, false, kCap);
}

// A screw cap: a shaded band with ridges, its open side down.
void screwCap(cairo_t* cr, Box b) {
    roundedRectPath(cr, b.x, b.y, b.w, b.h, 7);
    shade(cr, kCap, 3);
    for (double x = b.x + 8; x < b.right() - 5; x += 8)
        line(cr, x, b.y + 6, x, b.bottom() - 6, 2.5, kCap.darker(0.3));
    glint(cr, b.x + b.w * 0.3, b.y + b.h * 0.3, b.w * 0.18, b.h * 0.15, 0.6);
}

void item(Canvas& c) {
    cairo_t* cr = c.cr;
    std::string o = c.params.str("obj");
    Box b = whole(c).inset(0.04);
    if (o == "bottle") bottle(cr, b, kGlass, true, kCap);
    if (o == "bottle_back") bottleOnly(cr, false);
    if (o == "bottle_front") bottleOnly(cr, true);
    // the cap keeps its size inside a larger picture, so a finger can find it
    if (o == "cap") screwCap(cr, {c.w / 2.0 - 34, c.h / 2.0 - 19, 68, 38});
    if (o == "paper") paperSheet(cr, b);
    if (o == "lighter") lighter(cr, {c.w / 2.0 - 35, b.y, 70, b.h}, 0);
    if (o == "egg") egg(cr, {c.w / 2.0 - kEggW / 2, c.h / 2.0 - kEggH / 2, kEggW, kEggH});
}

// Warm air rising from a flame: short wavy lines that fade upwards.
void heatWaves(cairo_t* cr, double cx, double bottom, double height, double phase) {
    for (int i = -1; i <= 1; ++i) {
        double x = cx + i * 26;
        cairo_move_to(cr, x, bottom);
        for (double t = 0; t <= 1; t += 0.1)
            cairo_line_to(cr, x + std::sin(t * 9 + phase + i) * 5, bottom - t * height);
        setColor(cr, rgb(0xFFB347, 0.45));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void paperInBottle(Canvas& c) {
    // 1..3 the burning paper falls in and lands on the bottom; 3..5 it burns there, the warm air rising;
    // 6..21 the flame shrinks and goes out (the egg has shut the air out), a thin smoke, black ash.
    cairo_t* cr = c.cr;
    int k = c.frame();
    double fall = std::min(1.0, (k - 1) / 2.0);
    double paperH = 54;
    double y = kMouthRow + 20 + fall * (kInsideBottom - paperH - kMouthRow - 20);
    Box paper = {kBottleBox.x + 34, y, kBottleBox.w - 68, paperH};
    double burnt = k <= 5 ? 0.15 : std::min(1.0, 0.15 + (k - 5) / 10.0);
    paperSheet(cr, paper, burnt);
    double flameSize = k <= 5 ? 1 : std::max(0.0, 1 - (k - 5) / 5.0);  // out by frame 10
    if (flameSize > 0) {
        double fh = 70 * flameSize + 6, fw = 46 * flameSize + 6;
        if (k >= 3 && k <= 5) heatWaves(cr, paper.cx(), paper.y - fh, 80, k * 1.7);
        flame(cr, {paper.cx() - fw / 2, paper.y + 14 - fh, fw, fh}, k * 0.31);
    } else {
        double fade = 1 - (k - 10) / 12.0;
        smokePuff(cr, paper.cx() + std::sin(k * 0.8) * 6, paper.y - 18 - (k - 10) * 3, 14, 0.35 * fade);
    }
}

void eggIn(Canvas& c) {
    // 1..4 the egg rests on the mouth; 5..9 the air outside pushes it into the neck, squeezed long and
    // thin; 10..12 it pops through and lies whole at the bottom.
    cairo_t* cr = c.cr;
    int k = c.frame();
    const double cx = 87;
    Box eggBox;
    if (k <= 4) {
        double sink = (k - 1) * 2.0;
        eggBox = {cx - kEggW / 2, kMouthRow + 12 + sink - kEggH, kEggW, kEggH};
    } else if (k <= 9) {
        double t = (k - 4) / 5.0;  // into the neck
        double w = kEggW + (2 * kNeckHalf + 4 - kEggW) * std::sin(t * M_PI / 2);
        double h = kEggH * std::sqrt(kEggW / w);
        double top = kMouthRow + 12 - kEggH + t * (kEggH - 10);
        eggBox = {cx - w / 2, top, w, h};
    } else {
        double t = (k - 9) / 3.0;
        double top = kMouthRow + 70 + t * (kInsideBottom - kEggH - kMouthRow - 70);
        eggBox = {cx - kEggW / 2, top, kEggW, kEggH};
    }
    egg(cr, eggBox);
    if (k >= 3 && k <= 9) {
        // the push of the air outside: arrows pressing down on the egg
        for (int side = -1; side <= 1; side += 2) {
            double x = cx + side * (kEggW / 2 + 10), y0 = std::max(4.0, eggBox.y - 4);
            line(cr, x, y0, x, y0 + 26, 4, rgb(0x3D9BF0));
            line(cr, x, y0 + 26, x - 7, y0 + 17, 4, rgb(0x3D9BF0));
            line(cr, x, y0 + 26, x + 7, y0 + 17, 4, rgb(0x3D9BF0));
        }
    }
}

// The paper lies where the scene puts it, at (279, 304): its sheet in a 160 x 160 box, in the middle of
// a bigger picture, that holds the grown-up's hand once the paper is taken up to be lit.
constexpr Box kSheet = {8, 80, 144, 72};
// Where the sheet burns, its right end, and where the lighter's flame touches it (160 x 160 box).
constexpr Point kBurningEnd = {134, 104};

void burningPaper(Canvas& c) {
    // 1 the paper lies on the table; 2..6 a grown-up holds it by its left end and it catches fire at its
    // right end; 7, 8 it burns on, in turn.
    cairo_t* cr = c.cr;
    cairo_translate(cr, (c.w - 160) / 2.0, (c.h - 160) / 2.0);
    int k = c.frame();
    paperSheet(cr, kSheet, k == 1 ? 0 : std::min(0.5, k * 0.07));
    if (k == 1) return;
    double size = std::min(1.0, k / 6.0);
    flame(cr, {kBurningEnd.x - 22 * size, kBurningEnd.y + 10 - 80 * size, 44 * size + 4, 80 * size + 4},
          k * 0.37);
    // the fist round the sheet's left end, the arm up to the left
    cairo_translate(cr, 26, 122);
    cairo_rotate(cr, -0.12);
    grownUpHand(cr, 64, -2.2);
}

// The lighter as a grown-up holds it to light the paper: tilted to the left, its nozzle at the paper's
// burning end, the fist round its body and the arm down to the right; a flame once it clicks on. The
// carried lighter is the first frame: dropped where it lights, it does not move.
void lighterFlame(Canvas& c) {
    cairo_t* cr = c.cr;
    // the frames are placed at (352, 242); the nozzle is at design (339, 266), just right of and below
    // the paper's burning end (its picture at (279, 304))
    const double nx = 279 - 80 + kBurningEnd.x - (352 - c.w / 2.0) + 6;
    const double ny = (242 + c.h / 2.0) - (304 + 80 - kBurningEnd.y) + 14;
    cairo_translate(cr, nx, ny);
    cairo_rotate(cr, -0.7);
    const double w = 100, h = 190, flameSize = c.frame() <= 2 ? 0 : 0.6 + 0.4 * std::sin(c.frame() * 1.3);
    lighter(cr, {-0.444 * w, -0.35 * h, w, h}, flameSize);
    cairo_translate(cr, 0, 0.42 * h);  // the middle of the body
    cairo_rotate(cr, -M_PI / 2);
    cairo_scale(cr, 1, -1);
    grownUpHand(cr, 80, -2.7);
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
