#pragma once
// Decodes pictures (PNG or WebP) on a few worker threads, so that a scene can be built (and an old one keep
// running through a fade) while its pictures are still being decoded. The texture is handed out at once with
// its file's size; whoever first needs its pixels waits for them, or decodes them on the spot when no worker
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
#include <unordered_map>
#include <vector>

#include "engine/render/picture_file.h"
#include "engine/render/texture.h"

namespace vx {

class PictureDecoder {
  public:
    using Decode = std::function<PictureReadResult(std::span<const std::uint8_t>)>;

    // `threads` workers, each picture decoded by `decode`.
    explicit PictureDecoder(int threads, Decode decode = decodePicture);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // A texture for the picture file `bytes` whose header says fileWidth x fileHeight; its pixels are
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
    bool decodeOldest();

    // For such a decoder beside an image decoder that works on its own (the browser's, off the main
    // thread): hands the oldest waiting picture's file to `start` with a ticket, and its pixels come back
    // through finishElsewhere(ticket, ...) on this thread. A reader that needs them before decodes the
    // picture itself. False when the queue is empty.
    using StartElsewhere = std::function<void(std::uint64_t ticket, std::span<const std::uint8_t> file)>;
    bool decodeOldestElsewhere(const StartElsewhere& start);
    // The pixels of a picture decoded elsewhere; an invalid image (it did not decode there) is decoded here.
    // A ticket whose picture was read, dropped or finished meanwhile is ignored.
    void finishElsewhere(std::uint64_t ticket, Image image);
    // Pictures handed elsewhere and not finished yet.
    std::size_t elsewhere() const { return elsewhere_.size(); }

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
    std::atomic<std::size_t> pending_{0};
    std::vector<std::thread> workers_;
    std::unordered_map<std::uint64_t, std::weak_ptr<Job>> elsewhere_;  // by ticket
    std::uint64_t nextTicket_ = 1;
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
