#pragma once
// Decoded images and textures. Pixels are 8-bit RGBA, straight (not premultiplied) alpha, row 0 at the top.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    bool valid() const { return width > 0 && height > 0 && rgba.size() == size_t(width) * height * 4; }
};

// A texture owns its pixels. Nodes hold it through TexturePtr; the texture cache can purge textures
// that only the cache still holds. `id` is unique per process so backends can key GPU copies by it.
class Texture {
public:
    Texture(std::string name, Image image, bool placeholder = false);
    const std::string& name() const { return name_; }
    const Image& image() const { return image_; }
    int width() const { return image_.width; }
    int height() const { return image_.height; }
    std::size_t bytes() const { return image_.rgba.size(); }
    std::uint64_t id() const { return id_; }
    // True for the stand-in made when an asset is missing or broken.
    bool placeholder() const { return placeholder_; }
    bool premultipliedAlpha = false;

private:
    std::string name_;
    Image image_;
    std::uint64_t id_;
    bool placeholder_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace vx
