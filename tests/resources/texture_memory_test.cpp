// Textures lose their transparent borders without changing what is drawn, and a completed scene change
// frees what only the old scene used.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/director.h"
#include "engine/particles/particle_system.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/frame_sheet.h"
#include "engine/resources/sprites.h"
#include "engine/resources/texture_cache.h"
#include "engine/ui/progress_bar.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::TempAssets;

// A 40 x 30 transparent image with a 12 x 10 patch of varied, partly translucent colours at (10, 8); the
// transparent pixels carry a colour of their own, as exported images often do.
Image patchImage() {
    Image img = testing::solidImage(40, 30, 90, 200, 30, 0);
    for (int y = 8; y < 18; ++y)
        for (int x = 10; x < 22; ++x) {
            std::uint8_t* p = &img.rgba[(std::size_t(y) * 40 + x) * 4];
            p[0] = std::uint8_t(20 * (x - 9)), p[1] = std::uint8_t(25 * (y - 7)), p[2] = 128;
            p[3] = std::uint8_t((x + y) % 3 == 0 ? 128 : 255);
        }
    return img;
}

Image render(Node& node) {
    DrawList list;
    list.width = 96;
    list.height = 80;
    list.clear = {0.2f, 0.3f, 0.4f, 1};
    DrawContext ctx{list, Affine{1, 0, 0, -1, 0, 80}};
    node.draw(ctx, node.nodeToParentTransform());
    return renderDrawList(list);
}

// The largest difference of one channel between two drawings of the same size.
int largestDifference(const Image& a, const Image& b) {
    int worst = a.rgba.size() == b.rgba.size() ? 0 : 255;
    for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i)
        worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}

TEST(TrimmedTexture, DrawsTheSamePixelsInTheSameBoxAsTheWholeImage) {
    TempAssets assets;
    assets.writePng("patch.png", patchImage());
    TextureCache cache;
    TexturePtr trimmed = cache.texture("patch.png");
    ASSERT_TRUE(trimmed->trimmed());
    // The patch with one transparent pixel around it.
    EXPECT_EQ(trimmed->width(), 14);
    EXPECT_EQ(trimmed->height(), 12);
    EXPECT_EQ(trimmed->originalSize(), (Size{40, 30}));
    EXPECT_EQ(cache.bytesHeld(), 14u * 12 * 4);
    auto whole = std::make_shared<Texture>("patch.png", patchImage());

    struct Case {
        const char* what;
        Vec2 position;
        float scale, rotation;
        bool flipX, flipY;
        Vec2 anchor;
    } cases[] = {
        {"one to one", {48, 40}, 1, 0, false, false, {0.5f, 0.5f}},
        {"scaled and turned", {47.3f, 41.6f}, 1.7f, 30, false, false, {0.5f, 0.5f}},
        {"shrunk and flipped", {30, 20}, 0.6f, -75, true, true, {0, 0}},
        {"corner anchor", {60.5f, 70.25f}, 1.25f, 180, true, false, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite a(SpriteFrame::wholeTexture(trimmed, "patch.png"));
        Sprite b(SpriteFrame::wholeTexture(whole, "patch.png"));
        for (Sprite* s : {&a, &b}) {
            s->setAnchorPoint(c.anchor);
            s->setPosition(c.position);
            s->setScale(c.scale);
            s->setRotation(c.rotation);
            s->setFlippedX(c.flipX);
            s->setFlippedY(c.flipY);
        }
        EXPECT_EQ(a.contentSize(), (Size{40, 30}));
        EXPECT_EQ(a.boundingBox(), b.boundingBox());
        // Texel positions come from other fractions of another texture size: one level of rounding at most.
        EXPECT_LE(largestDifference(render(a), render(b)), 1);
    }

    // A progress bar shows the same part of the picture.
    struct BarCase {
        Vec2 midpoint, rate;
        float percent;
    } bars[] = {{{0, 0.5f}, {1, 0}, 35}, {{0.5f, 0}, {0, 1}, 60}, {{0.5f, 0.5f}, {1, 1}, 80}};
    for (const BarCase& c : bars) {
        SCOPED_TRACE(c.percent);
        ProgressBar a(SpriteFrame::wholeTexture(trimmed, "patch.png"));
        ProgressBar b(SpriteFrame::wholeTexture(whole, "patch.png"));
        for (ProgressBar* bar : {&a, &b}) {
            bar->setMidpoint(c.midpoint);
            bar->setBarChangeRate(c.rate);
            bar->setPercentage(c.percent);
            bar->setPosition({48, 40});
            bar->setScale(2);
        }
        EXPECT_LE(largestDifference(render(a), render(b)), 1);
    }
}

TEST(TrimmedTexture, ParticlesDrawTheTrimmedPictureWhereTheWholeOneWas) {
    TempAssets assets;
    assets.writePng("patch.png", patchImage());
    TextureCache cache;
    ParticleDescription d;
    d.maxParticles = 2;
    d.life = {1, 0};  // one particle born every half second
    d.startSize = {60, 0};
    d.finishSize = {-1, 0};
    d.startColor.base = d.finishColor.base = {1, 1, 1, 1};
    d.startSpin = d.endSpin = {35, 0};
    ParticleSystem a(d, cache.texture("patch.png"));
    ParticleSystem b(d, std::make_shared<Texture>("patch.png", patchImage()));
    ASSERT_TRUE(cache.texture("patch.png")->trimmed());
    for (ParticleSystem* p : {&a, &b}) {
        p->setPosition({48, 40});
        p->update(0.6);
    }
    ASSERT_EQ(a.particleCount(), 1u);
    EXPECT_LE(largestDifference(render(a), render(b)), 1);
}

TEST(TrimmedTexture, TrimsOnlyWhereItPaysAndNeverFramePages) {
    TempAssets assets;
    Image framed = testing::solidImage(20, 20, 1, 2, 3, 0);  // content up to one pixel from each edge
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 19; ++x) framed.rgba[(std::size_t(y) * 20 + x) * 4 + 3] = 255;
    assets.writePng("opaque.png", testing::solidImage(6, 4, 9, 9, 9));
    assets.writePng("framed.png", framed);
    assets.writePng("empty.png", testing::solidImage(50, 40, 7, 7, 7, 0));
    assets.writePng("page.png", patchImage());
    TextureCache cache;
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {{"opaque.png", 6, 4}, {"framed.png", 20, 20}, {"empty.png", 1, 1}};
    for (const Case& c : cases) {
        TexturePtr tex = cache.texture(c.name);
        EXPECT_EQ(tex->width(), c.width) << c.name;
        EXPECT_EQ(tex->height(), c.height) << c.name;
        const Size original = tex->originalSize();
        auto sprite = makeSprite(c.name);
        EXPECT_EQ(sprite->contentSize(), original) << c.name;
    }
    EXPECT_EQ(cache.texture("empty.png")->originalSize(), (Size{50, 40}));
    EXPECT_EQ(cache.texture("empty.png")->image().rgba[3], 0);

    // A page is kept whole, also after the picture was first loaded trimmed.
    EXPECT_TRUE(cache.texture("page.png")->trimmed());
    TexturePtr page = cache.pageTexture({"page.png"});
    EXPECT_FALSE(page->trimmed());
    EXPECT_EQ(page->width(), 40);
    EXPECT_EQ(cache.texture("page.png"), page);
}

