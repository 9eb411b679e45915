// Every button of the screens a child meets stands whole on the screen, clear of its edges, at every
// screen shape: the 16:9 design, a 4:3 tablet and a wide phone, and with the insets a browser reports for
// a phone's notch and home bar.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/director.h"
#include "game/frame/Common_Class.h"
#include "game/frame/ExperimentScene.h"
#include "game/screens/Level_Screen.h"
#include "game/screens/Main_Scrren.h"
#include "game/shell/globals.h"
#include "tests/support/game_fixture.h"

namespace game::testing {
namespace {

struct Shape {
    const char* name;
    vx::Size window;
    ScreenInsets insets;  // window pixels
};

class ButtonPlacementTest : public GameFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        vx::director().setWindowSize(GetParam().window);
        setSafeAreaInsets(GetParam().insets);
        launchedBefore();
    }
    void TearDown() override {
        setSafeAreaInsets({});
        GameFixture::TearDown();
    }

    // The free part of the screen in world space: the visible area less the insets and the margin.
    vx::Rect freeArea() const {
        const vx::Size visible = vx::director().visibleSize();
        const float unit = visible.width / GetParam().window.width;
        const ScreenInsets& in = GetParam().insets;
        const float left = in.left * unit + kButtonMargin, bottom = in.bottom * unit + kButtonMargin;
        return {{left, bottom},
                {visible.width - left - in.right * unit - kButtonMargin,
                 visible.height - bottom - in.top * unit - kButtonMargin}};
    }
    static vx::Rect worldBox(const vx::Node& node) {
        const vx::Size size = node.contentSize();
        const vx::Vec2 a = node.convertToWorldSpace({0, 0}),
                       b = node.convertToWorldSpace({size.width, size.height});
        return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
    }
    void expectInside(const vx::Node* button, const std::string& what) {
        ASSERT_NE(button, nullptr) << what;
        const vx::Rect box = worldBox(*button), area = freeArea();
        constexpr float kRounding = 0.01f;
        EXPECT_GE(box.minX(), area.minX() - kRounding) << what;
        EXPECT_GE(box.minY(), area.minY() - kRounding) << what;
        EXPECT_LE(box.maxX(), area.maxX() + kRounding) << what;
        EXPECT_LE(box.maxY(), area.maxY() + kRounding) << what;
    }
};

TEST_P(ButtonPlacementTest, MenuAndLevelSelectionButtons) {
    start("Main_Scrren");
    wait(1.6);  // every button has flown in
    const Main_Scrren& menu = *screen<Main_Scrren>();
    expectInside(menu.playButton, "Play");
    expectInside(menu.musicButton, "music switch");
    expectInside(menu.soundButton, "sound switch");

    start("Level_Screen");
    const Level_Screen& levels = *screen<Level_Screen>();
    expectInside(levels.homeButton, "home");
    expectInside(levels.nextButton, "next card");
    expectInside(levels.previousButton, "previous card");
}

TEST_P(ButtonPlacementTest, ExperimentCornerButtonsAndEveryGuideButton) {
    start("View_1");
    auto& scene = *screen<ExperimentScene>();
    for (int i = 0; i < 4; ++i)
        expectInside(scene.cornerButtons[std::size_t(i)], "corner button " + std::to_string(i + 1));

    // The guide's pages between them show each of its buttons: the start page, the steps, the end.
    auto* guide = static_cast<Common_Class*>(scene.childByTag(kTagGuidePopup));
    guide->Create_Step();
    guide->previousButton->setVisible(true);
    guide->Create_Last_Popup();
    wait(1.0);  // sprung open
    for (auto [button, what] : {std::pair{guide->nextButton, "Next"},
                                {guide->previousButton, "Previous"},
                                {guide->closeButton, "Close"},
                                {guide->skipButton, "Skip"},
                                {guide->menuButton, "Menu"},
                                {guide->replayButton, "Replay"}})
        expectInside(button, what);

    // The Close cross lies on the guide's panel, not over the settings gear beside it (which large insets
    // may push over the panel's corner).
    const vx::Rect panel = worldBox(*guide->panel), cross = worldBox(*guide->closeButton);
    EXPECT_LE(cross.maxX(), panel.maxX() + 0.01f);
    EXPECT_LE(cross.maxY(), panel.maxY() + 0.01f);
    if (GetParam().insets.right == 0 && GetParam().insets.top == 0) {
        EXPECT_FALSE(cross.intersects(worldBox(*scene.cornerButtons[1])));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ButtonPlacementTest,
    ::testing::Values(Shape{"Design16x9", {1136, 640}, {}}, Shape{"Tablet4x3", {2048, 1536}, {}},
                      Shape{"WidePhone", {2532, 1170}, {}},
                      // A browser's landscape phone: a notch each side (either way up) and a home bar.
                      Shape{"WidePhoneWithInsets", {844, 390}, {47, 0, 47, 21}},
                      Shape{"Design16x9WithInsets", {1136, 640}, {60, 10, 30, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

// Insets the page read wrong (negative, endless, not a number) count as none, with one line.
TEST(SafeAreaInsets, OddValuesAreNoneWithOneLine) {
    std::vector<std::string> lines;
    vx::setLogSink([&](vx::LogLevel, std::string_view tag, std::string_view) { lines.emplace_back(tag); });
    const vx::Rect plain = buttonArea();
    setSafeAreaInsets({-5, std::nanf(""), INFINITY, 0});
    EXPECT_EQ(buttonArea(), plain);
    EXPECT_EQ(lines, std::vector<std::string>{"display"});
    setSafeAreaInsets({});
    vx::setLogSink(nullptr);
}

}  // namespace
}  // namespace game::testing
