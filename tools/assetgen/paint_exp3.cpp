// Lemon battery: lemons (whole, cut, with coin, with nail), knife, coin, nail, the clip wires that join
// the lemons, the lamp, and the close-up lemon with the knife cutting its slit.

#include <cmath>
#include <functional>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// A nail pushed into a lemon's pointed left end at (tipX, tipY): only the head and the first `out` units
// of the shaft show, the rest is inside; a dark rim marks where it went in.
void nailInLemon(cairo_t* cr, double tipX, double tipY, double out, double length, double height) {
    cairo_save(cr);
    cairo_rectangle(cr, tipX - out - height, tipY - height, out + height + 3, 2 * height);
    cairo_clip(cr);
    nail(cr, {tipX - out, tipY - height / 2, length, height});
    cairo_restore(cr);
    ellipsePath(cr, tipX + 1, tipY, height * 0.1, height * 0.17);
    setColor(cr, rgb(0xB88A00, 0.8));
    cairo_fill(cr);
}

void lemonPainter(Canvas& c) {
    // The lemon keeps its 190 x 140 place in the middle of the picture; the one with the nail is wider
    // so that the nail's head can stick out of the lemon's left shoulder.
    std::string view = c.params.str("view", "whole");
    Box b = Box{(c.w - 190) / 2.0, 0, 190, double(c.h)}.inset(0.03);
    if (c.w < 190) b = whole(c).inset(0.03);  // the panel picture
    lemon(c.cr, b,
          view == "cut"    ? LemonView::cut
          : view == "coin" ? LemonView::coin
          : view == "nail" ? LemonView::nail
                           : LemonView::whole);
}

// The close-up's knife as a grown-up cuts with it: blade to the left and down, the handle raised to the
// right in a grown-up's hand, the arm going up to the right. Drawn with the blade's tip at the origin.
void knifeInHand(cairo_t* cr) {
    cairo_save(cr);
    cairo_rotate(cr, -0.18);
    knife(cr, {-4, -58, 220, 62});
    cairo_translate(cr, 180, -19);  // the handle's middle
    cairo_scale(cr, -1, 1);
    grownUpHand(cr, 64, -2.5);
    cairo_restore(cr);
}

void knifePainter(Canvas& c) {
    if (c.params.has("hand")) {
        // carried in the close-up: the knife in the hand as it cuts, its tip at (tipX, tipY) of the picture
        cairo_translate(c.cr, c.params.num("tipX"), c.params.num("tipY"));
        knifeInHand(c.cr);
        return;
    }
    // knife() fills the lower part of its box (the handle is barely taller than the blade); raise it so
    // the knife sits in the middle of its picture and of the panel strip it is placed on. With "h" the
    // knife is drawn that tall in the middle of a taller, transparent picture (a bigger touch box).
    const double h = std::min(double(c.h), c.params.num("h", c.h));
    Box b = Box{0, (c.h - h) / 2, double(c.w), h}.inset(0.05);
    b.y -= b.h * 0.13;
    knife(c.cr, b);
}
void coinPainter(Canvas& c) { coin(c.cr, whole(c).inset(0.04)); }
void nailPainter(Canvas& c) {
    const double h = std::min(double(c.h), c.params.num("h", c.h));
    nail(c.cr, Box{0, (c.h - h) / 2, double(c.w), h}.inset(0.04));
}

// A crocodile clip whose jaws point along `angle` from (x, y); `scale` 1 is 52 units long.
void clip(cairo_t* cr, double x, double y, double angle, const Color& c, double scale = 1) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 0, -7);
    cairo_line_to(cr, 26, -9);
    cairo_line_to(cr, 30, -2);
    cairo_line_to(cr, 26, 9);
    cairo_line_to(cr, 0, 7);
    cairo_close_path(cr);
    shade(cr, rgb(0xC8D0D8), 2.5);
    roundedRectPath(cr, -22, -9, 24, 18, 6);
    shade(cr, c, 2.5);
    cairo_restore(cr);
}

void strokeWire(cairo_t* cr, const Color& wire) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 9);
    setColor(cr, wire.darker(0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, wire);
    cairo_stroke(cr);
}

// The lemons' places and their metals in design units (y up): each coin stands in the right shoulder,
// each nail sticks out of the left shoulder (lemonMetals, for the 190 x 140 picture at the lemon's place).
constexpr double kLemonX[] = {237, 448, 663, 876}, kLemonY = 327;
LemonMetals metalsOf(int lemonNumber) {
    const double x = kLemonX[lemonNumber - 1];
    LemonMetals m = lemonMetals(Box{x - 95, 0, 190, 140}.inset(0.03));
    m.coinY = kLemonY + 70 - m.coinY;
    m.nailHeadY = kLemonY + 70 - m.nailHeadY;
    return m;
}
Point coinOf(int k) { return {metalsOf(k).coinX, metalsOf(k).coinY}; }
Point nailOf(int k) { return {metalsOf(k).nailHeadX, metalsOf(k).nailHeadY}; }