// Two scenes over a folder of pictures and two frame sheets; the director purges after each change.
class ResourcePurge : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"old.png", "new.png", "splash.png"})
            assets.writePng(name, testing::solidImage(8, 8, 1, 2, 3));
        for (const char* sheet : {"oldsheet", "newsheet", "latersheet"}) {
            assets.writePng(std::string(sheet) + ".png", testing::solidImage(16, 16, 4, 5, 6));
            assets.write(std::string(sheet) + ".plist",
                         "<plist version=\"1.0\"><dict><key>frames</key><dict><key>" + std::string(sheet) +
                             "_a</key><dict><key>frame</key><string>{{0,0},{8,8}}</string></dict></dict>"
                             "<key>metadata</key><dict><key>format</key><integer>1</integer></dict>"
                             "</dict></plist>");
        }
        textures().clear();
        frames().clear();
        director().reset();
        ASSERT_TRUE(textures().preload("splash.png"));
        ASSERT_TRUE(frames().addSheet("oldsheet.plist"));
        ASSERT_TRUE(frames().addSheet("newsheet.plist"));
        auto first = make<Scene>();
        first->addChild(makeSprite("old.png"));
        first->addChild(makeSpriteFromFrame("oldsheet_a"));
        first->addChild(makeSprite("splash.png"));
        director().runWithScene(first);
        frames().purgeUnused();  // as after an earlier scene change: these sheets are no longer fresh
        next = make<Scene>();
        next->addChild(makeSprite("new.png"));
        next->addChild(makeSpriteFromFrame("newsheet_a"));
    }
    void TearDown() override {
        director().reset();
        textures().clear();
        frames().clear();
    }
    void expectOldSceneFreed(bool freed) {
        EXPECT_EQ(textures().contains("old.png"), !freed);
        EXPECT_EQ(textures().contains("oldsheet.png"), !freed);
        EXPECT_EQ(frames().contains("oldsheet_a"), !freed);
    }

    TempAssets assets;
    std::shared_ptr<Scene> next;
};

TEST_F(ResourcePurge, SceneChangeFreesWhatOnlyTheOldSceneUsed) {
    for (double fade : {0.0, 0.5}) {
        SCOPED_TRACE(fade);
        if (fade > 0) {  // a fresh start for the second round
            TearDown();
            SetUp();
        }
        director().setPurgeUnusedResources(true);
        // The new scene asks for a sheet it will only show later.
        ASSERT_TRUE(frames().addSheet("latersheet.plist"));
        director().replaceScene(next, fade);
        next.reset();
        if (fade > 0) {
            director().step();
            expectOldSceneFreed(false);  // the old scene still shows while it fades out
            director().advance(fade);
        }
        expectOldSceneFreed(true);
        // Kept: what the new scene shows and what was preloaded for later scenes.
        EXPECT_TRUE(textures().contains("new.png"));
        EXPECT_TRUE(textures().contains("newsheet.png"));
        EXPECT_TRUE(frames().contains("newsheet_a"));
        EXPECT_TRUE(frames().contains("latersheet_a"));
        EXPECT_TRUE(textures().contains("splash.png"));
        // A dropped sheet loads again when asked for.
        EXPECT_TRUE(frames().addSheet("oldsheet.plist"));
        EXPECT_TRUE(frames().contains("oldsheet_a"));
    }
}

TEST_F(ResourcePurge, NothingIsDroppedUnlessTheDirectorIsAsked) {
    director().replaceScene(next);
    expectOldSceneFreed(false);
    director().setPurgeUnusedResources(true);
    director().reset();
    EXPECT_FALSE(director().purgeUnusedResources());
}

}  // namespace
}  // namespace vx
