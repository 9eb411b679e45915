/*
 * Paints everyday props, such as a potato, an LED, a bottle or a hand, as cartoon shapes on a
 * cairo context. Each drawing goes from back to front: a path is built, then filled or stroked,
 * and later parts cover the joints of earlier ones. Most functions take a Box and mix fractions of
 * it with fixed margins in units, so very small boxes distort. Props with several views or layers
 * work from one geometry, such as ledShape, LemonShape or bottlePath, so that pieces painted
 * separately in the same box line up. Line width, caps and colour are often left changed on the
 * context, so set them again before stroking.
 */
#include "objects.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Translucent, so what stands behind the water shows through. jug() fills with this colour too, so
// water painted elsewhere with it matches the water in the jug.
Color waterColor() { return rgb(0x6EC6FF, 0.7); }

namespace {

// The potato's outline: a lumpy oval. `cutY` (box fraction from the top) clips away the dome above it.
void potatoOutline(cairo_t* cr, Box b) {
    double cx = b.cx(), cy = b.cy(), rx = b.w / 2, ry = b.h / 2;
    cairo_new_sub_path(cr);
    const int n = 72;
    // One step is 5 degrees, and i == n comes back to the first point, so close_path has no
    // visible gap to bridge.
    for (int i = 0; i <= n; ++i) {
        double a = 2 * M_PI * i / n;
        // The radius swings by at most 0.03 + 0.015, or 4.5%, so the outline can pass the box
        // slightly: a half-width of 100 may reach 104.5. The factors 3 and 5 must stay whole
        // numbers, otherwise the wobble at 2 pi would differ from that at 0 and leave a step in
        // the skin.
        double wob = 1 + 0.03 * std::sin(a * 3 + 0.7) + 0.015 * std::cos(a * 5);
        double x = cx + rx * wob * std::cos(a), y = cy + ry * wob * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace

// The views are layers of one potato. They share body, cutY and faceRy, so they fit together only
// when drawn in the same box: body followed by spots gives whole, and face lies over whole where
// top was cut off. In a box of 100 by 100 at the origin, body is {4, 12, 92, 84}, cutY is 12 +
// 18.48 = 30.48 and faceRy is 21.
void potato(cairo_t* cr, Box b, PotatoView view) {
    Color skin = rgb(0xD9A066), flesh = rgb(0xFFF0B3);
    // The cut runs across the upper part; the dome above it is the part that comes off.
    Box body = {b.x + b.w * 0.04, b.y + b.h * 0.12, b.w * 0.92, b.h * 0.84};
    double cutY = body.y + body.h * 0.22;
    double faceRy = body.h * 0.25;
    auto spots = [&] {
        const double pts[][2] = {{0.3, 0.62}, {0.58, 0.75}, {0.74, 0.55}, {0.44, 0.86}, {0.2, 0.78}};
        for (auto& p : pts) {
            ellipsePath(cr, body.x + body.w * p[0], body.y + body.h * p[1], body.w * 0.02, body.h * 0.016);
            setColor(cr, skin.darker(0.4));
            cairo_fill(cr);
            // Cairo's angles run from +x towards +y, which is down here, so 0.2 to pi - 0.2 is the
            // lower part of the circle, a shallow cup under the spot. The fill just before has
            // emptied the path, so no line joins the spot to the arc.
            cairo_arc(cr, body.x + body.w * p[0], body.y + body.h * p[1] - body.h * 0.02, body.w * 0.03, 0.2,
                      M_PI - 0.2);
            cairo_set_line_width(cr, 2);
            setColor(cr, skin.darker(0.3));
            cairo_stroke(cr);
        }
    };
    switch (view) {
        case PotatoView::whole:
        case PotatoView::body:
            groundShadow(cr, body.cx(), body.bottom() - 4, body.w * 0.45, body.h * 0.07);
            potatoOutline(cr, body);
            shade(cr, skin, 4);
            glint(cr, body.x + body.w * 0.32, body.y + body.h * 0.22, body.w * 0.12, body.h * 0.06, 0.35);
            // The body view leaves the spots out so that they can come as a layer of their own,
            // from the same lambda and so at the same places.
            if (view == PotatoView::whole) spots();
            break;
        case PotatoView::spots:
            spots();
            break;
        case PotatoView::face: {
            // The cut face: wide enough to hide the dome of the whole potato behind it.
            double half = body.w * 0.47;
            // At the cut the oval is about 0.41 of the body's width to each side, so 0.47 reaches
            // past the skin. Upwards the face ends at 0.22 - 0.25 = -0.03 of the body's height,
            // just above the wobbling outline's top at about -0.01.
            ellipsePath(cr, body.cx(), cutY, half, faceRy);
            shade(cr, skin.darker(0.05), 4);
            // Radii smaller by 8 and 7 units leave a ring of skin round the flesh, and the shift
            // of 2 makes it 9 thick at the top and 5 at the bottom. faceRy must stay above 7,
            // which takes a box more than about 34 units high.
            ellipsePath(cr, body.cx(), cutY + 2, half - 8, faceRy - 7);
            shadeFlat(cr, flesh);
            // Five pale flecks spread from -0.5 to +0.5 of the half-width, by turns 5 units above
            // and 4 below the cut line, so they do not look like a ruled row.
            for (int i = 0; i < 5; ++i) {
                ellipsePath(cr, body.cx() - half * 0.5 + i * half * 0.25, cutY + (i % 2 ? 4 : -5), 4, 3);
                setColor(cr, {1, 1, 1, 0.5});
                cairo_fill(cr);
            }
            break;
        }
        case PotatoView::top: {
            // The cut-off dome, its flesh underside showing.
            cairo_save(cr);
            // Only the part of the outline above this straight edge is painted. The flesh ellipse
            // comes after the restore, so it is not clipped and hangs below the edge: with faceRy
            // 25 the edge is 5 units under the cut and the ellipse reaches 13.75 under it.
            cairo_rectangle(cr, b.x, b.y, b.w, cutY - b.y + faceRy * 0.2);
            cairo_clip(cr);
            potatoOutline(cr, body);
            shade(cr, skin, 4);
            cairo_restore(cr);
            ellipsePath(cr, body.cx(), cutY, body.w * 0.44, faceRy * 0.55);
            shade(cr, flesh, 3);
            glint(cr, body.x + body.w * 0.35, body.y + body.h * 0.12, body.w * 0.1, body.h * 0.04, 0.4);
            break;
        }
    }
}

void knife(cairo_t* cr, Box b) {
    double handleW = b.w * 0.36;
    // The blade keeps to the lower part of the box, with its cutting edge at the bottom, its tip
    // on the left and the handle on the right. In a box 100 high it runs from 35 to 96.
    double bladeTop = b.y + b.h * 0.35, edge = b.bottom() - 4;
    // blade
    cairo_move_to(cr, b.x + 4, edge);
    cairo_curve_to(cr, b.x + b.w * 0.15, bladeTop + (edge - bladeTop) * 0.2, b.x + b.w * 0.3, bladeTop,
                   b.x + b.w * 0.4, bladeTop);
    cairo_line_to(cr, b.right() - handleW, bladeTop);
    cairo_line_to(cr, b.right() - handleW, edge);
    cairo_close_path(cr);
    shade(cr, rgb(0xD5DEE8), 3);
    line(cr, b.x + b.w * 0.2, edge - (edge - bladeTop) * 0.25, b.right() - handleW - 8,
         edge - (edge - bladeTop) * 0.25, 3, {1, 1, 1, 0.8});
    // handle
    double hy = bladeTop - (edge - bladeTop) * 0.08, hh = (edge - bladeTop) * 1.1;
    // The handle starts 2 units left of the blade's end and is painted after it, which hides the
    // joint. It is 1.1 times the blade's height, so it stands out above and below.
    roundedRectPath(cr, b.right() - handleW - 2, hy, handleW - 2, hh, hh * 0.45);
    shade(cr, rgb(0xE2563F), 3);
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, b.right() - handleW + handleW * (0.25 + i * 0.25), hy + hh / 2, 3.5, 3.5);
        setColor(cr, rgb(0xFFE9C7));
        cairo_fill(cr);
    }
}

namespace {
// An LED's parts in its box: a lens of coloured plastic, round at the top, on a rim, and two wire legs.
struct LedShape {
    // lensHalf is the radius of the dome and half the width of the straight body under it, domeCy
    // the centre of the dome's half circle, not its top. legGap is the distance between the legs,
    // so each one stands half of it from cx.
    double cx, lensHalf, domeCy, rimY, rimBottom, legGap, legEnd;
};
// The lens's width follows the box's width, while the rim and legs follow its height. The straight
// part between domeCy and rimY exists only while 0.28 of the width is less than 0.46 of the
// height, so keep the box narrower than about 1.6 times its height.
LedShape ledShape(Box b) {
    const double half = b.w * 0.28;
    const double domeCy = b.y + b.h * 0.16 + half, rimY = b.y + b.h * 0.62;
    return {b.cx(), half, domeCy, rimY, rimY + b.h * 0.07, b.w * 0.14, b.bottom() - 2};
}
}  // namespace

// The middle of the lens's straight part, which led() also uses for its own halo, so light added
// by a caller shares that centre. A box of 100 by 200 at the origin has domeCy 32 + 28 = 60 and
// rimY 124, which gives (50, 92).
Point ledGlowCentre(Box b) {
    const LedShape s = ledShape(b);
    return {s.cx, (s.domeCy + s.rimY) / 2};
}

// The order matters: the halo lies behind everything, the legs start 2 units above the rim's lower
// edge and are covered by the rim at the end, and the posts go on top of the lens because the lit
// lens would hide them.
void led(cairo_t* cr, Box b, bool on) {
    const LedShape s = ledShape(b);
    const Color lens = rgb(0xE8403F);
    const Point glow = ledGlowCentre(b);
    if (on) {
        cairo_pattern_t* g =
            cairo_pattern_create_radial(glow.x, glow.y, s.lensHalf * 0.6, glow.x, glow.y, b.w * 0.75);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.35, 0.3, 0.75);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.45, 0.35, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.5, 0.4, 0);
        cairo_set_source(cr, g);
        // Paint covers the whole clip, but a gradient continues its last stop outwards, and that
        // stop has no opacity, so nothing shows beyond the outer radius. That radius is 0.75 of
        // the box's width, so the halo passes the box by a quarter of its width on each side and
        // needs room there.
        cairo_paint(cr);
        // The context keeps its own reference to its source, so releasing this one here leaks
        // nothing and leaves the source valid.
        cairo_pattern_destroy(g);
        for (int i = 0; i < 8; ++i) {
            // Eight rays over seven gaps run from -pi to 0, the upper half circle, so both ends
            // point straight sideways. They are centred on the dome's height rather than the
            // glow's, so they fan out evenly round the dome.
            double a = -M_PI + i * M_PI / 7, r = s.lensHalf;
            line(cr, glow.x + std::cos(a) * r * 1.4, s.domeCy + std::sin(a) * r * 1.4,
                 glow.x + std::cos(a) * r * 1.75, s.domeCy + std::sin(a) * r * 1.75, 4, rgb(0xFF4A2D));
        }
    }
    // the legs, the one on the left longer and bent, as LEDs come
    for (int side = -1; side <= 1; side += 2) {
        const double x = s.cx + side * s.legGap * 0.5;
        cairo_move_to(cr, x, s.rimBottom - 2);
        if (side < 0) {
            cairo_line_to(cr, x, (s.rimBottom + s.legEnd) / 2);
            cairo_line_to(cr, x - s.legGap * 0.35, (s.rimBottom + s.legEnd) / 2 + 6);
            cairo_line_to(cr, x - s.legGap * 0.35, s.legEnd);
        } else {
            cairo_line_to(cr, x, s.legEnd);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 5);
        setColor(cr, rgb(0x7D8894));
        // Preserving the path lets the thinner light stroke follow the same line. The 5 unit dark
        // stroke then shows as a border of 1.25 units on each side.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        setColor(cr, rgb(0xD8DEE4));
        cairo_stroke(cr);
    }
    // the lens: a dome on a straight body
    cairo_new_sub_path(cr);
    // From pi to 2 pi is the upper half with y pointing down. The arc ends at the right, so the
    // next line runs down the right side; turning the arc round would cross the outline.
    cairo_arc(cr, s.cx, s.domeCy, s.lensHalf, M_PI, 2 * M_PI);
    cairo_line_to(cr, s.cx + s.lensHalf, s.rimY);
    cairo_line_to(cr, s.cx - s.lensHalf, s.rimY);
    cairo_close_path(cr);
    if (on) {
        shade(cr, rgb(0xFF6B5E), 3);
    } else {
        // Unlit plastic is only 70% opaque and lets the background through.
        setColor(cr, lens.alpha(0.7));
        cairo_fill_preserve(cr);
        setColor(cr, lens.darker(0.45));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // inside the lens, the two posts the legs end in: the wide cup that holds the chip and the thin one
    const double postTop = s.domeCy + s.lensHalf * 0.35;
    const Color post = on ? rgb(0xB02A22) : rgb(0x7A2020);
    // The posts stand right above the legs, so leg and post read as one wire passing through the
    // rim. Their tops bend inwards to -0.05 and +0.1 of legGap, and the gap left between them
    // keeps the two sides apart.
    line(cr, s.cx - s.legGap * 0.5, s.rimY - 2, s.cx - s.legGap * 0.5, postTop, 3, post);
    line(cr, s.cx - s.legGap * 0.5, postTop, s.cx - s.legGap * 0.05, postTop, 4, post);
    line(cr, s.cx + s.legGap * 0.5, s.rimY - 2, s.cx + s.legGap * 0.5, postTop - 2, 2.5, post);
    line(cr, s.cx + s.legGap * 0.5, postTop - 2, s.cx + s.legGap * 0.1, postTop + 1, 1.5, post);
    if (on) glint(cr, s.cx - s.legGap * 0.25, postTop - 2, s.lensHalf * 0.35, s.lensHalf * 0.3, 0.9);
    glint(cr, s.cx - s.lensHalf * 0.45, s.domeCy - s.lensHalf * 0.2, s.lensHalf * 0.16, s.lensHalf * 0.4,
          on ? 0.7 : 0.8);
    // the rim at the lens's foot
    roundedRectPath(cr, s.cx - s.lensHalf * 1.18, s.rimY, s.lensHalf * 2.36, s.rimBottom - s.rimY, 3);
    shade(cr, on ? rgb(0xFF6B5E) : lens, 2.5);
}

