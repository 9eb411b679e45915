// Buttons, panels, markers, particle pictures and the text images of the guide popup.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "painters.h"

namespace assetgen {
namespace {

void ad(Canvas& c) {
    cairo_rectangle(c.cr, 0, 0, c.w, c.h);
    setColor(c.cr, rgb(0xE9EDF2));
    cairo_fill(c.cr);
    drawText(c.cr, "AD", 0, 0, c.w, c.h, {.size = c.h * 0.5, .color = rgb(0xB5BDC7)});
}

void dim(Canvas& c) {
    cairo_rectangle(c.cr, 0, 0, c.w, c.h);
    setColor(c.cr, {0.08, 0.05, 0.15, 0.62});
    cairo_fill(c.cr);
}

void hand(Canvas& c) {
    // A pointing hand, fingertip at the top-left (the sprite's anchor is (0.1, 0.9) in y-up terms).
    cairo_t* cr = c.cr;
    double s = c.w / 110.0;
    cairo_scale(cr, s, s);
    Color skin = rgb(0xFFD2A8);
    cairo_move_to(cr, 14, 10);
    cairo_curve_to(cr, 6, 18, 16, 30, 24, 38);
    cairo_line_to(cr, 40, 62);
    cairo_curve_to(cr, 30, 66, 28, 80, 36, 92);
    cairo_curve_to(cr, 48, 112, 70, 124, 92, 118);
    cairo_curve_to(cr, 108, 112, 108, 92, 102, 76);
    cairo_curve_to(cr, 98, 66, 90, 60, 80, 60);
    cairo_curve_to(cr, 76, 52, 68, 50, 62, 52);
    cairo_line_to(cr, 34, 14);
    cairo_curve_to(cr, 28, 6, 20, 4, 14, 10);
    cairo_close_path(cr);
    shade(cr, skin, 3.5);
    line(cr, 62, 52, 70, 68, 3, skin.darker(0.35));
    line(cr, 80, 60, 84, 74, 3, skin.darker(0.35));
    glint(cr, 22, 20, 5, 8, 0.5);
}

void marker(Canvas& c) {
    // A target a fingertip wide, bright on light and dark scenes alike: a glowing orange ring around a
    // white disc with a yellow star; the game pulses it.
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0, r = c.w / 2.0 - 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.7, 0.1, 0.0);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipsePath(cr, cx, cy, r * 0.7, r * 0.7);
    setColor(cr, {1, 1, 1, 0.75});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, rgb(0xFF8A1E));
    cairo_stroke(cr);
    starPath(cr, cx, cy + 1, r * 0.42, r * 0.19, 5);
    shade(cr, rgb(0xFFD43B), 2);
}

// A box a typed digit shows in: white, with a rim of the colour.
void slot(Canvas& c) {
    roundedRectPath(c.cr, 4, 4, c.w - 8, c.h - 8, std::min(c.w, c.h) * 0.2);
    setColor(c.cr, {1, 1, 1, 1});
    cairo_fill_preserve(c.cr);
    setColor(c.cr, paletteColor(c.params.str("color", "blue")));
    cairo_set_line_width(c.cr, 5);
    cairo_stroke(c.cr);
}

// The glowing ring round the button the keyboard would press.
void focusRing(Canvas& c) {
    const double cx = c.w / 2.0, cy = c.h / 2.0, r = std::min(c.w, c.h) / 2.0 - 4;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, r * 0.78, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.2, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 0.85, 0.2, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.2, 0);
    cairo_arc(c.cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(c.cr, g);
    cairo_fill(c.cr);
    cairo_pattern_destroy(g);
}

