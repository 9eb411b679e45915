/*
 * Turns the public sound calls into calls of the backend's protected hooks. Range checks, effect
 * numbering and tracing happen before a hook runs, so backends receive volumes and pans already in
 * range. The music flag and both volumes are kept here and do not depend on what the backend
 * manages to play.
 */
#include "engine/services/audio.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/number_text.h"
#include "engine/base/trace.h"

namespace vx {

namespace {
// NaN needs its own test because std::clamp would hand it through: 1.5 becomes 1, NaN becomes 0.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

std::string formatVolume(float volume) {
    char buf[64];
    auto [end, ec] = writeShortestFixed(buf, buf + sizeof buf, volume);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

void Audio::playMusic(std::string_view file, bool loop) {
    trace("music", file);
    musicPlaying_ = true;
    startMusic(file, loop);
}

void Audio::stopMusic() {
    musicPlaying_ = false;
    endMusic();
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    trace("volume", "music " + formatVolume(musicVolume_));
    applyMusicVolume(musicVolume_);
}

unsigned Audio::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    unsigned id = ++lastEffectId_;
    if (id == 0) id = ++lastEffectId_;  // after wrapping around, 0 stays unused
    trace("sound", std::string(file) + " " + std::to_string(id));
    // A pan of -2 becomes -1 and NaN becomes the centre, while pitch passes unchanged. The gain
    // goes out without the effects volume, which backends get through applyEffectsVolume.
    startEffect(id, file, loop, pitch, std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f),
                clampVolume(gain));
    return id;
}

void Audio::stopEffect(unsigned id) {
    trace("stop-sound", std::to_string(id));
    endEffect(id);
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    trace("volume", "effects " + formatVolume(effectsVolume_));
    applyEffectsVolume(effectsVolume_);
}

}  // namespace vx