// The LED gets a smaller box inside this one, so a caller that wants its glow centre must pass
// that inner box to ledGlowCentre(). For a box of 100 by 200 the inner one is {18, 0, 64, 130}
// with its centre at about y 60, while the outer box would give 92. The legs end 4 units below
// holderTop, and the holder painted afterwards hides their tips.
void ledInHolder(cairo_t* cr, Box b, bool on) {
    const double holderTop = b.y + b.h * 0.62, holderBottom = b.y + b.h * 0.79;
    led(cr, {b.x + b.w * 0.18, b.y, b.w * 0.64, holderTop - b.y + 6}, on);
    roundedRectPath(cr, b.x + b.w * 0.06, holderTop, b.w * 0.88, holderBottom - holderTop, 6);
    shade(cr, rgb(0x4FA3A5), 3);
    for (double x : {b.x + b.w * 0.12, b.x + b.w * 0.88}) {
        ellipsePath(cr, x, (holderTop + holderBottom) / 2, b.w * 0.07, b.w * 0.07);
        shade(cr, rgb(0xC9D1DA), 2);
    }
}

void copperStrip(cairo_t* cr, Box b) {
    Color copper = rgb(0xE08A45);
    // The corner radius grows with the strip only up to 6 units: a height of 20 gives 3.6 and a
    // height of 100 gives 6, so a broad strip keeps squarish corners.
    roundedRectPath(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, std::min(b.h * 0.18, 6.0));
    shade(cr, copper, 3);
    line(cr, b.x + b.w * 0.08, b.y + b.h * 0.32, b.right() - b.w * 0.1, b.y + b.h * 0.32, 3,
         {1, 0.9, 0.75, 0.8});
    line(cr, b.x + b.w * 0.1, b.y + b.h * 0.7, b.right() - b.w * 0.14, b.y + b.h * 0.7, 2,
         copper.darker(0.25));
}

// The clip is centred on (x, y) and its jaws open towards +x before the turn; a positive angle
// turns it clockwise. Its closed end, where a wire would meet it, lies size / 2 behind the centre.
// With size 40 the jaws run from -20 to 20 and the mouth is about 6 units wide.
void wireClip(cairo_t* cr, double x, double y, double size, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    const double l = size, h = size * 0.42;
    // the two jaws, slightly open, with teeth
    for (int jaw = -1; jaw <= 1; jaw += 2) {
        cairo_move_to(cr, -l * 0.5, 0);
        cairo_line_to(cr, l * 0.5, jaw * h * 0.18);
        cairo_line_to(cr, l * 0.5, jaw * h * 0.5);
        cairo_line_to(cr, -l * 0.3, jaw * h * 0.55);
        cairo_close_path(cr);
        shade(cr, rgb(0xC9D1DA), 2.5);
    }
    for (int i = 0; i < 3; ++i)
        line(cr, l * (0.12 + i * 0.13), -h * 0.2, l * (0.12 + i * 0.13), h * 0.2, 2, rgb(0x7D8894));
    cairo_restore(cr);
}