void bar(Canvas& c) {
    cairo_t* cr = c.cr;
    if (c.params.str("part") == "back") {
        roundedRectPath(cr, 2, 2, c.w - 4, c.h - 4, c.h / 2.0 - 2);
        shade(cr, rgb(0x6A4C93), 4);
        roundedRectPath(cr, 10, 9, c.w - 20, c.h - 18, (c.h - 18) / 2.0);
        setColor(cr, rgb(0x3E2A5E));
        cairo_fill(cr);
    } else {
        roundedRectPath(cr, 0, 0, c.w, c.h, c.h / 2.0);
        shadeFlat(cr, rgb(0x7ED957));
        for (int x = -c.h; x < c.w; x += 34) {
            cairo_move_to(cr, x, c.h);
            cairo_line_to(cr, x + 16, c.h);
            cairo_line_to(cr, x + 16 + c.h, 0);
            cairo_line_to(cr, x + c.h, 0);
            cairo_close_path(cr);
        }
        cairo_save(cr);
        roundedRectPath(cr, 0, 0, c.w, c.h, c.h / 2.0);
        cairo_clip(cr);
        setColor(cr, {1, 1, 1, 0.0});
        cairo_restore(cr);
        cairo_new_path(cr);
        roundedRectPath(cr, 8, 4, c.w - 16, c.h * 0.32, c.h * 0.16);
        setColor(cr, {1, 1, 1, 0.35});
        cairo_fill(cr);
    }
}

// With "face" the picture keeps a button of that height in the middle of a taller, transparent picture,
// so a flat button still has a touch box a finger can hit.
Canvas faceBand(Canvas& c) {
    const int face = std::min(c.h, c.params.integer("face", c.h));
    cairo_translate(c.cr, 0, (c.h - face) / 2.0);
    return Canvas{c.cr, c.w, face, c.params, c.texts};
}

// The level cards in small, fanned out as a hand of three: where a button that leads to level selection
// goes, for children who cannot read its name.
void levelCardsPicture(cairo_t* cr, double cx, double cy, double h) {
    const double w = h * 0.74;
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx + (i - 1) * w * 0.55, cy + (i == 1 ? -h * 0.04 : h * 0.02));
        cairo_rotate(cr, (i - 1) * 0.22);
        const Color col = cycleColor(i * 3);
        roundedRectPath(cr, -w / 2, -h / 2, w, h, h * 0.14);
        shade(cr, col, 2.5);
        roundedRectPath(cr, -w / 2 + w * 0.14, -h / 2 + h * 0.3, w * 0.72, h * 0.56, h * 0.08);
        setColor(cr, rgb(0xFFFBF0));
        cairo_fill(cr);
        ellipsePath(cr, -w / 2 + w * 0.28, -h / 2 + h * 0.16, h * 0.1, h * 0.1);
        setColor(cr, {1, 1, 1, 1});
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The key that takes the last typed digit back: a key cap pointing left with a cross in it.
void deletePicture(cairo_t* cr, double cx, double cy, double size) {
    const double w = size, h = size * 0.7, tip = size * 0.3;
    cairo_move_to(cr, cx - w / 2, cy);
    cairo_line_to(cr, cx - w / 2 + tip, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy + h / 2);
    cairo_line_to(cr, cx - w / 2 + tip, cy + h / 2);
    cairo_close_path(cr);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    const double x = cx + tip / 2, r = h * 0.22;
    const Color mark = rgb(0xE8743B);
    line(cr, x - r, cy - r, x + r, cy + r, size * 0.09, mark);
    line(cr, x - r, cy + r, x + r, cy - r, size * 0.09, mark);
}

void button(Canvas& full) {
    Canvas c = faceBand(full);
    Color col = paletteColor(c.params.str("color", "green"));
    buttonFace(c.cr, 0, 0, c.w, c.h, col);
    double base = std::max(4.0, c.h * 0.08);
    if (c.params.str("picture") == "level_cards") {
        levelCardsPicture(c.cr, c.w / 2.0, (c.h - base) / 2.0, (c.h - base) * 0.7);
        return;
    }
    if (c.params.str("picture") == "delete") {
        deletePicture(c.cr, c.w / 2.0, (c.h - base) / 2.0, std::min(c.w, c.h) * 0.5);
        return;
    }
    drawText(c.cr, c.texts.get(c.params.str("label")), 10, 4, c.w - 20, c.h - base - 12,
             {.size = c.h * 0.46, .color = {1, 1, 1, 1}, .outline = 2.5, .outlineColor = col.darker(0.45)});
}

