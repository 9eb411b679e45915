// The same seed, script and store give the same trace, byte for byte: each experiment's playthrough
// script (docs/screens/viewN.script, screenshots left out) played twice by the built program, headless,
// each time on a fresh store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/experiment_table.h"
#include "tests/program/child_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::runToEnd;
using testing_support::writeText;

const fs::path kScripts = fs::path(VX_SOURCE_DIR) / "docs" / "screens";

fs::path scriptOf(int n) { return kScripts / ("view" + std::to_string(n) + ".script"); }

// Every experiment of the experiment table, played by its script.
std::vector<int> everyExperiment() {
    std::vector<int> numbers;
    for (const game::ExperimentRow& row : game::kExperimentTable) numbers.push_back(row.number);
    return numbers;
}

// The script without its screenshots and dumps, which would write into the source tree.
std::string withoutFiles(const std::string& script) {
    std::istringstream in(script);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("shot ", 0) != 0 && line.rfind("dump ", 0) != 0) kept += line + "\n";
    return kept;
}

class Determinism : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vexlora-determinism-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string traceOf(int n, const std::string& run) {
        const fs::path script = folder_ / "play.script", trace = folder_ / (run + ".trace");
        writeText(script, withoutFiles(readText(scriptOf(n))));
        const auto result = runToEnd(
            {VX_GAME_BINARY, "--headless", "--seed", "7", "--start", "View_" + std::to_string(n), "--script",
             script.string(), "--trace", trace.string(), "--data-dir", (folder_ / (run + "-data")).string()},
            folder_ / (run + ".out"));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return readText(trace);
    }
    fs::path folder_;
};

TEST_P(Determinism, TheSamePlayGivesTheSameTrace) {
    const std::string first = traceOf(GetParam(), "first");
    const std::string second = traceOf(GetParam(), "second");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(Experiments, Determinism, testing::ValuesIn(everyExperiment()),
                         [](const auto& info) { return "View_" + std::to_string(info.param); });

}  // namespace