void wireCoil(cairo_t* cr, Box b) {
    Color copper = rgb(0xD9823B);
    cairo_move_to(cr, b.x + 6, b.bottom() - 10);
    // Three turns in 60 steps make chords of 18 degrees, which the round joins and the thick
    // stroke smooth out.
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        double a = t * 2 * M_PI * 3;
        // The circle's centre drifts from 0.2 to 0.75 of the width while the point goes round it,
        // and this pulls the three circles apart into a coil. With a radius of 0.18 the last point
        // comes to 0.93, still inside the box, before the wire leaves at the upper right.
        double x = b.x + b.w * 0.2 + t * b.w * 0.55 + std::cos(a) * b.w * 0.18;
        double y = b.cy() + std::sin(a) * b.h * 0.3;
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, b.right() - 6, b.y + 10);
    cairo_set_line_width(cr, 8);
    setColor(cr, copper.darker(0.4));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 4.5);
    setColor(cr, copper.lighter(0.2));
    cairo_stroke(cr);
}

namespace {
// One set of measures for the peel, the metals and the clip, so that coin and nail stay on the
// skin when a proportion changes. Each point reaches rx + tip = 0.47 of the box's width from the
// middle, which leaves 3% free on either side.
struct LemonShape {
    double cx, cy, rx, ry, tip;
    explicit LemonShape(Box b)
        : cx(b.cx()), cy(b.cy() + b.h * 0.02), rx(b.w * 0.4), ry(b.h * 0.4), tip(b.w * 0.07) {}
    // an oval with a small point at each end
    void path(cairo_t* cr) const {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - rx - tip, cy);
        // At the top and the bottom the neighbouring control points share one height, so the
        // curves meet smoothly. At the two tips the directions differ, and this makes the points
        // of the lemon.
        cairo_curve_to(cr, cx - rx, cy - ry * 0.2, cx - rx, cy - ry, cx, cy - ry);
        cairo_curve_to(cr, cx + rx, cy - ry, cx + rx, cy - ry * 0.2, cx + rx + tip, cy);
        cairo_curve_to(cr, cx + rx, cy + ry * 0.2, cx + rx, cy + ry, cx, cy + ry);
        cairo_curve_to(cr, cx - rx, cy + ry, cx - rx, cy + ry * 0.2, cx - rx - tip, cy);
        cairo_close_path(cr);
    }
    // Limits drawing to what lies outside the peel (the part of a coin or nail that sticks out).
    void clipOutside(cairo_t* cr, Box b) const {
        // With the even-odd rule, a spot inside both the large rectangle and the peel counts as
        // outside, so only the surroundings stay drawable, up to one box size away on each side.
        // The clip remains in force, so the caller has to wrap this in save and restore, and must
        // call it before moving or turning the context because the peel is in box coordinates.
        cairo_rectangle(cr, b.x - b.w, b.y - b.h, b.w * 3, b.h * 3);
        path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        // The fill rule stays on the context, so it goes back to winding here, otherwise the coin
        // and nail drawn next would be filled with the even-odd rule.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
};
}  // namespace

// lemon() places its own coin and nail from these numbers, so whatever a caller attaches to them
// meets the painted metal. A box of 200 by 200 at the origin has its lemon's centre at (100, 104)
// and rx = ry = 80, which gives a coin at (167.2, 36.8) with radius 23.2 and a nail head at (2.4,
// 48.8).
LemonMetals lemonMetals(Box b) {
    const LemonShape l(b);
    LemonMetals m;
    m.coinX = l.cx + l.rx * 0.84;
    m.coinY = l.cy - l.ry * 0.84;
    m.coinR = l.rx * 0.29;
    m.nailHeadX = l.cx - l.rx * 1.22;
    m.nailHeadY = l.cy - l.ry * 0.69;
    return m;
}

// The views build on one another: whole stops after the peel, the others add the slit, coin adds
// the coin, and nail shows both coin and nail.
void lemon(cairo_t* cr, Box b, LemonView view) {
    Color peel = rgb(0xFFD93B);
    const LemonShape l(b);
    const double cx = l.cx, cy = l.cy, rx = l.rx, ry = l.ry, tip = l.tip;
    groundShadow(cr, cx, b.bottom() - b.h * 0.08, rx * 0.9, b.h * 0.07);
    l.path(cr);
    shade(cr, peel, 3.5);
    glint(cr, cx - rx * 0.35, cy - ry * 0.5, rx * 0.3, ry * 0.16, 0.5);
    // The pores are scattered by sine and cosine of uneven steps instead of random numbers, so
    // each drawing of the same box gives the same lemon. They stay within 0.7 rx and 0.6 ry of the
    // centre.
    for (int i = 0; i < 9; ++i) {
        ellipsePath(cr, cx + rx * 0.7 * std::sin(i * 2.4), cy + ry * 0.6 * std::cos(i * 1.7),
                    1.5 + b.w * 0.004, 1.5 + b.w * 0.004);
        setColor(cr, peel.darker(0.18));
        cairo_fill(cr);
    }
    ellipsePath(cr, cx + rx + tip * 0.7, cy - 2, 5, 4);
    setColor(cr, rgb(0x6BAA2E));
    cairo_fill(cr);
    if (view == LemonView::whole) return;
    // The slit across the right shoulder; the coin stands in it and the nail goes into the left shoulder,
    // so that along a row of lemons each coin sits close to the next lemon's nail.
    const LemonMetals m = lemonMetals(b);
    line(cr, m.coinX - rx * 0.3, m.coinY + ry * 0.1, m.coinX + rx * 0.22, m.coinY + ry * 0.46, 5,
         peel.darker(0.5));
    if (view == LemonView::coin || view == LemonView::nail) {
        cairo_save(cr);
        l.clipOutside(cr, b);
        cairo_translate(cr, m.coinX, m.coinY);
        cairo_rotate(cr, 0.5);
        // coin() takes 3 units off its radius, so the box is made 3 larger on each side and the
        // painted radius is exactly coinR: for 23.2 the side is 52.4, and 26.2 - 3 = 23.2.
        coin(cr, {-m.coinR - 3, -m.coinR - 3, 2 * m.coinR + 6, 2 * m.coinR + 6});
        cairo_restore(cr);
    }
    if (view == LemonView::nail) {
        const double len = rx * 0.9, thick = ry * 0.3;
        cairo_save(cr);
        l.clipOutside(cr, b);
        cairo_translate(cr, m.nailHeadX, m.nailHeadY);
        cairo_rotate(cr, 0.55);  // pointing down to the right, into the lemon
        // The box begins a little left of the origin, so the nail's head falls on the point from
        // lemonMetals(). For a thickness of 24 and a length of 72 the head spans -1.8 to 5.4 along
        // the nail. The clip hides the part of the shaft within the peel, so the nail seems to go
        // in.
        nail(cr, {-thick * 0.2, -thick / 2, len, thick});
        cairo_restore(cr);
    }
}

void coin(cairo_t* cr, Box b) {
    // The smaller side decides, so the coin stays round in an oblong box. A change to the 3 units
    // must also be made in lemon(), which adds them back.
    double r = std::min(b.w, b.h) / 2 - 3;
    ellipsePath(cr, b.cx(), b.cy(), r, r);
    shade(cr, rgb(0xE39A4A), 3.5);
    ellipsePath(cr, b.cx(), b.cy(), r * 0.72, r * 0.72);
    cairo_set_line_width(cr, 3);
    setColor(cr, rgb(0xB8692A));
    cairo_stroke(cr);
    starPath(cr, b.cx(), b.cy(), r * 0.38, r * 0.17, 5);
    setColor(cr, rgb(0xFFD9A0));
    cairo_fill(cr);
    glint(cr, b.cx() - r * 0.4, b.cy() - r * 0.4, r * 0.2, r * 0.12, 0.6);
}

