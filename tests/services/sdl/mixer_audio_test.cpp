// SDL_mixer audio on SDL's dummy sound driver: no display or sound card needed.
#include "platform/sdl/mixer_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/services/test_support.h"

namespace vx {
namespace {

// A 16-bit mono WAV file.
void writeWav(const std::filesystem::path& file, std::uint32_t rate,
              const std::vector<std::int16_t>& samples) {
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4), u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

// A tenth of a second of a quiet tone.
void writeWav(const std::filesystem::path& file) {
    std::vector<std::int16_t> samples(2205);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t((i % 50) * 100 - 2500);
    writeWav(file, 22050, samples);
}

// A second of a sine tone at 44.1 kHz at half of full scale: it loops without a seam.
void writeTone(const std::filesystem::path& file, int hz) {
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(std::lround(16383 * std::sin(2 * M_PI * hz * double(i) / 44100)));
    writeWav(file, 44100, samples);
}

struct MixerAudioTest : ::testing::Test {
    test::TempFolder folder;
    FileSystem files;
    MixerAudioTest() {
        writeWav(folder / "Tap.wav");
        // This file is found but cannot be decoded, a different failure from a name that is not
        // there at all.
        std::ofstream(folder / "Broken.mp3") << "not a sound";
        files.setAssetFolders({folder.path()});
    }
};

TEST_F(MixerAudioTest, PlaysRealFilesAndLogsEachBadFileOnce) {
    // Set before the MixerAudio is built, because SDL reads the variable when it starts its audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::Captured captured;
    MixerAudio audio(files);
    ASSERT_TRUE(audio.hasDevice()) << (captured.logs.empty() ? "" : captured.logs[0]);
    audio.playMusic("Tap.wav", true);
    unsigned a = audio.playEffect("Tap.wav", true, 1, -1, 0.5f);
    audio.setEffectsVolume(0);
    unsigned b = audio.playEffect("Tap.wav");  // silent, but started
    audio.stopEffect(a);
    EXPECT_TRUE(captured.logs.empty()) << captured.logs[0];

    // The second round repeats the same three bad names and must add nothing: six calls, three log
    // lines.
    for (int i = 0; i < 2; ++i) {
        audio.playEffect("Missing.mp3");
        audio.playEffect("Broken.mp3");
        audio.playMusic("Missing_BG.mp3", true);
    }
    ASSERT_EQ(captured.logs.size(), 3u);
    EXPECT_NE(captured.logs[0].find("Missing.mp3"), std::string::npos);
    EXPECT_NE(captured.logs[1].find("Broken.mp3"), std::string::npos);
    EXPECT_NE(captured.logs[2].find("Missing_BG.mp3"), std::string::npos);
    // Traces 0 and 2 are the music and the volume change, so the two effects are at 1 and 3.
    EXPECT_EQ(captured.traces[1], "sound Tap.wav " + std::to_string(a));
    EXPECT_EQ(captured.traces[3], "sound Tap.wav " + std::to_string(b));
}

// A sound prepared ahead is decoded then, not when it first plays: it plays after its file has gone. A bad
// file is reported once, by the preparing; preparing is not traced.
TEST_F(MixerAudioTest, APreparedSoundIsDecodedAheadAndABadOneReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::Captured captured;
    MixerAudio audio(files);
    ASSERT_TRUE(audio.hasDevice());
    audio.prepare("Tap.wav");
    audio.prepare("Broken.mp3");
    EXPECT_TRUE(captured.traces.empty());
    ASSERT_EQ(captured.logs.size(), 1u);
    EXPECT_NE(captured.logs[0].find("Broken.mp3"), std::string::npos);

    std::filesystem::remove(folder / "Tap.wav");
    audio.playMusic("Tap.wav", true);
    audio.playEffect("Broken.mp3");
    EXPECT_EQ(captured.logs.size(), 1u) << captured.logs.back();
}

// The window's sound as SDL's disk driver records it: a sound stopped, going to the background (every
// volume to 0) and coming back ramp the sound down and up, so no sample jumps further than the two tones
// themselves do from one sample to the next. The moments are real time; the check holds at any of them.
TEST_F(MixerAudioTest, StoppingAndTheBackgroundFadeWithoutAClick) {
    writeTone(folder / "Low.wav", 220);
    writeTone(folder / "High.wav", 440);
    const std::filesystem::path recorded = folder / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recorded.c_str(), 1);
    {
        MixerAudio audio(files);
        ASSERT_TRUE(audio.hasDevice());
        auto after = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        audio.setMusicVolume(0.5f);
        audio.playMusic("Low.wav", true);
        after(150);
        const unsigned high = audio.playEffect("High.wav", true);
        after(150);
        audio.stopEffect(high);
        audio.setEffectsVolume(1);  // which leaves the stopped sound fading out
        after(150);
        audio.setMusicVolume(0), audio.setEffectsVolume(0);
        after(150);
        audio.setMusicVolume(0.5f), audio.setEffectsVolume(1);
        after(150);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::int16_t> samples(std::filesystem::file_size(recorded) / 2);
    std::ifstream(recorded, std::ios::binary)
        .read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    ASSERT_GT(samples.size(), 44100u / 2) << "half a second recorded";
    // Largest steps of the tones: 16383 * 2 pi f / 44100 at their volumes (0.5 and 1).
    const int own = int(16383 * 2 * M_PI * (0.5 * 220 + 440) / 44100) + 2;
    int largest = 0, loudest = 0;
    for (std::size_t i = 2; i < samples.size(); ++i) {
        largest = std::max(largest, std::abs(samples[i] - samples[i - 2]));  // the same side, a frame before
        loudest = std::max(loudest, std::abs(int(samples[i])));
    }
    EXPECT_GT(loudest, 8000) << "the tones were heard";
    EXPECT_LE(largest, own);
}

TEST_F(MixerAudioTest, WithoutASoundDeviceEverythingIsSilentAfterOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::Captured captured;
    {
        MixerAudio audio(files);
        EXPECT_FALSE(audio.hasDevice());
        audio.playMusic("Tap.wav", true);
        audio.setMusicVolume(0.1f);
        // Callers get a nonzero id even with no device, just as they do when sound works.
        EXPECT_NE(audio.playEffect("Tap.wav"), 0u);
        audio.stopEffect(1);
    }
    EXPECT_EQ(captured.logs.size(), 1u);
    // One trace for each of the four calls above, so tracing does not depend on a device.
    EXPECT_EQ(captured.traces.size(), 4u);
    // The variable outlives the test, so a working driver is put back for whatever runs next in
    // this process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace vx
