// Full-screen backgrounds, the main menu's art, the level cards' frames and the experiment scene's lights.
// Backgrounds are 1600 x 900 and sit centred on the visible area, so the 1136 x 640 design area covers
// texels 232..1368 x 130..770 of them; wider or taller screens see only their outer parts.

#include <cmath>

#include "objects.h"
#include "painters.h"

namespace assetgen {
namespace {

// Draws still and animated pictures with Cairo: full backdrops, the main menu's pieces, the level
// card frame and strings of lights. A registration table at the end ties a name to each painter,
// which gets a Canvas and reads the size, frame number, parameters and texts from it. The
// functions keep no state between calls: animated painters work everything out from the frame
// number, and scattered details come from fixed arithmetic, so a picture comes out the same each
// time. Painting runs from back to front, so the order of the steps decides what covers what.
// Positions given in design units, with y up, go through bgX and bgY; plain numbers are texels
// with y down.
constexpr double kAreaX = 232, kAreaY = 130;  // design-area origin inside a full background (top-left)

// Design point (x, y up) to texel in a full background.
double bgX(double x) { return kAreaX + x; }
// Flips the axis: design y 0 lands on texel row 770 and y 640 on row 130. A larger design y
// therefore gives a smaller row, so a height in texels is bgY(low) - bgY(high).
double bgY(double y) { return kAreaY + 640 - y; }

void verticalGradient(cairo_t* cr, double w, double h, const Color& top, const Color& bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to a pattern set as its source, so this only gives up
    // the local one; without it each call would leak a pattern.
    cairo_pattern_destroy(g);
}

// Each ray takes half of its share of the circle, so rays and gaps are equally wide: with 22 rays
// the step is 2π/22 and the wedge π/22. The callers' radius of 1400 reaches past the corners of a
// 1600 x 900 picture, so the outer ends of the rays don't show.
void sunburst(cairo_t* cr, double cx, double cy, double r, const Color& c, int rays) {
    for (int i = 0; i < rays; ++i) {
        double a = i * 2 * M_PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        cairo_line_to(cr, cx + r * std::cos(a + M_PI / rays), cy + r * std::sin(a + M_PI / rays));
        cairo_close_path(cr);
    }
    // All the wedges are filled as one path, so the translucent colour goes on in a single pass.
    setColor(cr, c);
    cairo_fill(cr);
}

// Scatters the bubbles with a small generator of its own instead of a library one, so the same
// seed always gives the same picture. Changing the number or order of the draws moves every later
// bubble.
void bubbles(cairo_t* cr, double w, double h, unsigned seed, int count, double alpha) {
    unsigned s = seed;
    auto rnd = [&] {
        // Unsigned arithmetic wraps around by definition, which the generator relies on; a signed
        // type would overflow. The result uses bits 8 to 23, scaled to 0..1 with both ends
        // included.
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < count; ++i) {
        // Three draws per bubble, taken in this order: x, y, then a radius from 8 to 42.
        double x = rnd() * w, y = rnd() * h, r = 8 + rnd() * 34;
        ellipsePath(cr, x, y, r, r);
        setColor(cr, {1, 1, 1, alpha});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        glint(cr, x - r * 0.35, y - r * 0.35, r * 0.2, r * 0.14, alpha * 1.4);
    }
}

void splashBg(Canvas& c) {
    verticalGradient(c.cr, c.w, c.h, rgb(0x7A5CE0), rgb(0x3DB4F2));
    sunburst(c.cr, c.w / 2.0, bgY(380), 1400, {1, 1, 1, 0.07}, 22);
    bubbles(c.cr, c.w, c.h, 17, 40, 0.25);
}

void menuBg(Canvas& c) {
    verticalGradient(c.cr, c.w, c.h, rgb(0x5FC8F5), rgb(0xB5E9FF));
    sunburst(c.cr, c.w / 2.0, bgY(340), 1400, {1, 1, 1, 0.12}, 24);
    bubbles(c.cr, c.w, c.h, 5, 30, 0.3);
    // grassy floor
    cairo_move_to(c.cr, 0, bgY(150));
    // Each step adds one tuft 100 wide, from row 620 up to about 605 and back; the control points
    // at row 600 only pull the curve. The test includes x == c.w, so the last tuft runs past the
    // right edge and leaves no gap there.
    for (int x = 0; x <= c.w; x += 100)
        cairo_curve_to(c.cr, x + 30, bgY(170), x + 70, bgY(170), x + 100, bgY(150));
    cairo_line_to(c.cr, c.w, c.h);
    cairo_line_to(c.cr, 0, c.h);
    cairo_close_path(c.cr);
    shade(c.cr, rgb(0x7ED957), 0);
}

// The four puffs overlap but are filled together, so the 0.9 white doesn't grow denser where they
// meet. At scale 1 the cloud reaches 90 to the left and 96 to the right of x.
void cloud(cairo_t* cr, double x, double y, double s) {
    ellipsePath(cr, x, y, 60 * s, 34 * s);
    ellipsePath(cr, x - 50 * s, y + 10 * s, 40 * s, 26 * s);
    ellipsePath(cr, x + 52 * s, y + 8 * s, 44 * s, 28 * s);
    ellipsePath(cr, x + 10 * s, y - 24 * s, 38 * s, 30 * s);
    setColor(cr, {1, 1, 1, 0.9});
    cairo_fill(cr);
}

void levelsBg(Canvas& c) {
    verticalGradient(c.cr, c.w, c.h, rgb(0x8FD8FF), rgb(0xE6F7FF));
    // The clouds are placed directly in texels, while the hill below them uses design heights: its
    // edge starts at row 680 on the left and ends at row 650 on the right.
    cloud(c.cr, 160, 170, 1.2);
    cloud(c.cr, 1420, 120, 1.0);
    cloud(c.cr, 760, 80, 0.8);
    cloud(c.cr, 1250, 330, 0.7);
    cloud(c.cr, 330, 420, 0.6);
    cairo_move_to(c.cr, 0, bgY(90));
    cairo_curve_to(c.cr, 400, bgY(170), 1100, bgY(40), c.w, bgY(120));
    cairo_line_to(c.cr, c.w, c.h);
    cairo_line_to(c.cr, 0, c.h);
    cairo_close_path(c.cr);
    shade(c.cr, rgb(0x7ED957), 0);
}

// Sizes are in units of s: the shape is 56 wide and runs from 70 above the given bottom to 6 above
// it.
void flaskIcon(cairo_t* cr, double cx, double bottom, double s, const Color& liquid) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 8 * s, bottom - 70 * s);
    cairo_line_to(cr, cx - 8 * s, bottom - 44 * s);
    cairo_line_to(cr, cx - 28 * s, bottom - 6 * s);
    cairo_line_to(cr, cx + 28 * s, bottom - 6 * s);
    cairo_line_to(cr, cx + 8 * s, bottom - 44 * s);
    cairo_line_to(cr, cx + 8 * s, bottom - 70 * s);
    cairo_close_path(cr);
    setColor(cr, rgb(0xE8F6FF, 0.7));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, cx - 30 * s, bottom - 28 * s, 60 * s, 24 * s);
    setColor(cr, liquid);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, rgb(0x4D8FC0));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void shelf(cairo_t* cr, double x, double y, double w) {
    roundedRectPath(cr, x, y, w, 18, 6);
    shade(cr, rgb(0xC98A4B), 3);
    const int colors[] = {0xF0524F, 0x5BC85B, 0xFFD43B, 0x9B6BE0, 0x3D9BF0};
    // The first and last flasks stand 40 in from the ends of the board and the others are spread
    // evenly between: for a width of 300 the centres are about 73 apart, and each flask is about
    // 50 wide at scale 0.9.
    for (int i = 0; i < 4; ++i) flaskIcon(cr, x + 40 + i * (w - 80) / 3, y, 0.9, rgb(colors[i % 5], 0.85));
}