void roundButton(Canvas& c) {
    Color col = paletteColor(c.params.str("color", "blue"));
    bool off = c.params.str("state") == "off";
    if (off) col = rgb(0xA9B1BC);
    double r = std::min(c.w, c.h) / 2.0;
    roundButtonFace(c.cr, c.w / 2.0, c.h / 2.0 - r * 0.05, r, col);
    icon(c.cr, c.params.str("icon"), c.w / 2.0, c.h / 2.0 - r * 0.08, r * 1.05, {1, 1, 1, 1});
    if (off) {
        line(c.cr, c.w * 0.25, c.h * 0.25, c.w * 0.75, c.h * 0.72, r * 0.16, rgb(0xF0524F));
    }
}

// The switch of tap to place in the settings overlay: a hand tapping with its finger, two rings where the
// fingertip lands; "state=off" greys the button and strikes the hand through, as the sound switches do.
void tapSwitch(Canvas& c) {
    cairo_t* cr = c.cr;
    const bool off = c.params.str("state") == "off";
    const Color face = off ? rgb(0xA9B1BC) : paletteColor(c.params.str("color", "green"));
    const double r = std::min(c.w, c.h) / 2.0;
    roundButtonFace(cr, c.w / 2.0, c.h / 2.0 - r * 0.05, r, face);
    cairo_save(cr);
    cairo_translate(cr, c.w / 2.0, c.h / 2.0);
    const double u = r / 50.0;  // drawn in a 100 x 100 box around the middle
    cairo_scale(cr, u, u);
    const double tipX = -6, tipY = -24;
    for (int pass = 0; pass < 2; ++pass) {
        const Color ink = pass == 0 ? Color{0, 0, 0, 0.18} : Color{1, 1, 1, 1};
        cairo_save(cr);
        if (pass == 0) cairo_translate(cr, 0, 3);
        roundedRectPath(cr, tipX - 7, tipY, 14, 40, 7);  // the finger
        roundedRectPath(cr, -16, 4, 38, 34, 11);         // the fist
        ellipsePath(cr, -16, 16, 7, 9);                  // the thumb
        setColor(cr, ink);
        cairo_fill(cr);
        for (double ring : {11.0, 19.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, tipX, tipY, ring, -M_PI * 0.85, -M_PI * 0.15);
        }
        cairo_set_line_width(cr, 4.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, ink);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // The folded fingers, drawn into the fist.
    for (double y : {15.0, 26.0}) line(cr, 0, y, 16, y, 2.5, face.darker(0.2));
    cairo_restore(cr);
    if (off) line(cr, c.w * 0.25, c.h * 0.25, c.w * 0.75, c.h * 0.72, r * 0.16, rgb(0xF0524F));
}

void tabButton(Canvas& c) {
    // A tall rounded button for the lower corners of the experiment frame, round on every side: the frame
    // keeps it whole on every screen shape.
    cairo_t* cr = c.cr;
    Color col = paletteColor(c.params.str("color", "orange"));
    roundedRectPath(cr, 4, 6, c.w - 8, c.h - 8, 30);
    setColor(cr, col.darker(0.38));
    cairo_fill(cr);
    roundedRectPath(cr, 4, 2, c.w - 8, c.h - 12, 30);
    shade(cr, col, 3);
    icon(cr, c.params.str("icon"), c.w / 2.0, c.h / 2.0 - 4, c.w * 0.62, {1, 1, 1, 1});
}

void star(Canvas& c) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0 + 2, r = c.w / 2.0 - 4;
    starPath(cr, cx, cy, r, r * 0.48, 5);
    if (c.params.str("state") == "on") {
        shade(cr, rgb(0xFFC926), 3);
        starPath(cr, cx, cy - r * 0.2, r * 0.35, r * 0.17, 5);
        setColor(cr, {1, 1, 1, 0.5});
        cairo_fill(cr);
    } else {
        shade(cr, rgb(0xDAD3E8), 3);
    }
}

