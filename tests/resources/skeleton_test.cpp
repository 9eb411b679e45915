#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/resources/texture_cache.h"
#include "engine/skeleton/skeleton_node.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::Capture;
using testing::TempAssets;

// root at the origin; arm 10 along it, turned 90 degrees; hand 5 along the arm, stretched 2x on its X axis.
// "Swing" turns the arm by 0..90 degrees over 1 s (curve given per case); "Hop" steps the root.
std::string skeletonJson(const std::string& version, const std::string& armKeys) {
    const bool v3 = version[0] == '3';
    return R"({"skeleton": {"spine": ")" + version + R"("},
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "rotation": 90},
                {"name": "hand", "parent": "arm", "x": 5, "scaleX": 2}],
      "slots": [{"name": "palm", "bone": "hand", "attachment": "palm"}],
      "skins": )" +
           (v3 ? std::string(R"({"default": {"palm": {"palm": {"width": 4, "height": 2}}}})")
               : std::string(
                     R"([{"name": "default", "attachments": {"palm": {"palm": {"width": 4, "height": 2}}}}])")) +
           R"(, "animations": {"Swing": {"bones": {"arm": {"rotate": )" + armKeys + R"(}}},
                          "Hop": {"bones": {"root": {"translate": [{"x": 0, "curve": "stepped"}, {"time": 0.5, "x": 4}]}},
                                  "slots": {"palm": {"attachment": [{"time": 0.5, "name": null}]}}}}})";
}

const char* kAtlas =
    "\nbody.png\nsize: 8, 8\nfilter: Linear, Linear\npalm\n  rotate: false\n  xy: 0, 0\n"
    "  size: 4, 2\n  orig: 4, 2\n  offset: 0, 0\n  index: -1\n";

class Skeleton : public ::testing::Test {
  protected:
    SkeletonAssetPtr load(const std::string& json) {
        assets.write("s/a.json", json);
        assets.write("s/a.atlas", kAtlas);
        assets.writePng("s/body.png", testing::solidImage(8, 8, 255, 255, 255));
        return loadSkeleton("s/a.json", "s/a.atlas", 1);
    }
    TempAssets assets;
};

void expectPose(const BonePose* p, float a, float b, float c, float d, float x, float y) {
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->a, a, 1e-4);
    EXPECT_NEAR(p->b, b, 1e-4);
    EXPECT_NEAR(p->c, c, 1e-4);
    EXPECT_NEAR(p->d, d, 1e-4);
    EXPECT_NEAR(p->worldX, x, 1e-4);
    EXPECT_NEAR(p->worldY, y, 1e-4);
}

TEST_F(Skeleton, SetupPoseWorldTransformsAndRegionQuad) {
    auto asset = load(skeletonJson("4.1.23", R"([{"value": 0}, {"time": 1, "value": 90}])"));
    ASSERT_TRUE(asset);
    SkeletonNode node(asset);
    expectPose(node.bone("root"), 1, 0, 0, 1, 0, 0);
    expectPose(node.bone("arm"), 0, -1, 1, 0, 10, 0);
    expectPose(node.bone("hand"), 0, -1, 2, 0, 10, 5);

    DrawList list;
    DrawContext ctx{list, Affine{}};
    // The node at the origin puts the skeleton's origin there, whatever its box.
    node.draw(ctx, node.nodeToParentTransform());
    ASSERT_EQ(list.quads.size(), 1u);
    // Corner (-2, -1) of the 4 x 2 region through the hand: (0*-2 + -1*-1 + 10, 2*-2 + 0*-1 + 5).
    EXPECT_NEAR(list.quads[0].corners[0].x, 11, 1e-4);
    EXPECT_NEAR(list.quads[0].corners[0].y, 1, 1e-4);
    EXPECT_NEAR(list.quads[0].corners[2].x, 9, 1e-4);  // (2, 1)
    EXPECT_NEAR(list.quads[0].corners[2].y, 9, 1e-4);
    EXPECT_EQ(list.quads[0].uvs[0], (Vec2{0, 0.25f}));  // bottom-left of the 4 x 2 region in the 8 x 8 page
}

