/*
 * Hands out shared textures by name and decides which ones stay in memory. A miss reads the file
 * through the asset source, checks its header in decode, queues the pixels with the picture
 * decoder and stores the texture through insert, the one place that makes entries. Failures
 * outside preload store a placeholder the same way, so the next request is a hit and logs nothing.
 * asked() and round_ keep the use history that dropUnused sorts by, and purgeUnused closes a
 * round. Ownership is read from the shared pointer's use count, so a caller protects a texture
 * just by holding it.
 */
#include "engine/resources/texture_cache.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/render/picture_file.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/picture_decoder.h"

namespace vx {

Image placeholderImage(int width, int height) {
    constexpr int kCheck = 8;
    Image img;
    img.width = width;
    img.height = height;
    // Widened to size_t before multiplying, so that a large picture's byte count does not overflow
    // int.
    img.rgba.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The diagonals, two pixels wide, whatever the shape.
            const long dx = long(x) * (height - 1), dy = long(y) * (width - 1),
                       reach = std::max(width, height);
            // dx equals dy on the falling diagonal, and dx + dy equals (width - 1) * (height - 1)
            // on the rising one; working in products avoids dividing by a side of one pixel.
            const bool cross =
                std::abs(dx - dy) <= reach || std::abs(dx + dy - long(width - 1) * (height - 1)) <= reach;
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            // Pixel (10, 3) lies in square (1, 0), whose sum is odd, so it turns white; (20, 3)
            // lies in square (2, 0) and turns magenta.
            const bool magenta = ((x / kCheck) + (y / kCheck)) % 2 == 0;
            std::uint8_t* p = &img.rgba[(std::size_t(y) * width + x) * 4];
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
    return insert(name, std::make_shared<Texture>(name, placeholderImage(), true), true);
}

// Replaces an earlier entry of that name, and its use history starts over. The `texture` parameter
// holds a second reference while dropUnused runs, so the new entry cannot be dropped by its own
// insertion.
TexturePtr TextureCache::insert(const std::string& name, TexturePtr texture, bool whole, std::string file) {
    textures_[name] = Entry{texture, 1, round_, whole, false, std::move(file)};
    if (budget_ > 0) dropUnused(budget_);
    return texture;
}

// Counts a scene once however often it asks: three requests in the same round raise scenesAsked by
// one at most.
const TexturePtr& TextureCache::asked(Entry& entry) {
    if (entry.lastRound != round_) {
        entry.lastRound = round_;
        ++entry.scenesAsked;
    }
    return entry.texture;
}

TexturePtr TextureCache::decode(const std::string& name, std::vector<std::uint8_t> bytes, bool trim,
                                int density, std::string file) {
    // Only the header is read here. A file with a good header and broken pixel data still gets a
    // normal entry, and its failure shows when the pixels are first needed.
    const PictureSize size = readPictureSize(bytes);
    if (!size) return loadPlaceholder(name, size.error);
    TexturePtr texture = pictureDecoder().decodeLater(name, std::move(bytes), size.width, size.height, trim);
    texture->density = density;
    return insert(name, std::move(texture), !trim, std::move(file));
}

TexturePtr TextureCache::load(const std::string& name, bool trim) {
    std::string error;
    FoundAsset found;
    auto bytes = assetSource().read(name, &error, &found);
    TexturePtr texture = bytes ? decode(name, std::move(*bytes), trim, found.density, found.file)
                               : loadPlaceholder(name, error);
    // Set after insert, which builds the entry with lookedUp false. Placeholders get it too, so
    // reload can retry a name that failed.
    textures_[name].lookedUp = true;
    return texture;
}

TexturePtr TextureCache::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return told(asked(it->second));
    return told(load(name, true));
}

TexturePtr TextureCache::pageTexture(const FoundAsset& page) {
    if (auto it = textures_.find(page.file); it != textures_.end()) {
        const Texture& cached = *it->second.texture;
        // ready() is tested first so that a picture still decoding is not waited for. An entry
        // that may be trimmed is replaced below; sprites holding the old texture keep it.
        if (it->second.whole || (cached.ready() && !cached.trimmed())) return told(asked(it->second));
    }
    std::string error;
    auto bytes = assetSource().readFile(page.file, &error);
    if (!bytes) return told(loadPlaceholder(page.file, error));
    // The empty file name and the unset lookedUp keep pages out of reload and movedPictures.
    return told(decode(page.file, std::move(*bytes), false, page.density, {}));
}

