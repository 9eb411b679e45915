// Pictures at two texels per design unit ("hd/") draw in the same place and size as their twins at one:
// the lookup that finds them, sprites, frame sheets and the software pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/software_renderer.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/frame_sheet.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"
#include "engine/skeleton/skeleton_node.h"
#include "engine/ui/menu.h"
#include "engine/ui/progress_bar.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::TempAssets;

// The file a file of the base set has in the set at two texels per unit: "hd/X.webp" for "X.png".
std::string dense(const std::string& name) {
    const std::string file = std::string(AssetSource::kDenseFolder) + name;
    return file.ends_with(".png") ? file.substr(0, file.size() - 4) + ".webp" : file;
}

// Leaves the process-wide source and caches as a fresh game finds them.
struct Reset {
    ~Reset() {
        assetSource().setDensity(1);
        assetSource().setOverlay("");
        frames().clear();
        textures().clear();
    }
};

// `image` sampled bilinearly (clamped) at twice its size: what drawing it magnified twice gives.
Image doubled(const Image& image) {
    Image out = testing::solidImage(image.width * 2, image.height * 2, 0, 0, 0, 0);
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, image.width - 1), y = std::clamp(y, 0, image.height - 1);
        return float(image.rgba[(std::size_t(y) * image.width + x) * 4 + c]);
    };
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float u = (x + 0.5f) / 2 - 0.5f, v = (y + 0.5f) / 2 - 0.5f;
            const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
            const float fx = u - x0, fy = v - y0;
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
                const float bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
                out.rgba[(std::size_t(y) * out.width + x) * 4 + c] =
                    std::uint8_t(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    return out;
}

// A 10 x 8 picture: a smooth opaque patch inside transparent borders wide enough to be trimmed.
Image patch() {
    Image img = testing::solidImage(10, 8, 0, 0, 0, 0);
    for (int y = 2; y < 6; ++y)
        for (int x = 3; x < 9; ++x) {
            std::uint8_t* p = &img.rgba[(std::size_t(y) * 10 + x) * 4];
            p[0] = std::uint8_t(60 + 20 * x), p[1] = std::uint8_t(40 + 30 * y), p[2] = 90, p[3] = 255;
        }
    return img;
}

// The quad `frame` gives drawn at `scale` window pixels per unit, with the flips asked.
DrawQuad quadOf(const SpriteFrame& frame, float scale, bool flipX = false, bool flipY = false) {
    DrawList list;
    appendFrameQuad(list, frame, Affine{scale, 0, 0, scale, 0, 0}, {1, 1, 1, 1}, BlendFunc::normal(), flipX,
                    flipY);
    EXPECT_EQ(list.quads.size(), 1u);
    return list.quads.empty() ? DrawQuad{} : list.quads.front();
}

void expectSameCorners(const DrawQuad& a, const DrawQuad& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(a.corners[i].x, b.corners[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(a.corners[i].y, b.corners[i].y) << "corner " << i;
    }
}

TEST(PictureLookup, TheLanguageBeatsTheDensityAndEitherDensityIsFound) {
    struct Case {
        const char* overlay;
        int density;
        std::vector<std::string> files;  // all the pack holds
        std::string found;               // "" for none
        int foundDensity;
    };
    const std::string X = "X.png", itX = "it/X.png";
    const Case cases[] = {
        {"it/", 2, {X, dense(X), itX, dense(itX)}, dense(itX), 2},
        {"it/", 2, {X, dense(X), itX}, itX, 1},  // the words beat the sharpness
        {"it/", 2, {X, dense(X)}, dense(X), 2},
        {"it/", 2, {X}, X, 1},
        {"it/", 1, {X, dense(X), itX, dense(itX)}, itX, 1},
        {"it/", 1, {X, dense(X), dense(itX)}, dense(itX), 2},
        {"it/", 1, {dense(X)}, dense(X), 2},  // a pack with no standard twin
        {"", 2, {X, dense(X), itX, dense(itX)}, dense(X), 2},
        {"", 2, {X, itX}, X, 1},
        {"", 1, {X, dense(X)}, X, 1},
        {"", 1, {dense(X)}, dense(X), 2},
        {"", 1, {itX, dense(itX)}, "", 0},
    };
    Reset reset;
    for (const Case& c : cases) {
        TempAssets assets;
        for (const std::string& file : c.files) assets.write(file, file);
        assetSource().setOverlay(c.overlay);
        assetSource().setDensity(c.density);
        const std::string label =
            std::string(c.overlay) + " at " + std::to_string(c.density) + ": " + c.found;
        FoundAsset found;
        std::string error;
        const auto bytes = assetSource().read(X, &error, &found);
        if (c.found.empty()) {
            EXPECT_FALSE(bytes) << label;
            EXPECT_EQ(error, "not found") << label;
            EXPECT_FALSE(assetSource().locate(X)) << label;
            continue;
        }
        ASSERT_TRUE(bytes) << label;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.found) << label;
        EXPECT_EQ(found, (FoundAsset{c.found, c.foundDensity})) << label;
        EXPECT_EQ(assetSource().locate(X), found) << label;
        EXPECT_EQ(assetSource().hasDenseSet(),
                  std::any_of(c.files.begin(), c.files.end(),
                              [](auto& f) { return f.starts_with(AssetSource::kDenseFolder); }))
            << label;
    }
}

