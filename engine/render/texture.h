#pragma once
// Decoded images and textures. Pixels are 8-bit RGBA, straight (not premultiplied) alpha, row 0 at the top.

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A texture owns its pixels. Nodes hold it through TexturePtr; the texture cache can purge textures
// that only the cache still holds. `id` is unique per process so backends can key GPU copies by it.
class Texture {
public:
    Texture(std::string name, Image image, bool placeholder = false);
    // A texture holding the part `trim` describes of a larger image.
    Texture(std::string name, Image image, const ImageTrim& trim);
    const std::string& name() const { return name_; }
    const Image& image() const { return image_; }
    // The pixels held, which may be a crop of the image file (see originalSize()).
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    // The size of the image file the pixels came from, and where the held pixels sit in it (top-left
    // origin, y down). Equal to width() x height() and (0, 0) for an untrimmed texture.
    Size originalSize() const { return {float(originalWidth_), float(originalHeight_)}; }
    int cropLeft() const { return cropLeft_; }
    int cropTop() const { return cropTop_; }
    bool trimmed() const { return originalWidth_ != image_.width || originalHeight_ != image_.height; }
    std::size_t bytes() const { return image_.rgba.size(); }
    std::uint64_t id() const { return id_; }
    // True for the stand-in made when an asset is missing or broken.
    bool placeholder() const { return placeholder_; }
    bool premultipliedAlpha = false;

private:
    std::string name_;
    Image image_;
    int cropLeft_ = 0, cropTop_ = 0, originalWidth_, originalHeight_;
    std::uint64_t id_;
    bool placeholder_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace vx