void labWall(Canvas& c) {
    cairo_t* cr = c.cr;
    verticalGradient(cr, c.w, c.h, rgb(0xCDEBFA), rgb(0xF4FBFF));
    for (int x = 0; x < c.w; x += 80) {
        cairo_rectangle(cr, x, 0, 40, c.h);
        setColor(cr, {1, 1, 1, 0.22});
        cairo_fill(cr);
    }
    for (int i = 0; i < 40; ++i) {
        // Multiples of fixed numbers, wrapped to the width and to the upper 600 rows, look
        // scattered but repeat exactly: star 1 is at (397, 211) and star 5, in a 1600 wide
        // picture, at (385, 455).
        double x = (i * 397) % c.w, y = (i * 211) % 600;
        starPath(cr, x, y, 9, 4, 5, i * 17);
        setColor(cr, {1, 1, 1, 0.5});
        cairo_fill(cr);
    }
    // shelves with flasks at the sides, high on the wall, away from the work area
    shelf(cr, bgX(-200), bgY(470), 300);
    // The shelves cover design x -200..100 and 1040..1340, so a screen showing just the design
    // area sees only their inner ends.
    shelf(cr, bgX(1040), bgY(470), 300);
    // a round window with a sunny sky on the left
    ellipsePath(cr, bgX(40), bgY(300), 90, 90);
    shade(cr, rgb(0x9FE0FF), 8);
    // At scale 0.6 the cloud reaches less than 60 sideways, so it stays inside the window's radius
    // of 90 without clipping. A bigger one would spill onto the wall.
    cloud(cr, bgX(30), bgY(300), 0.6);
    // The bars are exactly as long as the window's diameter, 180, and come after the cloud so that
    // they pass in front of it.
    line(cr, bgX(-50), bgY(300), bgX(130), bgY(300), 6, rgb(0xFFFFFF));
    line(cr, bgX(40), bgY(210), bgX(40), bgY(390), 6, rgb(0xFFFFFF));
}

