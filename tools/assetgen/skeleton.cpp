/*
 * Draws a doodle figure in marker strokes and writes the same figure as a Spine skeleton with its
 * atlas. The part functions take a scale s and a progress drawn from 0 to 1, and serve two routes.
 * drawDoodleFigure places them on a caller's cairo context at any stage of completion;
 * writeSkeleton has drawPart paint each one finished into its own box on one page, then writes the
 * page, the atlas text and the JSON that joins the parts with bones. The joints and picture sizes
 * in that JSON are literals, so a change to a part's coordinates or box must be matched there.
 */
#include "skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "draw.h"
#include "image.h"
#include "writers.h"

namespace assetgen {

namespace {

// At scale 1; the strokes multiply it by s so the line keeps its proportion to the figure.
const double kPen = 10;  // marker line width
const Color kHeadColor = rgb(0xF0524F), kBodyColor = rgb(0x3D9BF0), kArmColor = rgb(0xFF9F2E),
            kLegColor = rgb(0x5BC85B), kFaceColor = rgb(0x3A2A4A);

// The figure's parts, each drawn into its own box (cairo space, y down). Sizes are the region sizes.
struct Part {
    // One key for three uses: drawPart chooses the drawing by it, the atlas names the region with
    // it, and the slots and skin refer to it as an attachment.
    const char* name;
    int w, h;
};
// The widths and heights appear again in the skin's attachments in writeSkeleton; change both
// together or the pictures are stretched.
const Part kParts[] = {{"head", 124, 120}, {"body", 116, 124}, {"arm", 100, 44}, {"leg", 48, 104}};

// Starts at the top and runs clockwise on screen, which is the way the pen travels. The new
// sub-path keeps cairo from joining an earlier current point to the arc's start.
void headPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, -M_PI / 2, 3 * M_PI / 2);
}

void drawHead(cairo_t* cr, double cx, double cy, double s, double drawn) {
    double r = 46 * s;
    cairo_save(cr);
    ellipsePath(cr, cx, cy, r, r);
    // The pale fill has zero alpha until the part is finished, so a half-drawn head is only an
    // outline.
    setColor(cr, kHeadColor.lighter(0.8).alpha(drawn >= 1 ? 0.9 : 0));
    cairo_fill(cr);
    headPath(cr, cx, cy, r);
    // The outline runs ahead of the face: at drawn = 0.5 it is at 0.8, and it reaches 1 at 0.625,
    // just after the face begins at 0.6.
    traceStroke(cr, drawn * 1.6, kPen * s, kHeadColor);
    if (drawn > 0.6) {
        // Rescales the last 0.4 of the progress to 0..1 for the face and hair; drawn = 0.8 gives f
        // = 0.5.
        double f = std::min(1.0, (drawn - 0.6) / 0.4);
        ellipsePath(cr, cx - 16 * s, cy - 8 * s, 6 * s, 8 * s);
        ellipsePath(cr, cx + 16 * s, cy - 8 * s, 6 * s, 8 * s);
        setColor(cr, kFaceColor.alpha(f));
        cairo_fill(cr);
        // With y down, these angles cover the lower part of the circle, which makes a smile.
        cairo_arc(cr, cx, cy + 6 * s, 20 * s, 0.15 * M_PI, 0.85 * M_PI);
        traceStroke(cr, f, 6 * s, kFaceColor);
        ellipsePath(cr, cx - 28 * s, cy + 10 * s, 7 * s, 5 * s);
        ellipsePath(cr, cx + 28 * s, cy + 10 * s, 7 * s, 5 * s);
        setColor(cr, rgb(0xFF7FB6, 0.7 * f));
        cairo_fill(cr);
        // three hair curls on top
        for (int i = -1; i <= 1; ++i) {
            // Each curl begins with its own move, so the three stay separate strokes within one
            // path.
            cairo_move_to(cr, cx + i * 14 * s, cy - r + 2 * s);
            cairo_curve_to(cr, cx + i * 14 * s - 10 * s, cy - r - 16 * s, cx + i * 14 * s + 12 * s,
                           cy - r - 22 * s, cx + i * 14 * s + 4 * s, cy - r - 8 * s);
        }
        traceStroke(cr, f, 6 * s, kHeadColor.darker(0.2));
    }
    cairo_restore(cr);
}

