#pragma once
// Audio through SDL_mixer: the real MP3 files, found through the asset folders. Without a sound device,
// or for a file that is missing or cannot be decoded, it logs one line and carries on silently.
// Main thread only.
//
// Every sound, the music too, plays on a channel of its own, decoded whole when first played and kept
// (the music is a 20 s loop, 3.5 MB). Each channel's level ramps over a few milliseconds to where it
// should be, on SDL's audio thread, so that a volume change, a stopped sound, going to the background
// and coming back never click.

#include <array>
#include <atomic>
#include <map>
#include <set>
#include <string>

#include "engine/services/audio.h"
#include "engine/services/files.h"

struct Mix_Chunk;

namespace vx {

class MixerAudio : public Audio {
  public:
    // Opens the default sound device. `files` must outlive this object.
    explicit MixerAudio(const FileSystem& files);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // False when no sound device could be opened; every call is then silent.
    bool hasDevice() const { return open_; }

  protected:
    void startMusic(std::string_view file, bool loop) override;
    void endMusic() override;
    void applyMusicVolume(float volume) override;
    void startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                     float gain) override;
    void endEffect(unsigned id) override;
    void applyEffectsVolume(float volume) override;
    void load(std::string_view file) override;

  private:
    static constexpr int kMusicChannels = 2;  // the track that plays and the one fading out
    static constexpr int kEffectChannels = 32;

    // One of SDL_mixer's channels and the levels its sound ramps to.
    struct Channel {
        // The main thread's.
        unsigned id = 0;  // the effect that last started on this channel
        float gain = 1, pan = 0;
        // Shared with the audio thread.
        std::atomic<float> left{0}, right{0};  // where the levels go
        std::atomic<bool> restart{false};      // a new sound: its levels are where they go at once
        // The audio thread's.
        float nowLeft = 0, nowRight = 0;
        float step = 1;      // a level's change from one frame to the next
        int frameWidth = 2;  // samples a frame (the device's channels)
    };

    // SDL_mixer's effect on a channel's samples (audio thread): the levels' ramp.
    static void ramp(int channel, void* samples, int bytes, void* state);

    Mix_Chunk* sound(const std::string& file);
    std::string pathOf(const std::string& file);
    void logOnce(const std::string& file, const std::string& message);
    // Starts `chunk` on `channel` at the given levels, after whatever played there.
    bool play(int channel, Mix_Chunk* chunk, bool loop, float left, float right);
    // Ramps the channel to silence and halts it then.
    void fadeOut(int channel);
    void setLevels(int channel);

    const FileSystem& files_;
    bool open_ = false;
    bool ramps_ = false;  // the device takes 16-bit samples, which the ramp works on
    int music_ = -1;      // the channel of the music that plays
    std::map<std::string, Mix_Chunk*> sounds_;
    std::array<Channel, kMusicChannels + kEffectChannels> channels_;
    std::set<std::string> reported_;
};

}  // namespace vx
