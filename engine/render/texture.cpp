/*
 * Holds a picture's texels together with the size it had before trimming, either given at
 * construction or taken later from a PixelSource. A pending texture becomes ready once, in
 * settle(), which works under settling_ and sets ready_ last. trimTransparentBorders() cuts an
 * image down to its visible part and returns the offsets and original size that the trimming
 * constructor takes.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vx {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)),
      originalWidth_(image.width),
      originalHeight_(image.height),
      id_(nextTextureId++),
      image_(std::move(image)),
      placeholder_(placeholder),
      ready_(true) {}

Texture::Texture(std::string name, Image image, const ImageTrim& trim)
    : Texture(std::move(name), std::move(image)) {
    cropLeft_ = trim.left;
    cropTop_ = trim.top;
    // A zero original size keeps the image's own, recorded by the constructor delegated to.
    if (trim.originalWidth > 0) originalWidth_ = trim.originalWidth;
    if (trim.originalHeight > 0) originalHeight_ = trim.originalHeight;
}

Texture::Texture(std::string name, int fileWidth, int fileHeight, std::unique_ptr<PixelSource> source)
    : name_(std::move(name)),
      originalWidth_(fileWidth),
      originalHeight_(fileHeight),
      id_(nextTextureId++),
      placeholder_(false),
      source_(std::move(source)),
      ready_(false) {}

Texture::~Texture() = default;

bool Texture::arrived() const {
    if (ready()) return true;
    // A reader settling it now may be waiting for the pixels: then they are not there yet.
    std::unique_lock lock(settling_, std::try_to_lock);
    // Never blocks: a held lock gives false. ready_ is read again because settle() may have
    // finished since the first check, leaving source_ null.
    return lock.owns_lock() && (ready_.load(std::memory_order_relaxed) || (source_ && source_->arrived()));
}

void Texture::settle() const {
    std::lock_guard lock(settling_);
    // A thread that waited for the lock finds source_ already released, so it must not go on to
    // take().
    if (ready_.load(std::memory_order_relaxed)) return;
    PendingPixels pixels = source_->take();
    image_ = std::move(pixels.image);
    cropLeft_ = pixels.trim.left;
    cropTop_ = pixels.trim.top;
    placeholder_ = pixels.placeholder;
    source_.reset();
    // Stored last, so a reader that loads true with acquire also sees the image, crop and
    // placeholder written above.
    ready_.store(true, std::memory_order_release);
}

std::optional<std::uint32_t> Texture::uniformTexel() const {
    // The scan runs once and its answer is kept, also when texels differ or the image is not valid
    // and no value is set.
    std::call_once(uniformFound_, [this] {
        const Image& pixels = image();
        if (!pixels.valid()) return;
        std::uint32_t first;
        std::memcpy(&first, pixels.rgba.data(), 4);
        for (std::size_t at = 4; at < pixels.rgba.size(); at += 4)
            if (std::memcmp(&first, &pixels.rgba[at], 4) != 0) return;
        uniformTexel_ = first;
    });
    return uniformTexel_;
}

std::size_t Texture::bytes() const {
    if (ready()) return image_.rgba.size();
    std::lock_guard lock(settling_);
    // A null source_ here means settle() finished while this call was reaching the lock.
    return source_ ? source_->bytesHeld() : image_.rgba.size();
}

ImageTrim trimTransparentBorders(Image& image, double minSavedShare) {
    ImageTrim trim{0, 0, image.width, image.height};
    if (!image.valid()) return trim;
    const int W = image.width, H = image.height;
    auto alphaAt = [&](int x, int y) { return image.rgba[(std::size_t(y) * W + x) * 4 + 3]; };
    // Bounding box of the pixels with any alpha.
    int x0 = W, x1 = -1, y0 = H, y1 = -1;
    for (int y = 0; y < H; ++y) {
        int first = 0;
        while (first < W && alphaAt(first, y) == 0) ++first;
        if (first == W) continue;
        // Needs no lower bound: the row has a visible pixel at first, where the scan stops at the
        // latest.
        int last = W - 1;
        while (alphaAt(last, y) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = y;
    }
    Image kept;
    if (x1 < 0) {
        // Nothing visible: one transparent pixel stands for the whole image.
        kept.width = kept.height = 1;
        kept.rgba = {0, 0, 0, 0};
        image = std::move(kept);
        return trim;
    }
    // One transparent pixel of margin, so edge texels blend with the same neighbours as before.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(W - 1, x1 + 1), y1 = std::min(H - 1, y1 + 1);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // A 100x100 image visible in 10..29 both ways keeps 9..30, so 22x22 texels: saved is 1 -
    // 484/10000 = 0.9516, and left and top become 9.
    const double saved = 1.0 - double(w) * h / (double(W) * H);
    if (saved <= minSavedShare) return trim;
    kept.width = w;
    kept.height = h;
    kept.rgba.resize(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&kept.rgba[std::size_t(y) * w * 4], &image.rgba[(std::size_t(y + y0) * W + x0) * 4],
                    std::size_t(w) * 4);
    image = std::move(kept);
    trim.left = x0;
    trim.top = y0;
    return trim;
}

}  // namespace vx
