// SDL_mixer audio on SDL's dummy sound driver: no display or sound card needed.
#include "platform/sdl/mixer_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>

#include "tests/services/test_support.h"

namespace vx {
namespace {

// A tenth of a second of a quiet 16-bit mono tone.
void writeWav(const std::filesystem::path& file) {
    // 22050 / 10 is 2205 samples, and at two bytes each that is 4410 bytes of data.
    const std::uint32_t rate = 22050, samples = rate / 10, dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus the samples. The next line describes plain PCM with one
    // channel, two bytes per frame and 16 bits.
    out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4), u32(dataBytes);
    // A sawtooth from -2500 to 2400 that repeats every 50 samples, which is 441 Hz at this rate.
    for (std::uint32_t i = 0; i < samples; ++i) u16(std::uint16_t(std::int16_t((i % 50) * 100 - 2500)));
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
