#pragma once
// Things of the experiments, drawn into a box (cairo space: top-left origin, y down). Painters of the
// experiments and the level cards share them so a potato looks the same everywhere.

#include <cairo.h>

#include "draw.h"

namespace assetgen {

struct Point {
    double x, y;
};

struct Box {
    double x, y, w, h;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    double right() const { return x + w; }
    double bottom() const { return y + h; }
    // The box shrunk by a fraction of its size on every side.
    Box inset(double f) const { return {x + w * f, y + h * f, w * (1 - 2 * f), h * (1 - 2 * f)}; }
};
inline Box whole(const Canvas& c) { return {0, 0, double(c.w), double(c.h)}; }

enum class PotatoView { whole, body, face, top, spots };
void potato(cairo_t* cr, Box b, PotatoView view);
// A kitchen knife, blade pointing left with its cutting edge along the box's bottom.
void knife(cairo_t* cr, Box b);
// A red LED (light-emitting diode), its round lens up and its two legs reaching the box's bottom; `on`
// makes it glow with rays. A potato's or a lemon's tiny current lights an LED, not a filament bulb.
void led(cairo_t* cr, Box b, bool on);
// The middle of the LED's lens in its box, where it shines from.
Point ledGlowCentre(Box b);
// The LED with its legs in a small holder with a terminal on each side, (0.12, 0.705) and (0.88, 0.705)
// of the box; the rest of the box below the holder stays empty.
void ledInHolder(cairo_t* cr, Box b, bool on);
// A flat copper strip lying left to right, its square end on the right.
void copperStrip(cairo_t* cr, Box b);
// A small crocodile clip (the end of a test lead) centred at (x, y), jaws to the right, `size` long.
void wireClip(cairo_t* cr, double x, double y, double size, double angle = 0);
// A coiled copper wire (panel picture).
void wireCoil(cairo_t* cr, Box b);
enum class LemonView { whole, cut, coin, nail };
// A lemon filling the box; from `cut` on it has a slit across its right shoulder, `coin` adds the copper
// coin standing in the slit, `nail` the zinc nail pushed into its left shoulder.
void lemon(cairo_t* cr, Box b, LemonView view);
// Where lemon() puts the coin (centre and radius) and the nail's head, for wires that clip onto them.
struct LemonMetals {
    double coinX, coinY, coinR, nailHeadX, nailHeadY;
};
LemonMetals lemonMetals(Box b);
void coin(cairo_t* cr, Box b);
// A nail lying left to right, head on the left.
void nail(cairo_t* cr, Box b);
// A bottle standing in the box; `fill` 0..1 shows a liquid level. `turn` is the turn (radians, as passed
// to cairo_rotate in the bottle's own space) the caller has applied, so the drink's surface stays level.
void bottle(cairo_t* cr, Box b, const Color& glass, bool cap, const Color& capColor, double fill = 0,
            const Color& liquid = {0, 0, 0, 0}, double turn = 0);
// Clips to the drink inside such a bottle (for what floats in it); the caller saves and restores.
void clipToBottleDrink(cairo_t* cr, Box b, bool cap, double fill, double turn = 0);
// A round balloon (with knot) filling the box; `air` 0 = limp, 1 = round.
void balloon(cairo_t* cr, Box b, const Color& c, double air = 1);
// A jug seen from the side, spout to the left, handle on the right. `tilt` is the turn (radians, as
// passed to cairo_rotate in the jug's own space) the caller has applied, so the water stays level.
void jug(cairo_t* cr, Box b, const Color& c, double water, double tilt = 0);
// A shallow dish/plate seen from slightly above.
void dish(cairo_t* cr, Box b, const Color& rim);
void funnel(cairo_t* cr, Box b);
// A see-through plastic container; lid on top if asked.
void container(cairo_t* cr, Box b, bool lid, double liquid = 0);
void lid(cairo_t* cr, Box b);
// A bottle of vinegar with its label; cap optional.
void vinegarBottle(cairo_t* cr, Box b, bool cap);
void sodaBox(cairo_t* cr, Box b);
void spoon(cairo_t* cr, Box b, const Color& load = {0, 0, 0, 0});
void candy(cairo_t* cr, double cx, double cy, double r, const Color& c);
void grape(cairo_t* cr, double cx, double cy, double r);
void raisin(cairo_t* cr, double cx, double cy, double r);
void egg(cairo_t* cr, Box b);
void lighter(cairo_t* cr, Box b, double flame);
// A flame in the box, flickering with `phase`.
void flame(cairo_t* cr, Box b, double phase);
void paperSheet(cairo_t* cr, Box b, double burnt = 0);
void tapeRoll(cairo_t* cr, Box b);
void scissors(cairo_t* cr, Box b);
void cutter(cairo_t* cr, Box b);
void incenseStick(cairo_t* cr, Box b, bool lit);
// A grown-up's hand closed round a handle, with its wrist and a shirt cuff in a sleeve: the tools the words
// give to a grown-up (a blade, a flame) are drawn in it, over the tool, so that the handle shows on both
// sides of the fist. In the caller's space the handle runs along x through the origin, the tool's working
// end towards +x, the fingertips curling under it (+y); `size` is the fist's height across the handle
// (clearly bigger than a child's hand: about 1.6 times a handle's thickness); the arm leaves the back of
// the hand along `armAngle` (radians, as cairo_rotate turns, in that space: -2.2 is up and back).
// The arm reaches 1.55 sizes from the back of the hand.
void grownUpHand(cairo_t* cr, double size, double armAngle);
void dustbin(cairo_t* cr, Box b, int state);  // 0 closed, 1 open, 2 back wall only
void markerPen(cairo_t* cr, Box b, const Color& c, bool capOff);
void bowl(cairo_t* cr, Box b, const Color& c, bool front);
void plate(cairo_t* cr, Box b);
void clockFace(cairo_t* cr, Box b);
void box3d(cairo_t* cr, Box b, const Color& c, bool open);
// A stream of liquid from (x1,y1) down to (x2,y2), `width` wide.
void stream(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Color& c);
// Smoke puffs around a point.
void smokePuff(cairo_t* cr, double cx, double cy, double r, double alpha);

// The colour of water and friends.
Color waterColor();

}  // namespace assetgen
