#pragma once
// The drawing vocabulary shared by all painters: one bright, friendly style (soft dark outlines, flat
// bright fills with a gentle top-to-bottom gradient and a white highlight). Coordinates are cairo's user
// space: design units from the top-left, y down. A picture of the standard set has one texel per unit; one
// of the high-density set is drawn with the same calls on a surface whose device scale is its density.

#include <cairo.h>

#include <algorithm>
#include <string>

#include "manifest.h"
#include "texts.h"

namespace assetgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    Color lighter(double t) const { return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a}; }
    Color darker(double t) const { return {r * (1 - t), g * (1 - t), b * (1 - t), a}; }
    Color alpha(double value) const { return {r, g, b, value}; }
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

Color rgb(int hex, double alpha = 1);
// Named colours of the palette ("red", "blue", "green", "orange", "purple", "yellow", "pink", "cream",
// "brown", "sky", "grey", "white"); unknown names give grey.
Color paletteColor(const std::string& name);
// One of a fixed cycle of bright colours, for numbered things (candies, pens, confetti).
Color cycleColor(int index);

// What a painter draws on: a cleared transparent surface of w x h design units (w x h texels times the
// density of the set it is drawn for).
struct Canvas {
    cairo_t* cr;
    int w, h;
    const Params& params;
    TextLookup texts;
    // Frame number f of n (from the params), as 0..1 progress; a single picture gives 0.
    double progress() const;
    int frame() const { return params.integer("f", 1); }
    int frames() const { return params.integer("n", 1); }
};

void setColor(cairo_t* cr, const Color& c);

// Paths (they only build the path).
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);

// Fills the current path with the colour as a soft vertical gradient, then strokes a soft outline in
// a darker shade of it; the path is consumed.
void shade(cairo_t* cr, const Color& base, double outline = 3);
// Like shade, without the outline.
void shadeFlat(cairo_t* cr, const Color& base);
// A white glint (translucent ellipse) at the given place.
void glint(cairo_t* cr, double cx, double cy, double rx, double ry, double opacity = 0.55);
// A soft shadow ellipse under an object.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry);
// A stroked line with round caps.
void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Color& c);

enum class Align { left, center, right };
struct TextStyle {
    double size = 32;
    Color color = {0.24, 0.16, 0.36, 1};
    bool bold = true;
    Align align = Align::center;
    double outline = 0;  // width of a light outline around the letters, 0 for none
    Color outlineColor = {1, 1, 1, 1};
    double lineSpacing = 1.1;
};
// Draws wrapped text (Comic Neue) inside the box, vertically centred; shrinks the font until it fits.
// Returns the size used.
double drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                TextStyle style);
// A word written on a painted thing (a bottle's label: key "word_vinegar"), in the language of the picture
// this thread paints (PaintingTexts), so a translation draws its own; the key itself when none is set.
std::string paintedWord(const std::string& key);
// While alive, paintedWord() reads from `texts` on this thread.
class PaintingTexts {
  public:
    explicit PaintingTexts(const TextLookup& texts);
    ~PaintingTexts();
    PaintingTexts(const PaintingTexts&) = delete;
    PaintingTexts& operator=(const PaintingTexts&) = delete;

  private:
    const TextLookup* before_;
};

// The smallest share of its style's size any text this thread drew since the count started kept (1 when
// every text fitted at its size): how far a picture's words had to shrink to fit.
void startTextScaleCount();
double smallestTextScale();

// A rounded, shaded button face with a darker base below it (the raised look).
void buttonFace(cairo_t* cr, double x, double y, double w, double h, const Color& c);
// A round shaded button face.
void roundButtonFace(cairo_t* cr, double cx, double cy, double r, const Color& c);
// A simple white icon ("home", "gear", "next", "prev", "close", "levels", "steps", "materials", "music",
// "speaker", "play", "replay", "menu", "door") centred at (cx, cy) within a square of side size.
void icon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Color& c);

// A clear drinking glass outline (tapered), from its top rim (top) to its base; front = false draws the
// back wall only, true the front wall with the glints.
void glassPath(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf);
void drawGlass(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf,
               bool front);
// Liquid inside a glass of the same shape, from level (a y between top and bottom) down.
void drawLiquidInGlass(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf,
                       double level, const Color& c);

}  // namespace assetgen

namespace assetgen {
// Strokes the first `drawn` (0..1) of the current path's length, sub-path after sub-path, like a pen
// tracing it; the path is consumed. Returns the pen tip position.
struct PenTip {
    double x = 0, y = 0;
};
PenTip traceStroke(cairo_t* cr, double drawn, double width, const Color& c);
}  // namespace assetgen
