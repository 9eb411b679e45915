#include "engine/resources/picture_decoder.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/base/log.h"
#include "engine/resources/texture_cache.h"

namespace vx {

// One picture's decoding. The texture's source and a worker share it; it owns all it needs.
struct PictureDecoder::Job {
    std::string name;
    std::vector<std::uint8_t> bytes;
    int width, height;
    bool trim;
    std::shared_ptr<const Decode> decode;
    std::atomic<std::size_t> held;

    std::mutex mutex;
    std::condition_variable done;
    // Elsewhere: handed to another decoder, whose answer may come too late (a reader decodes it first).
    enum class State { Queued, Elsewhere, Running, Done } state = State::Queued;  // under `mutex`
    PendingPixels pixels;
    std::string error;  // set when the data did not decode

    // True when the caller is the one to decode it: nobody has started on it yet.
    bool claim() {
        std::lock_guard lock(mutex);
        if (state != State::Queued && state != State::Elsewhere) return false;
        state = State::Running;
        return true;
    }

    bool sendElsewhere() {
        std::lock_guard lock(mutex);
        if (state != State::Queued) return false;
        state = State::Elsewhere;
        return true;
    }

    void run() {
        held = std::size_t(width) * height * 4 + bytes.size();
        try {
            PictureReadResult picture = (*decode)(bytes);
            if (picture)
                keep(std::move(*picture.image));
            else
                fail(picture.error);
        } catch (const std::exception& e) {
            fail(std::string("decoding failed: ") + e.what());
        } catch (...) {
            fail("decoding failed");
        }
        finish();
    }

    // The pixels another decoder made, unless a reader decoded them meanwhile.
    void runWith(Image image) {
        {
            std::lock_guard lock(mutex);
            if (state != State::Elsewhere) return;
            state = State::Running;
        }
        keep(std::move(image));
        finish();
    }

    void keep(Image image) {
        pixels.image = std::move(image);
        pixels.trim = trim ? trimTransparentBorders(pixels.image) : ImageTrim{};
    }

    void finish() {
        bytes = {};
        held = pixels.image.rgba.size();
        {
            std::lock_guard lock(mutex);
            state = State::Done;
        }
        done.notify_all();
    }

    void fail(std::string why) {
        error = std::move(why);
        pixels = {};
        pixels.placeholder = true;
        try {
            // Same size as the file, so the box the scene laid out stays right.
            pixels.image = placeholderImage(width, height);
        } catch (const std::bad_alloc&) {
            pixels.image = placeholderImage();  // no room for one that large: the small one, at the corner
        }
    }

    PendingPixels take() {
        if (claim()) {
            run();  // faster to decode it here than to wait for its turn
        } else {
            std::unique_lock lock(mutex);
            done.wait(lock, [&] { return state == State::Done; });
        }
        return std::move(pixels);
    }
};

class PictureDecoder::Source : public PixelSource {
  public:
    explicit Source(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    PendingPixels take() override {
        PendingPixels pixels = job_->take();
        if (pixels.placeholder) reportMissingAsset("image", job_->name, job_->error);
        return pixels;
    }
    std::size_t bytesHeld() const override { return job_->held; }

  private:
    std::shared_ptr<Job> job_;
};

PictureDecoder::PictureDecoder(int threads, Decode decode)
    : decode_(std::make_shared<const Decode>(std::move(decode))) {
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
    job->decode = decode_;
    if (!workers_.empty() || queueForSpareTime_) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(job);
            ++pending_;
        }
        queued_.notify_one();
    }
    return std::make_shared<Texture>(name, fileWidth, fileHeight, std::make_unique<Source>(std::move(job)));
}

void PictureDecoder::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        runOldest(lock);
    }
}

bool PictureDecoder::decodeOldest() {
    std::unique_lock lock(mutex_);
    if (queue_.empty()) return false;
    runOldest(lock);
    return true;
}

bool PictureDecoder::decodeOldestElsewhere(const StartElsewhere& start) {
    std::shared_ptr<Job> job;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        job = queue_.front().lock();  // empty when dropped before its turn
        queue_.pop_front();
    }
    if (job && job->sendElsewhere()) {
        const std::uint64_t ticket = nextTicket_++;
        elsewhere_[ticket] = job;
        start(ticket, job->bytes);
    } else {
        --pending_;
    }
    return true;
}

void PictureDecoder::finishElsewhere(std::uint64_t ticket, Image image) {
    const auto found = elsewhere_.find(ticket);
    if (found == elsewhere_.end()) return;
    std::shared_ptr<Job> job = found->second.lock();
    elsewhere_.erase(found);
    --pending_;
    if (!job) return;
    // The file's size is what the scene laid out; other pixels are not this picture's.
    if (image.valid() && image.width == job->width && image.height == job->height)
        job->runWith(std::move(image));
    else if (job->claim())
        job->run();
}

// Takes the oldest queued picture off the queue and decodes it; `lock` holds mutex_ before and after, not
// during the decoding.
void PictureDecoder::runOldest(std::unique_lock<std::mutex>& lock) {
    std::shared_ptr<Job> job = queue_.front().lock();  // empty when dropped before its turn
    queue_.pop_front();
    lock.unlock();
    if (job && job->claim()) job->run();  // otherwise its reader took it first
    job.reset();
    --pending_;
    lock.lock();
}

std::optional<int> parseDecodeThreads(std::string_view text) {
    int threads = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, threads);
    if (text.empty() || ec != std::errc() || stop != end || threads < 0 || threads > kMaxDecodeThreads)
        return std::nullopt;
    return threads;
}

namespace {

int defaultDecodeThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 0;
#else
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 4);
#endif
}

int decodeThreadsSetting() {
    const int fallback = defaultDecodeThreads();
    const char* set = std::getenv("VX_DECODE_THREADS");
    if (!set || !*set) return fallback;
    if (auto threads = parseDecodeThreads(set)) return *threads;
    logWarning("pictures", "VX_DECODE_THREADS " + quotedInput(set) + " is not a whole number from 0 to " +
                               std::to_string(kMaxDecodeThreads) + "; using " + std::to_string(fallback));
    return fallback;
}

}  // namespace

PictureDecoder& pictureDecoder() {
    static PictureDecoder decoder([] {
#ifdef __GLIBC__
        // Pictures are large and come and go with the scenes: allocations this big are mapped on their
        // own, so a freed picture gives its memory back instead of leaving holes in the heap that grow
        // from one playthrough to the next.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
        return decodeThreadsSetting();
    }());
    return decoder;
}

}  // namespace vx