// The lamp's two terminals (its picture, 200 x 190 at (560, 286), has short leads out to them).
constexpr Point kLampTerminals[2] = {{480, 215}, {640, 215}};

// The connectors: where each is placed and the point a child aims with while carrying it (the probe
// tested against the marker, offset from the picture's centre as the scene tests it). Connectors 1 and 5
// join the ends of the chain to the lamp: their red clip, the one a child aims, bites lemon 1's nail and
// lemon 4's coin. Connectors 2 to 4 each join a lemon's coin to the next lemon's nail, arching through
// the aimed point.
struct ConnectorPlace {
    Point at;
    Point aim;
};
const ConnectorPlace kConnectorPlaces[] = {
    {{327, 331}, {327 - 160, 331 + 50}}, {{349, 426}, {349, 426 + 40}},       {{569, 429}, {569, 429 + 40}},
    {{778, 425}, {778, 425 + 40}},       {{796, 335}, {796 + 160, 335 + 50}},
};

constexpr double kJaws = 30, kClipLength = 52;

// A clip biting `bite` with its body along the unit direction `out` (design units, y up); returns the
// end of its handle, where the wire leaves.
Point clipOnto(cairo_t* cr, const std::function<Point(Point)>& toPicture, Point bite, Point out,
               const Color& colour) {
    const Point hinge = toPicture({bite.x + out.x * kJaws, bite.y + out.y * kJaws});
    clip(cr, hinge.x, hinge.y, std::atan2(out.y, -out.x), colour);
    return toPicture({bite.x + out.x * kClipLength, bite.y + out.y * kClipLength});
}

Point unit(Point from, Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y, d = std::max(1e-6, std::hypot(dx, dy));
    return {dx / d, dy / d};
}

void connector(Canvas& c) {
    // A wire with a red clip at one end and a black clip (or the ring on the lamp's terminal) at the other.
    cairo_t* cr = c.cr;
    int k = std::clamp(c.params.integer("k", 3), 1, 5);
    Color wire = k % 2 ? rgb(0x3D9BF0) : rgb(0x5BC85B);
    if (c.params.has("panel")) {
        // small and loose in the middle of its picture: half-size clips so that the wire between them
        // still shows
        const double x0 = 14, x1 = c.w - 14, y0 = c.h / 2.0 + 3, mid = c.h / 2.0 - 13;
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + c.w * 0.25, mid, x1 - c.w * 0.25, mid, x1, y0);
        strokeWire(cr, wire);
        clip(cr, x0, y0 + 2, M_PI / 2 + 0.3, rgb(0xF0524F), 0.5);
        clip(cr, x1, y0 + 2, M_PI / 2 - 0.3, rgb(0x3A3A46), 0.5);
        return;
    }
    const ConnectorPlace& p = kConnectorPlaces[k - 1];
    const std::function<Point(Point)> toPicture = [&](Point d) {
        return Point{d.x - (p.at.x - c.w / 2.0), (p.at.y + c.h / 2.0) - d.y};
    };
    if (k == 1 || k == 5) {
        // From the clip on the chain's end down past the lemon's outer tip, along the table in front of
        // the lemons, to the lamp's terminal.
        const bool left = k == 1;
        const Point bite = left ? nailOf(1) : Point{coinOf(4).x + 11, coinOf(4).y + 9};
        const Point handle = clipOnto(cr, toPicture, bite, unit(bite, p.aim), rgb(0xF0524F));
        const double side = left ? -1 : 1, outer = left ? 118 : 1010;
        const Point terminal = kLampTerminals[left ? 0 : 1];
        const Point low = toPicture({left ? 205.0 : 915.0, 228}), c1 = toPicture({outer, 380}),
                    c2 = toPicture({outer, 250}), c3 = toPicture({left ? 300.0 : 820.0, 205}),
                    c4 = toPicture({terminal.x - side * 60, 205}), end = toPicture(terminal);
        cairo_move_to(cr, handle.x, handle.y);
        cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, low.x, low.y);
        cairo_curve_to(cr, c3.x, c3.y, c4.x, c4.y, end.x, end.y);
        strokeWire(cr, wire);
        ellipsePath(cr, end.x, end.y, 9, 9);
        shade(cr, rgb(0x3A3A46), 2.5);
        return;
    }
    // Coin of lemon k - 1 to the nail of lemon k, over the top through the aimed point.
    const Point coin = coinOf(k - 1), nail = nailOf(k);
    const Point a = clipOnto(cr, toPicture, {coin.x, coin.y + 16}, {0, 1}, rgb(0xF0524F));
    const Point b = clipOnto(cr, toPicture, nail, unit({0, 0}, {0.45, 0.9}), rgb(0x3A3A46));
    const Point apex = toPicture(p.aim);
    cairo_move_to(cr, a.x, a.y);
    cairo_curve_to(cr, a.x, apex.y, apex.x - 30, apex.y, apex.x, apex.y);
    cairo_curve_to(cr, apex.x + 30, apex.y, b.x, apex.y + 10, b.x, b.y);
    strokeWire(cr, wire);
}

