/*
 * Drives a RecordingAudio through a fixed run of calls and checks two records of that same run:
 * the structured entries from calls() and the text lines gathered in a test::Captured. The ids
 * returned by playEffect tie the two together, since they show up in both. A second test sets
 * volumes inside and outside the unit range and reads back what was kept.
 */
#include <gtest/gtest.h>

#include "platform/headless/recording_audio.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

using Kind = AudioCall::Kind;

TEST(RecordingAudio, RecordsCallsWithTheVolumeInForceAndTracesThem) {
    test::Captured captured;
    RecordingAudio audio;
    audio.setMusicVolume(0.1f);
    audio.playMusic("Main_BG.mp3", true);
    audio.setEffectsVolume(0.5f);
    unsigned tap = audio.playEffect("Tap.mp3");
    audio.setEffectsVolume(0);
    unsigned silent = audio.playEffect("Bubble.mp3", true, 1.5f, -0.5f, 0.8f);
    audio.stopEffect(silent);
    audio.stopMusic();

    EXPECT_NE(tap, 0u);
    EXPECT_NE(tap, silent);
    const auto& calls = audio.calls();
    // Volume changes are entries too: 0, 2 and 4 are volumes, 1 is the music, 3 and 5 are the
    // effects, and 6 and 7 are the two stops. Adding a call above shifts the indices used below.
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[1].kind, Kind::PlayMusic);
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[1].volume, 0.1f);
    EXPECT_EQ(calls[3].kind, Kind::PlayEffect);
    EXPECT_EQ(calls[3].volume, 0.5f);
    // Started while the effects are muted: still started, with volume 0.
    EXPECT_EQ(calls[5].kind, Kind::PlayEffect);
    EXPECT_EQ(calls[5].file, "Bubble.mp3");
    EXPECT_EQ(calls[5].volume, 0.0f);
    EXPECT_EQ(calls[5].pitch, 1.5f);
    EXPECT_EQ(calls[5].pan, -0.5f);
    EXPECT_EQ(calls[5].gain, 0.8f);
    EXPECT_EQ(calls[6].kind, Kind::StopEffect);
    EXPECT_EQ(calls[6].id, silent);
    EXPECT_EQ(audio.currentMusic(), "");
    // Files stay listed in starting order, so Bubble.mp3 remains although it was stopped.
    EXPECT_EQ(audio.effectFiles(), (std::vector<std::string>{"Tap.mp3", "Bubble.mp3"}));

    const std::string tapId = std::to_string(tap), silentId = std::to_string(silent);
    // Seven lines for eight calls, because stopMusic leaves no trace line.
    EXPECT_EQ(captured.traces,
              (std::vector<std::string>{"volume music 0.1", "music Main_BG.mp3", "volume effects 0.5",
                                        "sound Tap.mp3 " + tapId, "volume effects 0",
                                        "sound Bubble.mp3 " + silentId, "stop-sound " + silentId}));
}

TEST(RecordingAudio, VolumesAreClampedToTheUnitRange) {
    RecordingAudio audio;
    const std::pair<float, float> rows[] = {{-0.5f, 0}, {0, 0}, {0.1f, 0.1f}, {1, 1}, {1.0f, 1}, {7, 1}};
    for (auto [given, kept] : rows) {
        audio.setMusicVolume(given);
        audio.setEffectsVolume(given);
        EXPECT_EQ(audio.musicVolume(), kept) << given;
        EXPECT_EQ(audio.effectsVolume(), kept) << given;
    }
}

}  // namespace
}  // namespace vx