void nail(cairo_t* cr, Box b) {
    double cy = b.cy(), shaftH = b.h * 0.22;
    Color metal = rgb(0xAEB8C4);
    // The shaft starts at a tenth of the width, under the head, which is painted afterwards and
    // hides its blunt end.
    cairo_move_to(cr, b.x + b.w * 0.1, cy - shaftH / 2);
    cairo_line_to(cr, b.right() - b.w * 0.12, cy - shaftH / 2);
    cairo_line_to(cr, b.right() - 3, cy);
    cairo_line_to(cr, b.right() - b.w * 0.12, cy + shaftH / 2);
    cairo_line_to(cr, b.x + b.w * 0.1, cy + shaftH / 2);
    cairo_close_path(cr);
    shade(cr, metal, 3);
    roundedRectPath(cr, b.x + 3, b.y + b.h * 0.12, b.w * 0.1, b.h * 0.76, 4);
    shade(cr, metal.darker(0.1), 3);
    line(cr, b.x + b.w * 0.16, cy - shaftH * 0.2, b.right() - b.w * 0.2, cy - shaftH * 0.2, 2,
         {1, 1, 1, 0.7});
}

namespace {
// The outline of bottle()'s glass, `inset` inside its edge.
void bottlePath(cairo_t* cr, Box b, bool cap, double inset) {
    // half and neck are half-widths. The inset draws in the sides and the bottom but leaves the
    // top where it is, and it should stay below 12, where the bottom corners would fold over.
    // clipToBottleDrink() and bottle() work out top, bottom and half again, so change them
    // together or the drink and the highlight drift off the glass.
    double cx = b.cx(), half = b.w / 2 - 4, neck = b.w * 0.17;
    double top = b.y + (cap ? b.h * 0.08 : 4), shoulder = b.y + b.h * 0.34, bottom = b.bottom() - 4;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - neck + inset, top);
    cairo_line_to(cr, cx - neck + inset, b.y + b.h * 0.18);
    cairo_curve_to(cr, cx - neck + inset, shoulder - b.h * 0.06, cx - half + inset, shoulder - b.h * 0.06,
                   cx - half + inset, shoulder + b.h * 0.04);
    cairo_line_to(cr, cx - half + inset, bottom - 12);
    cairo_curve_to(cr, cx - half + inset, bottom - inset, cx - half + 12, bottom - inset, cx - half + 14,
                   bottom - inset);
    cairo_line_to(cr, cx + half - 14, bottom - inset);
    cairo_curve_to(cr, cx + half - 12, bottom - inset, cx + half - inset, bottom - inset, cx + half - inset,
                   bottom - 12);
    cairo_line_to(cr, cx + half - inset, shoulder + b.h * 0.04);
    cairo_curve_to(cr, cx + half - inset, shoulder - b.h * 0.06, cx + neck - inset, shoulder - b.h * 0.06,
                   cx + neck - inset, b.y + b.h * 0.18);
    cairo_line_to(cr, cx + neck - inset, top);
    cairo_close_path(cr);
}
}  // namespace

// Expects the context to be turned by `turn` about the middle of the box already. It gives the
// transform back as it found it but leaves the clip in place, so call it between save and restore.
void clipToBottleDrink(cairo_t* cr, Box b, bool cap, double fill, double turn) {
    bottlePath(cr, b, cap, 4);
    cairo_clip(cr);
    // The drink lies below a level line `fill` of the way up the glass as it stands in the world, turned or
    // not (measured from the glass's middle, in world heights).
    const double top = b.y + (cap ? b.h * 0.08 : 4), bottom = b.bottom() - 4, half = b.w / 2 - 4;
    // Under a cap the glass is shorter at the top, so its middle lies below the box's middle.
    // Turning the bottle leaves only the cosine share of that offset as height: in a capped box
    // 200 high it is 6 upright and 0 lying flat.
    const double middle = ((top + bottom) / 2 - b.cy()) * std::cos(turn);
    // Half the height of the turned glass taken as a rectangle. An uncapped box of 100 by 200
    // gives 96 upright and 46 lying on its side.
    const double reach = (bottom - top) / 2 * std::abs(std::cos(turn)) + half * std::abs(std::sin(turn));
    // A fill of 0 puts the line at the glass's lowest point and 1 at its highest. Upright in that
    // box, 0.62 gives 96 - 119.04 = -23.04, or y = 76.96, which is 62% of the way from 196 up to
    // 4. It is a share of height, not of area, so the amount seen can vary as the bottle turns.
    const double level = middle + reach - 2 * reach * std::clamp(fill, 0.0, 1.0);
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, -turn);  // undo the caller's turn: the surface stays level
    // Twice the sum of width and height across, and that sum downwards, covers the glass at any
    // angle, so only the level line cuts the drink.
    cairo_rectangle(cr, -b.w - b.h, level, 2 * (b.w + b.h), b.w + b.h);
    cairo_clip(cr);
    // Cairo fixes a clip where it was set, so undoing the turn and the shift does not move the
    // surface. The caller can go on drawing in the bottle's own coordinates.
    cairo_rotate(cr, turn);
    cairo_translate(cr, -b.cx(), -b.cy());
}

// The glass goes first, then the drink, and the outline last so that the drink does not cover it.
// `turn` does not rotate the bottle: it states how far the caller has already turned the context,
// so that the drink can stay level. With a cap the glass starts 8% down to leave room for it.
void bottle(cairo_t* cr, Box b, const Color& glass, bool cap, const Color& capColor, double fill,
            const Color& liquid, double turn) {
    double cx = b.cx(), half = b.w / 2 - 4, neck = b.w * 0.17;
    double top = b.y + (cap ? b.h * 0.08 : 4), shoulder = b.y + b.h * 0.34, bottom = b.bottom() - 4;
    bottlePath(cr, b, cap, 0);
    // The opacity is scaled rather than replaced, so paler glass stays paler: 0.9 becomes 0.495.
    setColor(cr, glass.alpha(glass.a * 0.55));
    cairo_fill(cr);
    if (fill > 0) {
        cairo_save(cr);
        clipToBottleDrink(cr, b, cap, fill, turn);
        // The rectangle is the whole box; the clip gives the drink its shape, and the restore
        // afterwards frees the outline and cap from it.
        cairo_rectangle(cr, b.x, b.y, b.w, b.h);
        shadeFlat(cr, liquid);
        cairo_restore(cr);
    }
    bottlePath(cr, b, cap, 0);
    setColor(cr, glass.darker(0.45));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    line(cr, cx - half * 0.6, shoulder + b.h * 0.08, cx - half * 0.6, bottom - b.h * 0.12,
         std::max(4.0, b.w * 0.06), {1, 1, 1, 0.55});
    if (cap) {
        roundedRectPath(cr, cx - neck - 3, b.y + 2, neck * 2 + 6, b.h * 0.1, 4);
        shade(cr, capColor, 3);
    } else {
        ellipsePath(cr, cx, top, neck, 4);
        setColor(cr, glass.darker(0.45));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void balloon(cairo_t* cr, Box b, const Color& c, double air) {
    air = std::clamp(air, 0.0, 1.0);
    double cx = b.cx();
    double knotY = b.bottom() - b.h * 0.1;
    // Without air the balloon keeps 45% of its full height and, below, 40% of its full width, so
    // it looks limp instead of vanishing. The knot stays put and the balloon grows upwards: in a
    // box 200 high the knot is at 180 and ry goes from 37.8 to 84.
    double ry = (b.h * 0.42) * (0.45 + 0.55 * air);
    double rx = (b.w * 0.42) * (0.4 + 0.6 * air);
    double cy = knotY - ry * 1.05;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, knotY);
    cairo_curve_to(cr, cx - rx * 0.4, knotY - ry * 0.1, cx - rx, cy + ry * 0.6, cx - rx, cy);
    // The control points lie 1.3 ry above the centre, but a curve of this kind rises only three
    // quarters of that way, about 0.975 ry. A full balloon in a box 200 high therefore tops out
    // near 9.9, inside the box.
    cairo_curve_to(cr, cx - rx, cy - ry * 1.3, cx + rx, cy - ry * 1.3, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + ry * 0.6, cx + rx * 0.4, knotY - ry * 0.1, cx, knotY);
    cairo_close_path(cr);
    shade(cr, c, 3.5);
    glint(cr, cx - rx * 0.4, cy - ry * 0.4, rx * 0.18, ry * 0.28, 0.55);
    cairo_move_to(cr, cx - 7, knotY + 8);
    cairo_line_to(cr, cx, knotY - 2);
    cairo_line_to(cr, cx + 7, knotY + 8);
    cairo_close_path(cr);
    shade(cr, c.darker(0.1), 2.5);
}

// `water` is the filled share of the body's height. `tilt` is the angle by which the caller has
// already turned the context about the box's middle; it is used here only to keep the water level.
void jug(cairo_t* cr, Box b, const Color& c, double water, double tilt) {
    double left = b.x + b.w * 0.14, right = b.x + b.w * 0.8, top = b.y + b.h * 0.08, bottom = b.bottom() - 4;
    // One outline serves the glass, the water's clip and the edge, so they cannot get out of step.
    // The inset of 4 keeps the water clear of the wall. The lip at the upper left reaches 0.1 of
    // the width beyond the side.
    auto body = [&](double inset) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, left - b.w * 0.1 + inset, top + inset);
        cairo_line_to(cr, right - inset, top + inset);
        cairo_curve_to(cr, right + b.w * 0.04 - inset, top + b.h * 0.3, right + b.w * 0.06 - inset,
                       bottom - b.h * 0.2, right - inset, bottom - inset);
        cairo_line_to(cr, left + inset, bottom - inset);
        cairo_curve_to(cr, left - b.w * 0.06 + inset, bottom - b.h * 0.2, left - b.w * 0.02 + inset,
                       top + b.h * 0.3, left + b.w * 0.02 + inset, top + b.h * 0.16);
        cairo_close_path(cr);
    };
    // handle
    cairo_new_sub_path(cr);
    // The handle is stroked before the body and its ends lie inside the body's right edge, so the
    // body's fill and outline go over the joints.
    cairo_move_to(cr, right - 4, top + b.h * 0.16);
    cairo_curve_to(cr, b.right() + 2, top + b.h * 0.12, b.right() + 2, bottom - b.h * 0.3, right - 2,
                   bottom - b.h * 0.28);
    cairo_set_line_width(cr, b.w * 0.07);
    setColor(cr, c.darker(0.45));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, b.w * 0.045);
    setColor(cr, c);
    cairo_stroke(cr);
    body(0);
    setColor(cr, rgb(0xE8F6FF, 0.6));
    cairo_fill(cr);
    if (water > 0) {
        cairo_save(cr);
        body(4);
        cairo_clip(cr);
        // The level is worked out as if the jug stood upright and then keeps that distance from
        // the box's middle at any tilt. In a box 100 high with water 0.5 it is 96 - 44 = 52, or 2
        // units below the middle.
        double level = bottom - (bottom - top) * water;
        cairo_translate(cr, b.cx(), b.cy());
        cairo_rotate(cr, -tilt);  // undo the caller's turn: the surface stays level
        cairo_rectangle(cr, -b.w * 2, level - b.cy(), b.w * 4, b.h * 2);
        shadeFlat(cr, waterColor());
        cairo_restore(cr);
    }
    body(0);
    setColor(cr, c.darker(0.35));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    line(cr, left + b.w * 0.1, top + b.h * 0.25, left + b.w * 0.08, bottom - b.h * 0.15, 5, {1, 1, 1, 0.6});
}