void lamp(Canvas& c) {
    // The panel lamp is the LED alone. The lamp of the work area (200 x 190 around (560, 286)) keeps the
    // LED at its place (the middle 110 x 150) and adds two short leads out to the terminals where the
    // connectors from the chain's ends clip on; lit, a wide glow shows from afar that it is on.
    cairo_t* cr = c.cr;
    bool on = c.params.str("state") == "on";
    if (!c.params.has("leads")) {
        led(cr, whole(c).inset(0.03), on);
        return;
    }
    Box ledBox = Box{(c.w - 110) / 2.0, (c.h - 150) / 2.0, 110, 150}.inset(0.03);
    double baseX = ledBox.cx(), baseY = ledBox.bottom() - 6;
    const Color wire = rgb(0x3A3A46);
    for (const Point& t : kLampTerminals) {
        const double x = t.x - (560 - c.w / 2.0), y = (286 + c.h / 2.0) - t.y;
        const double side = x < c.w / 2.0 ? -1 : 1;
        cairo_move_to(cr, baseX + side * 8, baseY);
        cairo_curve_to(cr, baseX + side * 20, baseY + 14, x - side * 20, y, x, y);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 7);
        setColor(cr, wire);
        cairo_stroke(cr);
        ellipsePath(cr, x, y, 11, 11);
        shade(cr, rgb(0xC8D0D8), 2.5);
    }
    if (on) {
        const Point glow = ledGlowCentre(ledBox);
        cairo_pattern_t* g = cairo_pattern_create_radial(glow.x, glow.y, 20, glow.x, glow.y, c.w * 0.5);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.6, 0.5, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.45, 0.4, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    led(cr, ledBox, on);
}

void zoomLemon(Canvas& c) {
    // The close-up lemon (at (647, 446)): the slit runs across its top, the coin goes into the slit
    // and the nail into its left side.
    // The lemon is drawn in the middle 520 x 340 of the picture; the margin on the left leaves room for
    // the nail's head outside the lemon.
    // A taller picture (the cutting frames, which hold the grown-up's hand above the lemon) keeps the
    // lemon in its middle 340 rows.
    cairo_t* cr = c.cr;
    std::string stage = c.params.str("stage", "plain");
    double t = stage == "cut" ? c.progress() : stage == "plain" ? 0 : 1;
    cairo_translate(cr, (c.w - 520) / 2.0, (c.h - 340) / 2.0);
    Box b = {0, 0, 520, 340};
    lemon(cr, b.inset(0.02), LemonView::whole);
    double slitX = 320, slitY = 108;
    // The knife cuts from left to right: the slit is open up to `cutX`, where the knife's tip is.
    double open = std::clamp(t * 1.3, 0.0, 1.0);
    double cutX = slitX - 80 + 160 * open;
    if (open > 0) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, cutX + 4, c.h);
        cairo_clip(cr);
        cairo_move_to(cr, slitX - 80, slitY + 6);
        cairo_curve_to(cr, slitX - 30, slitY + 12, slitX + 30, slitY + 12, slitX + 80, slitY - 4);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, rgb(0xC99A00));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColor(cr, rgb(0xFFF3A0));
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    if (stage == "cut" && c.frame() < c.frames()) {
        // The grown-up's knife, handle up to the right, its tip sunk into the slit as it is drawn along;
        // once through it lifts out. What is under the peel is hidden.
        double sink = open < 1 ? 20 : std::max(0.0, 20 - (t - 0.77) * 160);
        cairo_save(cr);
        cairo_rectangle(cr, -c.w, -c.h, 3.0 * c.w, c.h + slitY + 6);
        cairo_clip(cr);
        cairo_translate(cr, cutX, slitY + sink);
        knifeInHand(cr);
        cairo_restore(cr);
    }
    if (stage == "coin" || stage == "nail") {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, c.w, slitY + 6);
        cairo_clip(cr);
        coin(cr, {slitX - 45, slitY - 70, 90, 90});
        cairo_restore(cr);
    }
    if (stage == "nail") {
        Box lb = b.inset(0.02);
        nailInLemon(cr, lb.cx() - lb.w * 0.47, lb.y + lb.h * 0.52, 55, 180, 50);
    }
}

const RegisterPainters registered({
    {"e3.lemon", lemonPainter},
    {"e3.knife", knifePainter},
    {"e3.coin", coinPainter},
    {"e3.nail", nailPainter},
    {"e3.connector", connector},
    {"e3.lamp", lamp},
    {"e3.zoom_lemon", zoomLemon},
});

}  // namespace
}  // namespace assetgen
