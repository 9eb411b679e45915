// The PCM mixer as a host's audio thread hears it, on the generated pack's MP3 sounds.
#include "platform/pcm/pcm_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "engine/resources/asset_source.h"
#include "tests/services/test_support.h"

namespace vx {
namespace {

constexpr int kRate = 48000;
const char* const kEffect = "Clock_Tick.mp3";
const char* const kMusic = "bg_sound.mp3";
const char* const kShort = "pop_up_open.mp3";
const char* const kTune = "title.mp3";  // notes, like the music and the voice: a cut shows as a step

// Frames a change of level takes, and one more for the rounding.
const std::size_t kRampFrames = std::size_t(PcmMixer::kRampSeconds * kRate) + 1;

// Pulls `seconds` as an audio thread would, a tenth of a second at a time, with the music decoded ahead
// before each pull (the tests pull far faster than the decoding thread need keep up with).
std::vector<std::int16_t> pullFrom(PcmMixer& mixer, double seconds, int rate = kRate) {
    std::vector<std::int16_t> pcm(std::size_t(seconds * rate) * 2, 1);
    const std::size_t chunk = std::size_t(rate / 10);
    for (std::size_t done = 0; done < pcm.size() / 2;) {
        const std::size_t frames = std::min(chunk, pcm.size() / 2 - done);
        mixer.decodeAhead();
        EXPECT_TRUE(mixer.pull(pcm.data() + 2 * done, frames, rate));
        done += frames;
    }
    return pcm;
}

struct PcmMixerTest : ::testing::Test {
    PcmMixer mixer;
    PcmMixerTest() { assetSource().setSearchPaths({VX_ASSET_PACK_DIR}); }
    ~PcmMixerTest() override { assetSource().setSearchPaths({}); }

