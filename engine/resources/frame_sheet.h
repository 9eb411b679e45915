#pragma once
// Frame sheets: the property lists that texture packers write (formats 0 to 3, rotated and trimmed frames,
// aliases), and the process-wide cache of named frames they fill. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/scene/sprite_frame.h"

namespace vx {

// One frame as the sheet describes it, before its page texture is attached.
struct SheetFrame {
    std::string name;
    Rect rect;             // in the page, top-left origin, y down, trimmed size given unrotated
    bool rotated = false;  // stored turned 90 degrees clockwise
    Vec2 offset;           // trimmed centre minus untrimmed centre, y up
    Size originalSize;     // untrimmed size
    std::vector<std::string> aliases;
};

struct FrameSheet {
    std::string pageName;  // the page image as the sheet names it (relative to the sheet's folder)
    bool premultipliedAlpha = false;
    std::vector<SheetFrame> frames;
};

struct FrameSheetResult {
    std::optional<FrameSheet> sheet;
    std::string error;
    explicit operator bool() const { return sheet.has_value(); }
};

// Reads a frame sheet held in memory. `sheetName` (e.g. "a/X.plist") only supplies the page name when
// the sheet names none ("a/X.png" then). Hostile input gives an error, never a crash.
FrameSheetResult parseFrameSheet(std::string_view xml, std::string_view sheetName);

class FrameCache {
  public:
    // Loads a sheet (asset name) and its page once; later calls for the same sheet do nothing. False
    // (with one log line and a "missing" trace) when the sheet cannot be read.
    bool addSheet(const std::string& sheetName);
    // Reads a loaded sheet anew, with its page, for when what its name reads has changed (another asset
    // overlay or density); returns the names of its frames, empty when the sheet is not loaded. Sprites
    // showing the old frames keep them until they are set again.
    std::vector<std::string> reloadSheet(const std::string& sheetName);
    // The loaded sheets whose names the asset lookup now finds in other files, to be reloaded.
    std::vector<std::string> movedSheets() const;
    // The frame of that name; a placeholder (one log line and a "missing" trace per name) if absent.
    SpriteFrame frame(const std::string& name);
    bool contains(const std::string& name) const { return frames_.count(name) != 0; }
    void addFrame(const std::string& name, SpriteFrame frame) { frames_[name] = std::move(frame); }
    std::size_t size() const { return frames_.size(); }
    // Forgets the sheets whose page texture nothing but the caches holds (no node shows one of their
    // frames), with their frames, so that the texture cache can drop the page; returns how many. Sheets
    // asked for (addSheet) since the previous purge stay: the scene just entered may show them later.
    std::size_t purgeUnused();
    // Forgets every frame and sheet (their textures go when nothing else holds them).
    void clear();

  private:
    struct LoadedSheet {
        std::string file;  // where the asset lookup found the sheet; its page lies beside it
        TexturePtr page;
        std::vector<std::string> frameNames;  // aliases included
        std::uint64_t askedInRound = 0;       // the purge round of the latest addSheet
    };
    std::unordered_map<std::string, SpriteFrame> frames_;
    std::unordered_map<std::string, LoadedSheet> sheets_;
    std::unordered_set<std::string> reportedMissing_;
    std::uint64_t purgeRound_ = 0;
};

// The process-wide frame cache.
FrameCache& frames();

// Drops the frame sheets, then the textures, that nothing outside the caches uses (preloaded textures
// stay). The director calls it once a scene change has completed when asked to.
void purgeUnusedResources();

}  // namespace vx