void labTable(Canvas& c) {
    cairo_t* cr = c.cr;
    // the table top: the work area stands on it
    double top = bgY(330);
    cairo_rectangle(cr, 0, top, c.w, c.h - top);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, c.h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.98, 0.78, 0.52);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.87, 0.6, 0.36);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    line(cr, 0, top + 3, c.w, top + 3, 8, rgb(0xFFE2B8));
    line(cr, 0, top + 9, c.w, top + 9, 3, rgb(0xC58A55));
    for (int i = 0; i < 6; ++i) {
        // The grain lines start at rows 490 to 730, 48 apart. The tray is painted later and covers
        // the lower ones over its own width.
        double y = top + 50 + i * 48;
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, c.w * 0.3, y - 8, c.w * 0.6, y + 10, c.w, y - 4);
        cairo_set_line_width(cr, 2);
        setColor(cr, rgb(0xC58A55, 0.35));
        cairo_stroke(cr);
    }
    // the tool tray along the bottom, where the panel items wait
    double trayTop = bgY(172);
    // The extra 40 pushes the lower end to row 940 of a 900 high picture, so the rounded lower
    // corners fall outside and the tray seems to run off the screen.
    roundedRectPath(cr, 60, trayTop, c.w - 120, c.h - trayTop + 40, 40);
    setColor(cr, rgb(0x6A4C93, 0.25));
    cairo_fill(cr);
    roundedRectPath(cr, 60, trayTop - 6, c.w - 120, c.h - trayTop + 40, 40);
    shade(cr, rgb(0xFFF1D6), 5);
    roundedRectPath(cr, 84, trayTop + 14, c.w - 168, c.h - trayTop, 30);
    setColor(cr, rgb(0xFFE2B0, 0.8));
    cairo_fill(cr);
}