void dish(cairo_t* cr, Box b, const Color& rim) {
    double cx = b.cx(), cy = b.cy();
    groundShadow(cr, cx, cy + b.h * 0.2, b.w * 0.48, b.h * 0.25);
    ellipsePath(cr, cx, cy, b.w / 2 - 4, b.h / 2 - 6);
    shade(cr, rgb(0xFFFFFF), 3.5);
    ellipsePath(cr, cx, cy + 2, b.w * 0.36, b.h * 0.3);
    shadeFlat(cr, rgb(0xEEF3F8));
    // The coloured ring runs 12 units inside the box on each side, so the dish needs a box more
    // than 24 units high and wide.
    ellipsePath(cr, cx, cy, b.w / 2 - 12, b.h / 2 - 12);
    setColor(cr, rim);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void funnel(cairo_t* cr, Box b) {
    Color c = rgb(0x46C2A8);
    cairo_move_to(cr, b.x + 4, b.y + 8);
    cairo_line_to(cr, b.right() - 4, b.y + 8);
    cairo_line_to(cr, b.cx() + b.w * 0.1, b.y + b.h * 0.6);
    cairo_line_to(cr, b.cx() + b.w * 0.08, b.bottom() - 4);
    cairo_line_to(cr, b.cx() - b.w * 0.08, b.bottom() - 4);
    cairo_line_to(cr, b.cx() - b.w * 0.1, b.y + b.h * 0.6);
    cairo_close_path(cr);
    shade(cr, c, 3.5);
    // The flat ellipse goes over the cone's straight top edge and turns it into an open mouth.
    ellipsePath(cr, b.cx(), b.y + 10, b.w / 2 - 5, 7);
    shade(cr, c.darker(0.25), 3);
    line(cr, b.x + b.w * 0.25, b.y + b.h * 0.2, b.cx() - b.w * 0.04, b.y + b.h * 0.55, 4, {1, 1, 1, 0.55});
}

void container(cairo_t* cr, Box b, bool withLid, double liquid) {
    // The lid takes the top of the box, so the body starts lower. lid() gets a strip of 0.24 of
    // the height and its band ends at 0.85 of that, 0.204, just past the body's top at 0.2, so no
    // gap shows.
    double top = b.y + (withLid ? b.h * 0.2 : b.h * 0.06);
    double left = b.x + 6, right = b.right() - 6, bottom = b.bottom() - 6;
    auto body = [&](double inset) {
        roundedRectPath(cr, left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset,
                        18);
    };
    groundShadow(cr, b.cx(), bottom, b.w * 0.45, b.h * 0.05);
    body(0);
    setColor(cr, rgb(0xDDF2FF, 0.75));
    cairo_fill(cr);
    if (liquid > 0) {
        cairo_save(cr);
        body(5);
        cairo_clip(cr);
        // The share is taken of the body, which the lid makes shorter, so the same value gives
        // another surface: in a box 200 high, 0.5 lies at 103 without the lid and at 117 with it.
        double level = bottom - (bottom - top) * liquid;
        cairo_rectangle(cr, left, level, right - left, bottom - level);
        shadeFlat(cr, rgb(0xF6E7A6, 0.9));
        cairo_restore(cr);
    }
    body(0);
    setColor(cr, rgb(0x4D8FC0));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    ellipsePath(cr, b.cx(), top + 6, (right - left) / 2 - 4, 8);
    setColor(cr, rgb(0x4D8FC0, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    line(cr, left + 16, top + 26, left + 16, bottom - 26, 6, {1, 1, 1, 0.6});
    if (withLid) lid(cr, {b.x, b.y, b.w, b.h * 0.24});
}

void lid(cairo_t* cr, Box b) {
    roundedRectPath(cr, b.x + 2, b.y + b.h * 0.25, b.w - 4, b.h * 0.6, b.h * 0.25);
    shade(cr, rgb(0xFF6B8B), 3.5);
    // The knob's foot reaches below the top of the band, so the two pieces overlap.
    roundedRectPath(cr, b.cx() - b.w * 0.12, b.y + 2, b.w * 0.24, b.h * 0.32, 5);
    shade(cr, rgb(0xFF6B8B).darker(0.1), 3);
    line(cr, b.x + b.w * 0.12, b.y + b.h * 0.42, b.right() - b.w * 0.2, b.y + b.h * 0.42, 3, {1, 1, 1, 0.5});
}

void vinegarBottle(cairo_t* cr, Box b, bool cap) {
    bottle(cr, b, rgb(0xF2F9FF, 0.9), cap, rgb(0xE2563F), 0.62, rgb(0xF3E3A0, 0.9));
    // The label starts at half the height, below the surface of the drink, which lies at about 77
    // uncapped and 84 capped in a box 200 high. A strip of vinegar therefore shows above the
    // label.
    Box label = {b.x + b.w * 0.16, b.y + b.h * 0.5, b.w * 0.68, b.h * 0.24};
    roundedRectPath(cr, label.x, label.y, label.w, label.h, 6);
    shade(cr, rgb(0xFFFFFF), 2.5);
    drawText(cr, paintedWord("word_vinegar"), label.x + 2, label.y + 2, label.w - 4, label.h - 4,
             {.size = label.h * 0.5, .color = rgb(0xE2563F)});
}

void sodaBox(cairo_t* cr, Box b) {
    Box body = {b.x + 6, b.y + b.h * 0.16, b.w - 12, b.h * 0.8};
    roundedRectPath(cr, body.x, body.y, body.w, body.h, 8);
    shade(cr, rgb(0xFF9F2E), 3.5);
    // The flap's base lies 4 units below the top of the box's front, so the front's rounded
    // corners leave no gap under it.
    cairo_move_to(cr, body.x, body.y + 4);
    cairo_line_to(cr, body.x + body.w * 0.5, b.y + 4);
    cairo_line_to(cr, body.right(), body.y + 4);
    cairo_close_path(cr);
    shade(cr, rgb(0xFF9F2E).darker(0.1), 3);
    roundedRectPath(cr, body.x + 8, body.y + body.h * 0.3, body.w - 16, body.h * 0.42, 6);
    shade(cr, rgb(0xFFFFFF), 2);
    drawText(cr, paintedWord("word_soda"), body.x + 10, body.y + body.h * 0.3, body.w - 20, body.h * 0.42,
             {.size = body.h * 0.25, .color = rgb(0x3D9BF0)});
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, body.x + body.w * (0.3 + i * 0.2), body.y + body.h * 0.86, 4, 4);
        setColor(cr, {1, 1, 1, 0.85});
        cairo_fill(cr);
    }
}

void spoon(cairo_t* cr, Box b, const Color& load) {
    double bowlRx = b.w * 0.2, bowlRy = b.h * 0.34;
    double bx = b.x + bowlRx + 4, by = b.cy();
    // The same line drawn twice, first dark and then half as wide in a light tone, gives the
    // handle its outline. The minimums of 6 and 3 keep that ratio on a small spoon.
    line(cr, bx + bowlRx * 0.8, by, b.right() - 6, by - b.h * 0.12, std::max(6.0, b.h * 0.16), rgb(0x8A96A3));
    line(cr, bx + bowlRx * 0.8, by, b.right() - 6, by - b.h * 0.12, std::max(3.0, b.h * 0.08), rgb(0xD6DDE4));
    ellipsePath(cr, bx, by, bowlRx, bowlRy);
    shade(cr, rgb(0xD6DDE4), 3);
    // A colour with no opacity stands for an empty spoon. The load sits a fifth of the bowl's
    // height higher than the bowl and is smaller, so it looks heaped and the near edge of the bowl
    // stays in sight.
    if (load.a > 0) {
        ellipsePath(cr, bx, by - bowlRy * 0.2, bowlRx * 0.85, bowlRy * 0.75);
        shade(cr, load, 2);
    }
}

void candy(cairo_t* cr, double cx, double cy, double r, const Color& c) {
    ellipsePath(cr, cx, cy, r, r * 0.82);
    shade(cr, c, 2.5);
    glint(cr, cx - r * 0.35, cy - r * 0.3, r * 0.3, r * 0.18, 0.6);
}

// The radius is that of the berry's height; the sides are narrower. The stalk rises to 1.3 r above
// the centre, so leave room over it.
void grape(cairo_t* cr, double cx, double cy, double r) {
    ellipsePath(cr, cx, cy, r * 0.9, r);
    shade(cr, rgb(0x8E44AD), 3);
    glint(cr, cx - r * 0.35, cy - r * 0.4, r * 0.22, r * 0.16, 0.6);
    line(cr, cx, cy - r, cx + r * 0.15, cy - r * 1.3, 3, rgb(0x6B8E23));
}

void raisin(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= 10; ++i) {
        double a = 2 * M_PI * i / 10;
        // Three bulges of up to 12% of r, sampled at only ten corners, make the outline look
        // wrinkled. The height is flattened to 0.8 in the next line.
        double rr = r * (1 + 0.12 * std::sin(a * 3));
        double x = cx + rr * std::cos(a), y = cy + rr * 0.8 * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    shade(cr, rgb(0x6B3A2A), 2.5);
    line(cr, cx - r * 0.4, cy - r * 0.1, cx + r * 0.3, cy + r * 0.1, 2, rgb(0x4A2418));
    glint(cr, cx - r * 0.3, cy - r * 0.35, r * 0.2, r * 0.1, 0.4);
}

void egg(cairo_t* cr, Box b) {
    double cx = b.cx(), cy = b.cy() + b.h * 0.05, rx = b.w * 0.42, ry = b.h * 0.44;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - ry);
    // The lower control points stand further out than the upper ones, 1.1 against 1.05, which puts
    // the egg's belly low. The curve reaches only about 0.81 of rx, so the egg fills some 68% of
    // the box's width.
    cairo_curve_to(cr, cx + rx * 1.05, cy - ry, cx + rx * 1.1, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - rx * 1.1, cy + ry, cx - rx * 1.05, cy - ry, cx, cy - ry);
    cairo_close_path(cr);
    shade(cr, rgb(0xFFF8EE), 3);
    glint(cr, cx - rx * 0.35, cy - ry * 0.35, rx * 0.2, ry * 0.2, 0.8);
}

