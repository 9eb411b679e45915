/*
 * Loads plist frame sheets and keeps their frames by name for sprites to look up.
 * parseFrameSheet() turns the XML into plain frame records; addSheet() reads the file, parses it,
 * gets its page texture and enters one SpriteFrame per name and alias. Two maps must stay in step:
 * `frames_` for lookups by name, and `sheets_`, which remembers the page and names each sheet
 * brought in so that it can be reloaded or dropped. purgeUnused() compares the references held by
 * the caches with the page's use count to find sheets nobody outside uses.
 */
#include "engine/resources/frame_sheet.h"

#include <cmath>

#include "engine/data/plist.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/texture_cache.h"

namespace vx {

namespace {

bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Reads a geometry string key; nothing when absent or malformed.
std::optional<Rect> rectAt(const PlistDict& d, std::string_view key) { return parseRect(d.string(key)); }

// A dot counts only after the last slash, so "a.b/sheet" becomes "a.b/sheet.png" and the folder's
// dot is left alone.
std::string replaceExtension(std::string_view name, std::string_view ext) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    std::string base(name.substr(
        0, dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash) ? dot
                                                                                             : name.size()));
    return base + std::string(ext);
}

// Returns the error text, or nothing on success; on an error `f` may be partly filled and the
// caller drops it. In formats 1 to 3 only the rectangle is required: an unreadable offset becomes
// zero, and an unreadable original size is replaced by the rectangle's size at the end. Format 1
// ignores a "rotated" key.
std::optional<std::string> readFrame(const PlistDict& d, std::int64_t format, SheetFrame& f) {
    switch (format) {
        case 0:
            f.rect = {{float(d.number("x")), float(d.number("y"))},
                      {float(d.number("width")), float(d.number("height"))}};
            f.offset = {float(d.number("offsetX")), float(d.number("offsetY"))};
            f.originalSize = {float(d.number("originalWidth")), float(d.number("originalHeight"))};
            break;
        case 1:
        case 2: {
            auto rect = rectAt(d, "frame");
            if (!rect) return "no readable 'frame' rectangle";
            f.rect = *rect;
            f.offset = parseVec2(d.string("offset")).value_or(Vec2{});
            f.originalSize = parseSize(d.string("sourceSize")).value_or(Size{});
            f.rotated = format == 2 && d.boolean("rotated");
            break;
        }
        case 3: {
            auto rect = rectAt(d, "textureRect");
            if (!rect) return "no readable 'textureRect' rectangle";
            f.rect = *rect;
            f.offset = parseVec2(d.string("spriteOffset")).value_or(Vec2{});
            f.originalSize = parseSize(d.string("spriteSourceSize")).value_or(Size{});
            f.rotated = d.boolean("textureRotated");
            if (const auto* aliases = d.array("aliases"))
                for (const PlistValue& a : *aliases)
                    if (const std::string* s = a.asString()) f.aliases.push_back(*s);
            break;
        }
    }
    f.rect.size.width = std::abs(f.rect.size.width);
    f.rect.size.height = std::abs(f.rect.size.height);
    // This must precede the size fallback: a NaN size is not <= 0 and would slip past it. In that
    // fallback one bad side replaces both, so a 40x24 rectangle with original size 0x30 gets
    // 40x24.
    if (!finite(f.rect) || !std::isfinite(f.offset.x) || !std::isfinite(f.offset.y) ||
        !std::isfinite(f.originalSize.width) || !std::isfinite(f.originalSize.height))
        return "a number is not finite";
    // Untrimmed frames may leave the original size out.
    if (f.originalSize.width <= 0 || f.originalSize.height <= 0) f.originalSize = f.rect.size;
    return std::nullopt;
}

}  // namespace