// A bell shape, 36 wide at the neck and 100 at the hem, 104 high, all times s.
void bodyPath(cairo_t* cr, double cx, double top, double s) {
    cairo_move_to(cr, cx - 18 * s, top);
    cairo_line_to(cr, cx + 18 * s, top);
    cairo_curve_to(cr, cx + 30 * s, top + 40 * s, cx + 50 * s, top + 90 * s, cx + 50 * s, top + 104 * s);
    cairo_line_to(cr, cx - 50 * s, top + 104 * s);
    cairo_curve_to(cr, cx - 50 * s, top + 90 * s, cx - 30 * s, top + 40 * s, cx - 18 * s, top);
    cairo_close_path(cr);
}

void drawBody(cairo_t* cr, double cx, double top, double s, double drawn) {
    bodyPath(cr, cx, top, s);
    setColor(cr, kBodyColor.lighter(0.75).alpha(drawn >= 1 ? 0.9 : 0));
    cairo_fill(cr);
    // The path is built again because cairo_fill has consumed it.
    bodyPath(cr, cx, top, s);
    traceStroke(cr, drawn, kPen * s, kBodyColor);
    if (drawn >= 1) {
        for (int i = 0; i < 3; ++i) {
            ellipsePath(cr, cx, top + (30 + i * 24) * s, 5 * s, 5 * s);
            setColor(cr, kBodyColor.darker(0.2));
            cairo_fill(cr);
        }
    }
}

// An arm from the shoulder (x0, y) pointing right, with a round hand.
void drawArm(cairo_t* cr, double x0, double y, double s, double drawn) {
    cairo_move_to(cr, x0, y);
    cairo_curve_to(cr, x0 + 30 * s, y - 6 * s, x0 + 50 * s, y + 6 * s, x0 + 74 * s, y);
    // The hand is centred just beyond the point where the pen stopped, so it follows the end of
    // the arm's curve if that is changed.
    PenTip tip = traceStroke(cr, drawn, kPen * s, kArmColor);
    if (drawn >= 1) {
        ellipsePath(cr, tip.x + 6 * s, tip.y, 11 * s, 11 * s);
        setColor(cr, kArmColor.lighter(0.6));
        cairo_fill_preserve(cr);
        setColor(cr, kArmColor);
        cairo_set_line_width(cr, 6 * s);
        cairo_stroke(cr);
    }
}

// A leg from the hip (x, y0) downwards, with a shoe pointing outwards (dir = -1 left, 1 right).
void drawLeg(cairo_t* cr, double x, double y0, double s, double dir, double drawn) {
    cairo_move_to(cr, x, y0);
    cairo_line_to(cr, x, y0 + 80 * s);
    cairo_line_to(cr, x + dir * 16 * s, y0 + 80 * s);
    traceStroke(cr, drawn, kPen * s, kLegColor);
    if (drawn >= 1) {
        ellipsePath(cr, x + dir * 8 * s, y0 + 84 * s, 15 * s, 8 * s);
        setColor(cr, kLegColor.darker(0.25));
        cairo_fill(cr);
    }
}

// Offsets leave room for what sticks out of each shape. The head sits 8 below the middle for its
// curls: centre 68 plus radius 46 and half the pen, 5, ends at 119 of 120. The arm's shoulder at x
// = 8 is 42 left of its box's middle, which is the x = 42 of the arm attachments. An unknown name
// draws nothing.
void drawPart(cairo_t* cr, const std::string& name, int w, int h) {
    if (name == "head") drawHead(cr, w / 2.0, h / 2.0 + 8, 1, 1);
    if (name == "body") drawBody(cr, w / 2.0, 10, 1, 1);
    if (name == "arm") drawArm(cr, 8, h / 2.0, 1, 1);
    if (name == "leg") drawLeg(cr, w / 2.0 - 6, 6, 1, 1, 1);
}

