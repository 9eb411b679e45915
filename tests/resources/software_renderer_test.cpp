#include "engine/render/software_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scene/sprite.h"
#include "helpers.h"

namespace vx {
namespace {

using Pixel = std::array<int, 4>;

Pixel pixelAt(const Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A target of w x h pixels whose world space is y up with the origin at the bottom-left.
struct Target {
    DrawList list;
    Affine worldToTarget;
    Target(int w, int h, Color clear) : worldToTarget{1, 0, 0, -1, 0, float(h)} {
        list.width = w;
        list.height = h;
        list.clear = clear;
    }
    void draw(Sprite& s) {
        DrawContext ctx{list, worldToTarget};
        s.draw(ctx, s.nodeToParentTransform());
    }
};

TEST(SoftwareRenderer, RotatedScaledHalfTransparentSprite) {
    // 2 x 2 image: red, green on the top row; blue, white below.
    Image img = testing::solidImage(2, 2, 0, 0, 0);
    const Pixel texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 4; ++c) img.rgba[i * 4 + c] = std::uint8_t(texels[i][c]);
    auto tex = std::make_shared<Texture>("quad.png", img);
    Sprite sprite(SpriteFrame::wholeTexture(tex, "quad.png"));
    sprite.setPosition(8, 8);
    sprite.setScale(4);
    sprite.setRotation(90);  // clockwise: the top-left (red) quarter turns to the top-right
    sprite.setOpacity(128);

    Target target(16, 16, {0, 0, 0, 1});
    target.draw(sprite);
    const Image out = renderDrawList(target.list);

    // Outer corners of the 8 x 8 picture (pixels 4..11), each inside one clamped edge texel.
    struct Case {
        int x, y;
        Pixel expected;
    } cases[] = {
        {11, 4, {128, 0, 0, 255}},      // red (the frame stays opaque), top-right
        {11, 11, {0, 128, 0, 255}},     // green, bottom-right
        {4, 11, {128, 128, 128, 255}},  // white, bottom-left
        {4, 4, {0, 0, 128, 255}},       // blue, top-left
        {3, 4, {0, 0, 0, 255}},         // just outside: untouched
        {12, 11, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelAt(out, c.x, c.y), c.expected) << c.x << "," << c.y;
    // The middle mixes all four colours bilinearly.
    const Pixel mid = pixelAt(out, 8, 8);
    EXPECT_GT(mid[0], 20);
    EXPECT_GT(mid[1], 20);
    EXPECT_GT(mid[2], 20);
}

TEST(SoftwareRenderer, BlendFactorsOnOnePixel) {
    // Source texel (255, 255, 255, 128) tinted (1, 0.5, 0, 1) over a grey (102) background.
    auto tex = std::make_shared<Texture>("white.png", testing::solidImage(1, 1, 255, 255, 255, 128));
    struct Case {
        BlendFunc blend;
        Pixel expected;
    } cases[] = {
        {BlendFunc::normal(), {179, 115, 51, 255}},         // s*a + d*(1-a)
        {BlendFunc::additive(), {230, 166, 102, 255}},      // d + s*a, clamped
        {BlendFunc::premultiplied(), {255, 178, 51, 255}},  // s + d*(1-a)
        {BlendFunc{1, 1}, {255, 229, 102, 255}},            // s + d
        {BlendFunc{774, 0}, {102, 51, 0, 255}},             // multiply by the destination
    };
    for (const Case& c : cases) {
        DrawList list;
        list.width = list.height = 1;
        list.clear = {0.4f, 0.4f, 0.4f, 1};
        DrawQuad q;
        q.texture = tex.get();
        q.corners = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
        q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
        q.color = {1, 0.5f, 0, 1};
        q.blend = c.blend;
        list.quads.push_back(q);
        EXPECT_EQ(pixelAt(renderDrawList(list), 0, 0), c.expected) << c.blend.src << "," << c.blend.dst;
    }
}

TEST(SoftwareRenderer, UnscaledSpriteCopiesTexelsExactlyAndClipsAtTheEdges) {
    Image img = testing::solidImage(4, 3, 0, 0, 0);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = std::uint8_t(i * 7 % 251);
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    auto tex = std::make_shared<Texture>("pattern.png", img);
    Sprite sprite(SpriteFrame::wholeTexture(tex, "pattern.png"));
    sprite.setAnchorPoint({0, 0});
    for (Vec2 at : {Vec2{1, 2}, Vec2{-2, -1}, Vec2{4, 3}}) {
        sprite.setPosition(at);
        Target target(6, 5, {0, 0, 0, 1});
        target.draw(sprite);
        const Image out = renderDrawList(target.list);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Target row y (down) shows image row ty (down) of the picture whose bottom sits at at.y.
                const int tx = x - int(at.x), ty = y - (5 - int(at.y) - 3);
                Pixel expected{0, 0, 0, 255};
                if (tx >= 0 && tx < 4 && ty >= 0 && ty < 3) expected = pixelAt(img, tx, ty);
                EXPECT_EQ(pixelAt(out, x, y), expected)
                    << "at " << at.x << "," << at.y << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(SoftwareRenderer, FilteredSamplingMatchesAReferenceBilinear) {
    // A 16 x 16 opaque noise texture, turned 30 degrees and scaled 1.7: every pixel well inside the quad
    // must match a float bilinear sample (clamped edges) of the point it maps back to.
    Image img = testing::solidImage(16, 16, 0, 0, 0);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < img.rgba.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        img.rgba[i] = (i % 4 == 3) ? 255 : std::uint8_t(seed >> 24);
    }
    auto tex = std::make_shared<Texture>("noise.png", img);
    Sprite sprite(SpriteFrame::wholeTexture(tex, "noise.png"));
    sprite.setPosition(24, 24);
    sprite.setScale(1.7f);
    sprite.setRotation(30);
    Target target(48, 48, {0, 0, 0, 1});
    target.draw(sprite);
    const Image out = renderDrawList(target.list);

    const Affine toLocal = (target.worldToTarget * sprite.nodeToParentTransform()).inverted();
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, 15), y = std::clamp(y, 0, 15);
        return float(img.rgba[(y * 16 + x) * 4 + c]);
    };
    int compared = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const Vec2 local = toLocal.apply({x + 0.5f, y + 0.5f});
            if (local.x < 0.5f || local.y < 0.5f || local.x > 15.5f || local.y > 15.5f) continue;
            const float tx = local.x - 0.5f, ty = (16 - local.y) - 0.5f;
            const int ix = int(std::floor(tx)), iy = int(std::floor(ty));
            const float fx = tx - ix, fy = ty - iy;
            for (int c = 0; c < 3; ++c) {
                const float top = texel(ix, iy, c) * (1 - fx) + texel(ix + 1, iy, c) * fx;
                const float bottom = texel(ix, iy + 1, c) * (1 - fx) + texel(ix + 1, iy + 1, c) * fx;
                EXPECT_NEAR(pixelAt(out, x, y)[c], top * (1 - fy) + bottom * fy, 3.0)
                    << x << "," << y << " ch " << c;
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 500);  // most of the 27 x 27 picture
}

TEST(SoftwareRenderer, FilteredEdgesClampToTheBorderTexels) {
    // Every pixel whose centre lies inside the turned picture, the half-texel band along its border
    // included, must match a float bilinear sample with clamped edges. The wide texture goes through the
    // four-at-a-time sampling, rows of every length; the one texel wide texture through the single one.
    struct Case {
        int texW, texH;
        float scale, rotation, x, y;
    } cases[] = {{16, 16, 1.7f, 30, 24, 24}, {16, 16, 2.3f, -75, 23.6f, 24.3f}, {1, 5, 3, 10, 24, 24}};
    for (const Case& c : cases) {
        Image img = testing::solidImage(c.texW, c.texH, 0, 0, 0);
        std::uint32_t seed = 777;
        for (std::size_t i = 0; i < img.rgba.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            img.rgba[i] = (i % 4 == 3) ? 255 : std::uint8_t(seed >> 24);
        }
        auto tex = std::make_shared<Texture>("noise.png", img);
        Sprite sprite(SpriteFrame::wholeTexture(tex, "noise.png"));
        sprite.setPosition(c.x, c.y);
        sprite.setScale(c.scale);
        sprite.setRotation(c.rotation);
        Target target(48, 48, {0, 0, 0, 1});
        target.draw(sprite);
        const Image out = renderDrawList(target.list);

        const Affine toLocal = (target.worldToTarget * sprite.nodeToParentTransform()).inverted();
        auto texel = [&](int x, int y, int ch) {
            x = std::clamp(x, 0, c.texW - 1), y = std::clamp(y, 0, c.texH - 1);
            return float(img.rgba[(std::size_t(y) * c.texW + x) * 4 + ch]);
        };
        int compared = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const Vec2 local = toLocal.apply({x + 0.5f, y + 0.5f});
                constexpr float kMargin = 0.01f;  // centres on the outline may fall either way
                if (local.x < kMargin || local.y < kMargin || local.x > c.texW - kMargin ||
                    local.y > c.texH - kMargin)
                    continue;
                const float tx = local.x - 0.5f, ty = (c.texH - local.y) - 0.5f;
                const int ix = int(std::floor(tx)), iy = int(std::floor(ty));
                const float fx = tx - ix, fy = ty - iy;
                for (int ch = 0; ch < 3; ++ch) {
                    const float top = texel(ix, iy, ch) * (1 - fx) + texel(ix + 1, iy, ch) * fx;
                    const float bottom = texel(ix, iy + 1, ch) * (1 - fx) + texel(ix + 1, iy + 1, ch) * fx;
                    ASSERT_NEAR(pixelAt(out, x, y)[ch], top * (1 - fy) + bottom * fy, 3.0)
                        << c.texW << "x" << c.texH << " turned " << c.rotation << " pixel " << x << "," << y;
                }
                ++compared;
            }
        }
        EXPECT_GT(compared, c.texW * c.texH * c.scale * c.scale * 0.9f);
    }
}

