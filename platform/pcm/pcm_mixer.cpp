#include "platform/pcm/pcm_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/log.h"
#include "engine/resources/asset_source.h"

namespace vx {
namespace {

constexpr const char* kTag = "audio";
// Effects playing at once; with all of them busy the oldest gives way, as on a mixer with channels.
constexpr std::size_t kMaxEffects = 32;
// Frames the music decodes ahead at a time.
constexpr std::size_t kDecodeFrames = 4096;

}  // namespace

// A sound that plays: a decoded clip (effects) or a stream (music), read at `position` source frames from
// the start of `frames`, stepping `step` source frames per output frame at the output rate.
struct PcmMixer::Voice {
    unsigned id = 0;
    std::shared_ptr<const PcmClip> clip;
    std::unique_ptr<Mp3Decoder> stream;
    std::vector<float> buffered;  // the stream's decoded frames from `position` on
    int rate = 0;
    double position = 0;
    bool loop = false;
    float pitch = 1;
    float left = 1, right = 1;  // pan and gain

    const std::vector<float>& frames() const { return clip ? clip->frames : buffered; }
    // Makes frames up to `index` available; false when the sound has ended before it.
    bool reach(std::size_t index) {
        if (clip) return loop || index < clip->frameCount();
        while (index >= buffered.size() / 2) {
            if (stream->read(buffered, kDecodeFrames) > 0) continue;
            if (!loop || !stream->rewind() || stream->read(buffered, kDecodeFrames) == 0) return false;
        }
        return true;
    }
    std::size_t wrap(std::size_t index) const { return clip ? index % clip->frameCount() : index; }
};

PcmMixer::PcmMixer() = default;
PcmMixer::~PcmMixer() = default;

void PcmMixer::logOnce(const std::string& file, const std::string& message) {
    if (reported_.insert(file).second) logError(kTag, message);
}

Mp3Bytes PcmMixer::readSound(const std::string& file) {
    std::string error;
    auto bytes = assetSource().read(file, &error);
    if (!bytes) {
        logOnce(file, "missing sound \"" + file + "\": " + error);
        return nullptr;
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

std::shared_ptr<const PcmClip> PcmMixer::clip(const std::string& file) {
    auto found = clips_.find(file);
    if (found != clips_.end()) return found->second;
    std::shared_ptr<const PcmClip> decoded;
    if (Mp3Bytes bytes = readSound(file)) {
        std::string error;
        if (auto pcm = decodeMp3(bytes, error)) {
            decoded = std::make_shared<const PcmClip>(std::move(*pcm));
        } else {
            logOnce(file, "cannot play sound \"" + file + "\": " + error);
        }
    }
    clips_[file] = decoded;  // a sound that failed once is not read again every time it is asked for
    return decoded;
}

void PcmMixer::startMusic(std::string_view file, bool loop) {
    const std::string name(file);
    auto voice = std::make_unique<Voice>();
    if (Mp3Bytes bytes = readSound(name)) {
        std::string error;
        voice->stream = Mp3Decoder::open(bytes, error);
        if (!voice->stream) logOnce(name, "cannot play music \"" + name + "\": " + error);
    }
    if (!voice->stream) voice.reset();
    if (voice) {
        voice->rate = voice->stream->rate();
        voice->loop = loop;
    }
    // The old track is released outside the lock.
    std::unique_lock lock(mutex_);
    std::swap(music_, voice);
    lock.unlock();
}

void PcmMixer::endMusic() {
    std::unique_ptr<Voice> ended;
    std::lock_guard lock(mutex_);
    std::swap(music_, ended);
}

void PcmMixer::applyMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = volume;
}

void PcmMixer::startEffect(unsigned id, std::string_view file, bool loop, float pitch, float pan,
                           float gain) {
    auto sound = clip(std::string(file));
    if (!sound) return;
    auto voice = std::make_unique<Voice>();
    voice->id = id;
    voice->clip = std::move(sound);
    voice->rate = voice->clip->rate;
    voice->loop = loop;
    voice->pitch = std::clamp(pitch, 0.25f, 4.0f);
    voice->left = gain * std::min(1.0f, 1 - pan);
    voice->right = gain * std::min(1.0f, 1 + pan);
    std::lock_guard lock(mutex_);
    if (effects_.size() >= kMaxEffects) effects_.erase(effects_.begin());
    effects_.push_back(std::move(voice));
}

void PcmMixer::endEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    std::erase_if(effects_, [id](const std::unique_ptr<Voice>& v) { return v->id == id; });
}

void PcmMixer::applyEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    effectsVolume_ = volume;
}

void PcmMixer::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

bool PcmMixer::mixVoice(Voice& voice, float* mix, std::size_t frames, int rate, float volume) {
    const double step = double(voice.rate) * voice.pitch / rate;
    const float left = volume * voice.left, right = volume * voice.right;
    for (std::size_t f = 0; f < frames; ++f) {
        const auto index = std::size_t(voice.position);
        if (!voice.reach(index + 1) && !voice.reach(index)) return false;
        const std::vector<float>& pcm = voice.frames();
        const std::size_t a = voice.wrap(index) * 2;
        // The next frame for the interpolation; the last frame of a sound that ends repeats.
        const std::size_t b = voice.reach(index + 1) ? voice.wrap(index + 1) * 2 : a;
        const auto t = float(voice.position - double(index));
        mix[2 * f] += left * (pcm[a] + (pcm[b] - pcm[a]) * t);
        mix[2 * f + 1] += right * (pcm[a + 1] + (pcm[b + 1] - pcm[a + 1]) * t);
        voice.position += step;
    }
    // Keep the position small: a clip wraps, a stream drops the frames it has passed.
    const auto passed = std::size_t(voice.position);
    if (voice.clip) {
        if (voice.loop) voice.position -= double(passed - passed % voice.clip->frameCount());
    } else {
        const std::size_t dropped = std::min(passed, voice.buffered.size() / 2);
        voice.buffered.erase(voice.buffered.begin(), voice.buffered.begin() + std::ptrdiff_t(dropped * 2));
        voice.position -= double(dropped);
    }
    return true;
}

bool PcmMixer::pull(std::int16_t* out, std::size_t frames, int rate) {
    std::fill(out, out + frames * 2, std::int16_t(0));
    if (rate < kMinRate || rate > kMaxRate) return false;
    std::lock_guard lock(mutex_);
    if (paused_) return true;
    mix_.assign(frames * 2, 0.0f);
    if (music_ && !mixVoice(*music_, mix_.data(), frames, rate, musicVolume_)) music_.reset();
    std::erase_if(effects_, [&](const std::unique_ptr<Voice>& voice) {
        return !mixVoice(*voice, mix_.data(), frames, rate, effectsVolume_);
    });
    for (std::size_t i = 0; i < mix_.size(); ++i)
        out[i] = std::int16_t(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    return true;
}

}  // namespace vx
