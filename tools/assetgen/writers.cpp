/*
 * Turns pictures and built-in settings into files of the pack: frame sheets, particle descriptions
 * and the level list. A frame sheet passes through several steps in order: each frame is trimmed,
 * matched against earlier ones by pixels, packed into a page, and then described by a property
 * list that refers back to the page. PictureSet decides the picture's extension and encoder, and
 * collects written paths behind a mutex so that several threads may share one set. Particle
 * descriptions start from a struct of defaults that each style overrides in part. The property
 * lists go out through writeText, and failure is reported by a false return value.
 */
#include "writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/data/plist.h"
#include "game/shell/experiment_table.h"

namespace assetgen {

// Success is judged only after close, because buffered bytes may reach the disk as late as that; a
// test before it would miss a full disk. A failed open also ends here, since the stream keeps its
// error state through the write.
static bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Cuts at the last dot only, so "a.b.plist" gives "a.b"; a name without a dot comes back whole.
static std::string baseName(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string pageName(const std::string& sheetOrAtlas) { return baseName(sheetOrAtlas) + ".png"; }

// Replaces whatever extension the name has, so "ui.png" becomes "ui.webp" in a set whose extension
// is ".webp". The extension must include its dot, as write compares it in that form.
std::string PictureSet::fileName(const std::string& name) const { return baseName(name) + extension_; }

bool PictureSet::write(const Image& image, const std::string& path) const {
    // The path is noted before encoding, so a picture whose writing fails is in the set as well.
    // The lock is taken and released inside wrote, which leaves threads free to encode at the same
    // time.
    wrote(path);
    return extension_ == ".webp" ? writeWebp(image, path) : writePng(image, path);
}

void PictureSet::wrote(const std::string& path) const {
    std::lock_guard lock(mutex_);
    written_.insert(path);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on adding
// paths.
std::set<std::string> PictureSet::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

namespace {

// A rectangle of pixels inside a frame picture (top-left origin, y down).
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest box holding every texel with alpha above zero, grown by one transparent texel on each
// side where the picture has room, so bilinear sampling at the box edge reads the same neighbours as in
// the whole picture. A fully transparent picture keeps its top-left texel: a frame needs some area.
PixelBox visibleBox(const Image& img) {
    // The bounds start inverted: the first visible texel pulls all four into place, and a right
    // still at -1 after the loop means that none was found.
    int left = img.width, top = img.height, right = -1, bottom = -1;
    for (int y = 0; y < img.height; ++y) {
        const uint8_t* row = &img.rgba[size_t(y) * img.width * 4];
        for (int x = 0; x < img.width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 1, 1};
    // Clamping drops the rim where the picture ends. In a picture 10 wide with visible columns 3
    // to 5 the box covers columns 2 to 6, width 5; with visible columns 0 to 5 it covers 0 to 6,
    // with no rim on the left.
    left = std::max(0, left - 1);
    top = std::max(0, top - 1);
    right = std::min(img.width - 1, right + 1);
    bottom = std::min(img.height - 1, bottom + 1);
    return {left, top, right - left + 1, bottom - top + 1};
}

// The box must lie wholly inside the picture, as visibleBox guarantees; rows are copied without a
// bounds check.
Image crop(const Image& img, const PixelBox& box) {
    Image out;
    out.width = box.width;
    out.height = box.height;
    out.rgba.resize(size_t(box.width) * box.height * 4);
    for (int y = 0; y < box.height; ++y) {
        std::memcpy(&out.rgba[size_t(y) * box.width * 4],
                    &img.rgba[(size_t(box.y + y) * img.width + box.x) * 4], size_t(box.width) * 4);
    }
    return out;
}

struct PageLayout {
    int width = 0, height = 0;
    std::vector<PixelBox> places;  // one per piece, in the pieces' order
};

// Shelf packing: pieces from the tallest down, left to right in rows no wider than rowWidth, `gap`
// texels apart.
PageLayout packShelves(const std::vector<const Image*>& pieces, const std::vector<size_t>& tallestFirst,
                       int rowWidth, int gap) {
    PageLayout layout;
    layout.places.resize(pieces.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : tallestFirst) {
        const Image& p = *pieces[i];
        // The test for x > 0 lets a piece wider than the row stand alone instead of opening an
        // empty shelf first. With rowWidth 10 and gap 1, widths 5, 4 and 3 go to x = 0, x = 6 (6 +
        // 4 just fits) and then x = 0 on the next shelf.
        if (x > 0 && x + p.width > rowWidth) {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        // Stored under the piece's own index, not its turn in the sorted order, so callers can
        // look places up by piece.
        layout.places[i] = {x, y, p.width, p.height};
        x += p.width + gap;
        // x already includes the gap after this piece, which must not count towards the page's
        // width.
        layout.width = std::max(layout.width, x - gap);
        shelf = std::max(shelf, p.height);
    }
    layout.height = y + shelf;
    return layout;
}

// The smallest-area shelf layout over a few row widths from the square root of the pieces' area up.
PageLayout packPage(const std::vector<const Image*>& pieces, int gap) {
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tallest first keeps pieces of similar height on one shelf and wastes little space above
    // them. The sort is stable, so pieces of equal size keep their input order and the same input
    // always gives the same page.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (pieces[a]->height != pieces[b]->height) return pieces[a]->height > pieces[b]->height;
        return pieces[a]->width > pieces[b]->width;
    });
    double area = 0;
    int widest = 0;
    for (const Image* p : pieces) {
        // Each piece is counted with its gap, so the square root is the side of a square page with
        // no waste; real shelves need somewhat more.
        area += double(p->width + gap) * (p->height + gap);
        widest = std::max(widest, p->width);
    }
    const double side = std::sqrt(area);
    PageLayout best;
    for (int step = 0; step <= 12; ++step) {
        // Tries 13 widths, from the ideal side to 1.6 times it, but never narrower than the widest
        // piece. For an area of 100 the side is 10, and step 1 tries ceil(10.5) = 11.
        int rowWidth = std::max(widest, int(std::ceil(side * (1.0 + 0.05 * step))));
        PageLayout layout = packShelves(pieces, order, rowWidth, gap);
        // The first layout is taken unconditionally, since best still has no places. After that
        // only a strictly smaller area wins, so a tie keeps the layout of the earlier, narrower
        // row width.
        if (best.places.empty() || double(layout.width) * layout.height < double(best.width) * best.height)
            best = std::move(layout);
    }
    return best;
}

}  // namespace

bool writeFrameSheet(const std::string& outDir, const std::string& sheetName,
                     const std::vector<SheetFrame>& frames, const PictureSet& set) {
    if (frames.empty()) {
        std::fprintf(stderr, "frame sheet %s has no frames\n", sheetName.c_str());
        return false;
    }
    // Each frame is trimmed to its visible pixels; frames whose trimmed pixels are identical share one
    // piece of the page.
    std::vector<PixelBox> boxes;
    // Maps each frame to its piece; boxes runs parallel to the frames, while pieces may be shorter
    // because of sharing.
    std::vector<size_t> pieceOf;
    std::vector<Image> pieces;
    std::unordered_multimap<size_t, size_t> piecesByHash;
    for (const auto& f : frames) {
        // Must come before trimming: visibleBox and crop index the pixels by width and height and
        // rely on the buffer having exactly that size.
        if (f.image.width <= 0 || f.image.height <= 0 ||
            f.image.rgba.size() != size_t(f.image.width) * f.image.height * 4) {
            std::fprintf(stderr, "frame %s of %s has no valid picture\n", f.name.c_str(), sheetName.c_str());
            return false;
        }
        boxes.push_back(visibleBox(f.image));
        Image piece = crop(f.image, boxes.back());
        // The hash only narrows the search. Different pieces may collide, hence the multimap and
        // the full comparison below.
        size_t hash = std::hash<std::string_view>()(std::string_view(
                          reinterpret_cast<const char*>(piece.rgba.data()), piece.rgba.size())) ^
                      (size_t(piece.width) << 1);
        // One past the last piece stands for "not found", and is also the index the piece gets if
        // it is appended.
        size_t found = pieces.size();
        auto [first, last] = piecesByHash.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            const Image& other = pieces[it->second];
            // Equal width and equal byte count imply equal height, so height needs no test of its
            // own.
            if (other.width == piece.width && other.rgba == piece.rgba) found = it->second;
        }
        if (found == pieces.size()) {
            piecesByHash.emplace(hash, pieces.size());
            pieces.push_back(std::move(piece));
        }
        pieceOf.push_back(found);
    }

    // A 1-texel gap between pieces (and the transparent rim each piece keeps) stops linear filtering
    // from bleeding between neighbours.
    std::vector<const Image*> piecePointers;
    // Pointers are taken only now that pieces has stopped growing; an append could move the images
    // and leave earlier pointers dangling.
    for (const auto& p : pieces) piecePointers.push_back(&p);
    const PageLayout layout = packPage(piecePointers, 1);
    Image page;
    page.width = layout.width;
    page.height = layout.height;
    // The page starts fully transparent, so gaps and unused shelf ends hold no colour.
    page.rgba.assign(size_t(page.width) * page.height * 4, 0);
    for (size_t i = 0; i < pieces.size(); ++i) page.blit(pieces[i], layout.places[i].x, layout.places[i].y);

    // pageName always ends in ".png"; fileName then swaps in the set's own extension, so the plist
    // names the file that is really written.
    const std::string pageFile = set.fileName(pageName(sheetName));
    vx::PlistDict frameDicts;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Frames that share a piece get the same place on the page, but each keeps its own box,
        // and with it its own offset and source size.
        const PixelBox& place = layout.places[pieceOf[i]];
        const PixelBox& box = boxes[i];
        const float W = float(frames[i].image.width), H = float(frames[i].image.height);
        const float w = float(box.width), h = float(box.height);
        // y up: the trimmed centre relative to the untrimmed one
        vx::Vec2 offset{float(box.x) + w / 2 - W / 2, H / 2 - (float(box.y) + h / 2)};
        vx::PlistDict frame;
        frame.set("frame", vx::formatRect({{float(place.x), float(place.y)}, {w, h}}));
        frame.set("offset", vx::formatVec2(offset));
        frame.set("rotated", false);
        frame.set("sourceColorRect", vx::formatRect({{float(box.x), float(box.y)}, {w, h}}));
        frame.set("sourceSize", vx::formatSize({W, H}));
        frameDicts.set(frames[i].name, std::move(frame));
    }
    vx::PlistDict metadata;
    metadata.set("format", 2);
    metadata.set("realTextureFileName", pageFile);
    metadata.set("size", vx::formatSize({float(page.width), float(page.height)}));
    metadata.set("textureFileName", pageFile);
    vx::PlistDict root;
    root.set("frames", std::move(frameDicts));
    root.set("metadata", std::move(metadata));
    // The plist does not pass through set.write, so it has to be noted by hand. The page is
    // written first, and if that fails the plist is not written.
    set.wrote(outDir + "/" + sheetName);
    return set.write(page, outDir + "/" + pageFile) &&
           writeText(outDir + "/" + sheetName, vx::writePlist(root));
}

namespace {

// One particle description: every key of the particle-designer format, written as <real> except the
// integer ones.
struct ParticleSpec {
    std::string name;
    // The defaults hold for whatever a style leaves unset, so changing one here alters every style
    // that does not override it.
    int maxParticles = 50;
    double duration = 0.3;
    int emitterType = 0;
    double lifespan = 1, lifespanVar = 0.3;
    double angle = 90, angleVar = 180;
    double sourceX = 0, sourceY = 0, sourceVarX = 0, sourceVarY = 0;
    double startSize = 30, startSizeVar = 10, finishSize = 4, finishSizeVar = 2;
    double start[4] = {1, 1, 1, 1}, startVar[4] = {0, 0, 0, 0};
    double finish[4] = {1, 1, 1, 0}, finishVar[4] = {0, 0, 0, 0};
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    int blendSrc = 770, blendDst = 771;
    double speed = 200, speedVar = 60, gravityX = 0, gravityY = 0;
    double radialAcc = 0, radialAccVar = 0, tangentialAcc = 0, tangentialAccVar = 0;
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0, rotatePerSecond = 0,
           rotatePerSecondVar = 0;
};

vx::PlistDict particlePlist(const ParticleSpec& s, const std::string& texture) {
    vx::PlistDict d;
    // The parameter types fix how a value is stored: a whole number passed through real is still a
    // double when it reaches the dictionary.
    auto real = [&](std::string key, double v) { d.set(std::move(key), v); };
    auto integer = [&](std::string key, int v) { d.set(std::move(key), v); };
    d.set("configName", s.name);
    integer("maxParticles", s.maxParticles);
    real("duration", s.duration);
    integer("emitterType", s.emitterType);
    real("particleLifespan", s.lifespan);
    real("particleLifespanVariance", s.lifespanVar);
    real("angle", s.angle);
    real("angleVariance", s.angleVar);
    real("sourcePositionx", s.sourceX);
    real("sourcePositiony", s.sourceY);
    real("sourcePositionVariancex", s.sourceVarX);
    real("sourcePositionVariancey", s.sourceVarY);
    real("startParticleSize", s.startSize);
    real("startParticleSizeVariance", s.startSizeVar);
    real("finishParticleSize", s.finishSize);
    real("finishParticleSizeVariance", s.finishSizeVar);
    const char* ch[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        real("startColor" + std::string(ch[i]), s.start[i]);
        real("startColorVariance" + std::string(ch[i]), s.startVar[i]);
        real("finishColor" + std::string(ch[i]), s.finish[i]);
        real("finishColorVariance" + std::string(ch[i]), s.finishVar[i]);
    }
    real("rotationStart", s.rotStart);
    real("rotationStartVariance", s.rotStartVar);
    real("rotationEnd", s.rotEnd);
    real("rotationEndVariance", s.rotEndVar);
    integer("blendFuncSource", s.blendSrc);
    integer("blendFuncDestination", s.blendDst);
    real("speed", s.speed);
    real("speedVariance", s.speedVar);
    real("gravityx", s.gravityX);
    real("gravityy", s.gravityY);
    real("radialAcceleration", s.radialAcc);
    // The key spellings are irregular, "radialAcceleration" beside "radialAccelVariance", and a
    // reader finds values by these exact strings.
    real("radialAccelVariance", s.radialAccVar);
    real("tangentialAcceleration", s.tangentialAcc);
    real("tangentialAccelVariance", s.tangentialAccVar);
    real("maxRadius", s.maxRadius);
    real("maxRadiusVariance", s.maxRadiusVar);
    real("minRadius", s.minRadius);
    real("minRadiusVariance", s.minRadiusVar);
    real("rotatePerSecond", s.rotatePerSecond);
    real("rotatePerSecondVariance", s.rotatePerSecondVar);
    integer("yCoordFlipped", 1);
    d.set("textureFileName", texture);
    return d;
}

void setRgba(double* dst, double r, double g, double b, double a) {
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}

}  // namespace

// The choice must stay in step with the branches of writeParticle. In both, "confetti" ignores the
// params, and a style value that is neither "sparkles" nor "rings" ends up as stars.
std::string particleTextureFor(const std::string& style, const Params& params) {
    if (style == "confetti") return "particle_confetti.png";
    std::string s = params.str("style", "stars");
    if (s == "sparkles") return "particle_sparkle.png";
    if (s == "rings") return "particle_glow.png";
    return "particle_star.png";
}

bool writeParticle(const std::string& path, const std::string& style, const Params& params,
                   const std::string& texture) {
    ParticleSpec s;
    if (style == "confetti") {
        // Falls from a strip above the top edge over the whole width, fluttering as it spins.
        s.name = "confetti";
        // By the rate rule given below for bursts, 320 / 5.5 is about 58 pieces a second, or some
        // 230 over the four seconds of emission.
        s.maxParticles = 320;
        s.duration = 4.0;
        s.lifespan = 5.5;
        s.lifespanVar = 0.8;
        s.angle = 270;
        s.angleVar = 20;
        s.sourceVarX = 620;
        s.sourceVarY = 20;
        s.speed = 140;
        s.speedVar = 60;
        s.gravityY = -55;
        s.tangentialAccVar = 35;
        s.startSize = 24;
        s.startSizeVar = 6;
        s.finishSize = -1;
        s.finishSizeVar = 0;
        // wide variance around the middle: each channel often clamps to 0 or 1, which gives bright colours
        setRgba(s.start, 0.55, 0.55, 0.55, 1);
        // 0.55 with a variance of 0.6 spans -0.05 to 1.15, just past both ends of the range. Alpha
        // has no variance, so pieces start opaque.
        setRgba(s.startVar, 0.6, 0.6, 0.6, 0);
        setRgba(s.finish, 0.55, 0.55, 0.55, 0.9);
        setRgba(s.finishVar, 0.6, 0.6, 0.6, 0);
        s.rotStartVar = 180;
        s.rotEnd = 540;
        s.rotEndVar = 360;
    } else {
        std::string kind = params.str("style", "stars");
        s.name = kind;
        // A burst is a short emission at a high rate: the rate is maxParticles / lifespan, so a large
        // pool and a duration of a tenth of a second give some thirty pieces at once. Normal blending
        // keeps them bright on the light scenes (additive light would turn white there).
        if (kind == "sparkles") {
            // gold sparkles that shoot out and shrink away
            s.maxParticles = 320;
            s.duration = 0.1;
            s.lifespan = 0.75;
            s.lifespanVar = 0.25;
            s.speed = 260;
            s.speedVar = 90;
            // Negative, so it pulls back towards the source and slows the sparkles as they fly
            // out.
            s.radialAcc = -160;
            s.startSize = 34;
            s.startSizeVar = 12;
            s.finishSize = 4;
            setRgba(s.start, 1, 0.8, 0.15, 1);
            setRgba(s.startVar, 0, 0.15, 0.15, 0);
            // Alpha ends at 0, so the sparkles fade out while they shrink and do not vanish
            // abruptly at the end of their life.
            setRgba(s.finish, 1, 0.45, 0.1, 0);
            s.rotStartVar = 90;
            s.rotEnd = 180;
            s.rotEndVar = 90;
        } else if (kind == "rings") {
            // a ring of coloured glows that widens and turns
            s.emitterType = 1;
            s.maxParticles = 300;
            s.duration = 0.1;
            s.lifespan = 0.9;
            s.lifespanVar = 0.2;
            s.angleVar = 180;
            // Particles travel from maxRadius to minRadius, so the ring widens because the "max"
            // value is the smaller one: from about 10 out to about 150. Swapping the two would
            // make it close in.
            s.maxRadius = 10;
            s.maxRadiusVar = 5;
            s.minRadius = 150;
            s.minRadiusVar = 30;
            // Over a life of 0.9 seconds this turns a glow by about 108 degrees around the centre.
            s.rotatePerSecond = 120;
            s.rotatePerSecondVar = 40;
            s.startSize = 34;
            s.startSizeVar = 10;
            s.finishSize = 8;
            setRgba(s.start, 0.55, 0.55, 0.55, 1);
            setRgba(s.startVar, 0.6, 0.6, 0.6, 0);
            setRgba(s.finish, 1, 1, 1, 0);
        } else {
            // golden stars thrown up that fall back and spin
            s.maxParticles = 280;
            s.duration = 0.12;
            s.lifespan = 1.0;
            s.lifespanVar = 0.3;
            s.speed = 300;
            s.speedVar = 100;
            // A star thrown straight up at 300 reaches its peak after 300 / 450, about 0.67
            // seconds, so the fall is visible within its life of one second.
            s.gravityY = -450;
            s.startSize = 40;
            s.startSizeVar = 12;
            s.finishSize = 12;
            s.finishSizeVar = 4;
            setRgba(s.start, 1, 0.8, 0.1, 1);
            setRgba(s.startVar, 0, 0.15, 0.1, 0);
            setRgba(s.finish, 1, 0.45, 0.15, 0);
            s.rotStartVar = 180;
            s.rotEnd = 360;
            s.rotEndVar = 180;
        }
    }
    // Only the texture's name goes into the description; it should be the one particleTextureFor
    // gives for the same style and params.
    return writeText(path, vx::writePlist(particlePlist(s, texture)));
}

// Levels are listed in the table's own order, and the numbers come from the rows, not from their
// position.
bool writeLevelInfo(const std::string& path) {
    vx::PlistValue::Array list;
    for (const game::ExperimentRow& row : game::kExperimentTable) {
        vx::PlistDict level;
        level.set("number", row.number);
        level.set("name", std::string(row.title));
        level.set("steps", row.steps);
        list.push_back(std::move(level));
    }
    vx::PlistDict root;
    root.set("levels", std::move(list));
    return writeText(path, vx::writePlist(root));
}

}  // namespace assetgen