// Rounds to thousandths so that floating-point noise stays out of the JSON.
std::string n(double v) {
    std::ostringstream o;
    o << std::round(v * 1000) / 1000;
    return o.str();
}

// An ease-in-out bezier for 4.x keys: absolute control points per value.
std::string ease(double t0, double t1, const std::vector<std::pair<double, double>>& values) {
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        double dt = t1 - t0;
        if (i) s += ",";
        s += n(t0 + dt * 0.4) + "," + n(values[i].first) + "," + n(t1 - dt * 0.4) + "," + n(values[i].second);
    }
    return s + "]";
}

}  // namespace

void drawDoodleFigure(cairo_t* cr, double cx, double feetY, double s, double drawn) {
    // Stroke order: head, body, arms, legs; each gets an equal share of `drawn`.
    auto share = [&](int k) { return std::clamp(drawn * 6 - k, 0.0, 1.0); };
    // Joints are measured up from the feet. The body's hem ends 4 * s below the hip, where the
    // legs start 4 * s above it, so the parts overlap without a gap.
    double hip = feetY - 90 * s;
    double shoulder = hip - 88 * s;
    // Calls go from back to front, not in stroke order: the body covers the leg tops and the head
    // covers the neck. At drawn = 0.5 the shares of head, body and the first arm are 1 and the
    // rest are 0.
    if (share(4) > 0) drawLeg(cr, cx - 20 * s, hip - 4 * s, s, -1, share(4));
    if (share(5) > 0) drawLeg(cr, cx + 20 * s, hip - 4 * s, s, 1, share(5));
    if (share(1) > 0) drawBody(cr, cx, hip - 100 * s, s, share(1));
    if (share(2) > 0) {
        cairo_save(cr);
        cairo_translate(cr, cx + 22 * s, shoulder);
        cairo_rotate(cr, -0.35);
        drawArm(cr, 0, 0, s, share(2));
        cairo_restore(cr);
    }
    if (share(3) > 0) {
        cairo_save(cr);
        cairo_translate(cr, cx - 22 * s, shoulder);
        // The mirror is set before the rotation, so the arm is first raised and then flipped; the
        // other way round this hand would point down.
        cairo_scale(cr, -1, 1);
        cairo_rotate(cr, -0.35);
        drawArm(cr, 0, 0, s, share(3));
        cairo_restore(cr);
    }
    if (share(0) > 0) drawHead(cr, cx, hip - 100 * s - 44 * s, s, share(0));
}

