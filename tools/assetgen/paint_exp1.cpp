// Potato battery: the potato and its cut pieces, the knife, the two different metals (a zinc-coated nail
// and a copper strip), copper wires with clips and the LED in its little holder.
// The cut pieces share the whole potato's box so they line up when shown at the same place: the cut
// face is wide enough to hide the dome of the whole potato behind it. In the work area the potato sits
// high in its box so the tool row below it stays clear; the metals push into its sides (their inner ends
// hide behind the potato) and the wires run from a clip on each metal up to the LED holder's two
// terminals, above the potato.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// Where the work pictures meet, in their own pixels (see View_1's positions): the wires' clips on the
// metals and their ends at the holder's terminals.
constexpr double kLeftClip[2] = {16, 148}, kLeftTerminal[2] = {283, 23};
constexpr double kRightClip[2] = {244, 148}, kRightTerminal[2] = {38, 23};

void potatoPainter(Canvas& c) {
    std::string view = c.params.str("view", "whole");
    PotatoView v = view == "body"    ? PotatoView::body
                   : view == "face"  ? PotatoView::face
                   : view == "top"   ? PotatoView::top
                   : view == "spots" ? PotatoView::spots
                                     : PotatoView::whole;
    Box b = whole(c);
    // The work pieces: flatter and higher, so the potato's bottom stays above the tool row.
    if (c.params.has("work")) b = {0, c.h * 0.036, double(c.w), c.h * 0.81};
    potato(c.cr, b, v);
}

// The knife that cuts, in a 280 x 180 box: its blade's edge runs along the bottom, level with the
// potato's cut, the tip at (8, 170).
constexpr Box kWorkKnife = {4, 81, 272, 93};

void knifePainter(Canvas& c) {
    if (!c.params.has("work")) {
        knife(c.cr, {c.w * 0.04, c.h * 0.16, c.w * 0.92, c.h * 0.68});
        return;
    }
    // A grown-up cuts: the knife is in a grown-up's hand, the arm up to the right, out of the potato's
    // way. The 280 x 180 box sits at (ox, oy) of the picture, in its middle unless they are given.
    cairo_t* cr = c.cr;
    cairo_translate(cr, c.params.num("ox", (c.w - 280) / 2.0), c.params.num("oy", (c.h - 180) / 2.0));
    knife(cr, kWorkKnife);
    cairo_translate(cr, 226, 140);  // the middle of the handle
    cairo_scale(cr, -1, 1);         // the blade points left
    grownUpHand(cr, 90, -2.2);
}

// metal=zinc: a zinc-coated (grey) nail; metal=copper: a copper strip. In the work area they lie level,
// pointing into the potato; in the panel they lie across the picture.
void metalPainter(Canvas& c) {
    cairo_t* cr = c.cr;
    const bool zinc = c.params.str("metal") == "zinc";
    if (c.params.has("work")) {
        if (zinc)
            nail(cr, {14, c.h * 0.25, c.w - 20.0, c.h * 0.5});
        else
            copperStrip(cr, {20, c.h * 0.38, 150, c.h * 0.24});
        return;
    }
    cairo_save(cr);
    cairo_translate(cr, c.w / 2.0, c.h / 2.0);
    cairo_rotate(cr, -0.9);
    const double len = std::hypot(c.w, c.h) * 0.78;
    if (zinc)
        nail(cr, {-len / 2, -len * 0.12, len, len * 0.24});
    else
        copperStrip(cr, {-len / 2, -len * 0.09, len, len * 0.18});
    cairo_restore(cr);
}

void wirePainter(Canvas& c) {
    cairo_t* cr = c.cr;
    if (c.params.has("coil")) {
        wireCoil(cr, whole(c).inset(0.06));
        return;
    }
    const bool left = c.params.str("side") == "left";
    const double* from = left ? kLeftClip : kRightClip;
    const double* to = left ? kLeftTerminal : kRightTerminal;
    const double dir = left ? 1 : -1;
    // Up from the clip, over the potato's shoulder, down onto the terminal.
    cairo_move_to(cr, from[0] + dir * 8, from[1]);
    cairo_curve_to(cr, from[0] + dir * 40, from[1] - 150, to[0] - dir * 150, to[1] - 30, to[0], to[1]);
    Color copper = rgb(0xD9823B);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 11);
    setColor(cr, copper.darker(0.45));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 6);
    setColor(cr, copper.lighter(0.25));
    cairo_stroke(cr);
    // The clip bites the metal from above; a ring sits on the terminal.
    wireClip(cr, from[0], from[1] - 4, 30, dir > 0 ? M_PI / 2 : M_PI / 2);
    ellipsePath(cr, to[0], to[1], 8, 8);
    shade(cr, rgb(0xB8C2CC), 2.5);
}

void ledPainter(Canvas& c) { ledInHolder(c.cr, whole(c), c.params.str("state") == "on"); }

const RegisterPainters registered({
    {"e1.potato", potatoPainter},
    {"e1.knife", knifePainter},
    {"e1.metal", metalPainter},
    {"e1.wire", wirePainter},
    {"e1.led", ledPainter},
});

}  // namespace
}  // namespace assetgen
