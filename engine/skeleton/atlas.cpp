/*
 * Parses the text of a texture atlas into pages and regions, and finds a region by name.
 * parseAtlas makes one pass, a line at a time: blank lines separate pages, a line without a colon
 * starts a region, and a "key: values" line goes to the current region or, before the first one,
 * to the page. It fills a local atlas that reaches the result only when the whole text has parsed,
 * so a failure carries just the error.
 */
#include "engine/skeleton/atlas.h"

#include <charconv>

#include "engine/base/number_text.h"

namespace vx {

// Linear search: with duplicate names the first region wins. The pointer refers into `regions`, so
// it must not outlive the atlas or a change to that list.
const AtlasRegion* Atlas::find(std::string_view name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits at commas and trims each piece: " 2, 4" gives "2" and "4". There is at least one element,
// even for empty input, which is why callers may read v[0] unchecked. The views point into the
// caller's text.
std::vector<std::string_view> values(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t comma = s.find(',');
        out.push_back(trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return out;
}

// Reads `count` integers; false when any is missing or not a number within +-1e6.
bool ints(const std::vector<std::string_view>& v, std::size_t count, int* out) {
    if (v.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        double d = 0;
        auto [end, ec] = readReal(v[i].data(), v[i].data() + v[i].size(), d);
        // The whole piece must be consumed. Writing the range test as a negation also rejects NaN,
        // and the limit keeps the conversion to int below defined; fractions are cut, so "12.7"
        // gives 12.
        if (ec != std::errc() || end != v[i].data() + v[i].size() || !(d > -1e6 && d < 1e6)) return false;
        out[i] = int(d);
    }
    return true;
}

}  // namespace

AtlasResult parseAtlas(std::string_view text) {
    AtlasResult result;
    Atlas atlas;
    AtlasPage* page = nullptr;  // set before any property line is read
    AtlasRegion* region = nullptr;
    bool originSet = false, blankBefore = true;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        result.error = "line " + std::to_string(lineNumber) + ": " + why;
        return result;
    };
    // Without an original size in the text, the region takes its packed size. Width and height may
    // come on any later line, so this waits until the region ends: at the next region, a new page
    // or the end of the text.
    auto finishRegion = [&] {
        if (region && !originSet)
            region->originalWidth = region->width, region->originalHeight = region->height;
    };
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        if (line.empty()) {
            blankBefore = true;
            continue;
        }
        if (blankBefore) {
            // A line after a blank line (or at the start) names a new page.
            finishRegion();
            region = nullptr;
            if (atlas.pages.size() >= kMaxAtlasPages) return fail("too many pages");
            atlas.pages.push_back({std::string(line)});
            page = &atlas.pages.back();
            blankBefore = false;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            finishRegion();
            if (atlas.regions.size() >= kMaxAtlasRegions) return fail("too many regions");
            // The page is kept as an index because adding pages can move them in memory.
            atlas.regions.push_back({std::string(line), int(atlas.pages.size() - 1)});
            region = &atlas.regions.back();
            originSet = false;
            continue;
        }
        const std::string_view key = trim(line.substr(0, colon));
        const std::vector<std::string_view> v = values(line.substr(colon + 1));
        int n[4] = {0, 0, 0, 0};
        // "size" is valid for both a page and a region; whether a region has begun decides which
        // one it sets.
        if (!region) {
            if (key == "size") {
                if (!ints(v, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad page size");
                page->width = n[0], page->height = n[1];
            } else if (key == "pma") {
                page->premultipliedAlpha = v[0] == "true";
            }  // format, filter, repeat and custom keys are not needed for drawing
            continue;
        }
        if (key == "bounds") {
            if (!ints(v, 4, n) || n[2] < 0 || n[3] < 0) return fail("bad bounds");
            region->x = n[0], region->y = n[1], region->width = n[2], region->height = n[3];
        } else if (key == "xy") {
            if (!ints(v, 2, n)) return fail("bad xy");
            region->x = n[0], region->y = n[1];
        } else if (key == "size") {
            if (!ints(v, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad size");
            region->width = n[0], region->height = n[1];
        } else if (key == "offsets") {
            if (!ints(v, 4, n) || n[2] < 0 || n[3] < 0) return fail("bad offsets");
            region->offsetX = n[0], region->offsetY = n[1], region->originalWidth = n[2],
            region->originalHeight = n[3];
            originSet = true;
        } else if (key == "offset") {
            // Leaves `originSet` alone: an offset by itself says nothing of the original size.
            if (!ints(v, 2, n)) return fail("bad offset");
            region->offsetX = n[0], region->offsetY = n[1];
        } else if (key == "orig") {
            if (!ints(v, 2, n) || n[0] < 0 || n[1] < 0) return fail("bad orig");
            region->originalWidth = n[0], region->originalHeight = n[1];
            originSet = true;
        } else if (key == "rotate") {
            region->rotated = v[0] == "true" || v[0] == "90";
        } else if (key == "index") {
            if (!ints(v, 1, n)) return fail("bad index");
            region->index = n[0];
        }  // split, pad and custom keys are not needed for drawing
    }
    finishRegion();
    // Reached with empty text or only blank lines, so there is no line number to report.
    if (atlas.pages.empty()) {
        result.error = "no pages";
        return result;
    }
    result.atlas = std::move(atlas);
    return result;
}

}  // namespace vx
