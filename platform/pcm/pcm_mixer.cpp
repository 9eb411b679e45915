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
// Room for those, the music and the sounds still fading out; beyond it the oldest is cut at once.
constexpr std::size_t kMaxVoices = 64;
// Commands waiting for an audio thread that does not pull are applied by the main thread past this many.
constexpr std::size_t kMaxPending = 512;
// Positions are in source frames, 32.32 fixed point, so they move on by the same steps however the
// pulls are split.
constexpr double kFractionOne = 4294967296.0;

}  // namespace

// A sound that plays: a decoded clip (an effect) or a stream (the music), read at `position` source
// frames from the clip's start or from the stream's read point.
struct PcmMixer::Voice {
    unsigned id = 0;
    std::shared_ptr<const PcmClip> clip;
    std::shared_ptr<MusicStream> stream;
    int rate = 0;
    bool loop = false;
    float pitch = 1;
    float left = 1, right = 1;  // pan and gain
    std::uint64_t position = 0;
    float level = -1;       // the volume it plays at, ramping to its target; -1 before its first frame
    bool stopping = false;  // fading out, then done
    bool starved = false;   // its stream ran dry in the last pull

    bool music() const { return stream != nullptr; }
};

struct PcmMixer::Command {
    enum class Kind { Effect, StopEffect, Music, MusicVolume, EffectsVolume, Pause } kind;
    std::unique_ptr<Voice> voice;  // Effect; Music (null: no music)
    unsigned id = 0;               // StopEffect
    float value = 0;               // the volumes; Pause: 1 paused, 0 not
};

PcmMixer::PcmMixer() {
    // The mixing side never allocates: its lists have their room from the start.
    for (auto* list : {&pending_, &taken_}) list->reserve(kMaxPending * 2);
    for (auto* list : {&done_, &voices_, &retired_}) list->reserve(kMaxVoices * 4);
}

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

// ---- the main thread ----

void PcmMixer::send(Command command) {
    std::vector<std::unique_ptr<Voice>> finished;
    bool pilingUp = false;
    {
        std::lock_guard lock(handOver_);
        pending_.push_back(std::move(command));
        pilingUp = pending_.size() > kMaxPending;
        finished.reserve(done_.size());
        for (auto& voice : done_) finished.push_back(std::move(voice));
        done_.clear();
    }
    if (!pilingUp) return;
    // Nobody pulls (a host without sound, or one that stopped its audio thread): the main thread does
    // the mixing side's part, so the commands and the voices they start stay few.
    std::lock_guard mixing(mixing_);
    takeCommands(true);
    for (auto& voice : retired_) finished.push_back(std::move(voice));
    retired_.clear();
}

void PcmMixer::startMusic(std::string_view file, bool loop) {
    const std::string name(file);
    std::unique_ptr<Voice> voice;
    if (Mp3Bytes bytes = readSound(name)) {
        std::string error;
        if (auto decoder = Mp3Decoder::open(bytes, error)) {
            voice = std::make_unique<Voice>();
            voice->stream = std::make_shared<MusicStream>(std::move(decoder), loop);
            voice->rate = voice->stream->rate();
            decoding_.add(voice->stream);
        } else {
            logOnce(name, "cannot play music \"" + name + "\": " + error);
        }
    }
    send({Command::Kind::Music, std::move(voice)});
}

void PcmMixer::endMusic() { send({Command::Kind::Music, nullptr}); }

void PcmMixer::applyMusicVolume(float volume) { send({Command::Kind::MusicVolume, nullptr, 0, volume}); }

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
    send({Command::Kind::Effect, std::move(voice)});
}

void PcmMixer::endEffect(unsigned id) { send({Command::Kind::StopEffect, nullptr, id}); }

void PcmMixer::applyEffectsVolume(float volume) { send({Command::Kind::EffectsVolume, nullptr, 0, volume}); }

void PcmMixer::setPaused(bool paused) { send({Command::Kind::Pause, nullptr, 0, paused ? 1.0f : 0.0f}); }

// ---- the mixing side ----

void PcmMixer::takeCommands(bool wait) {
    std::unique_lock lock(handOver_, std::defer_lock);
    if (wait) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return;  // the main thread is handing something over: next pull
    }
    std::swap(pending_, taken_);
    for (auto& voice : retired_) done_.push_back(std::move(voice));
    retired_.clear();
    lock.unlock();
    for (Command& command : taken_) apply(command);
    taken_.clear();
}

void PcmMixer::apply(Command& command) {
    switch (command.kind) {
        case Command::Kind::Effect: {
            std::size_t effects = 0, oldest = voices_.size();
            for (std::size_t i = 0; i < voices_.size(); ++i) {
                if (voices_[i]->music() || voices_[i]->stopping) continue;
                if (effects++ == 0) oldest = i;
            }
            if (effects >= kMaxEffects) voices_[oldest]->stopping = true;
            add(std::move(command.voice));
            break;
        }
        case Command::Kind::StopEffect:
            for (auto& voice : voices_)
                if (!voice->music() && voice->id == command.id) voice->stopping = true;
            break;
        case Command::Kind::Music:
            for (auto& voice : voices_)
                if (voice->music()) voice->stopping = true;
            if (command.voice) add(std::move(command.voice));
            break;
        case Command::Kind::MusicVolume:
            musicVolume_ = command.value;
            break;
        case Command::Kind::EffectsVolume:
            effectsVolume_ = command.value;
            break;
        case Command::Kind::Pause:
            paused_ = command.value != 0;
            break;
    }
}