// A picture at two texels per unit has its twin's content size and quad at any scale, also trimmed and
// flipped; its pixels drawn at two window pixels per unit are the twin's magnified.
TEST(PictureDensity, APictureAtTwoDrawsLikeItsTwinAtOne) {
    Reset reset;
    TempAssets assets;
    assets.writePng("P.png", patch());
    assets.writeWebp(dense("P.png"), doubled(patch()));
    TextureCache standard, sharp;
    const TexturePtr one = standard.texture("P.png");
    assetSource().setDensity(2);
    const TexturePtr two = sharp.texture("P.png");
    ASSERT_EQ(one->density, 1);
    ASSERT_EQ(two->density, 2);
    ASSERT_TRUE(one->trimmed() && two->trimmed()) << "the borders are cut off both";

    Sprite a(SpriteFrame::wholeTexture(one, "P.png")), b(SpriteFrame::wholeTexture(two, "P.png"));
    EXPECT_EQ(a.contentSize(), (Size{10, 8}));
    EXPECT_EQ(b.contentSize(), a.contentSize());
    for (float scale : {1.0f, 2.0f, 3.5f})
        for (int flips = 0; flips < 4; ++flips)
            expectSameCorners(quadOf(a.spriteFrame(), scale, flips & 1, flips & 2),
                              quadOf(b.spriteFrame(), scale, flips & 1, flips & 2));
    EXPECT_EQ(a.spriteFrame().heldBox(), b.spriteFrame().heldBox());
    // A bar filled halfway and a menu item, both drawn from the frames too.
    auto drawn = [](Node& node) {
        DrawList list;
        DrawContext ctx{list, Affine{2, 0, 0, 2, 0, 0}};
        node.draw(ctx, Affine{1, 0, 0, 1, 0, 0});
        EXPECT_EQ(list.quads.size(), 1u);
        return list.quads.empty() ? DrawQuad{} : list.quads.front();
    };
    ProgressBar barOne(a.spriteFrame()), barTwo(b.spriteFrame());
    barOne.setPercentage(50), barTwo.setPercentage(50);
    EXPECT_EQ(barTwo.contentSize(), barOne.contentSize());
    expectSameCorners(drawn(barOne), drawn(barTwo));
    MenuItemImage itemOne(a.spriteFrame(), a.spriteFrame()), itemTwo(b.spriteFrame(), b.spriteFrame());
    EXPECT_EQ(itemTwo.contentSize(), itemOne.contentSize());
    expectSameCorners(drawn(itemOne), drawn(itemTwo));

    DrawList list{20, 16, {0, 0, 0, 1}, {quadOf(a.spriteFrame(), 2)}};
    const Image fromOne = renderDrawList(list);
    list.quads = {quadOf(b.spriteFrame(), 2)};
    const Image fromTwo = renderDrawList(list);
    ASSERT_EQ(fromOne.rgba.size(), fromTwo.rgba.size());
    int worst = 0;
    for (std::size_t i = 0; i < fromOne.rgba.size(); ++i)
        worst = std::max(worst, std::abs(int(fromOne.rgba[i]) - int(fromTwo.rgba[i])));
    EXPECT_LE(worst, 2);
}

