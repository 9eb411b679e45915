// The language the game speaks: the device's, unless a grown-up chose another with a flag of the settings
// overlay, which is stored and changes the pictures with words and the guide's voice at once. Played on
// the potato battery, asserting the pictures the player sees, the voice heard and the store.

#include "game/shell/language.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/texture_cache.h"
#include "engine/services/files.h"
#include "engine/services/services.h"
#include "engine/start_options.h"
#include "game/experiments/View_1.h"
#include "game/shell/experiment_table.h"
#include "game/shell/nodes.h"
#include "game/shell/store_keys.h"
#include "tests/game/experiment_test_support.h"

namespace game {
namespace {

constexpr vx::Vec2 kSettingsButton{1078, 600}, kEnglishFlag{674, 205}, kItalianFlag{766, 205};
constexpr vx::Vec2 kMaterialsButton{1110, 80}, kClose{1064, 572};

class Language : public testing::ExperimentFixture {
  protected:
    void TearDown() override {
        vx::startOptions().languages.clear();
        ExperimentFixture::TearDown();
        // the next test starts in English, as a fresh game would
        vx::assetSource().setOverlay("");
        vx::textures().clear();
    }

    // The first sprite under `node` showing `image`, or null.
    static const vx::Sprite* showing(const vx::Node& node, const std::string& image) {
        if (auto* s = dynamic_cast<const vx::Sprite*>(&node); s && s->imageName() == image) return s;
        for (const auto& child : node.children())
            if (const vx::Sprite* found = showing(*child, image)) return found;
        return nullptr;
    }
    // Whether the scene's sprite of `image` shows the pixels of the pack's file `file`.
    bool shows(const std::string& image, const std::string& file) {
        const vx::Sprite* sprite = showing(*scene(), image);
        if (!sprite) return false;
        const std::string overlay = vx::assetSource().overlay();
        vx::assetSource().setOverlay("");
        vx::TextureCache own;
        const vx::Image& expected = own.texture(file)->image();
        vx::assetSource().setOverlay(overlay);
        return sprite->spriteFrame().texture->image().rgba == expected.rgba;
    }
};

TEST(LanguageCodes, FromLocalesTagsAndTheEnvironment) {
    const std::pair<const char*, const char*> codes[] = {
        {"it_IT.UTF-8", "it"}, {"it-IT", "it"}, {"IT", "it"}, {"en_GB.UTF-8@euro", "en"}, {"C", ""},
        {"POSIX", ""},         {"C.UTF-8", ""}, {"", ""},
    };
    for (const auto& [locale, code] : codes) EXPECT_EQ(language::codeOf(locale), code) << locale;

    struct Case {
        std::map<std::string, std::string> environment;
        std::vector<std::string> preferred;
    };
    const Case cases[] = {
        {{{"LANGUAGE", "de:it:en"}, {"LANG", "fr_FR.UTF-8"}}, {"de", "it", "en"}},
        {{{"LANGUAGE", ""}, {"LC_ALL", "it_IT.UTF-8"}, {"LANG", "fr_FR"}}, {"it_IT.UTF-8"}},
        {{{"LC_MESSAGES", "it_CH"}, {"LANG", "fr_FR"}}, {"it_CH"}},
        {{{"LANG", "it_IT.UTF-8"}}, {"it_IT.UTF-8"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        auto getenv = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(language::fromEnvironment(getenv), c.preferred);
    }
}

// Start-up speaks the stored choice, else the first preferred language the pack has, else English.
TEST_F(Language, StartSpeaksTheStoredChoiceElseTheDevicesElseEnglish) {
    struct Case {
        const char* stored;
        std::vector<std::string> preferred;
        const char* spoken;
    };
    const Case cases[] = {
        {"", {}, "en"},        {"", {"it_IT.UTF-8"}, "it"},   {"", {"de-DE", "it-IT", "en-GB"}, "it"},
        {"", {"fr_FR"}, "en"}, {"en", {"it_IT.UTF-8"}, "en"}, {"it", {}, "it"},
        {"xx", {"it"}, "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\", first preferred " +
                     (c.preferred.empty() ? "none" : c.preferred.front()));
        storeString(kKeyLanguage, c.stored);
        language::start(c.preferred);
        EXPECT_EQ(language::current().code, c.spoken);
        EXPECT_EQ(vx::assetSource().overlay(), std::strcmp(c.spoken, "en") == 0 ? "" : "it/");
        EXPECT_EQ(storedString(kKeyLanguage), c.stored) << "only a grown-up's choice is stored";
    }
}

// A pack whose list of languages is missing, broken or holds a language outside the pack speaks what is
// left of it (English at least), saying why in a line of its own beside the reading's.
TEST_F(Language, ABrokenListOfLanguagesIsReportedAndEnglishStays) {
    struct Case {
        const char* name;
        const char* list;  // null: no file
        std::vector<std::string> codes;
        std::size_t lines;  // the reading's own line and the language's
    };
    const std::string italian =
        "<dict><key>code</key><string>it</string><key>folder</key><string>it/</string></dict>";
    const std::string english =
        "<dict><key>code</key><string>en</string><key>folder</key><string></string></dict>";
    const std::string outside =
        "<dict><key>code</key><string>xx</string><key>folder</key><string>../xx/</string></dict>";
    auto plist = [](const std::string& entries) {
        return "<plist version=\"1.0\"><dict><key>languages</key><array>" + entries +
               "</array></dict></plist>";
    };
    const std::string withOutside = plist(english + outside + italian), onlyItalian = plist(italian);
    const Case cases[] = {
        {"no list", nullptr, {"en"}, 2},
        {"not a property list", "<plist><dict>", {"en"}, 2},
        {"a language outside the pack", withOutside.c_str(), {"en", "it"}, 1},
        {"no language of the pack's own", onlyItalian.c_str(), {"en", "it"}, 1},
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexlora-languages-test";
    vx::FileSystem files;
    files.setAssetFolders({folder});
    vx::FileSystem* packFiles = vx::services().files;
    vx::services().files = &files;
    std::vector<std::string> lines;
    vx::setLogSink([&](vx::LogLevel level, std::string_view tag, std::string_view message) {
        if (level == vx::LogLevel::Error) lines.push_back(std::string(tag) + ": " + std::string(message));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        if (c.list) std::ofstream(folder / "Languages.plist") << c.list;
        lines.clear();
        language::start({"xx", "it"});
        std::vector<std::string> codes;
        for (const language::Language& l : language::available()) codes.push_back(l.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(language::current().code, c.codes.back());
        EXPECT_EQ(lines.size(), c.lines) << ::testing::PrintToString(lines);
    }
    vx::setLogSink(nullptr);
    vx::services().files = packFiles;
    std::filesystem::remove_all(folder);
    language::start({});
}

TEST_F(Language, AFlagChangesThePicturesAndTheVoiceAtOnceAndTheChoiceIsKept) {
    vx::startOptions().languages = {"it_IT.UTF-8"};
    audio.clearCalls();
    open<View_1>("View_1");
    wait(0.65);
    EXPECT_TRUE(shows("View_1_Heading.png", "it/View_1_Heading.png"));
    EXPECT_TRUE(shows("Common_Start_Text_1.png", "it/Common_Start_Text_1.png"));
    EXPECT_EQ(played("it/narration_start_1.mp3"), 1);
    skipGuide();

    tap(kSettingsButton);
    wait(0.5);
    EXPECT_TRUE(shows("Setting_Sound.png", "it/Setting_Sound.png"));
    ASSERT_TRUE(showing(*scene(), "Flag_en.png"));
    EXPECT_EQ(showing(*scene(), "Flag_it.png")->opacity(), 255);
    EXPECT_LT(showing(*scene(), "Flag_en.png")->opacity(), 255);

    audio.clearCalls();
    tap(kEnglishFlag);
    vx::director().step();
    EXPECT_EQ(played("tap button.mp3"), 1);
    EXPECT_TRUE(shows("View_1_Heading.png", "View_1_Heading.png")) << "the heading, at once";
    EXPECT_TRUE(shows("Setting_Sound.png", "Setting_Sound.png")) << "the overlay's own words";
    EXPECT_TRUE(shows("Setting_Sound_On.png", "Setting_Sound_On.png"));
    EXPECT_EQ(showing(*scene(), "Flag_en.png")->opacity(), 255);
    EXPECT_EQ(storedString(kKeyLanguage), "en");
    wait(0.5);

    // the guide reads in English now
    tap(880, 494);  // the overlay's close button
    wait(0.6);
    audio.clearCalls();
    tap(kMaterialsButton);
    wait(0.25);
    EXPECT_EQ(played("narration_materials_1.mp3"), 1);
    EXPECT_EQ(played("it/narration_materials_1.mp3"), 0);
    EXPECT_TRUE(shows("Common_Materials_Text_1.png", "Common_Materials_Text_1.png"));
    wait(1.0);
    tap(kClose);
    wait(0.5);

    // the choice outlives the game: the next start speaks English on the Italian device, until the Italian
    // flag is tapped
    start("View_1");
    EXPECT_EQ(language::current().code, "en");
    EXPECT_TRUE(shows("View_1_Heading.png", "View_1_Heading.png"));
    skipGuide();
    tap(kSettingsButton);
    wait(0.5);
    tap(kItalianFlag);
    vx::director().step();
    EXPECT_TRUE(shows("View_1_Heading.png", "it/View_1_Heading.png"));
    EXPECT_EQ(storedString(kKeyLanguage), "it");
}

// The words written on things are the language's too, in pictures and in frames of sheets alike, and
// they change with the rest.
TEST_F(Language, TheWordsOnThingsChangeWithTheLanguage) {
    storeString(kKeyLanguage, "it");
    start("View_2");
    EXPECT_TRUE(shows("View_2_Panel_Item_2.png", "it/View_2_Panel_Item_2.png")) << "the vinegar bottle";
    const vx::Sprite* pour = showing(*scene(), "View_2_Vinegar_Ani_1.png");
    ASSERT_NE(pour, nullptr);
    auto pageOf = [](const vx::Sprite& s) { return s.spriteFrame().texture->image().rgba; };
    vx::TextureCache own;
    vx::assetSource().setOverlay("");
    const auto italianPage = own.pageTexture({"it/View_2_Vinegar_Ani.png"})->image().rgba;
    const auto englishPage = own.pageTexture({"View_2_Vinegar_Ani.png"})->image().rgba;
    vx::assetSource().setOverlay("it/");
    EXPECT_EQ(pageOf(*pour), italianPage);
    language::choose("en");
    EXPECT_TRUE(shows("View_2_Panel_Item_2.png", "View_2_Panel_Item_2.png"));
    EXPECT_EQ(pageOf(*showing(*scene(), "View_2_Vinegar_Ani_1.png")), englishPage);
}

// Every experiment plays to its final popup in Italian, its guide read by the Italian voice alone: each page
// the player saw, the closing text included.
TEST_F(Language, EveryExperimentPlaysToItsEndInItalian) {
    for (const ExperimentRow& row : kExperimentTable) {
        SCOPED_TRACE(row.screen);
        launchedBefore();
        storeString(kKeyLanguage, "it");
        audio.clearCalls();
        start(std::string(row.screen));
        play(std::filesystem::path(VX_SOURCE_DIR) / "docs" / "screens" /
             ("view" + std::to_string(row.number) + ".script"));
        ASSERT_NE(guide(), nullptr) << "no final popup";
        wait(1.5);  // the closing text is read once the popup has sprung open
        EXPECT_TRUE(shows(numbered("Common_End_Text_%d.png", row.number),
                          numbered("it/Common_End_Text_%d.png", row.number)));
        std::vector<std::string> voices;
        for (const std::string& file : effects())
            if (file.find("narration_") != std::string::npos) voices.push_back(file);
        ASSERT_FALSE(voices.empty());
        for (const std::string& file : voices) EXPECT_EQ(file.rfind("it/narration_", 0), 0u) << file;
        EXPECT_EQ(voices.back(), numbered("it/narration_end_%d.mp3", row.number));
    }
}

}  // namespace
}  // namespace game
