/*
 * Draws the shapes, shading, text, icons and glassware of the pictures through cairo. The path
 * functions only append to the context's current path; functions such as shade, shadeFlat and
 * traceStroke then paint that path and leave it empty, so a path must be built right before the
 * call that uses it. Colour and line settings made by helpers such as line and shade stay in the
 * context afterwards. Text has two pieces of state per thread: the lookup that paintedWord reads,
 * set by a PaintingTexts object, and the smallest shrink ratio, which drawText lowers and
 * startTextScaleCount resets.
 */
#include "draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace assetgen {

// Takes red, green and blue from the three low bytes, high to low, and scales each to 0..1; higher
// bits are masked off. 0xFF9F2E gives about (1.0, 0.62, 0.18).
Color rgb(int hex, double alpha) {
    return {((hex >> 16) & 255) / 255.0, ((hex >> 8) & 255) / 255.0, (hex & 255) / 255.0, alpha};
}

Color paletteColor(const std::string& name) {
    static const std::map<std::string, int> palette = {
        {"red", 0xF0524F},    {"blue", 0x3D9BF0},   {"green", 0x5BC85B}, {"orange", 0xFF9F2E},
        {"purple", 0x9B6BE0}, {"yellow", 0xFFD43B}, {"pink", 0xFF7FB6},  {"cream", 0xFFF4DC},
        {"brown", 0xA86B3C},  {"sky", 0x8FD8FF},    {"grey", 0xA9B1BC},  {"white", 0xFFFFFF},
        {"teal", 0x2EC4B6},   {"navy", 0x2F3E75}};
    auto it = palette.find(name);
    // The fallback repeats the value of "grey" above, so the two must change together.
    return rgb(it == palette.end() ? 0xA9B1BC : it->second);
}

Color cycleColor(int index) {
    static const int colors[] = {0xF0524F, 0xFF9F2E, 0xFFD43B, 0x5BC85B, 0x3D9BF0, 0x9B6BE0, 0xFF7FB6};
    int n = static_cast<int>(sizeof colors / sizeof colors[0]);
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder. With 7 colours, index -1 becomes -1, then 6, the last colour; index 7 wraps to 0.
    return rgb(colors[((index % n) + n) % n]);
}

// Frames count from 1, so frames 1, 3 and 5 of 5 give 0, 0.5 and 1. The early return keeps the
// division away from n - 1 = 0, and the clamp holds frame numbers outside 1..n at the ends.
double Canvas::progress() const {
    int n = frames();
    if (n <= 1) return 0;
    return std::clamp((frame() - 1) / double(n - 1), 0.0, 1.0);
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap; a 20 x 40 box asked
    // for 15 gets 10. Callers may therefore pass a generous radius to get fully round ends.
    r = std::min({r, w / 2, h / 2});
    // Starts without a current point, so no line runs here from an earlier shape. After that,
    // cairo_arc joins each corner to the previous one with a straight line, which is how the sides
    // appear.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would put the cairo context into an error state and stop later drawing, so an
    // empty ellipse adds nothing to the path.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path is not part of the saved state, so it survives the restore. Undoing the scale
    // before anyone strokes it keeps the outline equally wide all round.
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // The first vertex points straight up (-90 degrees) before turnDeg is added, and each step
        // is half a point's angle. With 5 points that is 10 vertices, 36 degrees apart,
        // alternating between outer and inner radius.
        double a = -M_PI / 2 + turnDeg * M_PI / 180 + i * M_PI / points;
        double r = i % 2 == 0 ? outer : inner;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// Two mirrored curves meet at the lower tip and the upper notch. For s = 100 the tip is 45 below
// cy and the notch 30 above it.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr);
}

// Spans the gradient over the path's own top and bottom, so a shape shades the same way wherever
// it stands. The path must already be complete, and it is kept so that shade can stroke it.
static void gradientFill(cairo_t* cr, const Color& base) {
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y1, 0, y2);
    Color top = base.lighter(0.35), bottom = base.darker(0.12);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 0.55, base.r, base.g, base.b, base.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // Releases only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(g);
}