void zoomBg(Canvas& c) {
    // The close-up: the scene fades behind a bright round view, like looking through a magnifier.
    cairo_t* cr = c.cr;
    // The dimming is only 0.55 opaque, so what lies under this picture still shows around the
    // frame.
    cairo_rectangle(cr, 0, 0, c.w, c.h);
    setColor(cr, {0.12, 0.08, 0.22, 0.55});
    cairo_fill(cr);
    // The frame runs from y 6 to 632 of the design area and the tool strip from 26 to 124, so the tools
    // that the close-ups place at y 66..75 sit inside the strip, clear of the frame.
    double cx = c.w / 2.0, cy = c.h / 2.0;
    // Rows 138 and 764; top comes from the larger design y because of the flip in bgY.
    double top = bgY(632), bottom = bgY(6);
    roundedRectPath(cr, cx - 540, top, 1080, bottom - top, 60);
    setColor(cr, rgb(0x9B6BE0));
    cairo_fill(cr);
    // Inset by 14 at the sides and 12 above and below, which leaves the purple visible as a
    // border.
    roundedRectPath(cr, cx - 526, top + 12, 1052, bottom - top - 24, 50);
    // The inner circle sits 60 above the middle of the view, so the brightest spot is higher than
    // the centre.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - 60, 40, cx, cy, 600);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 0.97);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.83, 0.93, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The strip covers rows 646 to 744. The light panel ends at row 752, so 8 rows of it remain
    // below the strip.
    roundedRectPath(cr, cx - 500, bgY(124), 1000, bgY(26) - bgY(124), 36);
    setColor(cr, rgb(0xFFE2B0, 0.9));
    cairo_fill(cr);
}

void title(Canvas& c) {
    // The game's name in bubbly letters that bob in a wave, one letter after another.
    cairo_t* cr = c.cr;
    std::string name = c.texts.get("game_title");
    // Frames count from 1, so the phase runs from 0 to just under 1. The step from the last frame
    // back to the first equals any other step, and the loop has no jump.
    double phase = (c.frame() - 1) / double(c.frames());
    // Letters are taken byte by byte, so the title text has to consist of single-byte characters.
    int n = int(name.size());
    // The max keeps an empty title from dividing by zero; the loop below then draws no letters.
    double letterW = (c.w - 40) / std::max(1, n);
    for (int i = 0; i < n; ++i) {
        // Each letter lags the one before it by 1/n of a cycle, so the word always spans one full
        // wave, which travels to the right. The offset stays within 10 texels up or down.
        double bob = std::sin((phase - i / double(n)) * 2 * M_PI) * 10;
        double x = 20 + i * letterW;
        Color col = cycleColor(i);
        std::string letter(1, name[i]);
        // The box is 20 wider than the letter's slot and overlaps its neighbours, leaving room for
        // the outline. Later letters lie over earlier ones.
        drawText(cr, letter, x - 10, 4 + bob, letterW + 20, c.h * 0.72,
                 {.size = c.h * 0.62, .color = col, .outline = 7, .outlineColor = rgb(0xFFFFFF)});
    }
    drawText(cr, c.texts.get("game_subtitle"), 40, c.h * 0.7, c.w - 80, c.h * 0.28,
             {.size = c.h * 0.2, .color = rgb(0x6A3FB5), .outline = 4});
}