void PcmMixer::add(std::unique_ptr<Voice> voice) {
    if (voices_.size() >= kMaxVoices) {
        auto fading = std::find_if(voices_.begin(), voices_.end(), [](const auto& v) { return v->stopping; });
        retire(std::size_t(fading == voices_.end() ? 0 : fading - voices_.begin()));
    }
    voices_.push_back(std::move(voice));
}

void PcmMixer::retire(std::size_t index) {
    retired_.push_back(std::move(voices_[index]));
    voices_.erase(voices_.begin() + std::ptrdiff_t(index));
}

bool PcmMixer::pull(std::int16_t* out, std::size_t frames, int rate) {
    std::fill(out, out + frames * 2, std::int16_t(0));
    if (rate < kMinRate || rate > kMaxRate) return false;
    std::unique_lock mixing(mixing_, std::try_to_lock);
    if (!mixing.owns_lock()) return true;  // the main thread is catching up on a long backlog
    takeCommands(false);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t block = std::min(kBlockFrames, frames - done);
        mixBlock(out + 2 * done, block, rate);
        done += block;
    }
    for (const auto& voice : voices_)
        if (voice->music() && voice->stream->wantsMore()) decoding_.wake();
    return true;
}

void PcmMixer::mixBlock(std::int16_t* out, std::size_t frames, int rate) {
    const auto ramp = float(1.0 / (kRampSeconds * rate));
    if (paused_ && master_ == 0) {
        // Faded out: nothing moves on. What fades out meanwhile has gone, and volumes are where they go.
        for (std::size_t i = voices_.size(); i-- > 0;)
            if (voices_[i]->stopping) retire(i);
        for (auto& voice : voices_) voice->level = -1;
        return;
    }
    // The pause's fade, frame by frame; once faded out, the sounds stop moving on at that frame.
    std::size_t audible = frames;
    for (std::size_t f = 0; f < frames; ++f) {
        master_ = paused_ ? std::max(0.0f, master_ - ramp) : std::min(1.0f, master_ + ramp);
        masterGain_[f] = master_;
        if (paused_ && master_ == 0) {
            audible = f + 1;
            break;
        }
    }
    std::fill(mix_.begin(), mix_.begin() + std::ptrdiff_t(2 * audible), 0.0f);
    for (std::size_t i = voices_.size(); i-- > 0;) {
        Voice& voice = *voices_[i];
        if (!mixVoice(voice, audible, rate, ramp) || (voice.stopping && voice.level == 0)) retire(i);
    }
    for (std::size_t i = 0; i < 2 * audible; ++i)
        out[i] = std::int16_t(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
}

// Adds `frames` frames of the voice to mix_; false once it has ended.
bool PcmMixer::mixVoice(Voice& voice, std::size_t frames, int rate, float ramp) {
    const float target = voice.stopping ? 0 : voice.music() ? musicVolume_ : effectsVolume_;
    if (voice.level < 0) voice.level = target;  // a sound starts as it was recorded
    const auto step = std::uint64_t(std::llround(double(voice.rate) * voice.pitch / rate * kFractionOne));
    // A clip is all there; a stream has what its decoding has reached, and all of it once it has ended.
    const bool complete = !voice.stream || voice.stream->ended();
    const std::size_t count = voice.clip ? voice.clip->frameCount() : voice.stream->available();
    auto frameAt = [&](std::size_t index) {
        return voice.clip ? &voice.clip->frames[index * 2] : voice.stream->frame(index);
    };
    bool alive = true;
    for (std::size_t f = 0; f < frames; ++f) {
        std::size_t index = std::size_t(voice.position >> 32);
        if (voice.clip && voice.loop) {
            while (index >= count) {
                voice.position -= std::uint64_t(count) << 32;
                index -= count;
            }
        }
        // The next frame for the interpolation; the last frame of a sound that ends repeats.
        std::size_t next = index + 1;
        if (next >= count) next = voice.clip && voice.loop ? 0 : index;
        if (index >= count || (next == index && !complete)) {
            if (complete) {
                alive = false;
            } else if (!voice.starved) {
                voice.starved = true;  // a gap in the music until its decoding catches up
                musicGaps_.fetch_add(1, std::memory_order_relaxed);
            }
            break;
        }
        voice.starved = false;
        const float* a = frameAt(index);
        const float* b = frameAt(next);
        const auto t = float(double(voice.position & 0xffffffffu) / kFractionOne);
        voice.level = voice.level < target ? std::min(target, voice.level + ramp)
                                           : std::max(target, voice.level - ramp);
        const float gain = masterGain_[f] * voice.level;
        mix_[2 * f] += gain * voice.left * (a[0] + (b[0] - a[0]) * t);
        mix_[2 * f + 1] += gain * voice.right * (a[1] + (b[1] - a[1]) * t);
        voice.position += step;
    }
    if (voice.stream) {
        // The frames passed leave the ring.
        const std::size_t passed = std::min(std::size_t(voice.position >> 32), count);
        voice.stream->consume(passed);
        voice.position -= std::uint64_t(passed) << 32;
    }
    return alive;
}

}  // namespace vx