void flame(cairo_t* cr, Box b, double phase) {
    // One unit of phase is one full sway, since 6.283 is 2 pi, and the tip's height moves twice as
    // fast, so phases 0 and 1 look the same and an animation can loop. At 0.25 the tip is 0.06 of
    // the width to the right and 0.08 of the height down; at 0.125 it is at 0.11. The foot stays
    // on the box's middle.
    double cx = b.cx() + std::sin(phase * 6.283) * b.w * 0.06;
    double top = b.y + b.h * (0.05 + 0.06 * (0.5 + 0.5 * std::sin(phase * 12.566)));
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top);
    cairo_curve_to(cr, cx + b.w * 0.45, b.y + b.h * 0.45, cx + b.w * 0.4, b.bottom(), b.cx(), b.bottom());
    cairo_curve_to(cr, b.cx() - b.w * 0.4, b.bottom(), cx - b.w * 0.45, b.y + b.h * 0.45, cx, top);
    cairo_close_path(cr);
    shade(cr, rgb(0xFF8A1E), 0);
    cairo_new_sub_path(cr);
    // The bright core sways with the outer flame through cx, but its tip keeps a fixed height.
    double t2 = b.y + b.h * 0.4;
    cairo_move_to(cr, cx, t2);
    cairo_curve_to(cr, cx + b.w * 0.25, b.y + b.h * 0.65, cx + b.w * 0.2, b.bottom() - 2, b.cx(),
                   b.bottom() - 2);
    cairo_curve_to(cr, b.cx() - b.w * 0.2, b.bottom() - 2, cx - b.w * 0.25, b.y + b.h * 0.65, cx, t2);
    cairo_close_path(cr);
    setColor(cr, rgb(0xFFE45C));
    cairo_fill(cr);
}

void lighter(cairo_t* cr, Box b, double fl) {
    double bodyTop = b.y + b.h * 0.45;
    Box body = {b.x + b.w * 0.22, bodyTop, b.w * 0.56, b.bottom() - bodyTop - 4};
    roundedRectPath(cr, body.x, body.y, body.w, body.h, body.w * 0.25);
    shade(cr, rgb(0x3D9BF0), 3.5);
    roundedRectPath(cr, body.x + 2, bodyTop - b.h * 0.1, body.w - 4, b.h * 0.12, 4);
    shade(cr, rgb(0xC8D0D8), 3);
    roundedRectPath(cr, body.x + body.w * 0.55, bodyTop - b.h * 0.16, body.w * 0.3, b.h * 0.08, 3);
    shade(cr, rgb(0xE2563F), 2.5);
    line(cr, body.x + body.w * 0.25, body.y + 10, body.x + body.w * 0.25, body.bottom() - 10, 4,
         {1, 1, 1, 0.5});
    if (fl > 0) {
        // `fl` is both the switch and the size. The flame stands on top of the metal hood and
        // grows upwards: at 1 in a box 100 high it spans 2 to 35. The size also feeds the phase,
        // so a changing flame sways as it grows.
        double fh = b.h * 0.33 * fl;
        flame(cr, {body.x + body.w * 0.1, bodyTop - b.h * 0.1 - fh, body.w * 0.6, fh}, fl * 3.7);
    }
}

void paperSheet(cairo_t* cr, Box b, double burnt) {
    cairo_save(cr);
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, -0.12);
    double w = b.w * 0.8, h = b.h * 0.72;
    cairo_move_to(cr, -w / 2, -h / 2);
    cairo_line_to(cr, w / 2 - 14, -h / 2);
    cairo_line_to(cr, w / 2, -h / 2 + 14);
    cairo_line_to(cr, w / 2, h / 2);
    cairo_line_to(cr, -w / 2, h / 2);
    cairo_close_path(cr);
    // `burnt` goes from 0, white paper with clear lines, to 1, brown paper on which the lines have
    // faded out. Keep it in that range, since 1 - burnt is the lines' opacity.
    shade(cr, rgb(0xFFFFFF).mix(rgb(0x6B4B3A), burnt), 3);
    for (int i = 0; i < 4; ++i)
        line(cr, -w / 2 + 10, -h / 2 + 16 + i * h / 5, w / 2 - 12, -h / 2 + 16 + i * h / 5, 2,
             rgb(0x9FD4F2, 1 - burnt));
    cairo_restore(cr);
}

