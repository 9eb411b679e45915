// The build step that speaks the guide: how a text becomes phrases and pauses, and how the voices are
// cached, replaced and left out. A stand-in "festival" on PATH records what it is asked to say and answers
// every phrase with the same short tone, so these checks need no synthesiser and run in milliseconds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/plist.h"
#include "manifest.h"
#include "narration.h"
#include "texts.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Table-driven: each row gives the heading, the body and the phrases expected from them. A pause
// belongs to the phrase before it, so the last phrase has 0. The lengths tell the joins apart:
// 0.55 after a heading, 0.45 after a plain line, 0.35 between the things of a list.
TEST(SpokenPhrases, ReadAsAParentReadsThePage) {
    struct Case {
        const char* name;
        std::string heading, body;
        std::vector<Phrase> expected;
    };
    // A heading without end punctuation gains a full stop ("You need" becomes "You need."), while
    // a list item stays as it is ("a potato"). With an empty heading the first phrase comes from
    // the body.
    const Case cases[] = {
        {"a list: the heading, then each thing with a short pause",
         "You need",
         "\u2022 a potato\n\u2022 two magnets",
         {{"You need.", 0.55}, {"a potato", 0.35}, {"two magnets", 0}}},
        {"a line break is a longer pause; no heading",
         "",
         "Well done!\nThe bulb shines.",
         {{"Well done!", 0.45}, {"The bulb shines.", 0}}},
        {"numbers are left to the voice, which reads them in its language",
         "Step 3",
         "Scoop sand 7 times.",
         {{"Step 3.", 0.55}, {"Scoop sand 7 times.", 0}}},
        {"accented letters stay",
         "Passo 2",
         "Perch\u00E9 \u00E8 cos\u00EC? \u00ABGuarda\u00BB",
         {{"Passo 2.", 0.55}, {"Perch\u00E9 \u00E8 cos\u00EC? \"Guarda\"", 0}}},
        {"typographic marks become plain, other symbols go",
         "",
         "It\u2019s \u2728 fizzy\u2026  wow",
         {{"It's fizzy... wow", 0}}},
        {"empty lines say nothing", "", "One.\n\n\u2022 \nTwo.", {{"One.", 0.45}, {"Two.", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto phrases = spokenPhrases(c.heading, c.body);
        // Fatal on purpose: the loop below indexes both lists by the same i, so a longer result
        // would read past the expected phrases.
        ASSERT_EQ(phrases.size(), c.expected.size());
        for (size_t i = 0; i < phrases.size(); ++i) {
            EXPECT_EQ(phrases[i].words, c.expected[i].words);
            EXPECT_DOUBLE_EQ(phrases[i].pauseAfter, c.expected[i].pauseAfter);
        }
    }
}

// A voice's level is that of its speech: the pauses between phrases do not lower it.
TEST(SpeechLevel, IsTheLevelOfTheSpeechNotOfThePauses) {
    const int rate = 16000;
    std::vector<float> tone;
    // One second of a sine with peak 0.5; at 0.2 radians a sample and 16000 samples a second that
    // is about 509 Hz.
    for (int i = 0; i < rate; ++i) tone.push_back(0.5f * std::sin(i * 0.2f));
    const double level = speechLevel(tone, rate);
    // The root mean square of a sine is its peak over the square root of 2, here about 0.354.
    EXPECT_NEAR(level, 0.5 / std::sqrt(2.0), 0.01);
    std::vector<float> paused(rate * 2, 0.0f);
    // The tone goes in after half a second of the two silent ones, giving 0.5 s of silence, 1 s of
    // tone and 1.5 s of silence. A mean over all three seconds would fall to about 0.204, far
    // outside the tolerance of the next check.
    paused.insert(paused.begin() + rate / 2, tone.begin(), tone.end());
    EXPECT_NEAR(speechLevel(paused, rate), level, 0.01);
    // Pure silence has no speech to average, and the level must come out as exactly 0; a NaN from
    // dividing by nothing would fail this comparison.
    EXPECT_EQ(speechLevel(std::vector<float>(rate, 0.0f), rate), 0);
}

AssetRow guideRow(const std::string& name, const std::string& params) {
    AssetRow row;
    row.name = name;
    row.kind = "image";
    row.painter = "text.guide";
    row.params = Params::parse(params);
    return row;
}

// The keys must match those in sampleRows(). "label_materials" has no row there, so the heading of
// the materials page can come only from these texts. The "%d" in "label_step" takes the step's
// number, as in "Step 10."
Texts sampleTexts() {
    Texts t;
    t.set("heading_4", "Smoke Rings");
    t.set("label_materials", "You need");
    t.set("label_step", "Step %d");
    t.set("start_4", "Let's build a launcher!");
    t.set("materials_4", "\u2022 a bottle\n\u2022 a balloon");
    t.set("step_4_10", "Tap the balloon.");
    t.set("end_4", "Whoosh!");
    return t;
}

// Six rows in page order, of which the title and the step label have roles that get no narration
// of their own. The order matters, because the test below compares the narrations by position.
std::vector<AssetRow> sampleRows() {
    return {guideRow("Common_Heading_4.png", "key=heading_4;role=title"),
            guideRow("Common_Text_Step_10.png", "key=label_step;num=10;role=label"),
            guideRow("Common_Start_Text_4.png", "key=start_4;role=body"),
            guideRow("Common_Materials_Text_4.png", "key=materials_4;role=body"),
            guideRow("Common_Step_Text_4_10.png", "key=step_4_10;role=body"),
            guideRow("Common_End_Text_4.png", "key=end_4;role=body")};
}

TEST(GuideNarrations, EveryGuideTextUnderItsPagesHeading) {
    auto narrations = guideNarrations(sampleRows(), sampleTexts());
    ASSERT_EQ(narrations.size(), 4u) << "titles and labels are read with their page, not alone";
    // The first phrase shows which heading was chosen: the experiment's title for the start, the
    // materials label, and the step label filled with 10. The end page has no heading, so its
    // first phrase is its own text.
    const std::pair<const char*, const char*> expected[] = {{"start_4", "Smoke Rings."},
                                                            {"materials_4", "You need."},
                                                            {"step_4_10", "Step 10."},
                                                            {"end_4", "Whoosh!"}};
    for (size_t i = 0; i < narrations.size(); ++i) {
        EXPECT_EQ(narrations[i].key, expected[i].first);
        EXPECT_EQ(narrations[i].file, "narration_" + std::string(expected[i].first) + ".mp3");
        EXPECT_EQ(narrations[i].phrases.front().words, expected[i].second);
    }
}

// A temporary pack, cache and PATH holding a stand-in festival that says every phrase as a 0.5 s tone.
class NarrationBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders; the removal that follows clears what an earlier process with the same id may
        // have left.
        root = fs::temp_directory_path() / ("vexlora-narration-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* dir : {"pack", "cache", "bin"}) fs::create_directories(root / dir);
        writeTone(root / "tone.wav");
        // Copied into a string before setenv, which may invalidate the pointer getenv returned. An
        // unset PATH gives null, which must not reach std::string.
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // From here PATH holds just the still empty bin folder, so a test starts without festival
        // until it calls installFestival().
        setenv("PATH", (root / "bin").c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(root);
    }

    // The program of that name on the PATH the test started with (PATH itself holds only the stand-in).
    std::string tool(const std::string& name) const {
        std::stringstream dirs(oldPath);
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return dir + "/" + name;
        return name;
    }
    // `status` 3 is festival's answer here when the voice is not installed; with `missingVoice` it is the
    // answer for that voice only.
    void installFestival(int status = 0, const std::string& missingVoice = "") {
        const fs::path script = root / "bin" / "festival";
        std::ofstream out(script);
        // The generated script first appends its second argument's file to asked.txt, then may
        // exit, and otherwise copies the tone to every quoted .wav path found in that file.
        // Recording comes before the exits, so asked() also shows requests that failed.
        out << "#!/bin/sh\n"
            << tool("cat") << " \"$2\" >> '" << (root / "asked.txt").string() << "'\n"
            << (status ? "exit " + std::to_string(status) + "\n" : "")
            << (missingVoice.empty() ? ""
                                     : tool("grep") + " -q 'voice_" + missingVoice + "' \"$2\" && exit 3\n")
            << tool("grep") << " -o '\"[^\"]*\\.wav\"' \"$2\" | " << tool("tr")
            << " -d '\"' | while read -r f; do " << tool("cp") << " '" << (root / "tone.wav").string()
            << "' \"$f\"; done\n";
        // Closed before it is run: the text must be flushed, and Linux refuses to execute a file
        // that is still open for writing.
        out.close();
        fs::permissions(script, fs::perms::owner_all);
    }
    // What the stand-in was asked to say since the last call.
    std::string asked() {
        std::ifstream in(root / "asked.txt");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(root / "asked.txt");
        return all;
    }
    bool build(const Texts& texts) {
        return writeNarrations({{"", "english_voice", guideNarrations(sampleRows(), texts)}},
                               (root / "pack").string(), (root / "cache").string(), 2);
    }
    // Returns an empty dictionary when the index is absent, unreadable or without "texts", so a
    // size of 0 does not prove that the file exists. The result is a copy, as the parsed document
    // ends with this call.
    vx::PlistDict index(const std::string& folder = "") {
        std::ifstream in(root / "pack" / folder / kNarrationIndex);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto read = vx::readPlist(xml);
        return read && read.value->asDict() && read.value->asDict()->dict("texts")
                   ? *read.value->asDict()->dict("texts")
                   : vx::PlistDict{};
    }
    // Looks at the folder itself and not below it, so voices() leaves out the files in "it/". The
    // folder must exist, or the iterator throws.
    std::vector<std::string> voices(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root / "pack" / folder))
            if (e.path().extension() == ".mp3") names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes a mono 16-bit PCM WAV of 8000 samples at 16000 Hz, which is half a second.
    static void writeTone(const fs::path& file) {
        const int rate = 16000, count = rate / 2;
        // Low byte first, as WAV requires: 16000 is 0x3E80 and goes out as 80 3E 00 00 in four
        // bytes.
        auto le = [](std::ofstream& o, std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) o.put(char((v >> (8 * i)) & 0xFF));
        };
        std::ofstream o(file, std::ios::binary);
        o << "RIFF";
        // The RIFF size leaves out its own first 8 bytes: 36 of remaining header plus 16000 of
        // samples is 16036, in a file of 16044.
        le(o, 36 + count * 2, 4);
        o << "WAVEfmt ";
        // The format chunk: 16 bytes long, PCM, one channel, the rate, 32000 bytes a second, 2
        // bytes a frame, 16 bits a sample. The bytes a second and a frame must change with the
        // rate or sample width.
        le(o, 16, 4), le(o, 1, 2), le(o, 1, 2), le(o, rate, 4), le(o, rate * 2, 4), le(o, 2, 2), le(o, 16, 2);
        o << "data";
        le(o, count * 2, 4);
        for (int i = 0; i < count; ++i) le(o, std::uint16_t(std::int16_t(8000 * std::sin(i * 0.17))), 2);
    }

    fs::path root;
    std::string oldPath;
};

// Three builds share one pack and one cache: the first speaks everything, the second nothing, the
// third just the altered text. asked() empties its record, so each call covers the build before
// it.
TEST_F(NarrationBuild, SpeaksEachTextOnceAndAgainOnlyWhenItChanges) {
    installFestival();
    Texts texts = sampleTexts();
    ASSERT_TRUE(build(texts));
    const std::string first = asked();
    EXPECT_NE(first.find("\"Step 10.\""), std::string::npos);
    EXPECT_NE(first.find("\"Whoosh!\""), std::string::npos);
    EXPECT_EQ(voices(), (std::vector<std::string>{"narration_end_4.mp3", "narration_materials_4.mp3",
                                                  "narration_start_4.mp3", "narration_step_4_10.mp3"}));
    // "You need." + two things: three tones, the pauses between them, the lead-in and the tail.
    const vx::PlistDict all = index();
    // Points into `all`, which is why the index is kept in a variable rather than used as a
    // temporary.
    const vx::PlistDict* materials = all.dict("materials_4");
    ASSERT_NE(materials, nullptr);
    EXPECT_EQ(materials->string("file"), "narration_materials_4.mp3");
    // This comes to 2.68 s. The tolerance of 0.05 is smaller than the shortest part, the 0.08
    // lead-in, so leaving out any one part fails.
    EXPECT_NEAR(materials->number("seconds"), 3 * 0.5 + 0.55 + 0.35 + 0.08 + 0.2, 0.05);

    ASSERT_TRUE(build(texts));
    EXPECT_EQ(asked(), "") << "nothing changed, nothing is spoken";
    EXPECT_EQ(index().size(), 4u);

    texts.set("end_4", "Whoosh! Again!");
    ASSERT_TRUE(build(texts));
    const std::string again = asked();
    EXPECT_NE(again.find("\"Whoosh! Again!\""), std::string::npos);
    EXPECT_EQ(again.find("Step 10"), std::string::npos) << "only the changed text is spoken";
    EXPECT_EQ(voices().size(), 4u);
}

TEST_F(NarrationBuild, WithoutTheSynthesiserOrItsVoiceThePackIsCompleteAndSilent) {
    for (bool voiceMissing : {false, true}) {
        SCOPED_TRACE(voiceMissing ? "festival without the voice" : "no festival");
        // an earlier build's voice, and a cache that lacks the texts
        std::ofstream(root / "pack" / "narration_start_4.mp3") << "old";
        if (voiceMissing) installFestival(3);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(build(sampleTexts())) << "a pack without voices is no failure";
        const std::string said = ::testing::internal::GetCapturedStderr();
        // One line for the whole build, although four texts went unspoken.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("no narration"), std::string::npos) << said;
        EXPECT_EQ(index().size(), 0u);
        // Checked separately because index() is also empty when there is no file.
        EXPECT_TRUE(fs::exists(root / "pack" / kNarrationIndex));
        EXPECT_EQ(voices(), std::vector<std::string>{}) << "the old voice would not match its text";
    }
}

// Each language speaks with its own voice into its own folder, with an index of its own naming the files
// from the pack's root; a language whose voice is missing goes silent, the others keep theirs. What the
// voice is given is in Latin-1, which festival's voices read.
TEST_F(NarrationBuild, EachLanguageSpeaksWithItsVoiceIntoItsFolder) {
    Texts italian;
    italian.set("heading_4", "Anelli di fumo");
    italian.set("label_materials", "Ti serve");
    italian.set("label_step", "Passo %d");
    italian.set("start_4", "Costruiamo un cannone!");
    italian.set("materials_4", "\u2022 una bottiglia");
    italian.set("step_4_10", "Tira il nodo: \u00E8 facile.");
    italian.set("end_4", "Fiuu!");
    // The Italian folder is given twice, to guideNarrations and to writeNarrations; the index
    // entry checked below has to carry it in the file name.
    auto both = [&] {
        return writeNarrations({{"", "english_voice", guideNarrations(sampleRows(), sampleTexts())},
                                {"it/", "italian_voice", guideNarrations(sampleRows(), italian, "it/")}},
                               (root / "pack").string(), (root / "cache").string(), 2);
    };
    // The complete pass comes first, so that the second finds Italian voices in the pack which it
    // has to remove.
    for (const std::string& missing : {std::string(), std::string("italian_voice")}) {
        SCOPED_TRACE(missing.empty() ? "both voices" : "no Italian voice");
        // Without this the second pass would take the unchanged Italian texts from the cache and
        // never meet the missing voice.
        fs::remove_all(root / "cache");
        installFestival(0, missing);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(both());
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string script = asked();
        EXPECT_NE(script.find("(voice_english_voice)"), std::string::npos);
        EXPECT_NE(script.find("(voice_italian_voice)"), std::string::npos);
        // In Latin-1 this letter is the single byte E8, where UTF-8 has C3 A8. The space after it
        // also ends the hex escape.
        EXPECT_NE(script.find("\"Tira il nodo: \xE8 facile.\""), std::string::npos) << "Latin-1, not UTF-8";
        EXPECT_EQ(index().size(), 4u);
        EXPECT_EQ(voices().size(), 4u);
        if (missing.empty()) {
            EXPECT_EQ(said, "");
            const vx::PlistDict italianIndex = index("it/");
            ASSERT_NE(italianIndex.dict("step_4_10"), nullptr);
            EXPECT_EQ(italianIndex.dict("step_4_10")->string("file"), "it/narration_step_4_10.mp3");
            EXPECT_EQ(voices("it/").size(), 4u);
        } else {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("italian_voice"), std::string::npos) << said;
            EXPECT_EQ(index("it/").size(), 0u);
            EXPECT_EQ(voices("it/"), std::vector<std::string>{}) << "the earlier Italian voices are gone";
        }
    }
}

}  // namespace