// All or nothing: one bad frame fails the whole sheet, and the frames read before it are discarded
// with the local `sheet`.
FrameSheetResult parseFrameSheet(std::string_view xml, std::string_view sheetName) {
    FrameSheetResult result;
    PlistReadResult plist = readPlist(xml);
    if (!plist) {
        result.error = plist.error;
        return result;
    }
    const PlistDict* root = plist.value->asDict();
    const PlistDict* framesDict = root ? root->dict("frames") : nullptr;
    if (!framesDict) {
        result.error = "no 'frames' dictionary";
        return result;
    }
    // Stands in for absent metadata, so the lookups below need no null checks and the format falls
    // back to 0.
    static const PlistDict kEmpty;
    const PlistDict* meta = root->dict("metadata");
    if (!meta) meta = &kEmpty;
    const std::int64_t format = meta->integer("format", 0);
    if (format < 0 || format > 3) {
        result.error = "unknown frame sheet format " + std::to_string(format);
        return result;
    }
    FrameSheet sheet;
    // Two keys are tried, then the sheet's own name. The folder is cut off because addSheet()
    // resolves the page against the sheet's folder: "ui/menu.plist" gives "menu.png", which
    // becomes "ui/menu.png" there.
    sheet.pageName = meta->string("textureFileName");
    if (sheet.pageName.empty()) sheet.pageName = meta->string("realTextureFileName");
    if (sheet.pageName.empty())
        sheet.pageName = replaceExtension(sheetName.substr(assetFolder(sheetName).size()), ".png");
    sheet.premultipliedAlpha = meta->boolean("premultiplyAlpha");
    for (const auto& [name, value] : framesDict->entries()) {
        const PlistDict* fd = value.asDict();
        if (!fd) {
            result.error = "frame \"" + name + "\" is not a dictionary";
            return result;
        }
        SheetFrame f;
        f.name = name;
        if (auto error = readFrame(*fd, format, f)) {
            result.error = "frame \"" + name + "\": " + *error;
            return result;
        }
        sheet.frames.push_back(std::move(f));
    }
    result.sheet = std::move(sheet);
    return result;
}

std::vector<std::string> FrameCache::reloadSheet(const std::string& sheetName) {
    auto it = sheets_.find(sheetName);
    if (it == sheets_.end()) return {};
    // Copied because the entry is erased next, and it has to be erased since addSheet() returns
    // early for a sheet it already knows. If loading then fails, the old names are returned; their
    // frames are gone, so frame() gives placeholders for them.
    std::vector<std::string> names = it->second.frameNames;
    for (const std::string& name : names) frames_.erase(name);
    sheets_.erase(it);
    addSheet(sheetName);
    if (auto again = sheets_.find(sheetName); again != sheets_.end()) return again->second.frameNames;
    return names;
}

bool FrameCache::addSheet(const std::string& sheetName) {
    if (auto it = sheets_.find(sheetName); it != sheets_.end()) {
        // Asking again for a loaded sheet renews it, which shields it from the next purgeUnused().
        it->second.askedInRound = purgeRound_;
        return true;
    }
    std::string error;
    FoundAsset found;
    auto bytes = assetSource().read(sheetName, &error, &found);
    if (!bytes) {
        reportMissingAsset("frame sheet", sheetName, error);
        return false;
    }
    FrameSheetResult parsed = parseFrameSheet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), sheetName);
    if (!parsed) {
        reportMissingAsset("frame sheet", sheetName, parsed.error);
        return false;
    }
    const FrameSheet& sheet = *parsed.sheet;
    TexturePtr page;
    // The page lies beside the sheet's file, so that a sheet and its page always come from one set.
    if (auto pageName = resolveAssetName(assetFolder(found.file), sheet.pageName)) {
        page = textures().pageTexture({*pageName, found.density});
    } else {
        reportMissingAsset("image", sheet.pageName, "refused page name of " + sheetName);
        page = placeholderTexture();
    }
    // A page still being decoded had a readable header, so it is no stand-in; asking would wait for it.
    const bool missingPage = page->ready() && page->placeholder();
    // ready() is tested first above, so a page still being decoded is not waited for. The flag
    // belongs to the page and thus holds for every frame cut from it; a placeholder keeps its own
    // setting.
    if (sheet.premultipliedAlpha && !missingPage) page->premultipliedAlpha = true;
    // The entry is made only after reading and parsing succeed, so a failed sheet leaves no trace
    // and a later call tries again. A missing page does not count as failure.
    LoadedSheet& loaded = sheets_[sheetName];
    loaded.file = found.file;
    loaded.page = page;
    loaded.askedInRound = purgeRound_;
    for (const SheetFrame& f : sheet.frames) {
        SpriteFrame frame;
        if (missingPage) {
            // The page is missing: every frame shows the placeholder in its own box.
            frame = SpriteFrame::wholeTexture(page, f.name);
            // The box is given in design units: a 128x64 frame of the dense set (density 2) gets a
            // 64x32 placeholder.
            frame.originalSize = {f.originalSize.width / float(found.density),
                                  f.originalSize.height / float(found.density)};
        } else {
            frame.name = f.name;
            frame.texture = page;
            frame.rect = f.rect;
            frame.rotated = f.rotated;
            frame.offset = f.offset;
            frame.originalSize = f.originalSize;
        }
        // A name already held by another sheet is overwritten, so the last sheet loaded wins. The
        // earlier sheet still lists the name, which is why purgeUnused() compares textures before
        // counting or erasing a frame.
        frames_[f.name] = frame;
        loaded.frameNames.push_back(f.name);
        for (const std::string& alias : f.aliases) {
            SpriteFrame aliased = frame;
            aliased.name = alias;
            frames_[alias] = std::move(aliased);
            loaded.frameNames.push_back(alias);
        }
        // Lets the name be reported again should it go missing later.
        reportedMissing_.erase(f.name);
    }
    return true;
}

