// Potato battery: the potato and its cut pieces, the knife, the two magnets, copper wires and the bulb.
// The cut pieces share the whole potato's box so they line up when shown at the same place: the cut
// face is wide enough to hide the dome of the whole potato behind it.

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

void potatoPainter(Canvas& c) {
    std::string view = c.params.str("view", "whole");
    PotatoView v = view == "body"    ? PotatoView::body
                   : view == "face"  ? PotatoView::face
                   : view == "top"   ? PotatoView::top
                   : view == "spots" ? PotatoView::spots
                                     : PotatoView::whole;
    potato(c.cr, whole(c), v);
}

void knifePainter(Canvas& c) {
    // In the work area the blade's edge runs along the bottom, level with the potato's cut.
    if (c.params.has("work")) {
        knife(c.cr, {4, c.h * 0.45, c.w - 8.0, c.h * 0.55 - 6});
    } else {
        knife(c.cr, whole(c).inset(0.04));
    }
}

void magnetPainter(Canvas& c) {
    magnet(c.cr, whole(c).inset(0.03), paletteColor(c.params.str("color", "red")));
}

void wirePainter(Canvas& c) {
    cairo_t* cr = c.cr;
    if (c.params.has("coil")) {
        wireCoil(cr, whole(c).inset(0.06));
        return;
    }
    // From the top of the magnet, up over the potato's shoulder to the bulb's base.
    bool left = c.params.str("side") == "left";
    cairo_save(cr);
    if (!left) {
        cairo_translate(cr, c.w, 0);
        cairo_scale(cr, -1, 1);
    }
    double x0 = 79, y0 = 66, x1 = c.w - 20, y1 = 56;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, x0 + 10, 4, x1 - 120, 0, x1, y1);
    Color copper = rgb(0xD9823B);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 11);
    setColor(cr, copper.darker(0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    setColor(cr, copper.lighter(0.25));
    cairo_stroke(cr);
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
        ellipsePath(cr, x, y, 8, 8);
        shade(cr, rgb(0xB8C2CC), 2.5);
    }
    cairo_restore(cr);
}

void bulbPainter(Canvas& c) { bulb(c.cr, whole(c).inset(0.02), c.params.str("state") == "on"); }

const RegisterPainters registered({
    {"e1.potato", potatoPainter},
    {"e1.knife", knifePainter},
    {"e1.magnet", magnetPainter},
    {"e1.wire", wirePainter},
    {"e1.bulb", bulbPainter},
});

}  // namespace
}  // namespace assetgen
