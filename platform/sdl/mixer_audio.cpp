/*
 * Plays sounds through SDL_mixer, with each file, music included, loaded whole as a chunk and
 * cached until destruction. Starting a sound looks up its chunk, picks a channel and has play()
 * set the levels and begin. Where ramps_ is set, volume changes and stops store target levels, and
 * the ramp() callback, which SDL_mixer runs while mixing, walks the samples towards them; the two
 * sides meet in the channel's left, right and restart. Calls that play or change a sound return
 * early unless open_ is set.
 */
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace vx {

namespace {
constexpr const char* kTag = "audio";
constexpr int kRate = 44100;
// At 44100 Hz a buffer of 1024 frames lasts about 23 ms, so kHaltAfterMs spans more than three of
// them.
constexpr int kBufferFrames = 1024;
// How long a level takes to get where it goes.
constexpr double kRampSeconds = 0.005;
// A sound fading out is halted once the buffer with its ramp has surely been mixed.
constexpr int kHaltAfterMs = 80;
constexpr int kEffectsGroup = 1;

float toward(float now, float target, float step) {
    return now < target ? std::min(target, now + step) : std::max(target, now - step);
}
}  // namespace

MixerAudio::MixerAudio(const FileSystem& files) : files_(files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logError(kTag, std::string("no sound device, playing silently: ") + SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logWarning(kTag, std::string("no MP3 decoder, MP3 files will not play: ") + Mix_GetError());
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        logError(kTag, std::string("no sound device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    const int count = int(channels_.size());
    Mix_AllocateChannels(count);
    // Keeps the search for a free or oldest effect channel away from the music channels.
    Mix_GroupChannels(kMusicChannels, count - 1, kEffectsGroup);
    int rate = kRate, width = 2;
    Uint16 format = AUDIO_S16SYS;
    // The device may have opened with other settings than those asked for, and ramp() can only
    // work on 16-bit samples in native byte order.
    Mix_QuerySpec(&rate, &format, &width);
    ramps_ = format == AUDIO_S16SYS && width > 0;
    for (Channel& c : channels_) {
        // At 44100 Hz this is 1 / 220.5, about 0.0045 a frame, so a swing from 0 to 1 takes 221
        // frames.
        c.step = float(1.0 / (kRampSeconds * std::max(rate, 1)));
        c.frameWidth = std::max(width, 1);
    }
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    // The channels stop before the chunks are freed, as mixing reads from them.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : sounds_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::logOnce(const std::string& file, const std::string& message) {
    if (reported_.insert(file).second) logError(kTag, message);
}

std::string MixerAudio::pathOf(const std::string& file) {
    auto path = files_.assetPath(file);
    if (!path) {
        logOnce(file, "missing sound \"" + file + "\"");
        return {};
    }
    return path->string();
}

Mix_Chunk* MixerAudio::sound(const std::string& file) {
    auto found = sounds_.find(file);
    if (found != sounds_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    std::string path = pathOf(file);
    if (!path.empty()) {
        // The file is closed here rather than by SDL_mixer, which leaks it when it rejects a short file.
        if (SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(source, 0);
            SDL_RWclose(source);
        }
        if (!chunk) logOnce(file, "cannot play sound \"" + file + "\": " + Mix_GetError());
    }
    sounds_[file] = chunk;  // a file that failed once is not retried every time it is asked for
    return chunk;
}

void MixerAudio::ramp(int, void* samples, int bytes, void* state) {
    Channel& c = *static_cast<Channel*>(state);
    const float left = c.left.load(std::memory_order_relaxed),
                right = c.right.load(std::memory_order_relaxed);
    // A new sound takes its levels at once, instead of sliding from those the channel's previous
    // sound left behind.
    if (c.restart.exchange(false)) c.nowLeft = left, c.nowRight = right;
    auto* s = static_cast<Sint16*>(samples);
    const int count = bytes / int(sizeof(Sint16));
    for (int i = 0; i + c.frameWidth <= count; i += c.frameWidth) {
        c.nowLeft = toward(c.nowLeft, left, c.step);
        c.nowRight = toward(c.nowRight, right, c.step);
        for (int k = 0; k < c.frameWidth; ++k) {
            const float gain = k == 0 ? c.nowLeft : k == 1 ? c.nowRight : (c.nowLeft + c.nowRight) / 2;
            // A gain above 1 can leave the 16-bit range: 30000 at gain 1.5 gives 45000, which is
            // stored as 32767.
            s[i + k] = Sint16(std::lround(std::clamp(float(s[i + k]) * gain, -32768.0f, 32767.0f)));
        }
    }
}

// Where a channel's levels go: the music's volume, or an effect's share of the effects volume.
void MixerAudio::setLevels(int channel) {
    Channel& c = channels_[std::size_t(channel)];
    float left = musicVolume(), right = musicVolume();
    if (channel != music_) {
        // Panning only turns the far side down. With pan 0.5, gain 1 and volume 0.8, left becomes
        // 0.4 and right stays 0.8.
        left = effectsVolume() * c.gain * std::min(1.0f, 1 - c.pan);
        right = effectsVolume() * c.gain * std::min(1.0f, 1 + c.pan);
    }
    c.left.store(left, std::memory_order_relaxed);
    c.right.store(right, std::memory_order_relaxed);
    // Without the ramp SDL_mixer's own volume steps there.
    if (!ramps_) Mix_Volume(channel, int(std::lround(std::max(left, right) * MIX_MAX_VOLUME)));
}

bool MixerAudio::play(int channel, Mix_Chunk* chunk, bool loop, float left, float right) {
    Mix_HaltChannel(channel);  // which also clears the channel's effects
    Channel& c = channels_[std::size_t(channel)];
    c.left.store(left, std::memory_order_relaxed);
    c.right.store(right, std::memory_order_relaxed);
    c.restart.store(true);
    if (ramps_) {
        // Full channel volume leaves the levels to ramp(). It is registered after the halt, which
        // would remove it, and before playing, so the first buffer already passes through it.
        Mix_Volume(channel, MIX_MAX_VOLUME);
        Mix_RegisterEffect(channel, &MixerAudio::ramp, nullptr, &c);
    } else {
        // One volume serves both sides here, so the louder side sets it and the pan is lost: 0.4
        // and 0.8 give 102 of 128.
        Mix_Volume(channel, int(std::lround(std::max(left, right) * MIX_MAX_VOLUME)));
    }
    return Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0;
}

void MixerAudio::fadeOut(int channel) {
    Channel& c = channels_[std::size_t(channel)];
    // With id 0, applyEffectsVolume() passes the channel over and cannot raise its levels again.
    c.id = 0;
    c.left.store(0, std::memory_order_relaxed);
    c.right.store(0, std::memory_order_relaxed);
    if (ramps_)
        Mix_ExpireChannel(channel, kHaltAfterMs);
    else
        Mix_HaltChannel(channel);
}

void MixerAudio::load(std::string_view file) {
    if (open_) sound(std::string(file));
}

void MixerAudio::startMusic(std::string_view file, bool loop) {
    if (!open_) return;
    // The old track fades before the new file is looked up, so a file that cannot be loaded leaves
    // silence.
    if (music_ >= 0) fadeOut(music_);
    const std::string name(file);
    Mix_Chunk* chunk = sound(name);
    if (!chunk) {
        music_ = -1;
        return;
    }
    music_ = music_ == 0 ? 1 : 0;  // the other music channel, while the old track fades out
    if (!play(music_, chunk, loop, musicVolume(), musicVolume()))
        logOnce(name, "cannot play music \"" + name + "\": " + Mix_GetError());
}

void MixerAudio::endMusic() {
    if (!open_ || music_ < 0) return;
    fadeOut(music_);
    music_ = -1;
}

// setLevels() reads musicVolume() and not the argument, so the stored volume must be up to date
// before this call.
void MixerAudio::applyMusicVolume(float) {
    if (open_ && music_ >= 0) setLevels(music_);
}

// SDL_mixer has no pitch control; effects play at their recorded pitch.
void MixerAudio::startEffect(unsigned id, std::string_view file, bool loop, float, float pan, float gain) {
    if (!open_) return;
    Mix_Chunk* chunk = sound(std::string(file));
    if (!chunk) return;
    // With every channel busy the oldest effect gives way.
    int channel = Mix_GroupAvailable(kEffectsGroup);
    if (channel < 0) channel = Mix_GroupOldest(kEffectsGroup);
    // Mix_GroupOldest gives -1 when nothing in the group is playing; this turns that away before
    // it is used as an index.
    if (channel < kMusicChannels || std::size_t(channel) >= channels_.size()) return;
    Channel& c = channels_[std::size_t(channel)];
    c.id = id;
    c.gain = gain;
    c.pan = pan;
    setLevels(channel);
    if (!play(channel, chunk, loop, c.left.load(), c.right.load())) {
        logOnce(std::string(file), "cannot play sound \"" + std::string(file) + "\": " + Mix_GetError());
        c.id = 0;
    }
}

// An effect that gave way to a newer one has had its id overwritten, so a late stop for it does
// not silence the newcomer.
void MixerAudio::endEffect(unsigned id) {
    if (!open_) return;
    for (std::size_t c = kMusicChannels; c < channels_.size(); ++c)
        if (channels_[c].id == id) fadeOut(int(c));
}

void MixerAudio::applyEffectsVolume(float) {
    if (!open_) return;
    // Not the sounds fading out after a stop: they stay on their way to silence.
    for (std::size_t c = kMusicChannels; c < channels_.size(); ++c)
        if (channels_[c].id != 0) setLevels(int(c));
}

}  // namespace vx
