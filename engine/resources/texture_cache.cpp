#include "engine/resources/texture_cache.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/render/png.h"
#include "engine/resources/asset_source.h"

namespace vx {

Image placeholderImage() {
    constexpr int kSide = 64, kCheck = 8;
    Image img;
    img.width = img.height = kSide;
    img.rgba.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool cross = std::abs(x - y) <= 1 || std::abs(x + y - (kSide - 1)) <= 1;
            const bool border = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
            const bool magenta = ((x / kCheck) + (y / kCheck)) % 2 == 0;
            std::uint8_t* p = &img.rgba[(y * kSide + x) * 4];
            if (cross || border) {
                p[0] = p[1] = p[2] = 0;
            } else if (magenta) {
                p[0] = 255, p[1] = 0, p[2] = 255;
            } else {
                p[0] = p[1] = p[2] = 255;
            }
            p[3] = 255;
        }
    }
    return img;
}

TexturePtr placeholderTexture() {
    static const TexturePtr shared = std::make_shared<Texture>("placeholder", placeholderImage(), true);
    return shared;
}

void reportMissingAsset(std::string_view kind, const std::string& name, std::string_view why) {
    logError("assets", "missing " + std::string(kind) + " \"" + name + "\": " + std::string(why));
    trace("missing", name);
}

TexturePtr TextureCache::loadPlaceholder(const std::string& name, const std::string& why) {
    reportMissingAsset("image", name, why);
    auto tex = std::make_shared<Texture>(name, placeholderImage(), true);
    textures_[name] = tex;
    return tex;
}

namespace {

TexturePtr makeTexture(const std::string& name, Image image, bool trim) {
    const ImageTrim cut = trim ? trimTransparentBorders(image) : ImageTrim{};
    return std::make_shared<Texture>(name, std::move(image), cut);
}

}  // namespace

TexturePtr TextureCache::decode(const std::string& name, std::span<const std::uint8_t> bytes, bool trim) {
    PngReadResult png = decodePng(bytes);
    if (!png) return loadPlaceholder(name, png.error);
    return textures_[name] = makeTexture(name, std::move(*png.image), trim);
}

TexturePtr TextureCache::load(const std::string& name, bool trim) {
    std::string error;
    auto bytes = assetSource().read(name, &error);
    if (!bytes) return loadPlaceholder(name, error);
    return decode(name, *bytes, trim);
}

TexturePtr TextureCache::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    return load(name, true);
}

TexturePtr TextureCache::pageTexture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end() && !it->second->trimmed()) return it->second;
    return load(name, false);
}

bool TextureCache::preload(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        if (it->second->placeholder()) return false;
        kept_.insert(name);
        return true;
    }
    std::string error;
    auto bytes = assetSource().read(name, &error);
    if (bytes) {
        PngReadResult png = decodePng(*bytes);
        if (png) {
            textures_[name] = makeTexture(name, std::move(*png.image), true);
            kept_.insert(name);
            return true;
        }
        error = png.error;
    }
    reportMissingAsset("image", name, error);
    return false;
}

TexturePtr TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

TexturePtr TextureCache::addEncoded(const std::string& name, std::span<const std::uint8_t> bytes) {
    return decode(name, bytes, true);
}

TexturePtr TextureCache::add(const std::string& name, Image image) {
    auto tex = std::make_shared<Texture>(name, std::move(image));
    textures_[name] = tex;
    return tex;
}

std::size_t TextureCache::bytesHeld() const {
    std::size_t total = 0;
    for (const auto& [name, tex] : textures_) total += tex->bytes();
    return total;
}

std::size_t TextureCache::purgeUnused() {
    return std::erase_if(textures_, [this](const auto& entry) {
        return entry.second.use_count() == 1 && !kept_.count(entry.first);
    });
}

TextureCache& textures() {
    static TextureCache cache;
    return cache;
}

}  // namespace vx
