// Every experiment played to its end from its screenshot script (docs/screens/viewN.script), one row per
// experiment: the next level's key is stored, the final popup offers Menu and Replay, and every thing the
// child carries on the way is big enough to touch and is dropped where it looks.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "game/shell/screen_table.h"
#include "game/shell/store_keys.h"
#include "engine/director.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

const std::filesystem::path kScripts = std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens";
std::filesystem::path scriptOf(int n);

// Whether the picture of `sprite` has a visible pixel within `radius` units of the world point `at`.
bool opaqueNear(const vx::Sprite& sprite, vx::Vec2 at, float radius) {
    const vx::SpriteFrame& frame = sprite.spriteFrame();
    if (!frame.texture || frame.rotated) return true;  // nothing to look at: not this test's business
    const vx::Vec2 local = sprite.convertToNodeSpace(at);
    for (float dy = -radius; dy <= radius; dy += 1)
        for (float dx = -radius; dx <= radius; dx += 1)
            if (dx * dx + dy * dy <= radius * radius && testing::pictureAlphaAt(sprite, {local.x + dx, local.y + dy}) > 0)
                return true;
    return false;
}

class Playthrough : public testing::ExperimentFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        ExperimentScene::onCarryTested = nullptr;
        ExperimentFixture::TearDown();
    }
};

TEST_P(Playthrough, PlaysToTheFinalPopupAndOpensTheNextLevel) {
    const int n = GetParam();
    launchedBefore();
    start("View_" + std::to_string(n));
    play(scriptOf(n));
    EXPECT_EQ(store().getInteger(levelKey(std::min(n + 1, kExperimentCount))), 1);
    ASSERT_NE(guide(), nullptr) << "no final popup";
    EXPECT_TRUE(guide()->menuButton->isVisible());
    EXPECT_TRUE(guide()->replayButton->isVisible());
    EXPECT_EQ(scene()->carriedItem, 0);
}

TEST_P(Playthrough, EveryCarriedThingIsBigEnoughAndIsDroppedWhereItLooks) {
    const int n = GetParam();
    // The first test of each carry is looked at: the thing touched is at least 80 x 80 units, and a probe
    // tested in place of the picture lies on the picture's visible pixels (or within a few units of them).
    std::set<int> seen;
    std::ostringstream faults;
    ExperimentScene::onCarryTested = [&](const ExperimentScene& s, const Carry& c) {
        if (!seen.insert(c.code).second) return;
        const vx::Node* touched = c.back == ReturnTo::Panel && c.source ? c.source : c.picture;
        const vx::Rect box = touched->boundingBox();
        if (box.size.width < 79.5f || box.size.height < 79.5f)
            faults << "carry " << c.code << ": touch box " << box.size.width << " x " << box.size.height << "\n";
        if (c.test != HitTest::Probe) return;
        const vx::Size probe = s.particleHint->contentSize();
        const vx::Vec2 centre = s.particleHint->convertToWorldSpace({probe.width / 2, probe.height / 2});
        const auto* picture = dynamic_cast<const vx::Sprite*>(c.picture);
        if (picture && !opaqueNear(*picture, centre, 8))
            faults << "carry " << c.code << " (" << picture->imageName() << "): the probe at offset ("
                   << c.probeOffset.x << ", " << c.probeOffset.y << ") is off the picture\n";
    };
    launchedBefore();
    start("View_" + std::to_string(n));
    play(scriptOf(n));
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(faults.str(), "");
}

std::filesystem::path scriptOf(int n) { return kScripts / ("view" + std::to_string(n) + ".script"); }

// The rows: every experiment of the experiment table (each has its playthrough script).
std::vector<int> everyExperiment() {
    std::vector<int> numbers;
    for (const ExperimentRow& row : kExperimentTable) numbers.push_back(row.number);
    return numbers;
}

INSTANTIATE_TEST_SUITE_P(Experiments, Playthrough, ::testing::ValuesIn(everyExperiment()),
                         [](const auto& info) { return "View_" + std::to_string(info.param); });

using PlaythroughScripts = testing::ExperimentFixture;

TEST_F(PlaythroughScripts, AllOfThemInARowOnOneStoreOpenEveryLevel) {
    // From a first launch, each experiment in turn, leaving each through Menu on its final popup to the
    // level selection: every key each one stores survives the others, and every level is open at the end.
    const std::vector<int> numbers = everyExperiment();
    ASSERT_FALSE(numbers.empty());
    std::set<int> expectedOpen = {1};
    start("View_" + std::to_string(numbers.front()));
    for (int n : numbers) {
        SCOPED_TRACE("View_" + std::to_string(n));
        if (n != numbers.front()) {
            vx::director().replaceScene(createExperiment(n));
            wait(0.05);
        }
        ASSERT_EQ(screenName(), "View_" + std::to_string(n));
        play(scriptOf(n));
        ASSERT_NE(guide(), nullptr) << "no final popup";
        wait(1.0);
        tapNode(*guide()->menuButton);
        wait(0.6 + 3.1);
        EXPECT_EQ(screenName(), "Level_Screen");
        expectedOpen.insert(std::min(n + 1, kExperimentCount));
    }
    for (int level = 1; level <= kExperimentCount; ++level)
        EXPECT_EQ(store().getInteger(levelKey(level)), expectedOpen.count(level) ? 1 : 0) << "level " << level;
}

TEST_F(PlaythroughScripts, EveryExperimentHasOne) {
    for (const ExperimentRow& row : kExperimentTable)
        EXPECT_TRUE(std::filesystem::exists(scriptOf(row.number))) << row.screen;
}

}  // namespace
}  // namespace game
