// The bridge settings file: the shipped file, defaults, and one log line per bad line.

#include "game/bridge/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "platform/desktop/desktop_ad_kit.h"

namespace {

// Runs the bridge settings parser on the shipped file, on a missing path and on text held in
// memory, then checks both the values that come back and the log lines written on the way. The
// fixture swaps in a log sink for the length of one test, so whatever `load` or `parse` reports
// lands in `logs` instead of being lost. An empty `logs` therefore means the input was accepted
// whole, and the tests of bad input count its entries to prove that a problem is reported exactly
// once.
class SettingsFile : public testing::Test {
  protected:
    SettingsFile() {
        vx::setLogSink([this](vx::LogLevel, std::string_view tag, std::string_view message) {
            logs.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    // The sink's lambda holds `this`, so it must be gone before the fixture is; a later log line
    // would otherwise write into a destroyed vector.
    ~SettingsFile() override { vx::setLogSink(nullptr); }

    std::vector<std::string> logs;
};

const std::string kKey(86, 'a');

TEST_F(SettingsFile, TheShippedFileIsCompleteAndValid) {
    const game::BridgeSettings s = game::BridgeSettings::load(VX_CONFIG_DIR "/vexlora.ini");
    // The streamed message is evaluated only when the check fails, so `front()` is never called on
    // an empty vector.
    EXPECT_TRUE(logs.empty()) << logs.front();
    EXPECT_EQ(s.appLovinSdkKey.size(), 86u);
    EXPECT_EQ(s.startAppAppId.size(), 9u);
    EXPECT_EQ(s.storePageLink, "https://play.google.com/store/apps/details?id=com.vexlora.kids");
    EXPECT_EQ(s.supportMail, "support@vexlora.example");
    EXPECT_EQ(s.adConfigServer, "https://ads.vexlora.example");
    EXPECT_EQ(s.packageId, "com.vexlora.kids");
    EXPECT_TRUE(s.guideNarration);
    EXPECT_TRUE(s.grownUpGate) << "the shipped game asks a grown-up before a link out";
    EXPECT_TRUE(s.childDirectedAds) << "the shipped game tells the ad networks its players are children";
}

// Once for the program: the desktop ad kit reads the same file and leaves the report to the bridge.
TEST_F(SettingsFile, AMissingFileLogsOnceAndGivesTheDefaults) {
    const game::BridgeSettings s = game::BridgeSettings::load("/nonexistent/vexlora.ini");
    game::DesktopAdKitConfig::load("/nonexistent/vexlora.ini");
    // Comparing the whole vector pins the count as well as the text: a second line from the
    // desktop kit's load would fail here.
    EXPECT_EQ(logs, std::vector<std::string>{
                        "settings: cannot read '/nonexistent/vexlora.ini'; defaults are used"});
    EXPECT_EQ(s.packageId, "com.vexlora.kids");
    EXPECT_EQ(s.adConfigServer, "https://ads.vexlora.example");
    EXPECT_EQ(s.appLovinSdkKey, "") << "no key is built in";
    EXPECT_EQ(s.startAppAppId, "");
}

TEST_F(SettingsFile, ValuesAreTrimmedAndCommentsBlankLinesAndCrlfIgnored) {
    // The text mixes CRLF and LF endings, and its last line has no line end at all, so that
    // setting must still be read.
    const game::BridgeSettings s = game::BridgeSettings::parse(
        "# comment\r\n\r\n  ad_config_server =  http://127.0.0.1:8080/ads  \r\n"
        "applovin_sdk_key=" +
            kKey +
            "\nstartapp_app_id = 000000001\r\npackage_id = org.example.app_2\n"
            "support_mail = help@example.org\nstore_page_link = https://example.org/app\n"
            "guide_narration = off",
        "memory");
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(s.adConfigServer, "http://127.0.0.1:8080/ads");
    EXPECT_EQ(s.appLovinSdkKey, kKey);
    // The id stays text; read as a number it would lose its leading zeros and come back as 1.
    EXPECT_EQ(s.startAppAppId, "000000001");
    EXPECT_EQ(s.packageId, "org.example.app_2");
    EXPECT_EQ(s.supportMail, "help@example.org");
    EXPECT_EQ(s.storePageLink, "https://example.org/app");
    EXPECT_FALSE(s.guideNarration);
    EXPECT_TRUE(s.grownUpGate);
    EXPECT_FALSE(game::BridgeSettings::parse("grown_up_gate = off", "memory").grownUpGate);
    EXPECT_TRUE(game::BridgeSettings::parse("grown_up_gate = on", "memory").grownUpGate);
    EXPECT_TRUE(s.childDirectedAds) << "children unless the file says otherwise";
    EXPECT_FALSE(game::BridgeSettings::parse("child_directed_ads = off", "memory").childDirectedAds);
}

TEST_F(SettingsFile, EachBadLineLogsOnceAndKeepsTheDefault) {
    const game::BridgeSettings defaults;
    // Most entries miss by one detail: 12345678 has eight digits where nine are needed, and
    // 12345678a has the right length but ends in a letter.
    const char* const lines[] = {
        "no equals sign here",
        "unknown_key = 1",
        "applovin_sdk_key = short",
        "startapp_app_id = 12345678",
        "startapp_app_id = 12345678a",
        "support_mail = nobody",
        "support_mail = a@b.example?bcc=c@d.example",
        "support_mail = a@b@c",
        "ad_config_server = ftp://ads.example",
        "ad_config_server = https://",
        "store_page_link = ",
        "store_page_link = https://example.org/a b",
        "package_id = kids",
        "package_id = com..kids",
        "package_id = 1com.kids",
        "guide_narration = yes",
        "grown_up_gate = no",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Emptied for each line, so the count below belongs to this line alone.
        logs.clear();
        const game::BridgeSettings s = game::BridgeSettings::parse(line, "memory");
        // Must be an ASSERT: the next check reads `logs[0]`, which does not exist if nothing was
        // logged.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("memory:1"), std::string::npos) << logs[0];
        EXPECT_EQ(s.supportMail, defaults.supportMail);
        EXPECT_EQ(s.adConfigServer, defaults.adConfigServer);
        EXPECT_EQ(s.storePageLink, defaults.storePageLink);
        EXPECT_EQ(s.packageId, defaults.packageId);
        EXPECT_EQ(s.startAppAppId, "");
        EXPECT_EQ(s.appLovinSdkKey, "");
        EXPECT_TRUE(s.guideNarration);
        EXPECT_TRUE(s.grownUpGate);
    }
}

TEST_F(SettingsFile, ARejectedKeyIsNotWrittenToTheLog) {
    // Dropping one of the 86 letters and adding a plus sign keeps the length at 86, so the key is
    // refused for its character and not for its size.
    const std::string almost = kKey.substr(1) + "+";
    game::BridgeSettings::parse("applovin_sdk_key = " + almost, "memory");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].find(almost), std::string::npos);
}

}  // namespace