// A 37 x 23 picture of noise whose left third is fully transparent (with colour), where the wide steps
// skip whole groups.
TexturePtr noisePicture() {
    Image noise = testing::solidImage(37, 23, 0, 0, 0);
    std::uint32_t seed = 4242;
    for (std::size_t i = 0; i < noise.rgba.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        noise.rgba[i] = i % 4 == 3 && (i / 4) % 37 < 12 ? 0 : std::uint8_t(seed >> 24);
    }
    static const auto picture = std::make_shared<Texture>("noise", noise);
    return picture;
}

// A busy frame: an opaque background, a translucent overlay and many turned, scaled, tinted sprites in
// every blend mode, partly off the edges, with odd sizes so rows end in every remainder of four and eight.
DrawList busyFrame() {
    static const auto background = std::make_shared<Texture>("bg", testing::solidImage(211, 97, 20, 90, 160));
    static const auto overlay =
        std::make_shared<Texture>("overlay", testing::solidImage(211, 97, 250, 10, 90, 128));
    const TexturePtr picture = noisePicture();
    Target target(211, 97, {0.1f, 0.2f, 0.3f, 1});
    for (const auto& whole : {background, overlay}) {
        Sprite s(SpriteFrame::wholeTexture(whole, whole->name()));
        s.setPosition(105.5f, 48.5f);
        target.draw(s);
    }
    const BlendFunc blends[] = {BlendFunc::normal(), BlendFunc::additive(), BlendFunc::premultiplied(),
                                BlendFunc{1, 1}, BlendFunc{774, 0}};
    for (int i = 0; i < 40; ++i) {
        Sprite s(SpriteFrame::wholeTexture(picture, "noise"));
        s.setPosition(float((i * 53) % 240) - 15, float((i * 29) % 120) - 10);
        s.setRotation(float(i * 37));
        s.setScale(0.4f + float(i % 7) * 0.45f);
        s.setOpacity(std::uint8_t(90 + i * 4));
        s.setColor({1, 0.5f + float(i % 3) * 0.25f, 1, 1});
        s.setBlendFunc(blends[i % 5]);
        target.draw(s);
    }
    return target.list;
}

