// Checks of programmer errors: outside Release a failed check stops the process with one line naming the
// condition and its place; with failed checks falling back (Release) the line is logged and the caller's
// fallback runs.

#include "engine/base/check.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace vx {
namespace {

TEST(FailedCheck, StopsInEveryBuildButRelease) {
#ifdef VX_RELEASE_BUILD
    EXPECT_FALSE(failedChecksStop());
#else
    EXPECT_TRUE(failedChecksStop());
#endif
}

TEST(FailedCheckDeathTest, StopsWithOneLineNamingTheConditionAndItsPlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool stopped = failedChecksStop();
    setFailedChecksStop(true);
    const std::array<int, 3> items{1, 2, 3};
    // clang-format off
    EXPECT_DEATH(VX_CHECK(items.size() == 4), "\\[error\\] check: check failed: items.size\\(\\) == 4 at tests/engine/check_test.cpp:" + std::to_string(__LINE__) + "\n");
    EXPECT_DEATH(checkedItem(items, 3, 0), "check failed: index 3 in 0..2 at tests/engine/check_test.cpp:" + std::to_string(__LINE__) + "\n");
    // clang-format on
    auto parent = make<Node>();
    EXPECT_DEATH(parent->addChild(parent), "check failed: .* at engine/scene/node.cpp:[0-9]+\n");
    setFailedChecksStop(stopped);
}

// Failed checks fall back for the test's time, and the log lines are kept.
class FallingBack : public ::testing::Test {
  protected:
    void SetUp() override {
        stopped_ = failedChecksStop();
        setFailedChecksStop(false);
        setLogSink([this](LogLevel, std::string_view tag, std::string_view message) {
            lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        setLogSink(nullptr);
        setFailedChecksStop(stopped_);
    }
    std::vector<std::string> taken() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    bool stopped_ = true;
};

TEST_F(FallingBack, LogsOneLineAndReturnsTheFallback) {
    const std::string here = " at tests/engine/check_test.cpp:";
    EXPECT_TRUE(VX_CHECK(2 + 2 == 4));
    EXPECT_TRUE(taken().empty());
    const int line = __LINE__ + 1;
    EXPECT_FALSE(VX_CHECK(2 + 2 == 5));
    EXPECT_EQ(taken(),
              std::vector<std::string>{"check: check failed: 2 + 2 == 5" + here + std::to_string(line)});

    // A list numbered from 1 with its slot 0 empty, as the experiments' panel tools.
    int a = 1, b = 2, standIn = 0;
    const std::vector<int*> numbered{nullptr, &a, &b};
    struct Case {
        long index;
        int* want;
        std::string line;
    };
    const Case cases[] = {
        {1, &a, ""},
        {2, &b, ""},
        {0, &standIn, "check: check failed: index 0 in 1..2"},
        {3, &standIn, "check: check failed: index 3 in 1..2"},
        {-1, &standIn, "check: check failed: index -1 in 1..2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const int at = __LINE__ + 1;
        EXPECT_EQ(checkedItem(numbered, c.index, &standIn, 1), c.want);
        const auto logged = taken();
        if (c.line.empty())
            EXPECT_TRUE(logged.empty());
        else
            EXPECT_EQ(logged, std::vector<std::string>{c.line + here + std::to_string(at)});
    }
}

TEST_F(FallingBack, AChildThatCannotBeAddedIsLeftWhereItWas) {
    auto first = make<Node>(), second = make<Node>(), child = make<Node>();
    first->addChild(child);
    second->addChild(child);
    second->addChild(second, 0, "itself");
    second->addChild(nullptr);
    EXPECT_EQ(child->parent(), first.get());
    EXPECT_EQ(first->children().size(), 1u);
    EXPECT_TRUE(second->children().empty());
    EXPECT_EQ(taken().size(), 3u);
}

}  // namespace
}  // namespace vx
