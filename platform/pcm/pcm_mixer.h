#pragma once
// Audio that mixes the game's sounds itself and hands them out as PCM to whoever asks: a host whose audio
// thread pulls a buffer at a time, as an Android audio callback does. The game controls it on the main
// thread like any Audio backend; pull() runs on any one other thread at the same time. Sounds are read
// through assetSource(); one that is missing or not MP3 logs one line, once, and stays silent.
//
// The audio thread only mixes and never waits for the game: each effect is decoded once, on the main
// thread when first played, and kept; the music is decoded ahead by a thread of its own (music_stream.h).
// The main thread's calls become commands that the audio thread takes at the start of a pull when the
// hand-over is free (else at the next one), and the voices it has finished go back the same way to be
// freed on the main thread. Every change of level is a ramp of a few milliseconds, so pausing, resuming,
// stopping a sound and changing a volume never click.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/services/audio.h"
#include "platform/pcm/mp3_decoder.h"
#include "platform/pcm/music_stream.h"

namespace vx {

class PcmMixer final : public Audio {
  public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 192000;
    // How long a change of level takes.
    static constexpr double kRampSeconds = 0.005;

    PcmMixer();
    ~PcmMixer() override;
    PcmMixer(const PcmMixer&) = delete;
    PcmMixer& operator=(const PcmMixer&) = delete;

    // Any thread but the main one. Writes `frames` frames of interleaved 16-bit stereo (left, right) at
    // `rate` Hz to `out` and moves the sounds on by that long. Silence while paused. False, with silence
    // written, for a rate outside kMinRate..kMaxRate.
    bool pull(std::int16_t* out, std::size_t frames, int rate);

    // Main thread. The sound fades out and every sound holds its place until resumed, when it fades in.
    void setPaused(bool paused);

    // Decodes the music ahead now, on the calling thread: for tests and benchmarks that pull faster than
    // real time, which the decoding thread need not keep up with.
    void decodeAhead() { decoding_.decodeAll(); }
    // How often the music ran dry (its decoding fell behind) and was silent for the rest of a pull.
    std::size_t musicGaps() const { return musicGaps_.load(std::memory_order_relaxed); }

  protected:
    void startMusic(std::string_view file, bool loop) override;
    void endMusic() override;
    void applyMusicVolume(float volume) override;
    void startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                     float gain) override;
    void endEffect(unsigned id) override;
    void applyEffectsVolume(float volume) override;

  private:
    struct Voice;
    struct Command;
    static constexpr std::size_t kBlockFrames = 256;

    Mp3Bytes readSound(const std::string& file);
    std::shared_ptr<const PcmClip> clip(const std::string& file);
    void logOnce(const std::string& file, const std::string& message);
    void send(Command command);

    // The mixing side, with mixing_ held.
    void takeCommands(bool wait);
    void apply(Command& command);
    void add(std::unique_ptr<Voice> voice);
    void retire(std::size_t index);
    void mixBlock(std::int16_t* out, std::size_t frames, int rate);
    bool mixVoice(Voice& voice, std::size_t frames, int rate, float ramp);

    // Main thread only.
    std::map<std::string, std::shared_ptr<const PcmClip>> clips_;  // null for a sound that failed
    std::set<std::string> reported_;
    MusicDecoding decoding_;

    // The hand-over: the main thread locks it, the audio thread only tries.
    std::mutex handOver_;
    std::vector<Command> pending_;              // to the mixing side
    std::vector<std::unique_ptr<Voice>> done_;  // back to the main thread, to be freed there

    // The mixing side: the audio thread in pull(), or the main thread when the audio thread has not
    // pulled for so long that commands pile up. The audio thread only tries it.
    std::mutex mixing_;
    std::vector<Command> taken_;
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<std::unique_ptr<Voice>> retired_;  // finished, not yet handed back
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    bool paused_ = false;
    float master_ = 1;  // the pause's fade
    std::array<float, 2 * kBlockFrames> mix_{};
    std::array<float, kBlockFrames> masterGain_{};
    std::atomic<std::size_t> musicGaps_{0};
};

}  // namespace vx