TexturePtr TextureCache::told(TexturePtr texture) {
    if (onAsked_) onAsked_(texture);
    return texture;
}

bool TextureCache::preload(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) {
        const Texture& cached = *asked(it->second);
        // A known failure returns false without a second report and is not marked as kept.
        if (cached.ready() && cached.placeholder()) return false;  // one still decoding had a good header
        kept_.insert(name);
        return true;
    }
    std::string error;
    FoundAsset found;
    auto bytes = assetSource().read(name, &error, &found);
    if (bytes) {
        // A bad header is reported here, and nothing is cached, so that a later texture() tries again.
        if (const PictureSize size = readPictureSize(*bytes); !size) {
            error = size.error;
        } else {
            // Nobody holds the texture decode returns here, so without this mark a later
            // dropUnused could discard it before its first use.
            kept_.insert(name);
            decode(name, std::move(*bytes), true, found.density, found.file);
            textures_[name].lookedUp = true;
            return true;
        }
    }
    reportMissingAsset("image", name, error);
    return false;
}

void TextureCache::reload(const std::string& name) {
    auto it = textures_.find(name);
    if (it == textures_.end() || !it->second.lookedUp) return;
    // Copied before the erase, which invalidates `it`. kept_ is left alone, so a preloaded name
    // stays kept.
    const bool whole = it->second.whole;
    textures_.erase(it);
    load(name, !whole);
}

std::vector<std::string> TextureCache::movedPictures() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : textures_) {
        if (!entry.lookedUp) continue;
        const std::optional<FoundAsset> now = assetSource().locate(name);
        // A placeholder from a failed lookup has an empty file, so it is listed once the lookup
        // finds one. A name that is no longer found is not listed and keeps its picture.
        if (now && now->file != entry.file) names.push_back(name);
    }
    return names;
}

TexturePtr TextureCache::find(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

TexturePtr TextureCache::addEncoded(const std::string& name, std::span<const std::uint8_t> bytes) {
    // The bytes are copied because the decoding may run after the caller's buffer is gone.
    return decode(name, {bytes.begin(), bytes.end()}, true, 1, {});
}

TexturePtr TextureCache::add(const std::string& name, Image image) {
    return insert(name, std::make_shared<Texture>(name, std::move(image)), true);
}

std::size_t TextureCache::bytesHeld() const {
    std::size_t total = 0;
    for (const auto& [name, entry] : textures_) total += entry.texture->bytes();
    return total;
}

void TextureCache::setBudget(std::size_t bytes) {
    budget_ = bytes;
    // A budget of 0 drops nothing at this point; unused textures then go at the next purgeUnused.
    if (budget_ > 0) dropUnused(budget_);
}

// Drops unused, unkept textures until the total fits keepBytes or none are left, so textures in
// use can hold it above the limit. With 150 held, a limit of 100 and unused textures of 30, 40 and
// 50 in sorted order, the first two go (120, then 80) and the third stays.
std::size_t TextureCache::dropUnused(std::size_t keepBytes) {
    std::size_t held = bytesHeld();
    if (held <= keepBytes) return 0;
    std::vector<std::unordered_map<std::string, Entry>::iterator> unused;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.texture.use_count() == 1 && !kept_.count(it->first)) unused.push_back(it);
    // Asked for in the fewest scenes first (what every visit needs stays), then the longest unused.
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) {
        if (a->second.scenesAsked != b->second.scenesAsked)
            return a->second.scenesAsked < b->second.scenesAsked;
        return a->second.lastRound < b->second.lastRound;
    });
    std::size_t dropped = 0;
    for (auto it : unused) {
        if (held <= keepBytes) break;
        // A worker may change a texture's byte count after the total was taken, so the min keeps
        // the unsigned subtraction from wrapping.
        held -= std::min(held, it->second.texture->bytes());
        // Erasing from an unordered_map invalidates only the erased iterator, so the others in
        // `unused` stay usable.
        textures_.erase(it);
        ++dropped;
    }
    return dropped;
}

std::size_t TextureCache::purgeUnused() {
    const std::size_t dropped = dropUnused(budget_);
    // From here on, the next request for any entry counts as a new scene in asked().
    ++round_;
    return dropped;
}

TextureCache& textures() {
    static TextureCache cache;
    return cache;
}

}  // namespace vx