void flask(Canvas& c) {
    // A round-bottomed flask bubbling with green potion; the bubbles loop over the frames.
    cairo_t* cr = c.cr;
    double cx = c.w / 2.0, r = c.w * 0.36, cy = c.h - r - 14;
    double phase = (c.frame() - 1) / double(c.frames());
    groundShadow(cr, cx, c.h - 10, r * 0.9, 12);
    // Builds the outline of bulb and neck: the arc leaves 0.6 radians open at the top, where the
    // straight sides rise to row 30. Filling, clipping and stroking each use up the path, so it is
    // built anew for each of them.
    auto body = [&] {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, -M_PI / 2 + 0.3, 3 * M_PI / 2 - 0.3);
        cairo_line_to(cr, cx - r * 0.22, 30);
        cairo_line_to(cr, cx + r * 0.22, 30);
        cairo_close_path(cr);
    };
    body();
    setColor(cr, rgb(0xE8F6FF, 0.7));
    cairo_fill(cr);
    // Potion and bubbles are drawn past the glass and cut to its shape; the restore further down
    // ends the clip, so the outline is stroked at full width over the potion's edge.
    cairo_save(cr);
    body();
    cairo_clip(cr);
    // The whole surface heaves by 4 while a ripple of 5 runs along it. Both go through exactly one
    // cycle per loop, so the last frame leads back into the first.
    double level = cy - r * 0.15 + std::sin(phase * 2 * M_PI) * 4;
    cairo_move_to(cr, 0, level);
    for (int x = 0; x <= c.w; x += 10)
        cairo_line_to(cr, x, level + std::sin(x * 0.06 + phase * 2 * M_PI) * 5);
    cairo_line_to(cr, c.w, c.h);
    cairo_line_to(cr, 0, c.h);
    cairo_close_path(cr);
    shadeFlat(cr, rgb(0x7ED957));
    for (int i = 0; i < 7; ++i) {
        // The bubbles are spaced 1/7 of a climb apart. Each rises from 0.8 r below the centre to
        // 0.8 r above it while its opacity falls from 0.9 towards 0.2, then starts again at the
        // bottom.
        double t = std::fmod(phase + i / 7.0, 1.0);
        double bx = cx + std::sin(i * 2.3) * r * 0.5, by = cy + r * 0.8 - t * r * 1.6;
        ellipsePath(cr, bx, by, 6 + i % 3 * 3, 6 + i % 3 * 3);
        setColor(cr, {1, 1, 1, 0.7 * (1 - t) + 0.2});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    body();
    setColor(cr, rgb(0x4D8FC0));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    line(cr, cx - r * 0.55, cy - r * 0.3, cx - r * 0.6, cy + r * 0.3, 8, {1, 1, 1, 0.6});
    // The stopper spans rows 14 to 38 and so hides the open neck, whose top is at row 30. It must
    // come after the outline.
    roundedRectPath(cr, cx - r * 0.3, 14, r * 0.6, 24, 8);
    shade(cr, rgb(0xA86B3C), 3);
    for (int i = 0; i < 3; ++i) {
        double t = std::fmod(phase * 2 + i / 3.0, 1.0);
        ellipsePath(cr, cx + std::sin(t * 6 + i) * 16, 10 - t * 0 + (1 - t) * 0, 0, 0);
        (void)t;
    }
}

