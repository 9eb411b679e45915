#include "platform/pcm/music_stream.h"

#include <algorithm>
#include <bit>

namespace vx {
namespace {

// The ring holds a little over a second; the decoding thread is woken when it is half empty.
constexpr double kRingSeconds = 1.0;
// What the thread that starts a track decodes itself, before the decoding thread takes over.
constexpr double kFirstSeconds = 0.25;
// Frames decoded at a time.
constexpr std::size_t kReadFrames = 4096;

}  // namespace

MusicStream::MusicStream(std::unique_ptr<Mp3Decoder> decoder, bool loop)
    : decoder_(std::move(decoder)), loop_(loop), rate_(decoder_->rate()) {
    const std::size_t frames = std::bit_ceil(std::size_t(kRingSeconds * rate_));
    ring_.assign(frames * 2, 0.0f);
    mask_ = frames - 1;
    decoded_.reserve(kReadFrames * 2);
    fill(std::size_t(kFirstSeconds * rate_));
}

void MusicStream::decodeAhead() { fill(mask_ + 1); }

void MusicStream::fill(std::size_t ahead) {
    bool rewound = false;  // a track that gives nothing right after a rewind has nothing to loop
    while (!ended_.load(std::memory_order_relaxed)) {
        const std::size_t written = written_.load(std::memory_order_relaxed);
        const std::size_t buffered = written - readShared_.load(std::memory_order_acquire);
        if (buffered >= ahead) return;
        decoded_.clear();
        const std::size_t got = decoder_->read(decoded_, std::min(ahead - buffered, kReadFrames));
        if (got == 0) {
            if (!loop_ || rewound || !decoder_->rewind()) ended_.store(true, std::memory_order_release);
            rewound = true;
            continue;
        }
        rewound = false;
        for (std::size_t f = 0; f < got; ++f) {
            float* at = &ring_[((written + f) & mask_) * 2];
            at[0] = decoded_[2 * f];
            at[1] = decoded_[2 * f + 1];
        }
        written_.store(written + got, std::memory_order_release);
    }
}

MusicDecoding::MusicDecoding() : thread_([this] { run(); }) {}

MusicDecoding::~MusicDecoding() {
    quit_.store(true);
    wake();  // or the thread is awake already and sees quit_ before it waits again
    thread_.join();
}

void MusicDecoding::add(const std::shared_ptr<MusicStream>& stream) {
    {
        std::lock_guard lock(streamsMutex_);
        std::erase_if(streams_, [](const std::weak_ptr<MusicStream>& s) { return s.expired(); });
        streams_.push_back(stream);
    }
    wake();
}

void MusicDecoding::wake() {
    // The semaphore counts to one: only the first asker since the thread last woke releases it.
    if (!wakeAsked_.exchange(true)) wakeUp_.release();
}

void MusicDecoding::decodeAll() {
    std::vector<std::shared_ptr<MusicStream>> playing;
    {
        std::lock_guard lock(streamsMutex_);
        for (const auto& weak : streams_)
            if (auto stream = weak.lock()) playing.push_back(std::move(stream));
    }
    std::lock_guard decoding(decodingMutex_);
    for (const auto& stream : playing) stream->decodeAhead();
}

void MusicDecoding::run() {
    while (true) {
        wakeUp_.acquire();
        wakeAsked_.store(false);
        if (quit_.load()) return;
        decodeAll();
    }
}

}  // namespace vx
