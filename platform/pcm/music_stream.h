#pragma once
// The music decoded ahead of its playing, so that the audio thread only mixes: a stream's frames go into
// a ring that one thread fills (the decoding thread, or first the thread that starts the track) and the
// audio thread reads, with no lock between them. A looping track is decoded round and round; a track
// that ends says so once its last frame is in the ring.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "platform/pcm/mp3_decoder.h"

namespace vx {

class MusicStream {
  public:
    // Decodes the first fraction of a second at once, so the track starts with its first frame.
    MusicStream(std::unique_ptr<Mp3Decoder> decoder, bool loop);
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    int rate() const { return rate_; }

    // The writing side, one thread at a time: decodes until the ring is full or the track has ended.
    void decodeAhead();

    // The reading side, the audio thread. Ask ended() before available(): once it is true, available()
    // counts every frame that is left.
    bool ended() const { return ended_.load(std::memory_order_acquire); }
    std::size_t available() const { return written_.load(std::memory_order_acquire) - read_; }
    // Frame `i` from the read point (i < available()): left, right.
    const float* frame(std::size_t i) const { return &ring_[((read_ + i) & mask_) * 2]; }
    void consume(std::size_t frames) {
        read_ += frames;
        readShared_.store(read_, std::memory_order_release);
    }
    // Less than half a ring ahead, with more to come.
    bool wantsMore() const { return !ended() && available() < (mask_ + 1) / 2; }

  private:
    // Decodes until `ahead` frames wait in the ring or the track has ended.
    void fill(std::size_t ahead);

    std::unique_ptr<Mp3Decoder> decoder_;
    const bool loop_;
    const int rate_;
    std::vector<float> ring_;  // (mask_ + 1) stereo frames
    std::size_t mask_ = 0;
    std::vector<float> decoded_;  // one read's frames, before they go into the ring
    std::atomic<std::size_t> written_{0};
    std::atomic<bool> ended_{false};
    std::size_t read_ = 0;                    // the reader's own count
    std::atomic<std::size_t> readShared_{0};  // the same, for the writer
};

// The thread that keeps every stream that plays decoded ahead. Streams are held weakly: one that nobody
// plays any more is dropped.
class MusicDecoding {
  public:
    MusicDecoding();
    ~MusicDecoding();
    MusicDecoding(const MusicDecoding&) = delete;
    MusicDecoding& operator=(const MusicDecoding&) = delete;

    void add(const std::shared_ptr<MusicStream>& stream);
    // Any thread; never blocks, so the audio thread asks with it for more frames.
    void wake();
    // Decodes every stream ahead now, on the calling thread (tests and benchmarks that pull faster than
    // real time).
    void decodeAll();

  private:
    void run();

    std::mutex streamsMutex_;
    std::vector<std::weak_ptr<MusicStream>> streams_;
    std::mutex decodingMutex_;  // one pass at a time: a ring has one writer
    std::binary_semaphore wakeUp_{0};
    std::atomic<bool> wakeAsked_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace vx
