// Lemon battery: lemons (whole, cut, with coin, with nail), knife, coin, nail, the clip wires that join
// the lemons, the lamp, and the close-up lemon with the knife cutting its slit.

#include <cmath>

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
    // so that the nail's head can stick out of the lemon's left end.
    std::string view = c.params.str("view", "whole");
    Box b = Box{(c.w - 190) / 2.0, 0, 190, double(c.h)}.inset(0.03);
    if (c.w < 190) b = whole(c).inset(0.03);  // the panel picture
    lemon(c.cr, b,
          view == "cut"                      ? LemonView::cut
          : view == "coin" || view == "nail" ? LemonView::coin
                                             : LemonView::whole);
    if (view == "nail") {
        // lemon(): the pointed end lies at cx - 0.47 w, at 0.52 of the height
        nailInLemon(c.cr, b.cx() - b.w * 0.47, b.y + b.h * 0.52, 28, b.w * 0.42, b.h * 0.26);
    }
}

void knifePainter(Canvas& c) {
    // knife() fills the lower part of its box (the handle is barely taller than the blade); raise it so
    // the knife sits in the middle of its picture and of the panel strip it is placed on.
    Box b = whole(c).inset(0.05);
    b.y -= b.h * 0.13;
    knife(c.cr, b);
}
void coinPainter(Canvas& c) { coin(c.cr, whole(c).inset(0.04)); }
void nailPainter(Canvas& c) { nail(c.cr, whole(c).inset(0.04)); }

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

// Where the clips of the placed connectors bite, in design units: connectors 1 and 5 join a coin to the
// next lemon's nail low between the lemons, 2 to 4 arch over the tops from coin to coin. The lemons
// stand at x 237, 448, 663, 876 (y 327); their coins show at y 345..377 just left of each centre, their
// nails stick out of the left ends at y 324. Clips sharing a coin sit side by side on it.
struct ConnectorPlace {
    double x, y;            // the sprite's place
    double ax, ay, bx, by;  // the tips of the red and the black clip
    double bend;            // height of the wire's middle (design y)
};
const ConnectorPlace kConnectorPlaces[] = {
    {327, 331, 226, 368, 347, 330, 292}, {349, 426, 248, 368, 436, 368, 488},
    {569, 429, 456, 368, 661, 368, 490}, {778, 425, 677, 368, 874, 368, 486},
    {796, 335, 645, 368, 775, 330, 296},
};

void connector(Canvas& c) {
    // A wire with a red clip at one end and a black one at the other.
    cairo_t* cr = c.cr;
    int k = std::clamp(c.params.integer("k", 3), 1, 5);
    Color wire = k % 2 ? rgb(0x3D9BF0) : rgb(0x5BC85B);
    if (c.params.has("panel")) {
        // small and loose in the panel: half-size clips so that the wire between them still shows
        double x0 = 14, x1 = c.w - 14, y0 = c.h * 0.55, mid = c.h * 0.3;
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + c.w * 0.25, mid, x1 - c.w * 0.25, mid, x1, y0);
        strokeWire(cr, wire);
        clip(cr, x0, y0 + 2, M_PI / 2 + 0.3, rgb(0xF0524F), 0.5);
        clip(cr, x1, y0 + 2, M_PI / 2 - 0.3, rgb(0x3A3A46), 0.5);
        return;
    }
    const ConnectorPlace& p = kConnectorPlaces[k - 1];
    auto X = [&](double x) { return x - (p.x - c.w / 2.0); };
    auto Y = [&](double y) { return (p.y + c.h / 2.0) - y; };
    // each clip hangs straight down onto its coin or nail; the wire leaves from the top of its handle
    const double jaws = 30, handle = 22;
    double ax = X(p.ax), ay = Y(p.ay) - jaws, bx = X(p.bx), by = Y(p.by) - jaws;
    double bend = Y(p.bend);
    cairo_move_to(cr, ax, ay - handle);
    cairo_curve_to(cr, ax, bend, bx, bend, bx, by - handle);
    strokeWire(cr, wire);
    clip(cr, ax, ay, M_PI / 2, rgb(0xF0524F));
    clip(cr, bx, by, M_PI / 2, rgb(0x3A3A46));
}

void lamp(Canvas& c) {
    // The panel lamp is the bulb alone. The lamp of the work area (200 x 190 around (560, 286)) keeps the
    // bulb at its place (the middle 110 x 150) and adds two leads clipped onto the lemons on either side,
    // so it is plainly part of the circuit; lit, a wide glow shows from afar that it is on.
    cairo_t* cr = c.cr;
    bool on = c.params.str("state") == "on";
    if (!c.params.has("leads")) {
        bulb(cr, whole(c).inset(0.03), on);
        return;
    }
    Box bulbBox = Box{(c.w - 110) / 2.0, (c.h - 150) / 2.0, 110, 150}.inset(0.03);
    double baseX = bulbBox.cx(), baseY = bulbBox.bottom() - 6;
    const Color wire = rgb(0x3D9BF0);
    for (int side = -1; side <= 1; side += 2) {
        // the clips bite into the lower flanks of the second and the third lemon
        double endX = c.w / 2.0 + side * 66, endY = c.h / 2.0 - 31;
        cairo_move_to(cr, baseX + side * 8, baseY);
        cairo_curve_to(cr, baseX + side * 20, baseY + 22, endX + side * 6, baseY + 22, endX, endY + 26);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 8);
        setColor(cr, wire.darker(0.45));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4.5);
        setColor(cr, wire);
        cairo_stroke(cr);
        clip(cr, endX, endY + 26, -M_PI / 2, side < 0 ? rgb(0xF0524F) : rgb(0x3A3A46), 0.8);
    }
    if (on) {
        double glassCy = bulbBox.y + bulbBox.w * 0.36 + bulbBox.h * 0.1;
        cairo_pattern_t* g =
            cairo_pattern_create_radial(c.w / 2.0, glassCy, 20, c.w / 2.0, glassCy, c.w * 0.5);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.55, 1);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.92, 0.4, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    bulb(cr, bulbBox, on);
}

void zoomLemon(Canvas& c) {
    // The close-up lemon (at (647, 446)): the slit runs across its top, the coin goes into the slit
    // and the nail into its left side.
    // The lemon is drawn in the middle 520 x 340 of the picture; the margin on the left leaves room for
    // the nail's head outside the lemon.
    cairo_t* cr = c.cr;
    std::string stage = c.params.str("stage", "plain");
    double t = stage == "cut" ? c.progress() : stage == "plain" ? 0 : 1;
    cairo_translate(cr, (c.w - 520) / 2.0, 0);
    Box b = {0, 0, 520, double(c.h)};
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
        // The whole knife, handle up to the left, its tip sunk into the slit as it slides along; once
        // through it lifts out. What is under the peel is hidden.
        double sink = open < 1 ? 20 : std::max(0.0, 20 - (t - 0.77) * 160);
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, c.w, slitY + 6);
        cairo_clip(cr);
        cairo_translate(cr, cutX, slitY + sink);
        cairo_rotate(cr, 0.18);
        cairo_scale(cr, -1, 1);  // blade pointing right
        knife(cr, {-4, -58, 220, 62});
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