// Builds the figure upwards from the feet, with nearly all measures multiplied by s. It stands
// about 318 s high, so at scale 1.15 with the feet on row 510 the hair reaches up to about row
// 144.
void kid(cairo_t* cr, double cx, double feet, double s, const Color& hair, const Color& skin, bool girl,
         double wave) {
    // a small scientist in a lab coat with goggles on the forehead
    double hip = feet - 90 * s, shoulder = hip - 110 * s, headCy = shoulder - 60 * s;
    line(cr, cx - 20 * s, hip, cx - 24 * s, feet - 10 * s, 20 * s, rgb(0x3D5A80));
    line(cr, cx + 20 * s, hip, cx + 24 * s, feet - 10 * s, 20 * s, rgb(0x3D5A80));
    ellipsePath(cr, cx - 28 * s, feet - 6 * s, 20 * s, 10 * s);
    ellipsePath(cr, cx + 28 * s, feet - 6 * s, 20 * s, 10 * s);
    shade(cr, rgb(0xF0524F), 3);
    // The coat's hem hangs 10 s below the hip, so painting it after the legs hides where they
    // begin.
    cairo_move_to(cr, cx - 40 * s, shoulder);
    cairo_line_to(cr, cx + 40 * s, shoulder);
    cairo_line_to(cr, cx + 56 * s, hip + 10 * s);
    cairo_line_to(cr, cx - 56 * s, hip + 10 * s);
    cairo_close_path(cr);
    shade(cr, rgb(0xFFFFFF), 4);
    line(cr, cx, shoulder + 10 * s, cx, hip + 6 * s, 3, rgb(0xC8D0D8));
    // arms: one waving
    line(cr, cx - 40 * s, shoulder + 10 * s, cx - 70 * s, hip - 10 * s, 16 * s, rgb(0xF4F4F4));
    // With y down, a negative angle points upwards: wave 0.3 gives -0.9 radians, and a larger wave
    // lifts the arm higher. The hand lies on the same line, at 78 s against the arm's 70 s.
    double wa = -0.6 - wave;
    line(cr, cx + 40 * s, shoulder + 10 * s, cx + 40 * s + std::cos(wa) * 70 * s,
         shoulder + 10 * s + std::sin(wa) * 70 * s, 16 * s, rgb(0xF4F4F4));
    ellipsePath(cr, cx + 40 * s + std::cos(wa) * 78 * s, shoulder + 10 * s + std::sin(wa) * 78 * s, 12 * s,
                12 * s);
    shade(cr, skin, 3);
    ellipsePath(cr, cx - 74 * s, hip - 4 * s, 12 * s, 12 * s);
    shade(cr, skin, 3);
    // head
    ellipsePath(cr, cx, headCy, 50 * s, 52 * s);
    shade(cr, skin, 4);
    if (girl) {
        ellipsePath(cr, cx - 52 * s, headCy + 10 * s, 16 * s, 26 * s);
        ellipsePath(cr, cx + 52 * s, headCy + 10 * s, 16 * s, 26 * s);
        shade(cr, hair, 3);
    }
    cairo_new_sub_path(cr);
    // Slightly less than the upper half circle, closed by a straight edge that forms the fringe
    // about 9 s above the head's centre, clear of the eyes.
    cairo_arc(cr, cx, headCy - 6 * s, 52 * s, M_PI * 1.02, M_PI * 1.98);
    cairo_close_path(cr);
    shade(cr, hair, 4);
    ellipsePath(cr, cx - 18 * s, headCy + 4 * s, 6 * s, 8 * s);
    ellipsePath(cr, cx + 18 * s, headCy + 4 * s, 6 * s, 8 * s);
    setColor(cr, rgb(0x3A2A4A));
    cairo_fill(cr);
    // Angles from 0.2π to 0.8π lie below the centre when y points down, which makes a smile. It is
    // stroked in the eyes' colour, still set from the fill above.
    cairo_arc(cr, cx, headCy + 16 * s, 16 * s, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, 4 * s);
    cairo_stroke(cr);
    ellipsePath(cr, cx - 32 * s, headCy + 20 * s, 8 * s, 5 * s);
    ellipsePath(cr, cx + 32 * s, headCy + 20 * s, 8 * s, 5 * s);
    setColor(cr, rgb(0xFF7FB6, 0.6));
    cairo_fill(cr);
    // goggles on the forehead
    roundedRectPath(cr, cx - 40 * s, headCy - 36 * s, 80 * s, 22 * s, 10 * s);
    shade(cr, rgb(0x8FD8FF), 3);
}

void characters(Canvas& c) {
    cairo_t* cr = c.cr;
    // design space (y up) to this 1136 x 640 picture
    kid(cr, 150, 640 - 130, 1.15, rgb(0x8B4513), rgb(0xFFD2A8), false, 0.3);
    kid(cr, 990, 640 - 130, 1.15, rgb(0xF2B33D), rgb(0xF1C27D), true, 0.5);
}

