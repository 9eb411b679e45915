/*
 * Writes audio requests to a list instead of playing them. Each start, stop and volume hook builds
 * an AudioCall and passes it to record(), which stamps the time and appends it, so the list keeps
 * call order.
 */
#include "platform/headless/recording_audio.h"

#include "engine/director.h"

namespace vx {

// Sets the time itself, overwriting whatever the caller put in at.
void RecordingAudio::record(AudioCall call) {
    call.at = director().time();
    calls_.push_back(std::move(call));
}

// Files come in the order played, and one played twice appears twice.
std::vector<std::string> RecordingAudio::effectFiles() const {
    std::vector<std::string> files;
    for (const AudioCall& c : calls_)
        if (c.kind == AudioCall::Kind::PlayEffect) files.push_back(c.file);
    return files;
}

void RecordingAudio::startMusic(std::string_view file, bool loop) {
    // The name is stored first because the entry below copies it from currentMusic_.
    currentMusic_ = file;
    record(
        {.kind = AudioCall::Kind::PlayMusic, .file = currentMusic_, .loop = loop, .volume = musicVolume()});
}

void RecordingAudio::endMusic() {
    currentMusic_.clear();
    record({.kind = AudioCall::Kind::StopMusic});
}

void RecordingAudio::applyMusicVolume(float volume) {
    record({.kind = AudioCall::Kind::MusicVolume, .volume = volume});
}

void RecordingAudio::startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                                 float gain) {
    // The entry keeps the effects volume in force at the start; later changes get entries of their
    // own.
    record({.kind = AudioCall::Kind::PlayEffect,
            .file = std::string(file),
            .id = id,
            .loop = loop,
            .pitch = pitch,
            .pan = pan,
            .gain = gain,
            .volume = effectsVolume()});
}

void RecordingAudio::endEffect(unsigned id) { record({.kind = AudioCall::Kind::StopEffect, .id = id}); }

void RecordingAudio::applyEffectsVolume(float volume) {
    record({.kind = AudioCall::Kind::EffectsVolume, .volume = volume});
}

}  // namespace vx
