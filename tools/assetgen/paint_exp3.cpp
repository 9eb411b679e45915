// Lemon battery: lemons (whole, cut, with coin, with nail), knife, coin, nail, the clip wires that join
// the lemons, the lamp, and the close-up lemon with the knife cutting its slit.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

void lemonPainter(Canvas& c) {
    std::string view = c.params.str("view", "whole");
    lemon(c.cr, whole(c).inset(0.03),
          view == "cut"    ? LemonView::cut
          : view == "coin" ? LemonView::coin
          : view == "nail" ? LemonView::nail
                           : LemonView::whole);
}

void knifePainter(Canvas& c) { knife(c.cr, whole(c).inset(0.05)); }
void coinPainter(Canvas& c) { coin(c.cr, whole(c).inset(0.04)); }
void nailPainter(Canvas& c) { nail(c.cr, whole(c).inset(0.04)); }

void clip(cairo_t* cr, double x, double y, double angle, const Color& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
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

void connector(Canvas& c) {
    // A wire with a red clip at one end and a black one at the other; the middle ones arch up over the
    // lemons.
    cairo_t* cr = c.cr;
    int k = c.params.integer("k", 3);
    double sag = c.params.has("panel") ? -0.2 : (k == 1 || k == 5) ? 0.25 : -0.55;
    double x0 = 26, x1 = c.w - 26, y0 = c.h * 0.62, y1 = c.h * 0.62;
    double mid = c.h * 0.5 + sag * c.h;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + c.w * 0.25, mid, x1 - c.w * 0.25, mid, x1, y1);
    Color wire = k % 2 ? rgb(0x3D9BF0) : rgb(0x5BC85B);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 9);
    setColor(cr, wire.darker(0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, wire);
    cairo_stroke(cr);
    clip(cr, x0, y0 + 4, M_PI / 2 + 0.3, rgb(0xF0524F));
    clip(cr, x1, y1 + 4, M_PI / 2 - 0.3, rgb(0x3A3A46));
}

void lamp(Canvas& c) { bulb(c.cr, whole(c).inset(0.03), c.params.str("state") == "on"); }

void zoomLemon(Canvas& c) {
    // The close-up lemon (at (647, 446)): the slit runs across its top, the coin goes into the slit
    // and the nail into its left side.
    cairo_t* cr = c.cr;
    std::string stage = c.params.str("stage", "plain");
    double t = stage == "cut" ? c.progress() : stage == "plain" ? 0 : 1;
    Box b = whole(c);
    lemon(cr, b.inset(0.02), LemonView::whole);
    double slitX = 320, slitY = 108;
    double open = std::clamp(t * 1.3, 0.0, 1.0);
    if (open > 0) {
        cairo_move_to(cr, slitX - 80 * open, slitY + 6);
        cairo_curve_to(cr, slitX - 30, slitY + 12 * open, slitX + 30, slitY + 12 * open, slitX + 80 * open,
                       slitY - 4);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, rgb(0xC99A00));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4);
        setColor(cr, rgb(0xFFF3A0));
        cairo_stroke(cr);
    }
    if (stage == "cut" && c.frame() < c.frames()) {
        // the knife comes down into the lemon, then is drawn out again
        double depth = std::sin(t * M_PI) * 70;
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, c.w, slitY + 4);
        cairo_clip(cr);
        cairo_translate(cr, slitX, slitY - 120 + depth);
        cairo_rotate(cr, -M_PI / 2);
        knife(cr, {-110, -40, 230, 70});
        cairo_restore(cr);
    }
    if (stage == "coin" || stage == "nail") {
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, c.w, slitY + 6);
        cairo_clip(cr);
        coin(cr, {slitX - 45, slitY - 70, 90, 90});
        cairo_restore(cr);
    }
    if (stage == "nail") nail(cr, {0, 140, 170, 50});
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