void upperPart(Canvas& c) {
    // Two garlands of bunting hung from the top corners; the middle stays clear for the animated title
    // (its letters span x 246 .. 827 of this picture).
    cairo_t* cr = c.cr;
    const double spans[2][2] = {{-10, 236}, {840, c.w + 10.0}};
    int colour = 1;
    for (const auto& span : spans) {
        const double x0 = span[0], x1 = span[1], sag = 70;
        // A parabola from row 8 at the ends to row 78 in the middle. The control points below, a
        // third of the way in and 4/3 of the sag down, make the curve exactly this parabola, so
        // the flags hang on the cord. Change the two together.
        auto yAt = [&](double t) { return 8 + 4 * sag * t * (1 - t); };
        cairo_move_to(cr, x0, yAt(0));
        cairo_curve_to(cr, x0 + (x1 - x0) / 3, yAt(0) + sag * 4 / 3, x1 - (x1 - x0) / 3, yAt(0) + sag * 4 / 3,
                       x1, yAt(1));
        cairo_set_line_width(cr, 4);
        setColor(cr, rgb(0x6A4C93));
        cairo_stroke(cr);
        const int flags = 5;
        for (int i = 1; i <= flags; ++i) {
            // Dividing by flags + 1 keeps flags off both ends: t runs from 1/6 to 5/6.
            double t = i / double(flags + 1);
            double x = x0 + (x1 - x0) * t, y = yAt(t);
            cairo_move_to(cr, x - 20, y);
            cairo_line_to(cr, x + 20, y);
            cairo_line_to(cr, x, y + 38);
            cairo_close_path(cr);
            shade(cr, cycleColor(colour++), 2.5);
        }
    }
}

void buttonPanel(Canvas& c) {
    roundedRectPath(c.cr, 4, 20, c.w - 8, c.h - 24, 40);
    setColor(c.cr, rgb(0x4E3475, 0.5));
    cairo_fill(c.cr);
    // Ends 10 rows above the dark shape behind it, which shows as a lip along the bottom.
    roundedRectPath(c.cr, 4, 12, c.w - 8, c.h - 26, 40);
    shade(c.cr, rgb(0xFFE08A), 5);
    roundedRectPath(c.cr, 30, 26, c.w - 60, 20, 10);
    setColor(c.cr, {1, 1, 1, 0.4});
    cairo_fill(c.cr);
}

void cardFrame(Canvas& c) {
    // A level card: a coloured frame, the level number on a badge and the experiment's name on top; the
    // illustration sits in the light area below (positions in card space, y up: about (366, 279)).
    cairo_t* cr = c.cr;
    int level = c.params.integer("level", 1);
    // Levels count from 1 and the colour cycle from 0.
    Color col = cycleColor(level - 1);
    roundedRectPath(cr, 8, 16, c.w - 16, c.h - 20, 48);
    setColor(cr, col.darker(0.45));
    cairo_fill(cr);
    roundedRectPath(cr, 8, 8, c.w - 16, c.h - 22, 48);
    shade(cr, col, 5);
    roundedRectPath(cr, 34, 96, c.w - 68, c.h - 140, 30);
    shade(cr, rgb(0xFFFBF0), 3);
    // The text key is built from the number, such as "heading_3" for level 3, so each level needs
    // its own entry. The heading starts at x 130, just right of the badge, which ends at 122.
    drawText(cr, c.texts.get("heading_" + std::to_string(level)), 130, 18, c.w - 220, 72,
             {.size = 48, .color = {1, 1, 1, 1}, .outline = 3, .outlineColor = col.darker(0.5)});
    ellipsePath(cr, 78, 56, 44, 44);
    shade(cr, rgb(0xFFFFFF), 4);
    drawText(cr, std::to_string(level), 38, 18, 80, 76, {.size = 52, .color = col.darker(0.3)});
}

