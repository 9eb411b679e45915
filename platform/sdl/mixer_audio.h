#pragma once
// Audio through SDL_mixer: the real MP3 files, found through the asset folders. Without a sound device,
// or for a file that is missing or cannot be decoded, it logs one line and carries on silently.
// Main thread only.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/audio.h"
#include "engine/services/files.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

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

  private:
    struct Channel {
        unsigned id = 0;  // the effect that last started on this channel
        float gain = 1;
    };

    Mix_Chunk* effect(const std::string& file);
    std::string pathOf(const std::string& file);
    void logOnce(const std::string& file, const std::string& message);
    void setChannelVolume(int channel);

    const FileSystem& files_;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> effects_;
    std::vector<Channel> channels_;
    std::set<std::string> reported_;
};

}  // namespace vx
