// Pieces that land in the work area leave the tool row and each other visible: at the places the scene
// puts them, their pictures' visible pixels do not meet (a few pixels of anti-aliased edge aside).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/experiments/View_1.h"
#include "game/experiments/View_2.h"
#include "game/experiments/View_3.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

constexpr std::uint8_t kVisible = 60;  // alpha above which a pixel counts as seen

// How many visible pixels of `a` placed at `atA` fall on visible pixels of `b` placed at `atB` (both on
// the game layer; the sprites are put back where they were).
int overlap(vx::Sprite& a, vx::Vec2 atA, vx::Sprite& b, vx::Vec2 atB) {
    const vx::Vec2 homeA = a.position(), homeB = b.position();
    const float scaleB = b.scale();
    a.setPosition(atA);
    b.setPosition(atB);
    b.setScale(1);  // panel pages that are not shown yet have scale 0
    const vx::Size size = a.contentSize();
    int count = 0;
    for (float y = 0.5f; y < size.height; y += 1)
        for (float x = 0.5f; x < size.width; x += 1) {
            if (testing::pictureAlphaAt(a, {x, y}) <= kVisible) continue;
            if (testing::pictureAlphaAt(b, b.convertToNodeSpace(a.convertToWorldSpace({x, y}))) > kVisible)
                ++count;
        }
    a.setPosition(homeA);
    b.setPosition(homeB);
    b.setScale(scaleB);
    return count;
}

struct Piece {
    const char* what;
    std::function<vx::Sprite*(ExperimentScene&)> sprite;
    vx::Vec2 at;
};
struct ClearCase {
    int experiment;
    Piece landed, other;
};

template <class V>
std::function<vx::Sprite*(ExperimentScene&)> member(vx::Sprite* V::*field) {
    return [field](ExperimentScene& s) { return dynamic_cast<V&>(s).*field; };
}
std::function<vx::Sprite*(ExperimentScene&)> panel(int item) {
    return [item](ExperimentScene& s) { return s.panelItems[std::size_t(item)]; };
}
template <class V, std::size_t N>
std::function<vx::Sprite*(ExperimentScene&)> numberedMember(std::array<vx::Sprite*, N> V::*field, int k) {
    return [field, k](ExperimentScene& s) { return (dynamic_cast<V&>(s).*field)[std::size_t(k)]; };
}

const ClearCase kCases[] = {
    // the placed potato and the metals waiting in the tool row
    {1, {"potato", member(&View_1::potatoSprite), {567, 239}}, {"first metal tool", panel(3), {530, 97}}},
    {1, {"potato", member(&View_1::potatoSprite), {567, 239}}, {"second metal tool", panel(4), {632, 96}}},
    // the cut-off top set down on the right, and the copper strip with its wire
    {1,
     {"potato top", member(&View_1::potatoCutSprite), {946, 206}},
     {"copper strip", member(&View_1::magnetRightSprite), {822, 219}}},
    {1,
     {"potato top", member(&View_1::potatoCutSprite), {946, 206}},
     {"right wire", member(&View_1::wireRightSprite), {736, 217}}},
    // the lid set aside and the balloon in the tool row; the container and the funnel below it
    {2, {"lid", member(&View_2::containerLidSprite), {762, 215}}, {"balloon tool", panel(4), {776, 93}}},
    {2, {"container", member(&View_2::containerSprite), {563, 276}}, {"funnel tool", panel(3), {569, 122}}},
    {2,
     {"container while pouring", member(&View_2::pourSprite), {512, 381}},
     {"funnel tool", panel(3), {569, 122}}},
    // the chain's end wires and the lamp over the connector and lamp tools
    {3,
     {"first connector", numberedMember(&View_3::connectorSprites, 1), {327, 331}},
     {"connector tool 1", panel(5), {292, 96}}},
    {3,
     {"first connector", numberedMember(&View_3::connectorSprites, 1), {327, 331}},
     {"connector tool 2", panel(6), {341, 68}}},
    {3,
     {"last connector", numberedMember(&View_3::connectorSprites, 5), {796, 335}},
     {"connector tool 5", panel(9), {857, 86}}},
    {3, {"lamp", member(&View_3::lampOn), {560, 286}}, {"lamp tool", panel(10), {571, 93}}},
};

class PieceLayout : public testing::ExperimentFixture {};

TEST_F(PieceLayout, LandedPiecesLeaveTheToolRowAndEachOtherVisible) {
    for (int n : {1, 2, 3}) {
        launchedBefore();
        start("View_" + std::to_string(n));
        ExperimentScene& s = *scene();
        if (n == 1) {
            // The measure itself: the cut face lies on the potato's body.
            auto& v = dynamic_cast<View_1&>(s);
            EXPECT_GT(overlap(*v.potatoCenterSprite, {567, 239}, *v.potatoSprite, {567, 239}), 5000);
        }
        for (const ClearCase& c : kCases) {
            if (c.experiment != n) continue;
            SCOPED_TRACE(std::string(c.landed.what) + " / " + c.other.what);
            vx::Sprite* landed = c.landed.sprite(s);
            vx::Sprite* other = c.other.sprite(s);
            ASSERT_NE(landed, nullptr);
            ASSERT_NE(other, nullptr);
            EXPECT_LE(overlap(*landed, c.landed.at, *other, c.other.at), 8);
        }
    }
}

}  // namespace
}  // namespace game