SpriteFrame FrameCache::frame(const std::string& name) {
    if (auto it = frames_.find(name); it != frames_.end()) return it->second;
    // insert() tells whether the name is new to the set, so a sprite asking each tick for a
    // missing frame causes one report.
    if (reportedMissing_.insert(name).second)
        reportMissingAsset("frame", name, "no loaded frame sheet holds it");
    return SpriteFrame::wholeTexture(placeholderTexture(), name);
}

// Finds sheets that would now load from a different file, as after a change of overlay or density:
// "ui.plist" may now be "hd/ui.plist". A sheet no longer found anywhere is left out, and nothing
// is reloaded here.
std::vector<std::string> FrameCache::movedSheets() const {
    std::vector<std::string> names;
    for (const auto& [name, sheet] : sheets_) {
        const std::optional<FoundAsset> now = assetSource().locate(name);
        if (now && now->file != sheet.file) names.push_back(name);
    }
    return names;
}

std::size_t FrameCache::purgeUnused() {
    // The references the caches hold on each page: its frames here, its sheet entries, the texture cache.
    std::unordered_map<const Texture*, long> cacheRefs;
    for (const auto& [name, sheet] : sheets_) {
        // Placeholder pages get no count, so their sheets are not dropped below. placeholder()
        // waits for pixels still being decoded, so a purge can block here.
        if (!sheet.page || sheet.page->placeholder()) continue;
        long& refs = cacheRefs[sheet.page.get()];
        ++refs;
        for (const std::string& frameName : sheet.frameNames)
            if (auto it = frames_.find(frameName); it != frames_.end() && it->second.texture == sheet.page)
                ++refs;
    }
    // The address is compared because the name may by now lead to another texture. A sheet with
    // three frames has 1 + 3 + 1 = 5 references on its page; a sprite holding a copy of one frame
    // raises the use count to 6, and the page stays.
    for (auto& [page, refs] : cacheRefs)
        if (textures().find(page->name()).get() == page) ++refs;
    // A page is unused when the caches hold every reference to it and none of its sheets is fresh.
    std::unordered_set<const Texture*> fresh, unused;
    for (const auto& [name, sheet] : sheets_)
        if (sheet.askedInRound == purgeRound_) fresh.insert(sheet.page.get());
    // Decided for all sheets before any is erased, since erasing lowers the use counts. The loop
    // binds by reference because a copied `sheet.page` would add a reference and spoil the
    // comparison. One fresh sheet protects a page shared with stale ones.
    for (const auto& [name, sheet] : sheets_) {
        auto refs = cacheRefs.find(sheet.page.get());
        if (refs != cacheRefs.end() && sheet.page.use_count() == refs->second &&
            !fresh.count(sheet.page.get()))
            unused.insert(sheet.page.get());
    }
    // Moved on only after the fresh sheets are collected: a sheet added in round 4 survives the
    // purge that ends round 4, and can go in the next one unless asked for again.
    ++purgeRound_;

    std::size_t dropped = 0;
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        const LoadedSheet& sheet = it->second;
        if (!unused.count(sheet.page.get())) {
            ++it;
            continue;
        }
        // A name that another sheet has since taken over with a different page is left in place.
        for (const std::string& frameName : sheet.frameNames)
            if (auto f = frames_.find(frameName); f != frames_.end() && f->second.texture == sheet.page)
                frames_.erase(f);
        // `sheet` refers into this entry and must not be used after the erase. The count returned
        // is of sheets, not of frames or textures.
        it = sheets_.erase(it);
        ++dropped;
    }
    return dropped;
}

void FrameCache::clear() {
    frames_.clear();
    sheets_.clear();
    // Forgetting the reports lets names still missing after a clear be reported once more.
    reportedMissing_.clear();
}

FrameCache& frames() {
    static FrameCache cache;
    return cache;
}

void purgeUnusedResources() {
    // Frames go first: they hold references to their pages, and the texture cache can purge only
    // textures that nothing else holds. The other way round, the pages would stay until the next
    // call.
    frames().purgeUnused();
    textures().purgeUnused();
}

}  // namespace vx