void shade(cairo_t* cr, const Color& base, double outline) {
    gradientFill(cr, base);
    if (outline > 0) {
        Color edge = base.darker(0.45);
        // The outline of a translucent shape is made more opaque than its fill, so its edge stays
        // readable: alpha 0.5 gives 0.8, and 1 stays 1.
        edge.a = std::min(1.0, base.a + 0.3);
        setColor(cr, edge);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // gradientFill preserves the path, so without a stroke it has to be dropped here or it
        // would join the next shape.
        cairo_new_path(cr);
    }
}

void shadeFlat(cairo_t* cr, const Color& base) { shade(cr, base, 0); }

void glint(cairo_t* cr, double cx, double cy, double rx, double ry, double opacity) {
    ellipsePath(cr, cx, cy, rx, ry);
    setColor(cr, {1, 1, 1, opacity});
    cairo_fill(cr);
}

// Paints a unit circle in a scaled space, which turns the round gradient into an elliptical one
// fading to nothing at the rim. It expects an empty current path, since the arc would be joined to
// whatever is there.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.12, 0.1, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.12, 0.1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Color& c) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, c);
    cairo_stroke(cr);
}

namespace {
// Kept per thread, so painters working in parallel do not mix their counts or languages.
thread_local double smallestScale = 1;
thread_local const TextLookup* paintingTexts = nullptr;
}  // namespace

// Remembers the previous lookup and puts it back on destruction, so objects can nest if they end
// in reverse order. Only a pointer is kept: the lookup must outlive this object.
PaintingTexts::PaintingTexts(const TextLookup& texts) : before_(paintingTexts) { paintingTexts = &texts; }
PaintingTexts::~PaintingTexts() { paintingTexts = before_; }

std::string paintedWord(const std::string& key) { return paintingTexts ? paintingTexts->get(key) : key; }

void startTextScaleCount() { smallestScale = 1; }
double smallestTextScale() { return smallestScale; }

// Lays the text out at the style's size and shrinks it by 6 percent per round until it fits the
// box. A size of 32 is tried next at 30.08. Once the size has dropped below 10 the layout is
// accepted even if it still overflows, which also ends the loop for text that can never fit.
double drawText(cairo_t* cr, const std::string& text, double x, double y, double w, double h,
                TextStyle style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_width(layout, static_cast<int>(w * PANGO_SCALE));
    // Lines break only between words, so one long word can stick out past the width; the ink test
    // in the loop catches that and shrinks the font.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_alignment(layout, style.align == Align::left    ? PANGO_ALIGN_LEFT
                                       : style.align == Align::right ? PANGO_ALIGN_RIGHT
                                                                     : PANGO_ALIGN_CENTER);
    pango_layout_set_line_spacing(layout, static_cast<float>(style.lineSpacing));
    double size = style.size;
    int tw = 0, th = 0;
    while (true) {
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "Comic Neue");
        pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        // An absolute size is in the drawing's own units instead of points, so it does not depend
        // on a font resolution.
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        tw = logical.width;
        th = logical.height;
        // Height is judged by the line boxes and width by the inked right edge, with one unit of
        // tolerance.
        bool fits = th <= h && ink.x + ink.width <= w + 1;
        if (fits || size < 10) break;
        size *= 0.94;
    }
    (void)tw;
    // Empty text has no words to squeeze, so it does not count.
    if (!text.empty()) smallestScale = std::min(smallestScale, size / style.size);
    // With h = 100 and a text height of 60 the text starts 20 below y. A text still too tall goes
    // over the box equally above and below.
    double top = y + (h - th) / 2;
    cairo_move_to(cr, x, top);
    pango_cairo_layout_path(cr, layout);
    if (style.outline > 0) {
        setColor(cr, style.outlineColor);
        // A stroke lies half inside the letters, and the fill painted after it covers that half.
        // Doubling the width leaves the requested outline visible, so the stroke must come before
        // the fill.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.color);
    cairo_fill(cr);
    g_object_unref(layout);
    return size;
}

