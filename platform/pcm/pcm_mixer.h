#pragma once
// Audio that mixes the game's sounds itself and hands them out as PCM to whoever asks: a host whose audio
// thread pulls a buffer at a time, as an Android audio callback does. The music is decoded as it plays,
// each effect once when first played and kept. The game controls it on the main thread like any Audio
// backend; pull() runs on any one other thread at the same time. Sounds are read through assetSource();
// one that is missing or not MP3 logs one line, once, and stays silent.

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

namespace vx {

class PcmMixer final : public Audio {
  public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 192000;

    PcmMixer();
    ~PcmMixer() override;
    PcmMixer(const PcmMixer&) = delete;
    PcmMixer& operator=(const PcmMixer&) = delete;

    // Any thread but the main one. Writes `frames` frames of interleaved 16-bit stereo (left, right) at
    // `rate` Hz to `out` and moves the sounds on by that long. Silence while paused. False, with silence
    // written, for a rate outside kMinRate..kMaxRate.
    bool pull(std::int16_t* out, std::size_t frames, int rate);

    // Main thread. While paused every sound holds its place and pull() gives silence.
    void setPaused(bool paused);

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

    Mp3Bytes readSound(const std::string& file);
    std::shared_ptr<const PcmClip> clip(const std::string& file);
    void logOnce(const std::string& file, const std::string& message);
    // With mutex_ held.
    bool mixVoice(Voice& voice, float* mix, std::size_t frames, int rate, float volume);

    // Main thread only.
    std::map<std::string, std::shared_ptr<const PcmClip>> clips_;  // null for a sound that failed
    std::set<std::string> reported_;

    std::mutex mutex_;  // guards what pull() reads
    std::unique_ptr<Voice> music_;
    std::vector<std::unique_ptr<Voice>> effects_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    bool paused_ = false;
    std::vector<float> mix_;  // pull()'s float buffer
};

}  // namespace vx
