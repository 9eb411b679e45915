// The in-process mixer as a host's audio callback meets it: an audio thread pulls a buffer every buffer's
// length in real time (what nativeFillAudio does), while the game thread starts and stops sounds every
// frame at 60 frames a second over the looping music, changes the effects volume now and then, pauses and
// resumes, and restarts the music. Prints how long each pull took (median, 99th and 99.9th percentile,
// worst) and the longest a game-thread call took. Run from a Release or RelWithDebInfo build; see
// docs/performance.md.
//
//   taskset -c 2,3 ./build/bench/bench_audio                 # 20 s, 256 frames at 48 kHz
//   ./build/bench/bench_audio --seconds 60 --frames 96 --rate 44100

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/log.h"
#include "engine/resources/asset_source.h"
#include "platform/pcm/pcm_mixer.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kEffects[] = {"tap button.mp3", "particle_sparkle.mp3", "particle.mp3", "pop_up_open.mp3",
                                "pour_water.mp3", "Clock_Tick.mp3",       "cheer.mp3"};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    int frames = 256, rate = 48000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
        if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(argv[i + 1]);
        if (!std::strcmp(argv[i], "--rate")) rate = std::atoi(argv[i + 1]);
    }
    vx::setLogSink([](vx::LogLevel, std::string_view tag, std::string_view message) {
        std::fprintf(stderr, "[%.*s] %.*s\n", int(tag.size()), tag.data(), int(message.size()),
                     message.data());
    });
    vx::assetSource().setSearchPaths({VX_ASSET_PACK_DIR});

    vx::PcmMixer mixer;
    mixer.setMusicVolume(0.1f);
    mixer.setEffectsVolume(0.5f);
    mixer.playMusic("bg_sound.mp3", true);
    for (const char* effect : kEffects)
        mixer.stopEffect(mixer.playEffect(effect));  // decoded once, as in play

    std::atomic<bool> running{true};
    std::vector<double> pulls;
    pulls.reserve(std::size_t(seconds * rate / frames) + 16);
    std::thread audio([&] {
        std::vector<std::int16_t> pcm(std::size_t(frames) * 2);
        const auto period = std::chrono::nanoseconds(std::int64_t(1e9 * frames / rate));
        auto next = Clock::now();
        while (running.load()) {
            const auto start = Clock::now();
            mixer.pull(pcm.data(), std::size_t(frames), rate);
            pulls.push_back(micros(Clock::now() - start));
            next += period;
            std::this_thread::sleep_until(next);
        }
    });

    // The game thread: 60 frames a second, each starting one effect and stopping the one of two frames ago.
    std::vector<double> calls;
    const int gameFrames = int(seconds * 60);
    calls.reserve(std::size_t(gameFrames) * 3);
    std::vector<unsigned> playing;
    auto timed = [&](auto call) {
        const auto start = Clock::now();
        call();
        calls.push_back(micros(Clock::now() - start));
    };
    auto next = Clock::now();
    for (int frame = 0; frame < gameFrames; ++frame) {
        const char* effect = kEffects[std::size_t(frame) % std::size(kEffects)];
        timed([&] { playing.push_back(mixer.playEffect(effect, frame % 13 == 0)); });
        if (playing.size() > 2) {
            timed([&] { mixer.stopEffect(playing.front()); });
            playing.erase(playing.begin());
        }
        if (frame % 30 == 0) timed([&] { mixer.setEffectsVolume(frame % 60 == 0 ? 0.5f : 0.4f); });
        if (frame % 600 == 300) timed([&] { mixer.setPaused(true); });
        if (frame % 600 == 330) timed([&] { mixer.setPaused(false); });
        if (frame % 900 == 899) timed([&] { mixer.playMusic("bg_sound.mp3", true); });
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    running.store(false);
    audio.join();

    std::printf("pull of %d frames at %d Hz (budget %.0f us), %zu pulls over %.0f s:\n", frames, rate,
                1e6 * frames / rate, pulls.size(), seconds);
    std::printf("  median %.1f us, p99 %.1f us, p99.9 %.1f us, worst %.1f us\n", percentile(pulls, 0.5),
                percentile(pulls, 0.99), percentile(pulls, 0.999), percentile(pulls, 1.0));
    std::printf("  music gaps (its decoding behind): %zu\n", mixer.musicGaps());
    std::printf("game-thread calls (%zu): median %.1f us, p99 %.1f us, worst %.1f us\n", calls.size(),
                percentile(calls, 0.5), percentile(calls, 0.99), percentile(calls, 1.0));
    return 0;
}