// Paints a dark plate, then an equally tall face shifted up by base, so a strip of the plate shows
// below. For h = 100, base is 8, the plate spans y + 10 to y + 98 and the face y + 2 to y + 90.
// The 2-unit margin leaves room for the outer half of the 3-unit outline.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, const Color& c) {
    double r = std::min(w, h) * 0.32;
    double base = std::max(4.0, h * 0.08);
    roundedRectPath(cr, x + 2, y + base + 2, w - 4, h - base - 4, r);
    setColor(cr, c.darker(0.38));
    cairo_fill(cr);
    roundedRectPath(cr, x + 2, y + 2, w - 4, h - base - 4, r);
    shade(cr, c, 3);
    roundedRectPath(cr, x + w * 0.1, y + h * 0.1, w * 0.8, (h - base) * 0.32, r * 0.6);
    setColor(cr, {1, 1, 1, 0.3});
    cairo_fill(cr);
}

// The dark disc is shifted down by base and both are slightly flattened. For r = 100 the disc
// reaches cy + 106 and the face cy + 95, so the button extends a little below its nominal radius.
void roundButtonFace(cairo_t* cr, double cx, double cy, double r, const Color& c) {
    double base = std::max(3.0, r * 0.1);
    ellipsePath(cr, cx, cy + base, r - 2, r - 2 - base * 0.2);
    setColor(cr, c.darker(0.38));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r - 2, r - 2 - base * 0.3);
    shade(cr, c, 3);
    ellipsePath(cr, cx, cy - r * 0.45, r * 0.6, r * 0.28);
    setColor(cr, {1, 1, 1, 0.3});
    cairo_fill(cr);
}

// Strokes the whole current path in one go, so crossing sub-paths are painted once and the
// translucent shadow gets no darker spots where they meet.
static void iconStroke(cairo_t* cr, const Color& c, double width) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, c);
    cairo_stroke(cr);
}