TEST_F(Skeleton, TimelinesAndCurvesInBothVersions) {
    struct Case {
        const char* version;
        const char* armKeys;
        double seconds;
        float armRotation;  // setup 90 + timeline value
    } cases[] = {
        {"4.1.23", R"([{"value": 0}, {"time": 1, "value": 90}])", 0.5, 135},
        {"4.1.23", R"([{"value": 0}, {"time": 1, "value": 90}])", 1.25, 112.5},  // looping
        {"3.8.99", R"([{"angle": 0}, {"time": 1, "angle": 90}])", 0.5, 135},
        {"3.8.99", R"([{"angle": 0}, {"time": 1, "angle": 350}])", 0.5, 85},   // 3.x: the short way round
        {"4.1.23", R"([{"value": 0}, {"time": 1, "value": 350}])", 0.5, 265},  // 4.x: plain
        {"4.1.23", R"([{"value": 0, "curve": "stepped"}, {"time": 1, "value": 90}])", 0.9, 90},
        // Symmetric ease: exact half at the middle, slower than linear at a quarter.
        {"4.1.23", R"([{"value": 0, "curve": [0.5, 0, 0.5, 90]}, {"time": 1, "value": 90}])", 0.5, 135},
        {"3.8.99", R"([{"angle": 0, "curve": 0.5, "c3": 0.5}, {"time": 1, "angle": 90}])", 0.5, 135},
        {"3.7.94", R"([{"angle": 0, "curve": [0.5, 0, 0.5, 1]}, {"time": 1, "angle": 90}])", 0.5, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.armKeys);
        auto asset = load(skeletonJson(c.version, c.armKeys));
        ASSERT_TRUE(asset);
        SkeletonNode node(asset);
        ASSERT_TRUE(node.setAnimation(1, "Swing", true));
        const int frames = int(std::lround(c.seconds * 60));
        for (int i = 0; i < frames; ++i) node.update(1.0 / 60);
        const float r = c.armRotation * 3.14159265f / 180;
        const BonePose* arm = node.bone("arm");
        ASSERT_NE(arm, nullptr);
        EXPECT_NEAR(arm->a, std::cos(r), 1e-3);
        EXPECT_NEAR(arm->c, std::sin(r), 1e-3);
        // The hand follows: 5 along the arm's X axis from (10, 0).
        expectPose(node.bone("hand"), 2 * std::cos(r), -std::sin(r), 2 * std::sin(r), std::cos(r),
                   10 + 5 * std::cos(r), 5 * std::sin(r));
    }
    // Slower than linear at a quarter of an ease curve.
    auto eased = load(
        skeletonJson("4.1.23", R"([{"value": 0, "curve": [0.5, 0, 0.5, 90]}, {"time": 1, "value": 90}])"));
    SkeletonNode node(eased);
    node.setAnimation(0, "Swing", false);
    for (int i = 0; i < 15; ++i) node.update(1.0 / 60);
    EXPECT_LT(std::atan2(node.bone("arm")->c, node.bone("arm")->a) * 180 / 3.14159265f, 90 + 22.5f - 1);
}

TEST_F(Skeleton, SteppedTranslateAttachmentKeysAndTimeScale) {
    auto asset = load(skeletonJson("4.1.23", "[]"));
    ASSERT_TRUE(asset);
    SkeletonNode node(asset);
    node.setTimeScale(2);
    ASSERT_TRUE(node.setAnimation(1, "Hop", false));
    for (int i = 0; i < 12; ++i) node.update(1.0 / 60);  // 0.4 s of animation time
    EXPECT_NEAR(node.bone("root")->worldX, 0, 1e-5);
    EXPECT_EQ(node.slotAttachment("palm"), "palm");
    for (int i = 0; i < 3; ++i) node.update(1.0 / 60);  // 0.5 s: the step and the hidden attachment
    EXPECT_NEAR(node.bone("root")->worldX, 4, 1e-5);
    EXPECT_EQ(node.slotAttachment("palm"), std::nullopt);
    for (int i = 0; i < 60; ++i) node.update(1.0 / 60);  // no loop: the last pose holds
    EXPECT_NEAR(node.bone("root")->worldX, 4, 1e-5);

    Capture capture;
    EXPECT_FALSE(node.setAnimation(1, "Nope", true));
    EXPECT_EQ(node.animationOn(1), "Hop");
    EXPECT_EQ(capture.errors.size(), 1u);
}