// A sheet at two texels per unit gives frames of its standard twin's sizes; its page always comes from the
// folder its plist was found in, so a sheet never pairs with a page of the other density.
TEST(PictureDensity, AFrameSheetAndItsPageComeFromOneSet) {
    auto sheet = [](int k) {
        const auto n = [k](int v) { return std::to_string(v * k); };
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>pic.png</key><dict><key>frame</key><string>{{" +
               n(1) + "," + n(1) + "},{" + n(3) + "," + n(2) + "}}</string><key>offset</key><string>{" +
               n(1) + ",0}</string><key>sourceSize</key><string>{" + n(5) + "," + n(4) +
               "}</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
               "<key>textureFileName</key><string>" +
               (k == 1 ? "page.png" : "page.webp") + "</string></dict></dict></plist>";
    };
    struct Case {
        bool denseSheet, densePage, standardPage;
        std::string page;  // the texture the frame shows
        int density;
    };
    const Case cases[] = {
        {true, true, true, dense("page.png"), 2},
        {false, true, true, "page.png", 1},         // a standard sheet keeps its standard page
        {true, false, true, dense("page.png"), 1},  // missing: the placeholder, never the standard page
    };
    Reset reset;
    for (const Case& c : cases) {
        TempAssets assets;
        assets.write("s.plist", sheet(1));
        if (c.standardPage) assets.writePng("page.png", testing::solidImage(8, 8, 200, 0, 0));
        if (c.denseSheet) assets.write(dense("s.plist"), sheet(2));
        if (c.densePage) assets.writeWebp(dense("page.png"), testing::solidImage(16, 16, 0, 200, 0));
        frames().clear();
        textures().clear();
        assetSource().setDensity(2);
        testing::Capture capture;
        ASSERT_TRUE(frames().addSheet("s.plist"));
        const SpriteFrame frame = frames().frame("pic.png");
        const std::string label = c.page + (c.denseSheet ? " from the dense sheet" : "");
        EXPECT_EQ(frame.size(), (Size{5, 4})) << label;
        EXPECT_EQ(Sprite(frame).contentSize(), (Size{5, 4})) << label;
        EXPECT_EQ(frame.density(), c.density) << label;
        if (frame.texture->placeholder()) {
            EXPECT_EQ(capture.errors.size(), 1u) << label;
            EXPECT_NE(capture.errors.front().find(c.page), std::string::npos) << capture.errors.front();
            continue;
        }
        EXPECT_EQ(frame.texture->name(), c.page) << label;
        EXPECT_TRUE(capture.errors.empty()) << label;
        EXPECT_EQ(frame.heldBox(), (Rect{{2, 1}, {3, 2}})) << label;
    }
}

// A skeleton's atlas at two texels per unit reads its page beside it and poses the same quads.
TEST(PictureDensity, ASkeletonAtTwoPosesLikeItsTwinAtOne) {
    auto atlas = [](int k, const char* page) {
        const std::string n = std::to_string(8 * k), w = std::to_string(4 * k), h = std::to_string(2 * k);
        return std::string("\n") + page + "\nsize: " + n + ", " + n + "\nfilter: Linear, Linear\npalm\n" +
               "  rotate: false\n  xy: " + w + ", 0\n  size: " + w + ", " + h + "\n  orig: " + w + ", " + h +
               "\n  offset: 0, 0\n  index: -1\n";
    };
    Reset reset;
    TempAssets assets;
    assets.write("s/a.json", R"({"skeleton": {"spine": "4.1.23"}, "bones": [{"name": "root"}],
        "slots": [{"name": "palm", "bone": "root", "attachment": "palm"}],
        "skins": [{"name": "default", "attachments": {"palm": {"palm": {"width": 4, "height": 2}}}}]})");
    assets.write("s/a.atlas", atlas(1, "body.png"));
    assets.writePng("s/body.png", testing::solidImage(8, 8, 255, 255, 255));
    assets.write(dense("s/a.atlas"), atlas(2, "body.webp"));
    assets.writeWebp(dense("s/body.png"), testing::solidImage(16, 16, 255, 255, 255));
    std::vector<DrawQuad> quads;
    for (int density : {1, 2}) {
        assetSource().setDensity(density);
        SkeletonNode node(loadSkeleton("s/a.json", "s/a.atlas", 1));
        DrawList list;
        DrawContext ctx{list, Affine{}};
        node.draw(ctx, Affine{});
        ASSERT_EQ(list.quads.size(), 1u);
        EXPECT_EQ(list.quads[0].texture->density, density);
        quads.push_back(list.quads[0]);
    }
    EXPECT_EQ(quads[1].texture->name(), dense("s/body.png"));
    expectSameCorners(quads[0], quads[1]);
    EXPECT_EQ(quads[0].uvs, quads[1].uvs);
}

// Switching the density tells which cached pictures and sheets now read other files, and reading them again
// gives the other set at the same sizes.
TEST(PictureDensity, TheCachesTellWhatMovedWithTheDensity) {
    Reset reset;
    TempAssets assets;
    assets.writePng("both.png", testing::solidImage(4, 2, 1, 2, 3));
    assets.writeWebp(dense("both.png"), testing::solidImage(8, 4, 1, 2, 3));
    assets.writePng("one.png", testing::solidImage(4, 2, 1, 2, 3));
    textures().texture("both.png");
    textures().texture("one.png");
    textures().add("memory.png", testing::solidImage(1, 1, 0, 0, 0));
    EXPECT_TRUE(textures().movedPictures().empty());
    assetSource().setDensity(2);
    EXPECT_EQ(textures().movedPictures(), std::vector<std::string>{"both.png"});
    textures().reload("both.png");
    EXPECT_TRUE(textures().movedPictures().empty());
    const TexturePtr again = textures().texture("both.png");
    EXPECT_EQ(again->density, 2);
    EXPECT_EQ(SpriteFrame::wholeTexture(again, "both.png").size(), (Size{4, 2}));
}

}  // namespace
}  // namespace vx
