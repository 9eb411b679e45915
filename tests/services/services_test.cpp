/*
 * Exercises the scripted link opener, the recording message box and the way a set of services is
 * installed and removed. Each fake returns the answer it was given, keeps its calls and writes a
 * trace line, which a capture created before the calls collects. ScopedServices installs a set for
 * one scope, so nesting two of them and leaving the inner scope shows the outer set again.
 */
#include "engine/services/services.h"

#include <gtest/gtest.h>

#include "engine/services/audio.h"
#include "engine/services/url_opener.h"
#include "platform/headless/recording_message_box.h"
#include "platform/headless/scripted_url_opener.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

TEST(ScriptedUrlOpener, AnswersByLongestPrefixAndTracesEachLink) {
    ScriptedUrlOpener opener;
    opener.setAnswer("mailto:", false);
    opener.setAnswer("https:", true);
    // The store link in the third row matches both this prefix and "https:". Length decides, not
    // the order of setting, so it is refused even though "https:" is set again afterwards.
    opener.setAnswer("https://play.example/", false);
    opener.setDefaultAnswer(false);
    opener.setAnswer("https:", true);  // set again: replaces, does not duplicate
    struct Row {
        const char* link;
        bool opened;
    };
    const Row rows[] = {
        {"mailto:help@example.com?subject=Vexlora", false},
        {"https://example.com/app", true},
        {"https://play.example/store/apps/details?id=x", false},
        {"market://details?id=x", false},
    };
    test::Captured captured;
    std::vector<std::string> expectedTraces;
    for (const Row& r : rows) {
        EXPECT_EQ(opener.open(r.link), r.opened) << r.link;
        expectedTraces.push_back(std::string("url ") + r.link + (r.opened ? " opened" : " failed"));
    }
    EXPECT_EQ(captured.traces, expectedTraces);
    ASSERT_EQ(opener.calls().size(), 4u);
    EXPECT_EQ(opener.calls()[1].link, "https://example.com/app");
    EXPECT_TRUE(ScriptedUrlOpener().open("anything:"));  // default: succeed
}

TEST(RecordingMessageBox, RecordsAndAnswersAsSet) {
    test::Captured captured;
    RecordingMessageBox box;
    box.show("No Ads To Display", "Please Try After Sometime");
    // Until an answer is set, a question gets a no. The recorded call keeps the answer given at
    // that time, which is why index 2, the second question, holds a yes.
    EXPECT_FALSE(box.askYesNo("Exit", "Leave the game?"));
    box.setYesNoAnswer(true);
    EXPECT_TRUE(box.askYesNo("Exit", "Leave the game?"));
    ASSERT_EQ(box.calls().size(), 3u);
    EXPECT_FALSE(box.calls()[0].question);
    EXPECT_TRUE(box.calls()[2].question);
    EXPECT_TRUE(box.calls()[2].answer);
    EXPECT_EQ(captured.traces[0], "box No Ads To Display | Please Try After Sometime");
    EXPECT_EQ(captured.traces[1], "box Exit | Leave the game?");
}

TEST(Services, ScopedServicesPutThePreviousSetBack) {
    RecordingMessageBox outer, inner;
    ScopedServices program({.box = &outer});
    {
        ScopedServices test({.box = &inner});
        EXPECT_EQ(services().box, &inner);
        EXPECT_EQ(services().store, nullptr);
    }
    EXPECT_EQ(services().box, &outer);
}

TEST(Services, ASetThatLeavesThemOutHasSilentAudioAndHostsThatAnswerNo) {
    ScopedServices bare({});
    test::Captured captured;
    // Audio left out of a set is filled in with a working object, so it can be dereferenced
    // unchecked; the store left out in the test above stays null.
    Audio& audio = *services().audio;
    audio.playMusic("bg_sound.mp3", true);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_NE(audio.playEffect("Tap.mp3"), 0u);
    EXPECT_FALSE(services().url->open("https://example.com/app"));
    EXPECT_FALSE(services().box->askYesNo("Exit", "Leave the game?"));
    // Traced as a real backend would be, so a trace does not depend on which backend plays.
    EXPECT_EQ(captured.traces.front(), "music bg_sound.mp3");
    EXPECT_EQ(captured.traces.back(), "box Exit | Leave the game?");
}

}  // namespace
}  // namespace vx