void panel(Canvas& c) {
    cairo_t* cr = c.cr;
    Color col = paletteColor(c.params.str("color", "cream"));
    roundedRectPath(cr, 6, 10, c.w - 12, c.h - 14, 36);
    setColor(cr, rgb(0x6A4C93));
    cairo_fill(cr);
    roundedRectPath(cr, 6, 4, c.w - 12, c.h - 16, 36);
    shade(cr, rgb(0x9B6BE0), 4);
    roundedRectPath(cr, 22, 20, c.w - 44, c.h - 48, 26);
    shade(cr, col, 3);
    if (c.params.has("title")) {
        drawText(cr, c.texts.get(c.params.str("title")), 30, 26, c.w - 60, 56,
                 {.size = 40, .color = rgb(0x6A4C93), .outline = 0});
    }
}

void guidePanel(Canvas& c) {
    // The guide popup's board: a friendly notebook page in a purple frame, with a heading band.
    cairo_t* cr = c.cr;
    roundedRectPath(cr, 4, 12, c.w - 8, c.h - 14, 44);
    setColor(cr, rgb(0x4E3475));
    cairo_fill(cr);
    roundedRectPath(cr, 4, 4, c.w - 8, c.h - 16, 44);
    shade(cr, rgb(0x9B6BE0), 4);
    roundedRectPath(cr, 24, 22, c.w - 48, c.h - 54, 30);
    shade(cr, rgb(0xFFF8E8), 3);
    cairo_save(cr);
    roundedRectPath(cr, 24, 22, c.w - 48, c.h - 54, 30);
    cairo_clip(cr);
    for (double y = 130; y < c.h - 40; y += 44) line(cr, 40, y, c.w - 40, y, 2, rgb(0xBFE3F5, 0.8));
    cairo_rectangle(cr, 24, 22, c.w - 48, 84);
    setColor(cr, rgb(0xFFE08A));
    cairo_fill(cr);
    cairo_restore(cr);
    for (int i = 0; i < 7; ++i) {
        starPath(cr, 60 + i * 140, 64, 7, 3, 5);
        setColor(cr, {1, 1, 1, 0.0});
        cairo_new_path(cr);
    }
    starPath(cr, 70, 64, 22, 10, 5, 10);
    shade(cr, rgb(0xFF9F2E), 2.5);
    starPath(cr, c.w - 70, 64, 22, 10, 5, -10);
    shade(cr, rgb(0xFF9F2E), 2.5);
}

void toggle(Canvas& full) {
    Canvas c = faceBand(full);
    cairo_t* cr = c.cr;
    bool on = c.params.str("state") == "on";
    Color col = on ? rgb(0x5BC85B) : rgb(0xB9C0CA);
    roundedRectPath(cr, 3, 6, c.w - 6, c.h - 8, (c.h - 8) / 2.0);
    setColor(cr, col.darker(0.35));
    cairo_fill(cr);
    roundedRectPath(cr, 3, 3, c.w - 6, c.h - 10, (c.h - 10) / 2.0);
    shade(cr, col, 3);
    double r = (c.h - 18) / 2.0;
    double kx = on ? c.w - 8 - r : 8 + r;
    ellipsePath(cr, kx, c.h / 2.0 - 2, r, r);
    shade(cr, rgb(0xFFFFFF), 3);
    drawText(cr, c.texts.get(on ? "toggle_on" : "toggle_off"), on ? 10 : 2 * r + 12, 4, c.w - 2 * r - 24,
             c.h - 14, {.size = 26, .color = {1, 1, 1, 1}});
}

void label(Canvas& c) {
    drawText(c.cr, c.texts.get(c.params.str("key")), 4, 2, c.w - 8, c.h - 4,
             {.size = c.params.num("size", 40),
              .color = paletteColor(c.params.str("color", "purple")).darker(0.3),
              .outline = 3});
}

