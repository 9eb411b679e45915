#include "engine/render/texture.h"

#include <atomic>

namespace vx {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(std::string name, Image image, bool placeholder)
    : name_(std::move(name)), image_(std::move(image)), id_(nextTextureId++), placeholder_(placeholder) {}

}  // namespace vx
