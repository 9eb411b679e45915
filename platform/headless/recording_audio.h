#pragma once
// Audio that plays nothing and records every call, with the volume in force at that moment, so tests
// can check what the player would have heard.

#include <string>
#include <vector>

#include "engine/services/audio.h"

namespace vx {

struct AudioCall {
    enum class Kind { PlayMusic, StopMusic, MusicVolume, PlayEffect, StopEffect, EffectsVolume };
    Kind kind = Kind::PlayMusic;
    std::string file = {};  // PlayMusic, PlayEffect
    unsigned id = 0;        // PlayEffect, StopEffect
    bool loop = false;
    float pitch = 1, pan = 0, gain = 1;  // PlayEffect
    // The music volume (PlayMusic, MusicVolume) or effects volume (PlayEffect, EffectsVolume) in force
    // once the call took effect.
    float volume = 0;
    // The game clock (seconds) when the call was made.
    double at = 0;
};

class RecordingAudio : public Audio {
  public:
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The files of every effect started so far, in order.
    std::vector<std::string> effectFiles() const;
    // The track that plays now; empty when none does.
    const std::string& currentMusic() const { return currentMusic_; }

  protected:
    void startMusic(std::string_view file, bool loop) override;
    void endMusic() override;
    void applyMusicVolume(float volume) override;
    void startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                     float gain) override;
    void endEffect(unsigned id) override;
    void applyEffectsVolume(float volume) override;

  private:
    void record(AudioCall call);
    std::vector<AudioCall> calls_;
    std::string currentMusic_;
};

}  // namespace vx