TEST(SoftwareRenderer, BandsOnSeveralThreadsAndEveryWideStepDrawTheSamePixels) {
    const DrawList frame = busyFrame();
    const Image reference = renderDrawList(frame);
    for (int threads : {2, 3, 4, 7}) {
        Image banded;
        renderDrawList(frame, banded, threads);
        EXPECT_EQ(banded.rgba, reference.rgba) << threads << " threads";
    }
    if (rasterHasAvx2()) {
        setRasterAvx2(false);
        const Image sse2 = renderDrawList(frame);
        setRasterAvx2(true);
        EXPECT_EQ(sse2.rgba, reference.rgba) << "SSE2 against AVX2";
    }
}

// Unturned sprites at whole and fractional offsets, at their own width (some stretched or mirrored
// vertically) and at other scales, in every blend mode and tint, partly off the edges.
DrawList unturnedFrame() {
    const TexturePtr picture = noisePicture();
    Target target(211, 97, {0.1f, 0.2f, 0.3f, 1});
    const BlendFunc blends[] = {BlendFunc::normal(), BlendFunc::additive(), BlendFunc::premultiplied(),
                                BlendFunc{1, 1}, BlendFunc{774, 0}};
    const float offsets[] = {0, 0.5f, 0.25f, 0.73f, 0.999f};
    const Vec2 scales[] = {{1, 1}, {1, 1.7f}, {1, -1}, {1.002f, 0.6f}, {-1, 1}, {1.5f, 1}, {0.999f, 0.8f}};
    for (int i = 0; i < 70; ++i) {
        Sprite s(SpriteFrame::wholeTexture(picture, "noise"));
        s.setPosition(float((i * 53) % 250) - 20 + offsets[i % 5],
                      float((i * 29) % 125) - 14 + offsets[i / 5 % 5]);
        s.setScaleX(scales[i % 7].x);
        s.setScaleY(scales[i % 7].y);
        s.setOpacity(std::uint8_t(i % 4 == 0 ? 255 : 90 + i * 2));
        s.setColor({1, 0.5f + float(i % 3) * 0.25f, 1, 1});
        s.setBlendFunc(blends[i / 7 % 5]);
        target.draw(s);
    }
    return target.list;
}

