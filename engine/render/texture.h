#pragma once
// Decoded images and textures. Pixels are 8-bit RGBA, straight (not premultiplied) alpha, row 0 at the top.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

namespace vx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
};

// Where a texture's pixels sit in the image file they were cut from: the crop's left and top in pixels and
// the untrimmed size. The default is the whole image (no trim).
struct ImageTrim {
    int left = 0;
    int top = 0;
    int originalWidth = 0;  // 0: the same as the texture
    int originalHeight = 0;
};

// Cuts fully transparent (alpha 0) borders off `image` when that saves more than `minSavedShare` of its
// pixels, keeping one transparent pixel around the content where there is room so that filtered drawing
// at the edges stays the same. Returns where the kept pixels sit; `image` is left alone when not worth
// it. A fully transparent image becomes one transparent pixel.
ImageTrim trimTransparentBorders(Image& image, double minSavedShare = 0.1);

// Pixels that are being made elsewhere (a picture decoded on a worker thread) for a texture that already
// exists. take() hands them over once, waiting for them if need be; it never fails: a picture that cannot
// be decoded arrives as a placeholder of the file's size, after its own report.
struct PendingPixels {
    Image image;
    ImageTrim trim;
    bool placeholder = false;
};
class PixelSource {
  public:
    virtual ~PixelSource() = default;
    virtual PendingPixels take() = 0;
    // Bytes held for the picture meanwhile (its file, then its decoded pixels).
    virtual std::size_t bytesHeld() const = 0;
};

// A texture owns its pixels. Nodes hold it through TexturePtr; the texture cache can purge textures
// that only the cache still holds. `id` is unique per process so backends can key GPU copies by it.
// A texture made from a PixelSource knows only its file's size at first; everything that looks at the
// pixels (image, held size, crop, placeholder) waits until they are there, so nothing is ever drawn from
// pixels that are not ready. Thread-safe for reading.
class Texture {
  public:
    Texture(std::string name, Image image, bool placeholder = false);
    // A texture holding the part `trim` describes of a larger image.
    Texture(std::string name, Image image, const ImageTrim& trim);
    // A texture whose pixels come from `source`, for an image file of fileWidth x fileHeight pixels.
    Texture(std::string name, int fileWidth, int fileHeight, std::unique_ptr<PixelSource> source);
    ~Texture();
    const std::string& name() const { return name_; }
    const Image& image() const { return settled().image_; }
    // The pixels held, which may be a crop of the image file (see originalSize()).
    int width() const { return settled().image_.width; }
    int height() const { return settled().image_.height; }
    // The size of the image file the pixels came from, and where the held pixels sit in it (top-left
    // origin, y down). Equal to width() x height() and (0, 0) for an untrimmed texture. The size is known
    // before the pixels are.
    Size originalSize() const { return {float(originalWidth_), float(originalHeight_)}; }
    int cropLeft() const { return settled().cropLeft_; }
    int cropTop() const { return settled().cropTop_; }
    bool trimmed() const {
        const Texture& t = settled();
        return originalWidth_ != t.image_.width || originalHeight_ != t.image_.height;
    }
    // Bytes held now; does not wait for pixels still being made.
    std::size_t bytes() const;
    std::uint64_t id() const { return id_; }
    // True for the stand-in made when an asset is missing or broken.
    bool placeholder() const { return settled().placeholder_; }
    // False while the pixels are still being made.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    bool premultipliedAlpha = false;
    // Texels per design unit: 2 for a picture of the dense set, drawn at half its texel size. Set by the
    // cache that made the texture, before anything else sees it.
    int density = 1;
    // The texel every texel is (packed as the four bytes lie), when they are all the same: a flat picture,
    // such as a dimming veil, that can be drawn as a fill. Found once, on first asking; waits for pixels.
    std::optional<std::uint32_t> uniformTexel() const;

  private:
    const Texture& settled() const {
        if (!ready()) settle();
        return *this;
    }
    void settle() const;

    std::string name_;
    int originalWidth_, originalHeight_;
    std::uint64_t id_;
    // Filled once by settle() when the texture came from a source; fixed from then on.
    mutable Image image_;
    mutable int cropLeft_ = 0, cropTop_ = 0;
    mutable bool placeholder_;
    mutable std::unique_ptr<PixelSource> source_;
    mutable std::mutex settling_;
    mutable std::atomic<bool> ready_;
    mutable std::once_flag uniformFound_;
    mutable std::optional<std::uint32_t> uniformTexel_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace vx