void icon(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Color& c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    double u = s / 100.0;  // icons are designed in a 100 x 100 box around the centre
    // Scales line widths along with the shapes: a 17-unit stroke becomes 8.5 when s is 50.
    cairo_scale(cr, u, u);
    Color shadowColor = {0, 0, 0, 0.18};
    // Draws the same shape twice, first as a faint black shadow 4 units lower, then in its colour.
    // Each branch must leave the path empty, because restoring the context does not remove it. A
    // name that matches no branch draws nothing.
    for (int pass = 0; pass < 2; ++pass) {
        Color col = pass == 0 ? shadowColor : c;
        cairo_save(cr);
        if (pass == 0) cairo_translate(cr, 0, 4);
        if (name == "home") {
            cairo_move_to(cr, -38, -2);
            cairo_line_to(cr, 0, -38);
            cairo_line_to(cr, 38, -2);
            cairo_line_to(cr, 27, -2);
            cairo_line_to(cr, 27, 34);
            cairo_line_to(cr, 8, 34);
            cairo_line_to(cr, 8, 12);
            cairo_line_to(cr, -8, 12);
            cairo_line_to(cr, -8, 34);
            cairo_line_to(cr, -27, 34);
            cairo_line_to(cr, -27, -2);
            cairo_close_path(cr);
            setColor(cr, col);
            cairo_fill(cr);
        } else if (name == "gear") {
            // Adds eight teeth, 45 degrees apart, to one path. They are filled together with the
            // disc, so their overlaps are not painted twice in the translucent shadow.
            for (int i = 0; i < 8; ++i) {
                cairo_save(cr);
                cairo_rotate(cr, i * M_PI / 4);
                roundedRectPath(cr, -9, -40, 18, 22, 4);
                cairo_restore(cr);
            }
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 29, 0, 2 * M_PI);
            setColor(cr, col);
            cairo_fill(cr);
            cairo_arc(cr, 0, 0, 11, 0, 2 * M_PI);
            setColor(cr, pass == 0 ? Color{0, 0, 0, 0} : c.darker(0.5).alpha(0.6));
            if (pass == 1) {
                // CLEAR ignores the source colour and makes the hub transparent, taking away the
                // shadow and anything else already painted on the surface there.
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                cairo_fill(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            } else {
                // Drops the hub's circle, which would otherwise still be in the path when the
                // second pass builds the teeth.
                cairo_new_path(cr);
            }
        } else if (name == "next" || name == "prev" || name == "play") {
            // Mirrors the axis so that one arrow serves both directions; the restore at the end of
            // the pass undoes it.
            if (name == "prev") cairo_scale(cr, -1, 1);
            if (name == "play") {
                cairo_move_to(cr, -22, -34);
                cairo_line_to(cr, 34, 0);
                cairo_line_to(cr, -22, 34);
                cairo_close_path(cr);
                setColor(cr, col);
                cairo_set_line_width(cr, 10);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
                cairo_fill(cr);
            } else {
                cairo_move_to(cr, -30, 0);
                cairo_line_to(cr, 24, 0);
                cairo_move_to(cr, 2, -26);
                cairo_line_to(cr, 28, 0);
                cairo_line_to(cr, 2, 26);
                iconStroke(cr, col, 17);
            }
        } else if (name == "close") {
            cairo_move_to(cr, -24, -24);
            cairo_line_to(cr, 24, 24);
            cairo_move_to(cr, 24, -24);
            cairo_line_to(cr, -24, 24);
            iconStroke(cr, col, 17);
        } else if (name == "levels") {
            for (int i = 0; i < 4; ++i) {
                // The low bit of i picks the column and the high bit the row, giving 30-unit
                // squares with a gap of 10 between them.
                roundedRectPath(cr, (i % 2 ? 5 : -35), (i / 2 ? 5 : -35), 30, 30, 7);
            }
            setColor(cr, col);
            cairo_fill(cr);
        } else if (name == "steps") {
            for (int i = 0; i < 3; ++i) {
                ellipsePath(cr, -27, -25 + i * 25, 7, 7);
                setColor(cr, col);
                cairo_fill(cr);
                cairo_move_to(cr, -10, -25 + i * 25);
                cairo_line_to(cr, 32, -25 + i * 25);
                iconStroke(cr, col, 11);
            }
        } else if (name == "materials") {
            // a flask: the sign of the things an experiment needs
            cairo_move_to(cr, -10, -38);
            cairo_line_to(cr, -10, -10);
            cairo_line_to(cr, -34, 30);
            cairo_curve_to(cr, -38, 38, -32, 40, -26, 40);
            cairo_line_to(cr, 26, 40);
            cairo_curve_to(cr, 32, 40, 38, 38, 34, 30);
            cairo_line_to(cr, 10, -10);
            cairo_line_to(cr, 10, -38);
            cairo_close_path(cr);
            setColor(cr, col);
            cairo_fill(cr);
            line(cr, -17, -38, 17, -38, 9, col);
        } else if (name == "music") {
            ellipsePath(cr, -18, 24, 15, 11);
            ellipsePath(cr, 22, 16, 15, 11);
            setColor(cr, col);
            cairo_fill(cr);
            cairo_move_to(cr, -5, 24);
            cairo_line_to(cr, -5, -30);
            cairo_line_to(cr, 35, -40);
            cairo_line_to(cr, 35, 16);
            iconStroke(cr, col, 8);
            cairo_move_to(cr, -5, -20);
            cairo_line_to(cr, 35, -30);
            iconStroke(cr, col, 12);
        } else if (name == "speaker") {
            cairo_move_to(cr, -38, -14);
            cairo_line_to(cr, -20, -14);
            cairo_line_to(cr, 2, -34);
            cairo_line_to(cr, 2, 34);
            cairo_line_to(cr, -20, 14);
            cairo_line_to(cr, -38, 14);
            cairo_close_path(cr);
            setColor(cr, col);
            cairo_fill(cr);
            cairo_arc(cr, 6, 0, 18, -M_PI / 3.5, M_PI / 3.5);
            iconStroke(cr, col, 8);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 6, 0, 32, -M_PI / 3.5, M_PI / 3.5);
            iconStroke(cr, col, 8);
        } else if (name == "replay") {
            // Runs from -63 to 243 degrees, leaving a 54-degree gap centred at the top; the
            // arrowhead sits on the right end of the gap.
            cairo_arc(cr, 0, 0, 28, -M_PI * 0.35, M_PI * 1.35);
            iconStroke(cr, col, 13);
            cairo_move_to(cr, 12, -44);
            cairo_line_to(cr, 34, -24);
            cairo_line_to(cr, 6, -14);
            cairo_close_path(cr);
            setColor(cr, col);
            cairo_fill(cr);
        } else if (name == "menu") {
            for (int i = -1; i <= 1; ++i) {
                cairo_move_to(cr, -30, i * 24);
                cairo_line_to(cr, 30, i * 24);
            }
            iconStroke(cr, col, 13);
        } else if (name == "door") {
            // a way out: a door frame, its door swung open, and an arrow going through it
            cairo_move_to(cr, -4, -40);
            cairo_line_to(cr, -40, -40);
            cairo_line_to(cr, -40, 40);
            cairo_line_to(cr, -4, 40);
            iconStroke(cr, col, 9);
            cairo_move_to(cr, -40, -40);
            cairo_line_to(cr, -14, -30);
            cairo_line_to(cr, -14, 46);
            cairo_line_to(cr, -40, 40);
            cairo_close_path(cr);
            setColor(cr, col);
            cairo_fill(cr);
            cairo_move_to(cr, -2, 2);
            cairo_line_to(cr, 38, 2);
            cairo_move_to(cr, 22, -14);
            cairo_line_to(cr, 38, 2);
            cairo_line_to(cr, 22, 18);
            iconStroke(cr, col, 12);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Tapers from topHalf at the rim to bottomHalf at the base, rounding the lower corners over 10
// units. bottomHalf should be at least 10, or the two ends of the base line cross over.
void glassPath(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - topHalf, top);
    cairo_line_to(cr, cx - bottomHalf, bottom - 10);
    cairo_curve_to(cr, cx - bottomHalf, bottom, cx - bottomHalf + 6, bottom, cx - bottomHalf + 10, bottom);
    cairo_line_to(cr, cx + bottomHalf - 10, bottom);
    cairo_curve_to(cr, cx + bottomHalf - 6, bottom, cx + bottomHalf, bottom, cx + bottomHalf, bottom - 10);
    cairo_line_to(cr, cx + topHalf, top);
    cairo_close_path(cr);
}

void drawGlass(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf,
               bool front) {
    // The front wall is tinted more thinly than the back, so contents drawn between the two calls
    // stay visible through it.
    Color glass = rgb(0xD8F1FF, front ? 0.18 : 0.45);
    glassPath(cr, cx, top, bottom, topHalf, bottomHalf);
    setColor(cr, glass);
    cairo_fill_preserve(cr);
    setColor(cr, rgb(0x5A8FB8, front ? 0.9 : 0.5));
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    ellipsePath(cr, cx, top, topHalf, std::max(4.0, topHalf * 0.14));
    setColor(cr, rgb(0x5A8FB8, 0.9));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    if (front) {
        double h = bottom - top;
        line(cr, cx - topHalf * 0.62, top + h * 0.12, cx - bottomHalf * 0.66, bottom - h * 0.22,
             std::max(4.0, topHalf * 0.12), {1, 1, 1, 0.6});
        line(cr, cx + topHalf * 0.55, top + h * 0.15, cx + topHalf * 0.5, top + h * 0.3, 4, {1, 1, 1, 0.5});
    }
}

void drawLiquidInGlass(cairo_t* cr, double cx, double top, double bottom, double topHalf, double bottomHalf,
                       double level, const Color& c) {
    // A level this close to the base counts as empty, while one above the rim is lowered to 4
    // units below it.
    if (level >= bottom - 2) return;
    level = std::max(level, top + 4);
    cairo_save(cr);
    // The walls are moved in by 4 units, so the liquid stays clear of the glass outline. The
    // rectangle below is deliberately too large, and this clip trims it to the tapered shape.
    glassPath(cr, cx, top, bottom, topHalf - 4, bottomHalf - 4);
    cairo_clip(cr);
    cairo_rectangle(cr, cx - topHalf - 10, level, 2 * topHalf + 20, bottom - level + 10);
    shadeFlat(cr, c);
    double t = (level - top) / (bottom - top);
    // Finds the glass's half width at the surface by interpolating between rim and base, less the
    // same inset. Halfway down a glass with halves 60 and 40 this is 60 - 10 - 4 = 46.
    double half = topHalf + (bottomHalf - topHalf) * t - 4;
    ellipsePath(cr, cx, level, half, std::max(3.0, half * 0.13));
    setColor(cr, c.lighter(0.35));
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen

namespace assetgen {

PenTip traceStroke(cairo_t* cr, double drawn, double width, const Color& c) {
    // Flattening turns curves into short straight segments, so lengths can be added up and a
    // segment can be cut anywhere. The copy belongs to this function and is destroyed after the
    // replay.
    cairo_path_t* path = cairo_copy_path_flat(cr);
    cairo_new_path(cr);
    double total = 0, lx = 0, ly = 0;
    // Each element's header holds its length in array entries, header included, so this steps from
    // element to element; the element's point is at d[1].
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        if (d->header.type == CAIRO_PATH_MOVE_TO) {
            lx = d[1].point.x;
            ly = d[1].point.y;
        } else if (d->header.type == CAIRO_PATH_LINE_TO) {
            total += std::hypot(d[1].point.x - lx, d[1].point.y - ly);
            lx = d[1].point.x;
            ly = d[1].point.y;
        }
    }
    // The length the pen may still travel, used up segment by segment below. At 0 the loop does
    // not run and the tip keeps its default (0, 0).
    double budget = total * std::clamp(drawn, 0.0, 1.0);
    PenTip tip;
    double sx = 0, sy = 0;
    for (int i = 0; i < path->num_data && budget > 0; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        if (d->header.type == CAIRO_PATH_MOVE_TO) {
            // Lifting the pen costs no length. The start is remembered because a closing element
            // carries no point of its own.
            lx = sx = d[1].point.x;
            ly = sy = d[1].point.y;
            cairo_move_to(cr, lx, ly);
        } else if (d->header.type == CAIRO_PATH_LINE_TO || d->header.type == CAIRO_PATH_CLOSE_PATH) {
            double x = d->header.type == CAIRO_PATH_LINE_TO ? d[1].point.x : sx;
            double y = d->header.type == CAIRO_PATH_LINE_TO ? d[1].point.y : sy;
            double seg = std::hypot(x - lx, y - ly);
            // Cuts the segment where the budget ends: 12 left of a 30-unit segment gives t = 0.4,
            // and the tip stops there.
            if (seg > budget) {
                double t = budget / seg;
                x = lx + (x - lx) * t;
                y = ly + (y - ly) * t;
                seg = budget;
            }
            // Closes the sub-path only when its closing edge fits with length to spare; otherwise
            // that edge is drawn as a plain line with an open end.
            if (d->header.type == CAIRO_PATH_CLOSE_PATH && seg < budget) {
                cairo_close_path(cr);
            } else {
                cairo_line_to(cr, x, y);
            }
            budget -= seg;
            lx = x;
            ly = y;
        }
        tip = {lx, ly};
    }
    cairo_path_destroy(path);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, c);
    cairo_stroke(cr);
    return tip;
}

}  // namespace assetgen
