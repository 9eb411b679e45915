/*
 * Plays one music track and up to one effect per mixer channel, and turns into a silent no-op when
 * the device did not open: the playback and volume methods test open_ first. Effects are decoded
 * on first use and kept until destruction, while music is loaded anew at each start. channels_
 * remembers which effect id and gain each mixer channel carries, which is how an effect is later
 * stopped or its volume changed.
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
constexpr int kChannels = 32;

// Scales 0..1 to SDL_mixer's 0..128, so 0.5 becomes 64.
int mixerVolume(float volume) { return int(std::lround(volume * MIX_MAX_VOLUME)); }
}  // namespace

MixerAudio::MixerAudio(const FileSystem& files) : files_(files) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logError(kTag, std::string("no sound device, playing silently: ") + SDL_GetError());
        return;
    }
    // Not fatal: other formats can still play, so the device is opened all the same.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logWarning(kTag, std::string("no MP3 decoder, MP3 files will not play: ") + Mix_GetError());
    // A buffer of 1024 sample frames at 44100 Hz adds about 23 ms before a sound is heard.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logError(kTag, std::string("no sound device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, so a channel number can index it directly.
    channels_.resize(std::size_t(Mix_AllocateChannels(kChannels)));
    // The volumes go in after open_ is set, because both calls do nothing before that.
    applyMusicVolume(musicVolume());
    applyEffectsVolume(effectsVolume());
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    // Playback stops before the music and chunks it reads from are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : effects_)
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

void MixerAudio::startMusic(std::string_view file, bool loop) {
    if (!open_) return;
    // The old track is stopped and freed before the new file is looked up, so a failed start
    // leaves silence, not the previous music.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    std::string name(file);
    std::string path = pathOf(name);
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        logOnce(name, "cannot play music \"" + name + "\": " + Mix_GetError());
        return;
    }
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel below counts repeats, so there
    // 0 means once.
    Mix_PlayMusic(music_, loop ? -1 : 1);
    Mix_VolumeMusic(mixerVolume(musicVolume()));
}

void MixerAudio::endMusic() {
    // The track stays loaded until the next startMusic or the destructor.
    if (open_) Mix_HaltMusic();
}

void MixerAudio::applyMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* MixerAudio::effect(const std::string& file) {
    auto found = effects_.find(file);
    if (found != effects_.end()) return found->second;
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
    effects_[file] = chunk;  // a file that failed once is not retried every time it is asked for
    return chunk;
}

void MixerAudio::setChannelVolume(int channel) {
    // With an effects volume of 0.5 and a gain of 0.5 the channel gets 32 of 128.
    Mix_Volume(channel, mixerVolume(effectsVolume() * channels_[std::size_t(channel)].gain));
}

// SDL_mixer has no pitch control; effects play at their recorded pitch.
void MixerAudio::startEffect(unsigned id, std::string_view file, bool loop, float, float pan, float gain) {
    if (!open_) return;
    Mix_Chunk* chunk = effect(std::string(file));
    if (!chunk) return;
    // The channel is chosen first so its volume and panning are in place before the first sample plays.
    // With every channel busy the oldest effect gives way.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0 || std::size_t(channel) >= channels_.size()) return;
    // Comes before the panning, since SDL_mixer drops a channel's panning when its sound ends.
    // Replacing the entry below also makes the displaced effect's id unknown to endEffect.
    Mix_HaltChannel(channel);
    channels_[std::size_t(channel)] = {id, gain};
    setChannelVolume(channel);
    // Panning lowers the far side and never boosts the near one: pan 0.5 gives left 128 and right
    // 255, pan -1 gives left 255 and right 0.
    Uint8 left = Uint8(std::lround(255 * std::min(1.0f, 1 - pan)));
    Uint8 right = Uint8(std::lround(255 * std::min(1.0f, 1 + pan)));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logOnce(std::string(file), "cannot play sound \"" + std::string(file) + "\": " + Mix_GetError());
        channels_[std::size_t(channel)].id = 0;
    }
}

void MixerAudio::endEffect(unsigned id) {
    if (!open_) return;
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (channels_[c].id == id) {
            Mix_HaltChannel(int(c));
            channels_[c].id = 0;
        }
}

// The argument is unused: setChannelVolume reads effectsVolume(), which must already hold the new
// value.
void MixerAudio::applyEffectsVolume(float) {
    if (!open_) return;
    for (std::size_t c = 0; c < channels_.size(); ++c) setChannelVolume(int(c));
}

}  // namespace vx