    std::vector<std::int16_t> pull(double seconds, int rate = kRate) {
        return pullFrom(mixer, seconds, rate);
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
        EXPECT_GT(loudness(pullFrom(fresh, 0.2)), 0.01);
        c.silence(fresh, effect);
        EXPECT_LE(soundingFrames(pullFrom(fresh, 0.2)), kRampFrames) << "silent once it has faded out";
    }
    // The sound switch off: effects started then are never heard.
    PcmMixer off;
    off.setEffectsVolume(0);
    off.playEffect(kEffect, true);
    EXPECT_EQ(soundingFrames(pullFrom(off, 0.2)), 0u);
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

// The largest step from one frame to the next, on either side, over frames [from, to).
int largestStep(const std::vector<std::int16_t>& pcm, std::size_t from, std::size_t to) {
    int largest = 0;
    for (std::size_t f = std::max<std::size_t>(from, 1); f < std::min(to, pcm.size() / 2); ++f)
        for (std::size_t side = 0; side < 2; ++side)
            largest = std::max(largest, std::abs(pcm[2 * f + side] - pcm[2 * (f - 1) + side]));
    return largest;
}

// A pause or a resume, and what the app does around them, ramp the sound down or up: no frame jumps
// further than the sound itself does from one frame to the next nearby. Each change comes where the sound
// is near its loudest, where a cut would jump the furthest.
TEST_F(PcmMixerTest, PausingResumingAndStoppingFadeWithoutAClick) {
    struct Case {
        const char* name;
        std::function<void(PcmMixer&, unsigned voice)> before;  // after the music and the voice started
        std::function<void(PcmMixer&, unsigned voice)> change;
        bool fadesOut;
    };
    const Case cases[] = {
        {"paused", [](PcmMixer&, unsigned) {}, [](PcmMixer& m, unsigned) { m.setPaused(true); }, true},
        {"to the background: volumes to 0, then paused", [](PcmMixer&, unsigned) {},
         [](PcmMixer& m, unsigned) { m.setMusicVolume(0), m.setEffectsVolume(0), m.setPaused(true); }, true},
        {"the voice stopped", [](PcmMixer& m, unsigned) { m.setMusicVolume(0); },
         [](PcmMixer& m, unsigned voice) { m.stopEffect(voice); }, true},
        {"resumed", [](PcmMixer& m, unsigned) { m.setPaused(true); },
         [](PcmMixer& m, unsigned) { m.setPaused(false); }, false},
        {"the music back up", [](PcmMixer& m, unsigned voice) { m.setMusicVolume(0), m.stopEffect(voice); },
         [](PcmMixer& m, unsigned) { m.setMusicVolume(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same sound twice: the reference, in the state the sound fades out of or into, shows where
        // it is loud.
        PcmMixer changed, reference;
        unsigned voice = 0;
        for (PcmMixer* m : {&changed, &reference}) {
            m->playMusic(kMusic, true);
            voice = m->playEffect(kTune, true);
            c.before(*m, voice);
            if (m == &reference && !c.fadesOut) c.change(*m, voice);
            pullFrom(*m, 0.3);
        }
        const std::size_t near = kRate / 100;  // 10 ms
        std::vector<std::int16_t> pcm = pullFrom(changed, 0.1), heard = pullFrom(reference, 0.1);
        std::vector<std::int16_t> frame(2);
        for (std::size_t f = 0; f < kRate; ++f) {
            changed.pull(frame.data(), 1, kRate);
            pcm.insert(pcm.end(), frame.begin(), frame.end());
            reference.pull(frame.data(), 1, kRate);
            heard.insert(heard.end(), frame.begin(), frame.end());
            // Loud here: the reference's frame is at 90 % of its loudest over the 10 ms before.
            int loudest = 0;
            for (std::size_t i = heard.size() - 2 * near; i < heard.size(); ++i)
                loudest = std::max(loudest, std::abs(int(heard[i])));
            if (std::abs(int(heard[heard.size() - 2])) >= loudest * 9 / 10 && loudest > 1000) break;
        }
        const std::size_t at = pcm.size() / 2;
        c.change(changed, voice);
        const std::vector<std::int16_t> after = pullFrom(changed, 0.1),
                                        referenceAfter = pullFrom(reference, 0.1);
        pcm.insert(pcm.end(), after.begin(), after.end());
        heard.insert(heard.end(), referenceAfter.begin(), referenceAfter.end());

        const std::size_t rampEnd = at + kRampFrames;
        const int own = largestStep(heard, at - near, rampEnd + near);
        ASSERT_GT(own, 50) << "the sound is heard on one side of the change";
        EXPECT_LE(largestStep(pcm, at - 1, rampEnd + 1), own);
        if (c.fadesOut) {
            EXPECT_LE(soundingFrames(after), kRampFrames);
        } else {
            EXPECT_GT(loudness({after.begin() + std::ptrdiff_t(2 * kRampFrames), after.end()}), 0.01);
        }
    }
}

// The game's calls while a pull runs on another thread wait for no pull and lose nothing: the next pull
// takes them. (Any interleaving gives the same end.)
TEST_F(PcmMixerTest, CallsMadeWhileAnotherThreadPullsAreTakenByALaterPull) {
    mixer.playMusic(kMusic, true);
    std::thread audio([&] {
        std::vector<std::int16_t> pcm(512);
        for (int i = 0; i < 300; ++i) mixer.pull(pcm.data(), 256, kRate);
    });
    unsigned kept = 0;
    for (int i = 0; i < 300; ++i) {
        const unsigned id = mixer.playEffect(kEffect, true);
        mixer.setEffectsVolume(i % 2 ? 0.5f : 1.0f);
        if (i == 150) kept = id;
        if (i != 150) mixer.stopEffect(id);
    }
    audio.join();
    mixer.stopMusic();
    pull(0.05);
    EXPECT_GT(loudness(pull(0.3)), 0.005) << "the one effect not stopped plays on";
    mixer.stopEffect(kept);
    EXPECT_LE(soundingFrames(pull(0.2)), kRampFrames) << "every other effect was stopped";
}

// A host that never pulls (or stopped its audio thread) does not make the game's calls pile up: what
// plays once it pulls again is what the game left playing.
TEST_F(PcmMixerTest, CallsNobodyPullsForKeepOnlyWhatStillPlays) {
    mixer.playMusic(kMusic, true);
    for (int i = 0; i < 3000; ++i) mixer.stopEffect(mixer.playEffect(kEffect, true));
    const unsigned last = mixer.playEffect(kShort, true);
    mixer.setMusicVolume(0);
    pull(0.05);
    EXPECT_GT(loudness(pull(0.3)), 0.005);
    mixer.stopEffect(last);
    EXPECT_LE(soundingFrames(pull(0.2)), kRampFrames);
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