void tapeRoll(cairo_t* cr, Box b) {
    double r = std::min(b.w, b.h) / 2 - 4;
    ellipsePath(cr, b.cx(), b.cy(), r, r);
    shade(cr, rgb(0xFFD43B, 0.95), 3.5);
    ellipsePath(cr, b.cx(), b.cy(), r * 0.55, r * 0.55);
    shade(cr, rgb(0xC98A3A), 3);
    ellipsePath(cr, b.cx(), b.cy(), r * 0.4, r * 0.4);
    // Clearing punches a real hole: it wipes the pixels under the core as well, including any
    // background already there. Draw the roll on a transparent surface or group first. The
    // operator must go back to over, or the strip of tape below would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_move_to(cr, b.cx() + r * 0.3, b.cy() + r * 0.95);
    cairo_line_to(cr, b.cx() + r * 1.0, b.cy() + r * 0.9);
    cairo_line_to(cr, b.cx() + r * 0.95, b.cy() + r * 0.5);
    cairo_close_path(cr);
    shade(cr, rgb(0xFFD43B, 0.9), 2);
}

void scissors(cairo_t* cr, Box b) {
    // two finger rings on the left, the blades crossing at the pivot and opening to the right
    Color blade = rgb(0xD5DEE8), grip = rgb(0xF0524F);
    double px = b.x + b.w * 0.45, py = b.cy();
    // Each pass paints one half of the scissors. The blade's tip goes to one side and its ring to
    // the other, so the two halves cross at the pivot, which is painted last to cover the
    // crossing.
    for (int side = -1; side <= 1; side += 2) {
        double tipX = b.right() - 4, tipY = py + side * b.h * 0.22;
        cairo_move_to(cr, px - b.w * 0.05, py - side * b.h * 0.04);
        cairo_line_to(cr, tipX, tipY);
        cairo_line_to(cr, px + b.w * 0.05, py + side * b.h * 0.06);
        cairo_close_path(cr);
        shade(cr, blade, 2.5);
        double rx = b.x + b.w * 0.2, ry = py - side * b.h * 0.24;
        line(cr, px, py, rx + b.w * 0.08, ry, b.h * 0.08, grip.darker(0.2));
        ellipsePath(cr, rx, ry, b.w * 0.15, b.h * 0.17);
        cairo_set_line_width(cr, b.h * 0.09);
        setColor(cr, grip);
        cairo_stroke(cr);
    }
    ellipsePath(cr, px, py, b.h * 0.05, b.h * 0.05);
    setColor(cr, rgb(0x6E6E7A));
    cairo_fill(cr);
}

void cutter(cairo_t* cr, Box b) {
    Box body = {b.x + b.w * 0.28, b.y + b.h * 0.25, b.w * 0.68, b.h * 0.5};
    // The blade's base is 4 units inside the body, and the body is painted over it, so the blade
    // seems to slide out of the grip.
    cairo_move_to(cr, b.x + 4, b.cy());
    cairo_line_to(cr, body.x + 4, body.y + 4);
    cairo_line_to(cr, body.x + 4, body.bottom() - 4);
    cairo_close_path(cr);
    shade(cr, rgb(0xD5DEE8), 3);
    roundedRectPath(cr, body.x, body.y, body.w, body.h, body.h * 0.4);
    shade(cr, rgb(0xFFB020), 3.5);
    for (int i = 0; i < 4; ++i)
        line(cr, body.x + body.w * (0.3 + i * 0.14), body.y + 6, body.x + body.w * (0.3 + i * 0.14),
             body.bottom() - 6, 3, rgb(0xC97E00));
}

void incenseStick(cairo_t* cr, Box b, bool lit) {
    // a stick in a little clay holder; the scented part is the thick dark top
    double x0 = b.x + b.w * 0.12, y0 = b.bottom() - 12, x1 = b.right() - 10, y1 = b.y + b.h * 0.4;
    ellipsePath(cr, x0, y0, b.w * 0.1, b.h * 0.12);
    shade(cr, rgb(0xC97E4B), 2.5);
    line(cr, x0, y0, x1, y1, 5, rgb(0xD8B37A));
    // The thick scented part starts 30% of the way up and lies over the thin stick, which stays
    // bare only near the holder.
    line(cr, x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.3, x1, y1, 9, rgb(0x7A4A22));
    if (lit) {
        // This is the stick's upper end, x1 and y1, written out again, so it has to move with
        // them. Smoke should start here as well; the 40% of the box above is left free.
        ellipsePath(cr, b.right() - 10, b.y + b.h * 0.4, 6, 6);
        setColor(cr, rgb(0xFF5A1F));
        cairo_fill(cr);
        glint(cr, b.right() - 10, b.y + b.h * 0.4, 9, 9, 0.35);
    }
}

void dustbin(cairo_t* cr, Box b, int state) {
    Color c = rgb(0x5BC85B);
    double top = b.y + b.h * 0.25, bottom = b.bottom() - 4;
    cairo_move_to(cr, b.x + b.w * 0.12, top);
    cairo_line_to(cr, b.right() - b.w * 0.12, top);
    cairo_line_to(cr, b.right() - b.w * 0.2, bottom);
    cairo_line_to(cr, b.x + b.w * 0.2, bottom);
    cairo_close_path(cr);
    // State 2 is the bin's body alone in a darker green, without ribs or lid. State 0 adds the
    // closed lid, and other values show it open.
    if (state == 2) {
        shade(cr, c.darker(0.35), 3);
        return;
    }
    shade(cr, c, 3.5);
    for (int i = 0; i < 3; ++i) {
        double x = b.x + b.w * (0.34 + i * 0.16);
        line(cr, x, top + 14, x + (i - 1) * 3, bottom - 12, 4, c.darker(0.3));
    }
    if (state == 0) {
        roundedRectPath(cr, b.x + 4, top - b.h * 0.1, b.w - 8, b.h * 0.12, 6);
        shade(cr, c.darker(0.1), 3);
        roundedRectPath(cr, b.cx() - b.w * 0.12, top - b.h * 0.17, b.w * 0.24, b.h * 0.08, 4);
        shade(cr, c.darker(0.1), 3);
    } else {
        cairo_save(cr);
        // The open lid turns about its left end by 1.1 radians, some 63 degrees, and rises out of
        // the box. In a box of 100 by 120 the hinge is at y 26 and the far end about 82 higher,
        // near -56, so leave that much room above.
        cairo_translate(cr, b.x + 8, top - 4);
        cairo_rotate(cr, -1.1);
        roundedRectPath(cr, 0, -b.h * 0.12, b.w - 8, b.h * 0.12, 6);
        shade(cr, c.darker(0.1), 3);
        cairo_restore(cr);
    }
}

void markerPen(cairo_t* cr, Box b, const Color& c, bool capOff) {
    double cx = b.cx(), half = b.w * 0.3;
    double tipTop = b.y + 6, bodyTop = b.y + b.h * 0.2;
    cairo_move_to(cr, cx - half * 0.35, bodyTop);
    cairo_line_to(cr, cx - half * 0.2, tipTop);
    cairo_line_to(cr, cx + half * 0.2, tipTop);
    cairo_line_to(cr, cx + half * 0.35, bodyTop);
    cairo_close_path(cr);
    shade(cr, c.darker(0.1), 2.5);
    roundedRectPath(cr, cx - half, bodyTop, half * 2, b.bottom() - bodyTop - 4, half * 0.5);
    shade(cr, rgb(0xFFFFFF), 3);
    roundedRectPath(cr, cx - half, b.y + b.h * 0.45, half * 2, b.h * 0.2, 3);
    shadeFlat(cr, c);
    // The tip is painted in either case and the cap simply covers it: in a box 100 high the cap
    // spans 2 to 32 and the tip 6 to 20.
    if (!capOff) {
        roundedRectPath(cr, cx - half - 2, b.y + 2, half * 2 + 4, b.h * 0.3, half * 0.6);
        shade(cr, c, 3);
    }
    line(cr, cx - half * 0.5, bodyTop + 8, cx - half * 0.5, b.bottom() - 12, 3, {1, 1, 1, 0.7});
}