void heading(Canvas& c) {
    // The experiment's title at the top of the scene: a ribbon banner with its name.
    cairo_t* cr = c.cr;
    Color col = rgb(0xFF7F50);
    for (int side = 0; side < 2; ++side) {
        cairo_save(cr);
        if (side) {
            cairo_translate(cr, c.w, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_move_to(cr, 0, 14);
        cairo_line_to(cr, 60, 14);
        cairo_line_to(cr, 60, c.h - 2);
        cairo_line_to(cr, 0, c.h - 2);
        cairo_line_to(cr, 18, (c.h + 12) / 2.0);
        cairo_close_path(cr);
        shade(cr, col.darker(0.2), 2.5);
        cairo_restore(cr);
    }
    roundedRectPath(cr, 34, 2, c.w - 68, c.h - 10, 14);
    shade(cr, col, 3);
    drawText(cr, c.texts.get(c.params.str("key")), 50, 4, c.w - 100, c.h - 14,
             {.size = 38, .color = {1, 1, 1, 1}, .outline = 2.5, .outlineColor = col.darker(0.45)});
}

// A language's flag for the settings overlay, from its texts' "flag": "vertical" or "horizontal" and the
// stripes' colours ("vertical #009246 #FFFFFF #CE2B37"), or "union" for the British one. Anything else is
// a plain grey card, after one line.
void flag(Canvas& c) {
    cairo_t* cr = c.cr;
    std::istringstream words(c.texts.get("flag"));
    std::string kind;
    words >> kind;
    std::vector<Color> stripes;
    for (std::string hex; words >> hex;) {
        if (hex.size() == 7 && hex[0] == '#')
            stripes.push_back(rgb(int(std::strtol(hex.c_str() + 1, nullptr, 16))));
    }
    const double inset = 4, w = c.w - 2 * inset, h = c.h - 2 * inset, r = h * 0.16;
    roundedRectPath(cr, inset, inset + 3, w, h, r);
    setColor(cr, rgb(0x3A2A4A, 0.35));
    cairo_fill(cr);
    cairo_save(cr);
    roundedRectPath(cr, inset, inset, w, h, r);
    cairo_clip(cr);
    const bool striped = (kind == "vertical" || kind == "horizontal") && !stripes.empty();
    if (striped) {
        const double n = double(stripes.size());
        for (size_t i = 0; i < stripes.size(); ++i) {
            if (kind == "vertical")
                cairo_rectangle(cr, inset + w * i / n, inset, w / n + 0.5, h);
            else
                cairo_rectangle(cr, inset, inset + h * i / n, w, h / n + 0.5);
            setColor(cr, stripes[i]);
            cairo_fill(cr);
        }
    } else if (kind == "union") {
        setColor(cr, rgb(0x012169));
        cairo_paint(cr);
        const double x0 = inset, y0 = inset, x1 = inset + w, y1 = inset + h, cx = x0 + w / 2, cy = y0 + h / 2;
        line(cr, x0, y0, x1, y1, h * 0.2, rgb(0xFFFFFF));
        line(cr, x0, y1, x1, y0, h * 0.2, rgb(0xFFFFFF));
        line(cr, x0, y0, x1, y1, h * 0.07, rgb(0xC8102E));
        line(cr, x0, y1, x1, y0, h * 0.07, rgb(0xC8102E));
        line(cr, cx, y0 - 4, cx, y1 + 4, h * 0.34, rgb(0xFFFFFF));
        line(cr, x0 - 4, cy, x1 + 4, cy, h * 0.34, rgb(0xFFFFFF));
        line(cr, cx, y0 - 4, cx, y1 + 4, h * 0.2, rgb(0xC8102E));
        line(cr, x0 - 4, cy, x1 + 4, cy, h * 0.2, rgb(0xC8102E));
    } else {
        std::fprintf(stderr, "flag: \"%s\" is no flag this generator draws\n", c.texts.get("flag").c_str());
        setColor(cr, rgb(0xB9C0CA));
        cairo_paint(cr);
    }
    roundedRectPath(cr, inset + 6, inset + 4, w - 12, h * 0.28, r * 0.6);
    setColor(cr, {1, 1, 1, 0.25});
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRectPath(cr, inset, inset, w, h, r);
    cairo_set_line_width(cr, 3);
    setColor(cr, rgb(0x6A4C93));
    cairo_stroke(cr);
}

// The guide's text overlays, all the size of the panel. The heading band holds the title or the
// page label ("You need", "Step 3"); the body sits on the lined page below it.
void guideText(Canvas& c) {
    std::string role = c.params.str("role");
    std::string text = c.texts.get(c.params.str("key"));
    if (c.params.has("num")) {
        std::string n = c.params.str("num");
        auto at = text.find("%d");
        text = at == std::string::npos ? text + " " + n : text.replace(at, 2, n);
    }
    if (role == "title" || role == "label") {
        drawText(c.cr, text, 110, 26, c.w - 220, 76, {.size = 50, .color = rgb(0x6A3FB5), .outline = 3});
        return;
    }
    TextStyle body = {.size = 42, .color = rgb(0x3A2A4A), .bold = true, .lineSpacing = 1.15};
    // A list of things ("• ..." lines) reads best left-aligned, in two columns when it is long.
    std::vector<std::string> lines;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    bool list = lines.size() > 1 && std::all_of(lines.begin(), lines.end(), [](const std::string& l) {
                    return l.rfind("\u2022", 0) == 0;
                });
    if (!list) {
        drawText(c.cr, text, 70, 116, c.w - 140, c.h - 180, body);
        return;
    }
    // Each thing gets one line of its own at a fixed pitch; all of them share the largest size at which
    // the longest still fits its column on one line, and both columns start at the same height.
    body.align = Align::left;
    size_t columns = lines.size() > 4 ? 2 : 1;
    size_t rows = (lines.size() + columns - 1) / columns;
    // two columns: 380 wide each with a 60-unit gap, so a long first-column line never runs into the second
    double columnW = columns == 1 ? 560 : 380, gap = 60;
    double x0 = columns == 1 ? (c.w - columnW) / 2 : (c.w - 2 * columnW - gap) / 2;
    const double pitch = 62, areaTop = 116, areaH = c.h - 180;
    cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* measure = cairo_create(scratch);
    for (const std::string& l : lines) body.size = drawText(measure, l, 0, 0, columnW, pitch, body);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    double top = areaTop + (areaH - rows * pitch) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        drawText(c.cr, lines[i], x0 + double(i / rows) * (columnW + gap), top + double(i % rows) * pitch,
                 columnW, pitch, body);
}

void fxStar(Canvas& c) {
    starPath(c.cr, c.w / 2.0, c.h / 2.0 + 2, c.w * 0.46, c.w * 0.2, 5);
    setColor(c.cr, {1, 1, 1, 1});
    cairo_fill_preserve(c.cr);
    setColor(c.cr, {0.85, 0.85, 0.85, 1});
    cairo_set_line_width(c.cr, 2);
    cairo_stroke(c.cr);
}

void fxSparkle(Canvas& c) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, c.w / 2.0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.25, 1, 1, 1, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    starPath(cr, cx, cy, c.w * 0.5, c.w * 0.07, 4);
    setColor(cr, {1, 1, 1, 1});
    cairo_fill(cr);
}

void fxGlow(Canvas& c) {
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, cy = c.h / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, c.w / 2.0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void fxConfetti(Canvas& c) {
    roundedRectPath(c.cr, c.w * 0.2, c.h * 0.32, c.w * 0.6, c.h * 0.36, 4);
    setColor(c.cr, {1, 1, 1, 1});
    cairo_fill(c.cr);
}

const RegisterPainters registered({
    {"ui.ad", ad},
    {"bg.dim", dim},
    {"ui.hand", hand},
    {"ui.marker", marker},
    {"ui.bar", bar},
    {"ui.button", button},
    {"ui.round_button", roundButton},
    {"ui.tap_switch", tapSwitch},
    {"ui.tab_button", tabButton},
    {"ui.star", star},
    {"ui.panel", panel},
    {"ui.guide_panel", guidePanel},
    {"ui.toggle", toggle},
    {"ui.flag", flag},
    {"ui.slot", slot},
    {"ui.focus", focusRing},
    {"text.label", label},
    {"text.heading", heading},
    {"text.guide", guideText},
    {"fx.star", fxStar},
    {"fx.sparkle", fxSparkle},
    {"fx.glow", fxGlow},
    {"fx.confetti", fxConfetti},
});

}  // namespace
}  // namespace assetgen