void lightsTop(Canvas& c) {
    // a string of party bulbs; the lit bulbs chase along it over the frames
    cairo_t* cr = c.cr;
    int n = 14;
    cairo_move_to(cr, 0, 12);
    cairo_curve_to(cr, c.w * 0.3, 30, c.w * 0.7, 30, c.w, 12);
    cairo_set_line_width(cr, 3);
    setColor(cr, rgb(0x6A4C93));
    cairo_stroke(cr);
    for (int i = 0; i < n; ++i) {
        double x = (i + 0.5) * c.w / n;
        double t = x / c.w;
        // The bulbs follow their own curve, 16 below the cord's ends and deepest in the middle, at
        // row 46.
        double y = 12 + 72 * t * (1 - t) + 16;
        // Two bulbs light up in each run of c.frames(), two places apart. The sum rises with the
        // frame, so the light moves one bulb to the left per frame: with 6 frames, frame 1 lights
        // bulbs 3, 5, 9 and 11, and frame 2 lights 2, 4, 8 and 10.
        bool lit = (i + c.frame()) % c.frames() == 0 || (i + c.frame() + 2) % c.frames() == 0;
        Color col = cycleColor(i);
        if (lit) {
            // The glow fades to nothing at radius 26, the same as the disc it fills, so no edge
            // shows. It goes under the bulb.
            cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 2, x, y, 26);
            cairo_pattern_add_color_stop_rgba(g, 0, col.r, col.g, col.b, 0.7);
            cairo_pattern_add_color_stop_rgba(g, 1, col.r, col.g, col.b, 0);
            cairo_set_source(cr, g);
            cairo_arc(cr, x, y, 26, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        ellipsePath(cr, x, y, 10, 13);
        shade(cr, lit ? col.lighter(0.4) : col.darker(0.25), 2.5);
        roundedRectPath(cr, x - 5, y - 18, 10, 7, 2);
        setColor(cr, rgb(0x7D8894));
        cairo_fill(cr);
    }
}

void lightsSide(Canvas& c) {
    // twinkling sparkles near the left and right edges, clear of the work area in the middle
    cairo_t* cr = c.cr;
    for (int i = 0; i < 16; ++i) {
        bool left = i % 2 == 0;
        // The remainder keeps the sparkles between 40 and 189 texels from their edge.
        double x = left ? 40 + (i * 37) % 150 : c.w - 40 - (i * 53) % 150;
        // Needs a picture more than 80 high, or the remainder has no valid divisor.
        double y = 40 + (i * 97) % (c.h - 80);
        double tw = std::sin((c.frame() / double(c.frames()) + i * 0.37) * 2 * M_PI);
        // Negative sine values are cut to 0, so a sparkle rests small and faint for half of the
        // cycle and swells from radius 8 to 15 in the other half. The i * 0.37 shift keeps them
        // out of step.
        double r = 8 + 7 * std::max(0.0, tw);
        starPath(cr, x, y, r, r * 0.3, 4);
        setColor(cr, {1, 0.95, 0.6, 0.35 + 0.5 * std::max(0.0, tw)});
        cairo_fill(cr);
    }
}

void lightsEdge(Canvas& c) {
    cairo_t* cr = c.cr;
    line(cr, c.w / 2.0, 0, c.w / 2.0, c.h, 3, rgb(0x6A4C93));
    int n = 10;
    for (int i = 0; i < n; ++i) {
        double y = (i + 0.5) * c.h / n;
        // Neighbouring bulbs take turns, swapping on every frame. An even number of frames keeps
        // the swap going when the loop starts over.
        bool lit = (i + c.frame()) % 2 == 0;
        Color col = cycleColor(i + 2);
        ellipsePath(cr, c.w / 2.0, y, 12, 15);
        shade(cr, lit ? col.lighter(0.45) : col.darker(0.3), 2.5);
        if (lit) glint(cr, c.w / 2.0, y, 22, 22, 0.25);
    }
}

// The painters are local to this namespace and nothing here calls them directly, so a new one can
// only be reached once it has an entry with its name.
const RegisterPainters registered({
    {"bg.splash", splashBg},
    {"bg.menu", menuBg},
    {"bg.levels", levelsBg},
    {"bg.lab_wall", labWall},
    {"bg.lab_table", labTable},
    {"bg.zoom", zoomBg},
    {"menu.title", title},
    {"menu.flask", flask},
    {"menu.characters", characters},
    {"menu.upper", upperPart},
    {"menu.button_panel", buttonPanel},
    {"card.frame", cardFrame},
    {"frame.lights_top", lightsTop},
    {"frame.lights_side", lightsSide},
    {"frame.lights_edge", lightsEdge},
});

}  // namespace
}  // namespace assetgen