TEST(SoftwareRenderer, PicturesOfOneColourAreFilledWithTheFiltersPixels) {
    // Veils of one colour, translucent and opaque, turned, scaled, tinted, in every blend mode and over the
    // edges, on the busy frame; and a 1 x 1 picture (the fade's curtain).
    DrawList frame = busyFrame();
    static const auto veil = std::make_shared<Texture>("veil", testing::solidImage(37, 23, 19, 11, 37, 158));
    static const auto opaque = std::make_shared<Texture>("opaque", testing::solidImage(5, 3, 200, 40, 90));
    static const auto dot = std::make_shared<Texture>("dot", testing::solidImage(1, 1, 255, 255, 255));
    Target target(frame.width, frame.height, frame.clear);
    const BlendFunc blends[] = {BlendFunc::normal(), BlendFunc::additive(), BlendFunc::premultiplied(),
                                BlendFunc{1, 1}, BlendFunc{774, 0}};
    const TexturePtr pictures[] = {veil, opaque, dot};
    for (int i = 0; i < 15; ++i) {
        Sprite s(SpriteFrame::wholeTexture(pictures[i % 3], "flat"));
        s.setPosition(float((i * 61) % 230) - 10.3f, float((i * 23) % 110) - 5.7f);
        s.setRotation(float(i * 29));
        s.setScale(i % 3 == 2 ? 30.0f + float(i) : 0.7f + float(i % 4) * 1.3f);
        s.setOpacity(std::uint8_t(120 + i * 9));
        s.setColor({1, 0.4f + float(i % 3) * 0.3f, 1, 1});
        s.setBlendFunc(blends[i % 5]);
        target.draw(s);
    }
    frame.quads.insert(frame.quads.end(), target.list.quads.begin(), target.list.quads.end());
    setRasterFlatFills(false);
    const Image filtered = renderDrawList(frame);
    setRasterFlatFills(true);
    EXPECT_EQ(renderDrawList(frame).rgba, filtered.rgba);
}

