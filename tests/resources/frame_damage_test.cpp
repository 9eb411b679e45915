#include "engine/render/frame_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "helpers.h"

namespace vx {
namespace {

// An axis-aligned quad over pixels [x, x + w) x [y, y + h).
DrawQuad box(const Texture& texture, float x, float y, float w, float h) {
    DrawQuad q;
    q.texture = &texture;
    q.corners = {Vec2{x, y + h}, Vec2{x + w, y + h}, Vec2{x + w, y}, Vec2{x, y}};
    q.uvs = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    return q;
}

bool covers(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

class FrameDamageTest : public ::testing::Test {
  protected:
    FrameDamageTest() {
        list.width = 320;
        list.height = 200;
        // A long list of small quads, so that a difference in its middle has neighbours on both sides.
        for (int i = 0; i < 40; ++i)
            list.quads.push_back(box(texture, float(i % 10) * 32, float(i / 10) * 50, 8, 8));
        damage.update(list);
    }
    Texture texture{"t.png", testing::solidImage(4, 4, 255, 255, 255)};
    Texture other{"u.png", testing::solidImage(4, 4, 255, 255, 255)};
    DrawList list;
    FrameDamage damage;
};

TEST_F(FrameDamageTest, TheSameListChangesNothingAndAFreshStartOrANewSizeChangesEverything) {
    EXPECT_TRUE(damage.update(list).empty());
    const std::vector<PixelRect> whole{{0, 0, 320, 200}};
    damage.forget();
    EXPECT_EQ(damage.update(list), whole);
    list.clear = {0.5f, 0, 0, 1};
    EXPECT_EQ(damage.update(list), whole);
    list.width = 300;
    EXPECT_EQ(damage.update(list), (std::vector<PixelRect>{{0, 0, 300, 200}}));
    EXPECT_TRUE(damage.update(list).empty());
}

TEST_F(FrameDamageTest, OnlyTheTilesOfAChangedQuadChange) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<int, int>> changed;  // pixels that must be covered
    } cases[] = {
        {"moved", [&] { list.quads[13] = box(texture, 200, 120, 8, 8); }, {{100, 54}, {204, 124}}},
        {"re-tinted",
         [&] {
             list.quads[13].color = {1, 0, 0, 1};
         },
         {{100, 54}}},
        {"another picture", [&] { list.quads[13].texture = &other; }, {{100, 54}}},
        {"another blend", [&] { list.quads[13].blend = BlendFunc::additive(); }, {{100, 54}}},
        {"added",
         [&] { list.quads.insert(list.quads.begin() + 20, box(texture, 300, 180, 8, 8)); },
         {{305, 185}}},
        {"removed", [&] { list.quads.erase(list.quads.begin() + 13); }, {{100, 54}}},
        {"two removed, one added",
         [&] {
             list.quads.erase(list.quads.begin() + 5, list.quads.begin() + 7);
             list.quads.insert(list.quads.begin() + 30, box(texture, 300, 180, 8, 8));
         },
         {{164, 4}, {196, 4}, {305, 185}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawList before = list;
        c.change();
        const std::vector<PixelRect> rects = damage.update(list);
        for (auto [x, y] : c.changed) EXPECT_TRUE(covers(rects, x, y)) << x << "," << y;
        // Quads that did not change stay as they were: the first and the last quad's tiles, far away.
        EXPECT_FALSE(covers(rects, 2, 2));
        EXPECT_FALSE(covers(rects, 290, 152));
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t k = i + 1; k < rects.size(); ++k)
                EXPECT_TRUE(rects[i].x1 <= rects[k].x0 || rects[k].x1 <= rects[i].x0 ||
                            rects[i].y1 <= rects[k].y0 || rects[k].y1 <= rects[i].y0)
                    << "rectangles overlap";
        // And back: the same places change again.
        list = before;
        const std::vector<PixelRect> back = damage.update(list);
        for (auto [x, y] : c.changed) EXPECT_TRUE(covers(back, x, y)) << x << "," << y;
    }
}

TEST_F(FrameDamageTest, AQuadThatIsNotAllFiniteChangesEverythingAndOneOffTheFrameNothing) {
    list.quads.push_back(box(texture, -500, -500, 100, 100));
    EXPECT_TRUE(damage.update(list).empty());
    list.quads.back().corners[2].x = std::numeric_limits<float>::infinity();
    EXPECT_EQ(damage.update(list), (std::vector<PixelRect>{{0, 0, 320, 200}}));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST_F(FrameDamageTest, StaticLayersAreTheFirstQuadsThatStaySteadyAndAreComposedOnceUntilOneChanges) {
    StaticLayers layers;
    const std::size_t moving = list.quads.size() - 1;  // the last quad moves every frame
    auto frame = [&](int k) {
        list.quads[moving].corners[0].x = float(k);
        return layers.update(list);
    };
    int k = 0;
    StaticLayers::Use use;
    while (!(use = frame(++k)).compose) {
        ASSERT_EQ(use.quads, 0u) << "frame " << k;
        ASSERT_LT(k, 100);
    }
    EXPECT_EQ(k, StaticLayers::kSteadyFrames + 1);
    EXPECT_EQ(use.quads, moving);
    for (int i = 0; i < 5; ++i) {
        use = frame(++k);
        EXPECT_FALSE(use.compose);
        EXPECT_EQ(use.quads, moving);
    }
    // A steady quad changes: the quads before it, steady all along, make the picture at once; the ones
    // after it make it again once they have been steady long enough.
    list.quads[5].color = {1, 0, 0, 1};
    use = frame(++k);
    EXPECT_TRUE(use.compose);
    EXPECT_EQ(use.quads, 5u);
    int waited = 0;
    while (!(use = frame(++k)).compose) {
        ASSERT_EQ(use.quads, 5u);
        ASSERT_LT(++waited, 100);
    }
    EXPECT_EQ(waited, StaticLayers::kSteadyFrames - 1);
    EXPECT_EQ(use.quads, moving);
    // Another frame size starts again; a single quad is not worth a picture.
    list.width = 100;
    EXPECT_EQ(frame(++k).quads, 0u);
    list.quads.resize(1);
    for (int i = 0; i < 3 * StaticLayers::kSteadyFrames; ++i) EXPECT_EQ(layers.update(list).quads, 0u);
}

}  // namespace
}  // namespace vx
