/*
 * Checks which part of a progress bar is visible, how an action fills it over time, and which
 * picture a menu item shows in each state. The bar is tested first as plain fractions of its size
 * and then as rendered pixels.
 */
#include "engine/ui/progress_bar.h"

#include <gtest/gtest.h>

#include "engine/render/software_renderer.h"
#include "engine/ui/menu.h"
#include "helpers.h"

namespace vx {
namespace {

TEST(ProgressBar, VisiblePartFollowsMidpointAndRate) {
    auto tex = std::make_shared<Texture>("bar.png", testing::solidImage(10, 2, 255, 255, 255));
    ProgressBar bar(SpriteFrame::wholeTexture(tex, "bar.png"));
    const struct {
        Vec2 mid, rate;
        float percent;
        Rect shown;
    } cases[] = {
        {{0, 0.5f}, {1, 0}, 0, {{0, 0}, {0, 1}}},
        {{0, 0.5f}, {1, 0}, 30, {{0, 0}, {0.3f, 1}}},  // grows from the left edge
        {{1, 0.5f}, {1, 0}, 30, {{0.7f, 0}, {0.3f, 1}}},
        {{0.5f, 0}, {0, 1}, 50, {{0, 0}, {1, 0.5f}}},  // from the bottom up
        {{0.5f, 0.5f}, {1, 1}, 50, {{0.25f, 0.25f}, {0.5f, 0.5f}}},
        {{0, 0.5f}, {1, 0}, 250, {{0, 0}, {1, 1}}},  // clamped to 100
    };
    // On each axis the visible size is 1 - rate * (1 - percent / 100), and the origin is midpoint
    // * (1 - size). At 30 percent with midpoint 1 and rate 1 that gives size 0.3 and origin 0.7; a
    // rate of 0 leaves the axis full.
    for (const auto& c : cases) {
        bar.setMidpoint(c.mid);
        bar.setBarChangeRate(c.rate);
        bar.setPercentage(c.percent);
        const Rect r = bar.visibleFraction();
        EXPECT_NEAR(r.origin.x, c.shown.origin.x, 1e-5) << c.percent;
        EXPECT_NEAR(r.origin.y, c.shown.origin.y, 1e-5);
        EXPECT_NEAR(r.size.width, c.shown.size.width, 1e-5);
        EXPECT_NEAR(r.size.height, c.shown.size.height, 1e-5);
    }
}

TEST(ProgressBar, ProgressActionFillsTheBarFromTheLeft) {
    auto tex = std::make_shared<Texture>("bar.png", testing::solidImage(10, 2, 255, 255, 255));
    auto bar = make<ProgressBar>(SpriteFrame::wholeTexture(tex, "bar.png"));
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setAnchorPoint({0, 0});
    ActionPtr fill = progressFromTo(3, 0, 100);
    fill->start(bar.get());
    for (int i = 0; i < 54; ++i) fill->step(1.0 / 60);  // 0.9 s of 3 s
    EXPECT_NEAR(bar->percentage(), 30, 1e-3);

    DrawList list;
    list.width = 10;
    list.height = 2;
    DrawContext ctx{list, Affine{1, 0, 0, -1, 0, 2}};
    bar->draw(ctx, bar->nodeToParentTransform());
    const Image out = renderDrawList(list);
    // Index 10 + x reads the second row; 30 percent of 10 pixels lights columns 0 to 2.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(out.rgba[(10 + x) * 4], x < 3 ? 255 : 0) << x;
    // In total 254 steps, 4.23 s, run well past the 3 s, and the value must stop at exactly 100.
    for (int i = 0; i < 200; ++i) fill->step(1.0 / 60);
    EXPECT_EQ(bar->percentage(), 100);
    EXPECT_TRUE(fill->isDone());
}

TEST(MenuItemImage, ShowsSelectedAndDisabledPictures) {
    auto make1 = [](const char* name, int w) {
        return SpriteFrame::wholeTexture(std::make_shared<Texture>(name, testing::solidImage(w, 1, 0, 0, 0)),
                                         name);
    };
    MenuItemImage item(make1("n.png", 4), make1("s.png", 4), make1("d.png", 4));
    EXPECT_EQ(item.imageName(), "n.png");
    item.setSelected(true);
    EXPECT_EQ(item.imageName(), "s.png");
    // The item is still selected here, so the disabled picture has to win over the selected one.
    item.setEnabled(false);
    EXPECT_EQ(item.imageName(), "d.png");
    EXPECT_EQ(item.contentSize(), (Size{4, 1}));
}

}  // namespace
}  // namespace vx