TEST(SoftwareRenderer, DrawingOnlyChangedRectanglesGivesTheWholeRedrawsPixels) {
    // Rectangles that start and end at every remainder of four, over a target whose pixels there are
    // wrong: each quad's spans cut at odd columns must come out as in one pass over the frame.
    const std::vector<PixelRect> changed{
        {3, 5, 50, 40}, {51, 0, 104, 97}, {105, 41, 210, 96}, {0, 90, 50, 97}};
    for (const DrawList& frame : {busyFrame(), unturnedFrame()}) {
        const Image reference = renderDrawList(frame);
        for (int threads : {1, 3}) {
            Image kept = reference;
            for (const PixelRect& r : changed)
                for (int y = r.y0; y < r.y1; ++y)
                    std::fill_n(&kept.rgba[(std::size_t(y) * kept.width + r.x0) * 4], (r.x1 - r.x0) * 4, 77);
            renderDrawListIn(frame, kept, changed, threads);
            EXPECT_EQ(kept.rgba, reference.rgba) << threads << " threads";
        }
    }
    Image small = testing::solidImage(5, 5, 0, 0, 0);  // another size: drawn whole
    renderDrawListIn(busyFrame(), small, changed, 1);
    EXPECT_EQ(small.rgba, renderDrawList(busyFrame()).rgba);
}

TEST(SoftwareRenderer, RowsSteppingOneTexelDrawTheSamePixelsAsSampleBySample) {
    const DrawList frame = unturnedFrame();
    for (bool avx2 : {true, false}) {
        if (avx2 && !rasterHasAvx2()) continue;
        setRasterAvx2(avx2);
        setRasterStepRows(false);
        const Image sampled = renderDrawList(frame);
        setRasterStepRows(true);
        const Image stepped = renderDrawList(frame);
        ASSERT_EQ(stepped.rgba.size(), sampled.rgba.size());
        for (std::size_t i = 0; i < sampled.rgba.size(); ++i)
            ASSERT_EQ(stepped.rgba[i], sampled.rgba[i])
                << (avx2 ? "AVX2" : "SSE2") << " pixel " << i / 4 % 211 << "," << i / 4 / 211;
    }
    setRasterAvx2(rasterHasAvx2());
}

// A quad of the whole `texture` with the given corners (bottom-left, bottom-right, top-right, top-left).
DrawQuad quadOf(const Texture& texture, std::array<Vec2, 4> corners, BlendFunc blend = BlendFunc::normal()) {
    DrawQuad q;
    q.texture = &texture;
    q.corners = corners;
    q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    q.color = {1, 1, 1, 1};
    q.blend = blend;
    return q;
}

