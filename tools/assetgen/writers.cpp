#include "writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/data/plist.h"

namespace assetgen {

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

static std::string baseName(const std::string& name) {
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool writeFrameSheet(const std::string& outDir, const std::string& sheetName,
                     const std::vector<SheetFrame>& frames) {
    if (frames.empty()) {
        std::fprintf(stderr, "frame sheet %s has no frames\n", sheetName.c_str());
        return false;
    }
    // Shelf packing in manifest order, rows of a width that keeps the page roughly square. A 2-texel gap
    // keeps linear filtering from bleeding between neighbours.
    const int gap = 2;
    double area = 0;
    int widest = 0;
    for (const auto& f : frames) {
        area += double(f.image.width + gap) * (f.image.height + gap);
        widest = std::max(widest, f.image.width + gap);
    }
    int rowWidth = std::max(widest, int(std::ceil(std::sqrt(area))));
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = 0, y = 0, shelf = 0, pageW = 0;
    for (const auto& f : frames) {
        if (x > 0 && x + f.image.width > rowWidth) {
            x = 0;
            y += shelf + gap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += f.image.width + gap;
        pageW = std::max(pageW, x - gap);
        shelf = std::max(shelf, f.image.height);
    }
    int pageH = y + shelf;
    Image page;
    page.width = pageW;
    page.height = pageH;
    page.rgba.assign(size_t(pageW) * pageH * 4, 0);
    std::string pageName = baseName(sheetName) + ".png";
    vx::PlistDict frameDicts;
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        page.blit(f.image, places[i].x, places[i].y);
        vx::Size size{float(f.image.width), float(f.image.height)};
        vx::PlistDict frame;
        frame.set("frame", vx::formatRect({{float(places[i].x), float(places[i].y)}, size}));
        frame.set("offset", vx::formatVec2({0, 0}));
        frame.set("rotated", false);
        frame.set("sourceColorRect", vx::formatRect({{0, 0}, size}));
        frame.set("sourceSize", vx::formatSize(size));
        frameDicts.set(f.name, std::move(frame));
    }
    vx::PlistDict metadata;
    metadata.set("format", 2);
    metadata.set("realTextureFileName", pageName);
    metadata.set("size", vx::formatSize({float(pageW), float(pageH)}));
    metadata.set("textureFileName", pageName);
    vx::PlistDict root;
    root.set("frames", std::move(frameDicts));
    root.set("metadata", std::move(metadata));
    return writePng(page, outDir + "/" + pageName) &&
           writeText(outDir + "/" + sheetName, vx::writePlist(root));
}

namespace {

// One particle description: every key of the particle-designer format, written as <real> except the
// integer ones.
struct ParticleSpec {
    std::string name;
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
            s.radialAcc = -160;
            s.startSize = 34;
            s.startSizeVar = 12;
            s.finishSize = 4;
            setRgba(s.start, 1, 0.8, 0.15, 1);
            setRgba(s.startVar, 0, 0.15, 0.15, 0);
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
            s.maxRadius = 10;
            s.maxRadiusVar = 5;
            s.minRadius = 150;
            s.minRadiusVar = 30;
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
    return writeText(path, vx::writePlist(particlePlist(s, texture)));
}

bool writeLevelInfo(const std::string& path) {
    struct Level {
        const char* name;
        int steps;
    };
    static const Level levels[] = {{"Potato battery", 4},       {"Vinegar balloon", 5}, {"Lemon battery", 5},
                                   {"Smoke ring launcher", 10}, {"Candy rainbow", 3},   {"Floating grape", 4},
                                   {"Dancing raisins", 3},      {"Shapes in water", 4}, {"Lava glass", 8},
                                   {"Egg in a bottle", 4}};
    vx::PlistValue::Array list;
    int number = 1;
    for (const auto& l : levels) {
        vx::PlistDict level;
        level.set("number", number++);
        level.set("name", l.name);
        level.set("steps", l.steps);
        list.push_back(std::move(level));
    }
    vx::PlistDict root;
    root.set("levels", std::move(list));
    return writeText(path, vx::writePlist(root));
}

}  // namespace assetgen
