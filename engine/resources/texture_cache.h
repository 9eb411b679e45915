#pragma once
// Textures by file name. A texture is decoded once and shared; a name that cannot be loaded gives a
// clearly visible placeholder (magenta and white checks with a cross) after one log line and a "missing"
// trace, so a missing asset shows on screen and in the log and never stops the game. Pictures lose their
// fully transparent borders on load when that saves memory (the texture keeps the untrimmed size); pages
// that frames address by pixel position are kept whole. Pictures are decoded on worker threads (see
// picture_decoder.h): a texture is handed out at once with its file's size and its pixels arrive later;
// whatever reads them first waits. With a budget, textures nothing uses any more stay cached for the
// scenes that come back to them, as long as the cache stays within the budget. Main thread only.

#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/texture.h"
#include "engine/resources/asset_source.h"

namespace vx {

class TextureCache {
  public:
    // The texture of an image file (asset name), loading it on first use, possibly trimmed; a placeholder
    // if it cannot be loaded. Never null.
    TexturePtr texture(const std::string& name);
    // The texture of exactly the file `page.file`, at its density, the pixels the whole image file, never
    // trimmed: for frame sheet and atlas pages, whose frames are pixel rectangles of the file and which
    // lie in the set their sheet was found in. Replaces a trimmed entry of that name.
    TexturePtr pageTexture(const FoundAsset& page);
    // Loads an image ahead of use and keeps it through purges (until clear()). False (one log line and a
    // "missing" trace) when it cannot be loaded; then nothing is cached, so a later texture() tries again.
    bool preload(const std::string& name);
    // Loads a cached name's file anew, for when what the name reads has changed (another asset overlay);
    // a preloaded one stays kept. Sprites that show the old texture keep it until they are set again.
    // Does nothing for a name that is not cached, for a page and for pixels added from memory.
    void reload(const std::string& name);
    // The cached pictures whose names the asset lookup now finds in other files (another overlay or
    // density), to be reloaded. Pages and pictures added from memory are never among them.
    std::vector<std::string> movedPictures() const;
    // The cached texture of a name, or null; never loads.
    TexturePtr find(const std::string& name) const;
    bool contains(const std::string& name) const { return textures_.count(name) != 0; }

    // Caches image file bytes held in memory under `name` (e.g. a texture embedded in a particle file),
    // possibly trimmed. A placeholder (after the log line and trace) when they do not decode.
    TexturePtr addEncoded(const std::string& name, std::span<const std::uint8_t> bytes);
    // Caches decoded pixels under `name` as they are, replacing an earlier entry.
    TexturePtr add(const std::string& name, Image image);

    // Pixel bytes held by the cached textures (placeholders included); a texture still being decoded
    // counts what its decoding holds.
    std::size_t bytesHeld() const;
    std::size_t size() const { return textures_.size(); }

    // Without a budget (0, the default) purgeUnused() drops every texture nothing outside the cache uses.
    // With one, unused textures stay while the cache holds at most `bytes`: past it, purgeUnused() and
    // every new load drop unused ones, those asked for in the fewest scenes first, then the longest unused.
    void setBudget(std::size_t bytes);
    std::size_t budget() const { return budget_; }
    // Drops textures that nothing outside the cache uses, except preloaded ones, as the budget says, and
    // starts a new scene for the use counts; returns how many were dropped. The director calls it after
    // each scene change.
    std::size_t purgeUnused();
    bool kept(const std::string& name) const { return kept_.count(name) != 0; }
    // Drops every entry, preloaded ones too.
    void clear() {
        textures_.clear();
        kept_.clear();
    }

  private:
    struct Entry {
        TexturePtr texture;
        std::uint32_t scenesAsked = 1;  // scenes (purge rounds) in which the texture was asked for
        std::uint64_t lastRound = 0;
        bool whole = false;     // known untrimmed without waiting for the pixels
        bool lookedUp = false;  // read through the asset lookup (not a page, not from memory)
        std::string file;       // where the lookup found it; empty for a placeholder
    };
    TexturePtr load(const std::string& name, bool trim);
    TexturePtr decode(const std::string& name, std::vector<std::uint8_t> bytes, bool trim, int density,
                      std::string file);
    TexturePtr loadPlaceholder(const std::string& name, const std::string& why);
    TexturePtr insert(const std::string& name, TexturePtr texture, bool whole, std::string file = {});
    const TexturePtr& asked(Entry& entry);
    std::size_t dropUnused(std::size_t keepBytes);
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> kept_;
    std::size_t budget_ = 0;
    std::uint64_t round_ = 0;
};

// The process-wide texture cache.
TextureCache& textures();

// The placeholder picture (64 x 64 unless asked otherwise) used for missing images.
Image placeholderImage(int width = 64, int height = 64);
// One shared placeholder texture for stand-ins that no cache entry names (missing frames, refused pages).
TexturePtr placeholderTexture();
// Logs "missing <kind> <name>: <why>" and emits the trace ("missing", name). Shared by the caches.
void reportMissingAsset(std::string_view kind, const std::string& name, std::string_view why);

}  // namespace vx
