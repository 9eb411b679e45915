// The PCM mixer as a host's audio thread hears it, on the generated pack's MP3 sounds.
#include "platform/pcm/pcm_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/resources/asset_source.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

constexpr int kRate = 48000;
const char* const kEffect = "Clock_Tick.mp3";
const char* const kMusic = "bg_sound.mp3";
const char* const kShort = "pop_up_open.mp3";

struct PcmMixerTest : ::testing::Test {
    PcmMixer mixer;
    PcmMixerTest() { assetSource().setSearchPaths({VX_ASSET_PACK_DIR}); }
    ~PcmMixerTest() override { assetSource().setSearchPaths({}); }

    std::vector<std::int16_t> pull(double seconds, int rate = kRate) {
        std::vector<std::int16_t> pcm(std::size_t(seconds * rate) * 2, 1);
        EXPECT_TRUE(mixer.pull(pcm.data(), pcm.size() / 2, rate));
        return pcm;
    }
    // Root mean square of 0..1 full scale.
    static double loudness(const std::vector<std::int16_t>& pcm) {
        double sum = 0;
        for (std::int16_t s : pcm) sum += double(s) * s;
        return std::sqrt(sum / double(pcm.size())) / 32768.0;
    }
    // Frames until the last one that is not silent.
    static std::size_t soundingFrames(const std::vector<std::int16_t>& pcm) {
        for (std::size_t i = pcm.size(); i > 0; --i)
            if (pcm[i - 1] != 0) return (i - 1) / 2 + 1;
        return 0;
    }
};

TEST_F(PcmMixerTest, MusicAndEffectsSoundUntilTheGameSilencesThem) {
    struct Case {
        const char* name;
        std::function<void(PcmMixer&, unsigned effect)> start;
        std::function<void(PcmMixer&, unsigned effect)> silence;
    };
    const Case cases[] = {
        {"effect stopped", [](PcmMixer&, unsigned) {}, [](PcmMixer& m, unsigned id) { m.stopEffect(id); }},
        {"effects volume 0", [](PcmMixer&, unsigned) {},
         [](PcmMixer& m, unsigned) { m.setEffectsVolume(0); }},
        {"music stopped", [](PcmMixer& m, unsigned id) { m.stopEffect(id), m.playMusic(kMusic, true); },
         [](PcmMixer& m, unsigned) { m.stopMusic(); }},
        {"music volume 0", [](PcmMixer& m, unsigned id) { m.stopEffect(id), m.playMusic(kMusic, true); },
         [](PcmMixer& m, unsigned) { m.setMusicVolume(0); }},
        {"paused", [](PcmMixer& m, unsigned) { m.playMusic(kMusic, true); },
         [](PcmMixer& m, unsigned) { m.setPaused(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcmMixer fresh;
        const unsigned effect = fresh.playEffect(kEffect, true);
        c.start(fresh, effect);
        std::vector<std::int16_t> pcm(kRate / 5 * 2);
        ASSERT_TRUE(fresh.pull(pcm.data(), pcm.size() / 2, kRate));
        EXPECT_GT(loudness(pcm), 0.01);
        c.silence(fresh, effect);
        ASSERT_TRUE(fresh.pull(pcm.data(), pcm.size() / 2, kRate));
        EXPECT_EQ(soundingFrames(pcm), 0u);
    }
}

TEST_F(PcmMixerTest, PausedSoundsHoldTheirPlaceAndGoOnWhenResumed) {
    mixer.playEffect(kShort);
    const std::size_t whole = soundingFrames(pull(2));
    ASSERT_GT(whole, 0u);
    mixer.playEffect(kShort);
    pull(double(whole) / 2 / kRate);
    mixer.setPaused(true);
    pull(1);
    mixer.setPaused(false);
    const std::size_t rest = soundingFrames(pull(2));
    EXPECT_NEAR(double(rest), double(whole) / 2, kRate * 0.01);
}

TEST_F(PcmMixerTest, EffectsEndOrLoopAndTheirLengthFollowsRateAndPitch) {
    mixer.playEffect(kShort);
    const std::size_t at48k = soundingFrames(pull(2));
    ASSERT_GT(at48k, std::size_t(kRate / 20));
    mixer.playEffect(kShort);
    EXPECT_NEAR(double(soundingFrames(pull(2, 22050))), at48k * 22050.0 / kRate, 30);
    mixer.playEffect(kShort, false, 2.0f);
    EXPECT_NEAR(double(soundingFrames(pull(2))), at48k / 2.0, 30);
    EXPECT_EQ(soundingFrames(pull(0.5)), 0u) << "a sound that ended stays ended";

    mixer.playEffect(kShort, true);
    pull(3);
    EXPECT_GT(loudness(pull(1)), 0.005) << "a looping effect goes on past its end";
}

TEST_F(PcmMixerTest, LoopingMusicStartsAgainAtItsEnd) {
    mixer.playMusic(kMusic, false);
    const std::size_t length = soundingFrames(pull(60, 8000));
    ASSERT_GT(length, 8000u);
    ASSERT_LT(length, 59u * 8000);
    mixer.playMusic(kMusic, true);
    pull(double(length) / 8000, 8000);
    EXPECT_GT(loudness(pull(2, 8000)), 0.005);
}

TEST_F(PcmMixerTest, BadSoundsAndRatesGiveSilenceAndOneLineEach) {
    test::Captured captured;
    for (int i = 0; i < 3; ++i) {
        mixer.playEffect("Missing.mp3");
        mixer.playEffect("BG_BLACK.png");  // not MP3 audio
        mixer.playMusic("Missing_BG.mp3", true);
    }
    ASSERT_EQ(captured.logs.size(), 3u);
    EXPECT_NE(captured.logs[0].find("Missing.mp3"), std::string::npos);
    EXPECT_NE(captured.logs[1].find("BG_BLACK.png"), std::string::npos);
    EXPECT_NE(captured.logs[2].find("Missing_BG.mp3"), std::string::npos);
    EXPECT_EQ(soundingFrames(pull(0.2)), 0u);

    mixer.playEffect(kEffect, true);
    for (int rate : {0, -44100, PcmMixer::kMinRate - 1, PcmMixer::kMaxRate + 1}) {
        std::vector<std::int16_t> pcm(256, 7);
        EXPECT_FALSE(mixer.pull(pcm.data(), 128, rate)) << rate;
        EXPECT_EQ(soundingFrames(pcm), 0u) << rate;
    }
}

}  // namespace
}  // namespace vx