bool writeSkeleton(const std::string& outDir, const std::string& skeletonName, const std::string& atlasName) {
    // Atlas page: the four part pictures side by side.
    const std::string pageFile = pageName(atlasName);
    int pageW = 0, pageH = 0;
    for (const auto& p : kParts) {
        // The 2-pixel gap keeps linear filtering from picking up a neighbour's edge. The page
        // comes to 396 x 124, with parts at x = 0, 126, 244 and 346; the loop below must step by
        // the same amount.
        pageW += p.w + 2;
        pageH = std::max(pageH, p.h);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pageW, pageH);
    cairo_t* cr = cairo_create(surface);
    std::ostringstream atlas;
    atlas << pageFile << "\nsize: " << pageW << ", " << pageH << "\nfilter: Linear, Linear\n";
    int x = 0;
    for (const auto& p : kParts) {
        cairo_save(cr);
        cairo_translate(cr, x, 0);
        cairo_rectangle(cr, 0, 0, p.w, p.h);
        // Keeps a part's strokes from spilling into the next region.
        cairo_clip(cr);
        drawPart(cr, p.name, p.w, p.h);
        cairo_restore(cr);
        atlas << p.name << "\n  bounds: " << x << ", 0, " << p.w << ", " << p.h << "\n";
        x += p.w + 2;
    }
    cairo_destroy(cr);
    Image page = Image::fromSurface(surface);
    cairo_surface_destroy(surface);

    // Skeleton space is y up with the origin at the node; the root stands the figure in the dish, which
    // lies 174 units right of and 47 above the node's place, at three quarters of the parts' size.
    std::ostringstream j;
    j << "{\n\"skeleton\": {\"hash\": \"vexlora-doodle\", \"spine\": \"4.1.24\", \"x\": 110, \"y\": 20, "
         "\"width\": 130, \"height\": 300, \"fps\": 30},\n";
    // Parents come before their children, as Spine's loader expects. The torso is turned by 90, so
    // its x runs up the figure and its y to the left: the left arm has y = 20. Arm angles add to
    // the torso's, so the right arm rests at 90 - 110 = -20 degrees, slightly below horizontal.
    j << "\"bones\": [\n"
         " {\"name\": \"root\", \"x\": 174, \"y\": 20, \"scaleX\": 0.75, \"scaleY\": 0.75},\n"
         " {\"name\": \"hip\", \"parent\": \"root\", \"y\": 92},\n"
         " {\"name\": \"torso\", \"parent\": \"hip\", \"length\": 100, \"rotation\": 90},\n"
         " {\"name\": \"head\", \"parent\": \"torso\", \"x\": 104, \"length\": 90},\n"
         " {\"name\": \"arm_left\", \"parent\": \"torso\", \"x\": 88, \"y\": 20, \"rotation\": 110, "
         "\"length\": 80},\n"
         " {\"name\": \"arm_right\", \"parent\": \"torso\", \"x\": 88, \"y\": -20, \"rotation\": -110, "
         "\"length\": 80},\n"
         " {\"name\": \"leg_left\", \"parent\": \"hip\", \"x\": -20, \"rotation\": -90, \"length\": 90},\n"
         " {\"name\": \"leg_right\", \"parent\": \"hip\", \"x\": 20, \"rotation\": -90, \"length\": 90}\n"
         "],\n";
    // Slot order is draw order, back to front: the left arm passes behind the body and the right
    // arm in front. Both sides share one arm and one leg picture, and the skin mirrors the left
    // ones with a negative scale.
    j << "\"slots\": [\n"
         " {\"name\": \"leg_left\", \"bone\": \"leg_left\", \"attachment\": \"leg\"},\n"
         " {\"name\": \"leg_right\", \"bone\": \"leg_right\", \"attachment\": \"leg\"},\n"
         " {\"name\": \"arm_left\", \"bone\": \"arm_left\", \"attachment\": \"arm\"},\n"
         " {\"name\": \"body\", \"bone\": \"torso\", \"attachment\": \"body\"},\n"
         " {\"name\": \"arm_right\", \"bone\": \"arm_right\", \"attachment\": \"arm\"},\n"
         " {\"name\": \"head\", \"bone\": \"head\", \"attachment\": \"head\"}\n"
         "],\n";
    // Attachments are placed in their bone's space: the torso and head bones point up (rotation 90), so
    // their pictures are turned back by -90; arms point along their bone; legs point down.
    j << "\"skins\": [{\"name\": \"default\", \"attachments\": {\n"
         " \"head\": {\"head\": {\"x\": 54, \"rotation\": -90, \"width\": 124, \"height\": 120}},\n"
         " \"body\": {\"body\": {\"x\": 52, \"y\": 0, \"rotation\": -90, \"width\": 116, \"height\": 124}},\n"
         " \"arm_left\": {\"arm\": {\"x\": 42, \"scaleY\": -1, \"width\": 100, \"height\": 44}},\n"
         " \"arm_right\": {\"arm\": {\"x\": 42, \"width\": 100, \"height\": 44}},\n"
         " \"leg_left\": {\"leg\": {\"x\": 48, \"rotation\": 90, \"scaleX\": -1, \"width\": 48, \"height\": "
         "104}},\n"
         " \"leg_right\": {\"leg\": {\"x\": 48, \"rotation\": 90, \"width\": 48, \"height\": 104}}\n"
         "}}],\n";
    // "Idle" (2 s loop): the figure bobs and breathes, tilts its head and waves its right arm.
    j << "\"animations\": {\"Idle\": {\"bones\": {\n";
    // Key values are offsets from the setup pose, or factors for scale, and a key without a value
    // means the setup pose. Each track starts and ends there, so the loop has no jump.
    j << " \"root\": {\"translate\": [{\"time\": 0, \"curve\": " << ease(0, 1, {{0, 0}, {0, 10}})
      << "}, {\"time\": 1, \"y\": 10, \"curve\": " << ease(1, 2, {{0, 0}, {10, 0}})
      << "}, {\"time\": 2}]},\n";
    j << " \"torso\": {\"scale\": [{\"time\": 0, \"curve\": " << ease(0, 1, {{1, 1.04}, {1, 1.06}})
      << "}, {\"time\": 1, \"x\": 1.04, \"y\": 1.06, \"curve\": " << ease(1, 2, {{1.04, 1}, {1.06, 1}})
      << "}, {\"time\": 2}]},\n";
    j << " \"head\": {\"rotate\": [{\"time\": 0, \"curve\": " << ease(0, 0.5, {{0, 10}})
      << "}, {\"time\": 0.5, \"value\": 10, \"curve\": " << ease(0.5, 1.5, {{10, -10}})
      << "}, {\"time\": 1.5, \"value\": -10, \"curve\": " << ease(1.5, 2, {{-10, 0}})
      << "}, {\"time\": 2}]},\n";
    // No curves here, so the wave is linear and brisk. Added to the resting -20 degrees, 45 and 5
    // swing the arm between about 25 and -15; it is back at rest from 1.6 s.
    j << " \"arm_right\": {\"rotate\": [{\"time\": 0}, {\"time\": 0.25, \"value\": 45}, {\"time\": 0.5, "
         "\"value\": 5}, {\"time\": 0.75, \"value\": 45}, {\"time\": 1.0, \"value\": 5}, {\"time\": 1.25, "
         "\"value\": 45}, {\"time\": 1.6}, {\"time\": 2}]},\n";
    j << " \"arm_left\": {\"rotate\": [{\"time\": 0, \"curve\": " << ease(0, 1, {{0, -12}})
      << "}, {\"time\": 1, \"value\": -12, \"curve\": " << ease(1, 2, {{-12, 0}}) << "}, {\"time\": 2}]},\n";
    // The opposite signs move both feet outwards while the root is at its highest.
    j << " \"leg_left\": {\"rotate\": [{\"time\": 0}, {\"time\": 1, \"value\": -4}, {\"time\": 2}]},\n";
    j << " \"leg_right\": {\"rotate\": [{\"time\": 0}, {\"time\": 1, \"value\": 4}, {\"time\": 2}]}\n";
    j << "}}}\n}\n";

    // A failed file does not stop the others; the result is true only if all three were written.
    bool ok = writePng(page, outDir + "/" + pageFile);
    for (auto [name, text] : {std::pair{atlasName, atlas.str()}, std::pair{skeletonName, j.str()}}) {
        // Binary mode keeps the line ends as "\n" on every platform. The directory must exist
        // already, as a stream does not create it.
        std::ofstream out(outDir + "/" + name, std::ios::binary);
        out << text;
        // Closing first flushes the buffer, so the check below also catches a late write error
        // such as a full disk, besides a failed open.
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace assetgen
