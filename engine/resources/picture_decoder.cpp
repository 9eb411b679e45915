#include "engine/resources/picture_decoder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/render/png.h"
#include "engine/resources/texture_cache.h"

namespace vx {

struct PictureDecoder::Job {
    std::string name;
    std::vector<std::uint8_t> bytes;
    int width, height;
    bool trim;
    enum class State { Queued, Running, Done } state = State::Queued;  // under the decoder's mutex
    std::atomic<std::size_t> held;
    PendingPixels pixels;
    std::string error;  // set when the data did not decode

    void run() {
        held = std::size_t(width) * height * 4 + bytes.size();
        PngReadResult png = decodePng(bytes);
        bytes = {};
        if (png) {
            pixels.image = std::move(*png.image);
            pixels.trim = trim ? trimTransparentBorders(pixels.image) : ImageTrim{};
        } else {
            // Same size as the file, so the box the scene laid out stays right.
            pixels.image = placeholderImage(width, height);
            pixels.placeholder = true;
            error = png.error;
        }
        held = pixels.image.rgba.size();
    }
};

class PictureDecoder::Source : public PixelSource {
  public:
    Source(PictureDecoder& decoder, std::shared_ptr<Job> job) : decoder_(decoder), job_(std::move(job)) {}
    PendingPixels take() override {
        PendingPixels pixels = decoder_.finish(job_);
        if (pixels.placeholder) reportMissingAsset("image", job_->name, job_->error);
        return pixels;
    }
    std::size_t bytesHeld() const override { return job_->held; }

  private:
    PictureDecoder& decoder_;
    std::shared_ptr<Job> job_;
};

PictureDecoder::PictureDecoder(int threads) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (auto& worker : workers_) worker.join();
}

TexturePtr PictureDecoder::decodeLater(const std::string& name, std::vector<std::uint8_t> bytes,
                                       int fileWidth, int fileHeight, bool trim) {
    auto job = std::make_shared<Job>();
    job->name = name;
    job->held = bytes.size();
    job->bytes = std::move(bytes);
    job->width = fileWidth;
    job->height = fileHeight;
    job->trim = trim;
    if (!workers_.empty()) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(job);
            ++pending_;
        }
        queued_.notify_one();
    }
    return std::make_shared<Texture>(name, fileWidth, fileHeight, std::make_unique<Source>(*this, job));
}

void PictureDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Job> job = queue_.front().lock();
        queue_.pop_front();
        if (!job || job->state != Job::State::Queued) {  // dropped before its turn, or taken by its user
            --pending_;
            continue;
        }
        job->state = Job::State::Running;
        lock.unlock();
        job->run();
        lock.lock();
        job->state = Job::State::Done;
        --pending_;
        done_.notify_all();
    }
}

PendingPixels PictureDecoder::finish(const std::shared_ptr<Job>& job) {
    std::unique_lock lock(mutex_);
    if (job->state == Job::State::Queued) {
        // Nobody has started on it: faster to decode it here than to wait for its turn.
        job->state = Job::State::Running;
        lock.unlock();
        job->run();
        lock.lock();
        job->state = Job::State::Done;
    } else {
        done_.wait(lock, [&] { return job->state == Job::State::Done; });
    }
    return std::move(job->pixels);
}

PictureDecoder& pictureDecoder() {
    static PictureDecoder decoder([] {
#ifdef __GLIBC__
        // Pictures are large and come and go with the scenes: allocations this big are mapped on their
        // own, so a freed picture gives its memory back instead of leaving holes in the heap that grow
        // from one playthrough to the next.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        return 0;  // a browser build without threads decodes each picture where it is first needed
#endif
        if (const char* set = std::getenv("VX_DECODE_THREADS")) return std::clamp(std::atoi(set), 0, 16);
        const int cores = int(std::thread::hardware_concurrency());
        return std::clamp(cores - 1, 0, 4);
    }());
    return decoder;
}

}  // namespace vx
