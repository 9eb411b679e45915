#pragma once
// Sound: one background music track and any number of short effects, behind one interface with a real
// backend (SDL_mixer) and a recording one for tests. This base traces every call the same way for all
// backends ("music <file>", "sound <file> <id>", "stop-sound <id>", "volume music|effects <value>"),
// clamps volumes to 0..1 and numbers the effects; a backend only makes the sound. Main thread only.

#include <string>
#include <string_view>

namespace vx {

class Audio {
  public:
    virtual ~Audio() = default;

    // Starts `file` (an asset name) as the music, replacing the track that plays; loops when `loop`.
    void playMusic(std::string_view file, bool loop);
    // Reads and decodes `file` ahead where a backend decodes a sound whole before it plays, so that its
    // first playing does not hold up the frame that starts it. Makes no sound and is not traced.
    void prepare(std::string_view file) { load(file); }
    void stopMusic();
    // True from playMusic until stopMusic: a track is running, possibly at volume 0.
    bool musicPlaying() const { return musicPlaying_; }
    // 0 silences the music without stopping it.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    // Starts an effect and returns its id (never 0). pitch 1 = as recorded, pan -1 left .. 1 right,
    // gain 0..1 on top of the effects volume. An effect started at effects volume 0 plays silently.
    unsigned playEffect(std::string_view file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    // An id that has finished or never existed is ignored.
    void stopEffect(unsigned id);
    // Applies to the effects that play and to those started later.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

  protected:
    virtual void startMusic(std::string_view file, bool loop) = 0;
    virtual void endMusic() = 0;
    virtual void applyMusicVolume(float volume) = 0;
    virtual void startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                             float gain) = 0;
    virtual void endEffect(unsigned id) = 0;
    virtual void applyEffectsVolume(float volume) = 0;
    virtual void load(std::string_view file) { (void)file; }

  private:
    bool musicPlaying_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned lastEffectId_ = 0;
};

// Volumes as the trace writes them: plain decimal, shortest form ("0.1", "1", "0").
std::string formatVolume(float volume);

}  // namespace vx