TEST(SoftwareRenderer, LongScaledSpansSampleWhereTheirPixelsMapTo) {
    // Columns of black and white, stretched or squeezed across a wide frame from a part-pixel offset: every
    // pixel's weight is the one its own centre maps to, however far along the span (steps that round
    // the same way every time would add up to a visible share of a weight).
    struct Case {
        int texels;
        float left, width;  // where the picture is drawn, in pixels
    } cases[] = {{64, 3.37f, 1993.3f}, {1999, 0.61f, 1999.45f}, {700, -5.2f, 2011.9f}};
    for (const Case& c : cases) {
        Image img = testing::solidImage(c.texels, 2, 0, 0, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < c.texels; x += 2)
                std::fill_n(&img.rgba[(std::size_t(y) * c.texels + x) * 4], 3, 255);
        const Texture tex("columns", img);
        DrawList list;
        list.width = 2010;
        list.height = 2;
        list.quads = {quadOf(
            tex, {Vec2{c.left, 2}, Vec2{c.left + c.width, 2}, Vec2{c.left + c.width, 0}, Vec2{c.left, 0}})};
        for (bool avx2 : {true, false}) {
            setRasterAvx2(avx2);
            const Image out = renderDrawList(list);
            int worst = 0, worstAt = 0;
            for (int x = std::max(0, int(c.left) + 1); x < std::min(2010, int(c.left + c.width) - 1); ++x) {
                const double u = (x + 0.5 - double(c.left)) * c.texels / double(c.width) - 0.5;
                const double clamped = std::clamp(u, 0.0, double(c.texels - 1));
                const int first = std::min(int(clamped), c.texels - 2);
                const int weight = int((clamped - first) * 256);
                const int a = first % 2 ? 0 : 255, b = first % 2 ? 255 : 0;
                const int expected = (a * (256 - weight) + b * weight + 128) >> 8;
                const int difference = std::abs(pixelAt(out, x, 0)[0] - expected);
                if (difference > worst) worst = difference, worstAt = x;
            }
            EXPECT_LE(worst, 1) << c.texels << " texels over " << c.width << " pixels, at pixel " << worstAt
                                << (avx2 ? " (AVX2)" : " (SSE2)");
        }
    }
    setRasterAvx2(rasterHasAvx2());
}

TEST(SoftwareRenderer, EdgesThroughPixelCentresCoverThePixelsAGpuCovers) {
    // Edges on pixel centres: a centre on a left edge, or on a bottom edge (y runs down), is covered,
    // whichever way the quad's corners run (flipped, turned), as a GL window's top-left rule covers it.
    const Texture white("white", testing::solidImage(2, 2, 255, 255, 255));
    const Vec2 bl{2.5f, 8.5f}, br{6.5f, 8.5f}, tr{6.5f, 3.5f}, tl{2.5f, 3.5f};
    const std::array<Vec2, 4> ways[] = {
        {bl, br, tr, tl},  // upright
        {br, bl, tl, tr},  // flipped across
        {tl, tr, br, bl},  // flipped up and down
        {tr, tl, bl, br},  // turned half round
    };
    for (const auto& corners : ways) {
        DrawList list;
        list.width = 10;
        list.height = 10;
        list.quads = {quadOf(white, corners)};
        const Image out = renderDrawList(list);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(pixelAt(out, x, y)[0], x >= 2 && x <= 5 && y >= 4 && y <= 8 ? 255 : 0)
                    << x << "," << y << " with the first corner at " << corners[0].x << "," << corners[0].y;
    }
    // Two quads that share a turned edge through a pixel centre on every row cover each pixel once:
    // added, no pixel is left out or drawn twice.
    const Texture grey("grey", testing::solidImage(2, 2, 100, 100, 100));
    DrawList list;
    list.width = 12;
    list.height = 12;
    const Vec2 top{1.5f, 0.5f}, bottom{11.5f, 10.5f};
    list.quads = {quadOf(grey, {Vec2{-20, 10.5f}, bottom, top, Vec2{-30, 0.5f}}, BlendFunc{1, 1}),
                  quadOf(grey, {bottom, Vec2{40, 10.5f}, Vec2{30, 0.5f}, top}, BlendFunc{1, 1})};
    const Image out = renderDrawList(list);
    for (int y = 1; y <= 10; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(pixelAt(out, x, y)[0], 100) << x << "," << y;
}

}  // namespace
}  // namespace vx