// The bowl comes in two layers so that contents can be drawn between them: first the inside with
// front false, then the contents, then the wall with front true. In a box 100 high the inside
// reaches down to 48 and the wall's dipping edge lies at 45 in the middle, so they overlap there.
void bowl(cairo_t* cr, Box b, const Color& c, bool front) {
    double rimY = b.y + b.h * 0.3;
    if (!front) {
        ellipsePath(cr, b.cx(), rimY, b.w / 2 - 4, b.h * 0.18);
        shade(cr, c.darker(0.3), 3);
        return;
    }
    cairo_move_to(cr, b.x + 4, rimY);
    cairo_curve_to(cr, b.x + 8, b.bottom(), b.right() - 8, b.bottom(), b.right() - 4, rimY);
    cairo_curve_to(cr, b.right() - 20, rimY + b.h * 0.2, b.x + 20, rimY + b.h * 0.2, b.x + 4, rimY);
    cairo_close_path(cr);
    shade(cr, c, 3.5);
    glint(cr, b.x + b.w * 0.3, rimY + b.h * 0.3, b.w * 0.1, b.h * 0.06, 0.45);
}

void plate(cairo_t* cr, Box b) { dish(cr, b, rgb(0x9FD4F2)); }

void clockFace(cairo_t* cr, Box b) {
    double r = std::min(b.w, b.h) / 2 - 6;
    ellipsePath(cr, b.cx(), b.cy(), r, r);
    shade(cr, rgb(0xFF7FB6), 4);
    ellipsePath(cr, b.cx(), b.cy(), r * 0.84, r * 0.84);
    shade(cr, rgb(0xFFFFFF), 3);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Every third mark, at 3, 6, 9 and 12 o'clock, starts nearer the centre and is twice as
        // thick. The marks share their outer end, and the face has no hands of its own.
        double r1 = r * (i % 3 == 0 ? 0.62 : 0.7), r2 = r * 0.76;
        line(cr, b.cx() + std::cos(a) * r1, b.cy() + std::sin(a) * r1, b.cx() + std::cos(a) * r2,
             b.cy() + std::sin(a) * r2, i % 3 == 0 ? 6 : 3, rgb(0x6A4C93));
    }
}

void box3d(cairo_t* cr, Box b, const Color& c, bool open) {
    Box front = {b.x + 4, b.y + b.h * 0.3, b.w - 8, b.h * 0.66};
    roundedRectPath(cr, front.x, front.y, front.w, front.h, 8);
    shade(cr, c, 3.5);
    if (open) {
        cairo_move_to(cr, front.x, front.y);
        cairo_line_to(cr, front.x - 6, b.y + 6);
        cairo_line_to(cr, front.x + front.w * 0.45, b.y + b.h * 0.14);
        cairo_line_to(cr, front.x + front.w * 0.45, front.y);
        cairo_close_path(cr);
        shade(cr, c.lighter(0.15), 3);
    } else {
        // The closed lid spans 0.18 to 0.32 of the height and so overlaps the front, which starts
        // at 0.3.
        roundedRectPath(cr, front.x - 2, front.y - b.h * 0.12, front.w + 4, b.h * 0.14, 5);
        shade(cr, c.darker(0.1), 3);
    }
}

void stream(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Color& c) {
    cairo_move_to(cr, x1, y1);
    // The second control point lies straight above the end, so the stream arrives falling
    // vertically wherever it started. The round caps add half the width beyond both ends.
    cairo_curve_to(cr, x1 + (x2 - x1) * 0.1, y1 + (y2 - y1) * 0.5, x2, y1 + (y2 - y1) * 0.5, x2, y2);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, c);
    cairo_stroke(cr);
}

void smokePuff(cairo_t* cr, double cx, double cy, double r, double alpha) {
    // Each row is an offset and a radius in units of r. Together the circles reach about 1.3 r to
    // the left, 1.35 r to the right, 1.2 r up and 1 r down, before the rim.
    const double offs[][3] = {{0, 0, 1}, {-0.6, 0.2, 0.7}, {0.6, 0.15, 0.75}, {0.1, -0.5, 0.7}};
    // one group, so the overlapping circles read as one soft grey cloud with a light rim
    cairo_push_group(cr);
    for (auto& o : offs) ellipsePath(cr, cx + o[0] * r, cy + o[1] * r, r * o[2], r * o[2]);
    setColor(cr, rgb(0xB9B9CC));
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x9A9AB0));
    cairo_set_line_width(cr, std::max(1.5, r * 0.08));
    cairo_stroke(cr);
    glint(cr, cx - r * 0.3, cy - r * 0.35, r * 0.35, r * 0.2, 0.5);
    cairo_pop_group_to_source(cr);
    // The opacity is applied once to the finished cloud. Giving it to each circle or stroke
    // instead would make the places where they overlap look denser.
    cairo_paint_with_alpha(cr, alpha);
}

// Draws round the origin, so the caller moves the context to the grip first and paints the handle
// before the hand. `s` scales the whole drawing, the fingers being about one s across, and
// `armAngle` turns only the arm about the wrist, clockwise when positive. With s = 100 and angle 0
// the sleeve ends at x = -12 + 155 = 143.
void grownUpHand(cairo_t* cr, double s, double armAngle) {
    const Color skin = rgb(0xEDB083), sleeve = rgb(0x4F74B8), cuff = rgb(0xF4F1EA);
    cairo_save(cr);
    // The wrist leaves the back of the hand; the shirt's cuff and the sleeve close the arm off.
    cairo_save(cr);
    cairo_translate(cr, -0.12 * s, -0.36 * s);
    cairo_rotate(cr, armAngle);
    cairo_move_to(cr, 0, -0.31 * s);
    cairo_line_to(cr, 0.85 * s, -0.25 * s);
    cairo_line_to(cr, 0.85 * s, 0.25 * s);
    cairo_line_to(cr, 0, 0.31 * s);
    cairo_close_path(cr);
    shade(cr, skin, 3);
    // The sleeve starts at 1.18 and the skin ends at 0.85, both under the cuff, which spans 0.8 to
    // 1.22 and is painted last. These overlaps keep the arm closed at any angle.
    roundedRectPath(cr, 1.18 * s, -0.4 * s, 0.37 * s, 0.8 * s, 0.1 * s);
    shade(cr, sleeve, 3);
    line(cr, 1.25 * s, -0.3 * s, 1.25 * s, 0.3 * s, 0.04 * s, sleeve.lighter(0.35));
    roundedRectPath(cr, 0.8 * s, -0.33 * s, 0.42 * s, 0.66 * s, 0.08 * s);
    shade(cr, cuff, 3);
    ellipsePath(cr, 1.0 * s, 0.16 * s, 0.045 * s, 0.045 * s);
    shade(cr, rgb(0x9AA5B8), 1.5);
    cairo_restore(cr);
    // The back of the hand, then the four fingers round the handle (the little finger first, so that each
    // finger lies over the one behind it), then the thumb over the forefinger.
    roundedRectPath(cr, -0.5 * s, -0.66 * s, 0.96 * s, 0.72 * s, 0.3 * s);
    shade(cr, skin, 3);
    const double fw = 0.245 * s;
    for (int i = 3; i >= 0; --i) {
        // i = 0 is the forefinger on the right, at 0.225 s, and i = 3 the little finger at -0.51
        // s, which ends a little higher. Each finger is drawn 0.02 s wider than its step, so
        // neighbours overlap without a gap.
        const double x = 0.47 * s - (i + 1) * fw, bottom = i == 3 ? 0.42 * s : 0.5 * s;
        roundedRectPath(cr, x, -0.34 * s, fw + 0.02 * s, bottom + 0.34 * s, fw * 0.48);
        shade(cr, skin, 3);
        cairo_move_to(cr, x + fw * 0.25, 0.14 * s);
        cairo_curve_to(cr, x + fw * 0.4, 0.18 * s, x + fw * 0.6, 0.18 * s, x + fw * 0.75, 0.14 * s);
        setColor(cr, skin.darker(0.3));
        cairo_set_line_width(cr, std::max(1.5, 0.025 * s));
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, 0.1 * s, -0.42 * s);
    cairo_rotate(cr, 0.72);
    roundedRectPath(cr, -0.1 * s, -0.14 * s, 0.62 * s, 0.28 * s, 0.14 * s);
    shade(cr, skin, 3);
    // The nail is placed in the thumb's own turned coordinates, so it follows when the thumb's
    // angle changes.
    ellipsePath(cr, 0.4 * s, -0.02 * s, 0.08 * s, 0.07 * s);
    shade(cr, skin.lighter(0.45), 1.5);
    cairo_restore(cr);
    glint(cr, -0.25 * s, -0.5 * s, 0.14 * s, 0.06 * s, 0.4);
    cairo_restore(cr);
}

}  // namespace assetgen
