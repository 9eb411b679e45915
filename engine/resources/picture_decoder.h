#pragma once
// Decodes PNG pictures on a few worker threads, so that a scene can be built (and an old one keep running
// through a fade) while its pictures are still being decoded. The texture is handed out at once with its
// file's size; whoever first needs its pixels waits for them, or decodes them on the spot when no worker
// has started on them yet. The queue is first in, first out; a texture dropped before its turn is never
// decoded.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/texture.h"

namespace vx {

class PictureDecoder {
  public:
    // `threads` workers; 0 decodes each picture on the thread that first needs it.
    explicit PictureDecoder(int threads);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // A texture for the PNG file `bytes` whose header says fileWidth x fileHeight; its pixels are
    // decoded (and trimmed when `trim`) by a worker. Broken data found while decoding is reported as a
    // missing image when the pixels are first needed, and the texture becomes a placeholder.
    TexturePtr decodeLater(const std::string& name, std::vector<std::uint8_t> bytes, int fileWidth,
                           int fileHeight, bool trim);
    int threads() const { return int(workers_.size()); }
    // Pictures handed to the workers and not decoded yet.
    std::size_t pending() const { return pending_; }

  private:
    struct Job;
    class Source;
    void work();
    PendingPixels finish(const std::shared_ptr<Job>& job);

    std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<std::weak_ptr<Job>> queue_;
    bool stopping_ = false;
    std::atomic<std::size_t> pending_{0};
    std::vector<std::thread> workers_;
};

// The process-wide decoder the texture cache uses: up to 4 workers, one fewer than the processor has
// cores; VX_DECODE_THREADS sets the number (0: decode where first needed). A build without threads (the
// browser's) always decodes where first needed.
PictureDecoder& pictureDecoder();

}  // namespace vx
