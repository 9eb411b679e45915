#include "platform/headless/recording_audio.h"

namespace vx {

std::vector<std::string> RecordingAudio::effectFiles() const {
    std::vector<std::string> files;
    for (const AudioCall& c : calls_)
        if (c.kind == AudioCall::Kind::PlayEffect) files.push_back(c.file);
    return files;
}

void RecordingAudio::startMusic(std::string_view file, bool loop) {
    currentMusic_ = file;
    calls_.push_back(
        {.kind = AudioCall::Kind::PlayMusic, .file = currentMusic_, .loop = loop, .volume = musicVolume()});
}

void RecordingAudio::endMusic() {
    currentMusic_.clear();
    calls_.push_back({.kind = AudioCall::Kind::StopMusic});
}

void RecordingAudio::applyMusicVolume(float volume) {
    calls_.push_back({.kind = AudioCall::Kind::MusicVolume, .volume = volume});
}

void RecordingAudio::startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                                 float gain) {
    calls_.push_back({.kind = AudioCall::Kind::PlayEffect,
                      .file = std::string(file),
                      .id = id,
                      .loop = loop,
                      .pitch = pitch,
                      .pan = pan,
                      .gain = gain,
                      .volume = effectsVolume()});
}

void RecordingAudio::endEffect(unsigned id) {
    calls_.push_back({.kind = AudioCall::Kind::StopEffect, .id = id});
}

void RecordingAudio::applyEffectsVolume(float volume) {
    calls_.push_back({.kind = AudioCall::Kind::EffectsVolume, .volume = volume});
}

}  // namespace vx