TEST_F(Skeleton, ANodeWithTheSetupPosesBoxWhosePagesComeAndGoWithTheNodes) {
    textures().clear();
    auto asset = load(skeletonJson("4.1.23", R"([{"value": 0}, {"time": 1, "value": 90}])"));
    ASSERT_TRUE(asset);
    // Loading reads the data only; the page comes with the first node, once for all of them.
    EXPECT_FALSE(textures().contains("s/body.png"));
    auto first = std::make_shared<SkeletonNode>(asset);
    auto second = std::make_shared<SkeletonNode>(asset);
    EXPECT_TRUE(textures().contains("s/body.png"));
    EXPECT_EQ(textures().size(), 1u);

    // The palm's quad spans x 9..11 and y 1..9 in skeleton space: that is the node's box, with the
    // skeleton's origin on the node's position, so it is hit-tested like a sprite.
    first->setPosition(100, 50);
    const Rect box = first->boundingBox();
    EXPECT_NEAR(box.origin.x, 109, 1e-4);
    EXPECT_NEAR(box.origin.y, 51, 1e-4);
    EXPECT_NEAR(box.size.width, 2, 1e-4);
    EXPECT_NEAR(box.size.height, 8, 1e-4);
    DrawList list;
    DrawContext ctx{list, Affine{}};
    first->draw(ctx, first->nodeToParentTransform());
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_NEAR(list.quads[0].corners[0].x, 111, 1e-4);  // the palm's corner (11, 1), moved by (100, 50)
    EXPECT_NEAR(list.quads[0].corners[0].y, 51, 1e-4);
    EXPECT_EQ(list.quads[0].texture, textures().find("s/body.png").get());

    // Gone with the last node: the cache can drop the page while the skeleton data stays loaded.
    first.reset();
    EXPECT_EQ(textures().purgeUnused(), 0u);
    second.reset();
    EXPECT_EQ(textures().purgeUnused(), 1u);
    EXPECT_FALSE(textures().contains("s/body.png"));
    SkeletonNode again(asset);
    EXPECT_TRUE(textures().contains("s/body.png"));
    textures().clear();
}

TEST(SkeletonFiles, AtlasReadsBothRegionFormsAndMissingFilesAreReported) {
    const char* atlas =
        "page.png\r\nsize: 64,32\r\npma: true\r\nleg\r\n  bounds: 1, 2, 10, 20\r\n  offsets: 3, 4, 16, 28\r\n"
        "  rotate: 90\r\narm\r\n  rotate: true\r\n  xy: 5, 6\r\n  size: 7, 8\r\n\r\nsecond.png\r\nsize: 4, "
        "4\r\nhead\r\n"
        "  bounds: 0, 0, 4, 4\r\n";
    AtlasResult r = parseAtlas(atlas);
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.atlas->pages.size(), 2u);
    EXPECT_TRUE(r.atlas->pages[0].premultipliedAlpha);
    EXPECT_EQ(r.atlas->pages[0].width, 64);
    const AtlasRegion* leg = r.atlas->find("leg");
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ((std::array<int, 8>{leg->x, leg->y, leg->width, leg->height, leg->offsetX, leg->offsetY,
                                  leg->originalWidth, leg->originalHeight}),
              (std::array<int, 8>{1, 2, 10, 20, 3, 4, 16, 28}));
    EXPECT_TRUE(leg->rotated);
    const AtlasRegion* arm = r.atlas->find("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ((std::array<int, 6>{arm->x, arm->y, arm->width, arm->height, arm->originalWidth,
                                  arm->originalHeight}),
              (std::array<int, 6>{5, 6, 7, 8, 7, 8}));  // untrimmed: original = packed
    EXPECT_EQ(r.atlas->find("head")->page, 1);

    for (const char* bad : {"", "page.png\nsize: 1\n", "page.png\nr\n bounds: 1,2,x,4\n"})
        EXPECT_FALSE(parseAtlas(bad)) << bad;
    for (
        const char* bad :
        {"{", "[]", R"({"bones": [{"name": "a", "parent": "zz"}]})",
         R"({"bones": [{"name": "a", "x": "1"}]})",
         R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 2}, {"time": 1}]}}}}})"})
        EXPECT_FALSE(parseSkeletonJson(bad)) << bad;
    EXPECT_FALSE(parseSkeletonJson(std::string(100, '[') + std::string(100, ']')));

    TempAssets assets;
    Capture capture;
    EXPECT_EQ(loadSkeleton("none.json", "none.atlas"), nullptr);
    ASSERT_EQ(capture.traces.size(), 1u);
    EXPECT_EQ(capture.traces[0].second, "none.atlas");
}

}  // namespace
}  // namespace vx
