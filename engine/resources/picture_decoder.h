#pragma once
// Decodes PNG pictures on a few worker threads, so that a scene can be built (and an old one keep running
// through a fade) while its pictures are still being decoded. The texture is handed out at once with its
// file's size; whoever first needs its pixels waits for them, or decodes them on the spot when no worker
// has started on them yet. The queue is first in, first out; a texture dropped before its turn is never
// decoded. A texture holds what its decoding needs, so it may be read after its decoder is gone.
// With 0 workers no thread is made: each picture is decoded on the thread that first reads it (browsers).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/render/png.h"
#include "engine/render/texture.h"

namespace vx {

// A decoder outside the program that may decode the waiting pictures meanwhile (the browser's own, off the
// main thread), for a PictureDecoder without workers. Main thread only.
class OutsideDecoder {
  public:
    virtual ~OutsideDecoder() = default;
    // A picture waits for its pixels; `key` names it until forget(key).
    virtual void start(std::uint64_t key, std::span<const std::uint8_t> bytes) = 0;
    // Whether start(key) has come to an end, with pixels or without.
    virtual bool finished(std::uint64_t key) = 0;
    // Its pixels into `image` (sized from the file's header), when the outside decoder made them; false
    // leaves the picture to the program's own decoding.
    virtual bool take(std::uint64_t key, Image& image) = 0;
    // The picture is decoded or dropped.
    virtual void forget(std::uint64_t key) = 0;
};

class PictureDecoder {
  public:
    using Decode = std::function<PngReadResult(std::span<const std::uint8_t>)>;

    // `threads` workers, each picture decoded by `decode`.
    explicit PictureDecoder(int threads, Decode decode = decodePng);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // A texture for the PNG file `bytes` whose header says fileWidth x fileHeight; its pixels are
    // decoded (and trimmed when `trim`) by a worker. Data that does not decode (broken, or a decoding
    // that threw) is reported as a missing image when the pixels are first needed, and the texture
    // becomes a placeholder.
    TexturePtr decodeLater(const std::string& name, std::vector<std::uint8_t> bytes, int fileWidth,
                           int fileHeight, bool trim);
    int threads() const { return int(workers_.size()); }
    // Pictures handed to the workers (or queued for decodeOldest) and not decoded yet.
    std::size_t pending() const { return pending_; }

    // For a decoder without workers in a program with spare time between its frames (the browser's):
    // from now on each new picture also waits in the queue, and decodeOldest() decodes the oldest one
    // there on the calling thread unless its reader took it first. False when the queue is empty.
    void queueForSpareTime() { queueForSpareTime_ = true; }
    // With an outside decoder, decodeOldest() only takes a picture once the outside decoder has finished it.
    bool decodeOldest();
    // From now on each new picture is also handed to `outside` (not owned; it outlives the pictures), whose
    // pixels are taken where it has them. For a decoder without workers.
    void setOutsideDecoder(OutsideDecoder* outside) { outside_ = outside; }

  private:
    struct Job;
    class Source;
    void work();
    void runOldest(std::unique_lock<std::mutex>& lock);

    std::shared_ptr<const Decode> decode_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::weak_ptr<Job>> queue_;
    bool stopping_ = false;
    bool queueForSpareTime_ = false;
    OutsideDecoder* outside_ = nullptr;
    std::uint64_t nextKey_ = 1;
    std::atomic<std::size_t> pending_{0};
    std::vector<std::thread> workers_;
};

inline constexpr int kMaxDecodeThreads = 16;

// The worker count a VX_DECODE_THREADS value asks for: a whole number from 0 to kMaxDecodeThreads and
// nothing else (no sign, no spaces); nullopt otherwise.
std::optional<int> parseDecodeThreads(std::string_view text);

// The process-wide decoder the texture cache uses: up to 4 workers, one fewer than the processor has
// cores, none in a build without threads; VX_DECODE_THREADS sets the number (a value that does not parse
// is refused with one log line).
PictureDecoder& pictureDecoder();

}  // namespace vx
