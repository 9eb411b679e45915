// Checks of the built asset pack against the manifest: every asset is there, pictures decode at their
// manifest size, frame sheets hold exactly their frames inside their page, particle descriptions name
// an existing picture, the skeleton's attachments exist in its atlas, and sounds are 44.1 kHz MP3.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/skip_outside_ci.h"

namespace fs = std::filesystem;

namespace {

// Both folders come from macros that the build has to define: kPack is the built pack under test,
// kSource holds the manifest, the texts and the hand-supplied pictures under art.
const fs::path kPack = VX_ASSET_PACK_DIR;
const fs::path kSource = VX_ASSET_SOURCE_DIR;

// One manifest line, with its columns in file order. A "-" in the sheet, width or height column is
// stored as "" or 0, so a width of 0 means the manifest gives none. params is a
// "name=value;name=value" list that param() reads.
struct Row {
    std::string name, kind, sheet;
    int width = 0, height = 0;
    std::string painter, params;
};

// Empty fields between separators are kept, but a separator at the very end adds no last empty
// field: "a,,b" gives three fields, "a,b," gives two. Callers that count fields depend on this.
std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    std::string f;
    while (std::getline(ss, f, sep)) out.push_back(f);
    return out;
}

// The file is read on the first call and the rows live until the program ends without being
// changed, so tests may keep pointers and references to them.
const std::vector<Row>& manifest() {
    static std::vector<Row> rows = [] {
        std::vector<Row> r;
        std::ifstream in(kSource / "manifest.tsv");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            auto f = split(line, '\t');
            // A row must have exactly seven tab-separated fields; a line with any other count is
            // left out of the manifest.
            if (f.size() != 7) continue;
            // std::stoi throws on a size that is neither "-" nor starts with a number, so such a
            // row makes the first test that asks for the manifest fail.
            r.push_back({f[0], f[1], f[2] == "-" ? "" : f[2], f[3] == "-" ? 0 : std::stoi(f[3]),
                         f[4] == "-" ? 0 : std::stoi(f[4]), f[5], f[6]});
        }
        return r;
    }();
    return rows;
}

// Look at ok before the sizes: a file that cannot be opened as PNG leaves both at 0, while one
// that breaks off later may still have the sizes from its header.
struct Picture {
    int width = 0, height = 0;
    bool ok = false;
};

// Decodes every pixel with libpng's simplified API, not just the header, so a truncated or damaged
// file is noticed as well.
Picture decodePng(const fs::path& path) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    Picture p;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return p;
    // The begin call fills in the file's own format, so RGBA has to be set after it and before
    // PNG_IMAGE_SIZE, which computes the buffer from the format: a 10x10 picture needs 10 * 10 * 4
    // = 400 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows, which matches the buffer size. The finish call
    // frees libpng's own state whether it succeeds or fails, so no separate free is needed.
    p.ok = png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr) != 0;
    p.width = int(img.width);
    p.height = int(img.height);
    return p;
}

// "{{x,y},{w,h}}" or "{w,h}" to numbers.
std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::string digits;
    // The extra "," ends a number that stands at the very end of the string. Everything but digits
    // and "-" separates, so "{{2,4},{10,12}}" gives 2, 4, 10, 12 and a string without digits gives
    // an empty vector. A fraction would fall apart into two numbers, which is why offsets go
    // through reals().
    for (char c : s + ",") {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// Every number of a geometry string, fractions kept ("{-0.5,3}" -> -0.5, 3).
std::vector<double> reals(const std::string& s) {
    std::vector<double> out;
    std::string number;
    for (char c : s + ",") {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
            number += c;
        } else if (!number.empty()) {
            out.push_back(std::stod(number));
            number.clear();
        }
    }
    return out;
}

// The value element that follows <key>name</key> in a plist dict, or an empty node.
pugi::xml_node plistValue(pugi::xml_node dict, const char* key) {
    // A plist dict is a flat run of siblings, key, value, key, value, so the value is the element
    // right after its key. A missing key gives an empty node, and pugixml lets callers go on from
    // that: its text is "" or 0 and its children are none, so lookups can be chained without
    // checks between them.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.text().get()) == key) return k.next_sibling();
    }
    return {};
}

TEST(AssetManifest, CoversEverySharedAssetName) {
    std::ifstream in(VX_SHARED_ASSET_LIST);
    if (!in) VX_SKIP_OUTSIDE_CI("no shared asset list at " << VX_SHARED_ASSET_LIST);
    // Name and kind are compared as a pair, so an asset listed under the right name but another
    // kind counts as missing.
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& r : manifest()) listed.insert({r.name, r.kind});
    std::string line;
    std::getline(in, line);  // header
    int rows = 0;
    while (std::getline(in, line)) {
        auto f = split(line, '\t');
        if (f.size() < 3) continue;
        ++rows;
        EXPECT_TRUE(listed.count({f[0], f[1]})) << f[0] << " (" << f[1] << ") is not in the manifest";
        if (f[1] == "frame") {
            // The sheet is compared only when the frame is found; a frame that is not there has
            // already been reported by the check above.
            auto it = std::find_if(manifest().begin(), manifest().end(),
                                   [&](const Row& r) { return r.name == f[0] && r.kind == "frame"; });
            if (it != manifest().end()) {
                EXPECT_EQ(it->sheet, f[2]) << f[0];
            }
        }
    }
    // Without this, a list with nothing but its header would pass with no asset compared.
    EXPECT_GT(rows, 0);
}

TEST(AssetPack, EveryManifestAssetExists) {
    for (const auto& r : manifest()) {
        if (r.kind == "frame") continue;  // inside its sheet, checked below
        fs::path p = kPack / r.name;
        // The order matters: fs::file_size throws for a file that is not there, so existence is
        // tested first.
        EXPECT_TRUE(fs::exists(p) && fs::file_size(p) > 0) << r.name << " is missing from the pack";
    }
}

TEST(AssetPack, ImagesDecodeAtTheirManifestSize) {
    for (const auto& r : manifest()) {
        if (r.kind != "image") continue;
        Picture p = decodePng(kPack / r.name);
        ASSERT_TRUE(p.ok) << r.name << " does not decode";
        // A picture with a file of the same name in the art folder is exempt from the manifest
        // size; it still has to decode.
        if (!fs::exists(kSource / "art" / r.name)) {
            EXPECT_EQ(p.width, r.width) << r.name;
            EXPECT_EQ(p.height, r.height) << r.name;
        }
    }
}

TEST(AssetPack, FrameSheetsHoldTheirFramesInsideTheirPage) {
    // Sheet name to frame name to manifest row. The pointers lead into the rows held by
    // manifest(), so they stay valid.
    std::map<std::string, std::map<std::string, const Row*>> expected;
    for (const auto& r : manifest()) {
        if (r.kind == "frame") expected[r.sheet][r.name] = &r;
    }
    for (const auto& r : manifest()) {
        if (r.kind != "sheet") continue;
        SCOPED_TRACE(r.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kPack / r.name).c_str()));
        pugi::xml_node root = doc.child("plist").child("dict");
        pugi::xml_node meta = plistValue(root, "metadata");
        // Format 2 is the sheet layout whose frames carry the keys frame, offset, rotated,
        // sourceColorRect and sourceSize, which the checks below read.
        EXPECT_EQ(std::string(plistValue(meta, "format").text().get()), "2");
        std::string pageName = plistValue(meta, "textureFileName").text().get();
        bool pageIsAnAsset = std::any_of(manifest().begin(), manifest().end(),
                                         [&](const Row& other) { return other.name == pageName; });
        EXPECT_FALSE(pageIsAnAsset) << "the page " << pageName << " would overwrite an asset of that name";
        Picture page = decodePng(kPack / pageName);
        ASSERT_TRUE(page.ok) << pageName;
        // Whole vectors are compared, so a size string with too few or too many numbers fails here
        // too, with no indexing.
        EXPECT_EQ(numbers(plistValue(meta, "size").text().get()),
                  (std::vector<int>{page.width, page.height}));

        std::set<std::string> found;
        std::vector<std::vector<int>> rects;
        pugi::xml_node frames = plistValue(root, "frames");
        for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
            std::string name = k.text().get();
            found.insert(name);
            pugi::xml_node f = k.next_sibling("dict");
            auto rect = numbers(plistValue(f, "frame").text().get());
            // This has to stop the test, as the lines below index all four numbers: x, y, width,
            // height.
            ASSERT_EQ(rect.size(), 4u) << name;
            EXPECT_GE(rect[0], 0);
            EXPECT_GE(rect[1], 0);
            EXPECT_GT(rect[2], 0) << name;
            EXPECT_GT(rect[3], 0) << name;
            // x + width is the first column past the frame, so equality is allowed: a frame at x
            // 100 of width 28 just fits a page 128 wide.
            EXPECT_LE(rect[0] + rect[2], page.width) << name;
            EXPECT_LE(rect[1] + rect[3], page.height) << name;
            // Plist booleans are elements, <true/> or <false/>, so the element's name is the
            // value. A missing key gives the name "" and fails as well. The unrotated frame is
            // what lets width and height be compared directly below.
            EXPECT_EQ(plistValue(f, "rotated").name(), std::string("false")) << name;
            // The trimmed picture lies inside the untrimmed box, and the offset puts it where
            // sourceColorRect says (y up).
            auto source = numbers(plistValue(f, "sourceSize").text().get());
            auto colorRect = numbers(plistValue(f, "sourceColorRect").text().get());
            auto offset = reals(plistValue(f, "offset").text().get());
            ASSERT_EQ(source.size(), 2u) << name;
            ASSERT_EQ(colorRect.size(), 4u) << name;
            ASSERT_EQ(offset.size(), 2u) << name;
            EXPECT_EQ((std::vector<int>{colorRect[2], colorRect[3]}), (std::vector<int>{rect[2], rect[3]}))
                << name;
            EXPECT_TRUE(colorRect[0] >= 0 && colorRect[1] >= 0 && colorRect[0] + colorRect[2] <= source[0] &&
                        colorRect[1] + colorRect[3] <= source[1])
                << name;
            // The offset runs from the centre of the untrimmed box to the centre of the trimmed
            // picture. With a source of 100x80 and a colour rect of {10,10,60,40}, x is 10 + 30 -
            // 50 = -10 and y is 40 - (10 + 20) = 10, positive because the picture sits above the
            // middle. Halves are exact in a double, so the strict comparison is fair.
            EXPECT_DOUBLE_EQ(offset[0], colorRect[0] + colorRect[2] / 2.0 - source[0] / 2.0) << name;
            EXPECT_DOUBLE_EQ(offset[1], source[1] / 2.0 - (colorRect[1] + colorRect[3] / 2.0)) << name;
            // Both lookups name the same sheet, so the iterator and end() belong to one map; for a
            // sheet without manifest frames the first creates an empty one. A frame that is not
            // expected skips the size check and is reported by the set comparison after the loop.
            auto it = expected[r.name].find(name);
            if (it != expected[r.name].end() && !fs::exists(kSource / "art" / name)) {
                EXPECT_EQ(source[0], it->second->width) << name;
                EXPECT_EQ(source[1], it->second->height) << name;
            }
            // Frames with identical pixels share one area; any other two areas are apart.
            for (const auto& o : rects) {
                // Two areas are apart if one ends at or before the other begins, on either axis.
                // {0,0,10,10} and {10,0,5,5} only touch, since 0 + 10 <= 10, and so pass. Each
                // frame is compared with those before it, which covers every pair once.
                bool apart = rect[0] + rect[2] <= o[0] || o[0] + o[2] <= rect[0] ||
                             rect[1] + rect[3] <= o[1] || o[1] + o[3] <= rect[1];
                EXPECT_TRUE(apart || rect == o) << name << " overlaps another frame";
            }
            rects.push_back(rect);
        }
        std::set<std::string> wanted;
        for (const auto& [name, row] : expected[r.name]) wanted.insert(name);
        // Comparing the sets catches both a frame missing from the sheet and one the manifest does
        // not list under it.
        EXPECT_EQ(found, wanted);
    }
}

TEST(AssetPack, ParticleDescriptionsAreFiniteBurstsWithTheirPicture) {
    for (const auto& r : manifest()) {
        if (r.kind != "particle") continue;
        SCOPED_TRACE(r.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kPack / r.name).c_str()));
        pugi::xml_node root = doc.child("plist").child("dict");
        int pool = plistValue(root, "maxParticles").text().as_int();
        double duration = plistValue(root, "duration").text().as_double();
        double lifespan = plistValue(root, "particleLifespan").text().as_double();
        EXPECT_GT(duration, 0) << "a one-shot effect needs a finite duration";
        // A missing key reads as 0, and the next step divides by this, so the test has to stop
        // here.
        ASSERT_GT(lifespan, 0);
        // Engines emit maxParticles / lifespan pieces a second; a burst that shows must emit a handful.
        double emitted = std::min<double>(pool, pool / lifespan * duration);
        EXPECT_GE(emitted, 20) << "too few pieces to be seen as a burst";
        std::string texture = plistValue(root, "textureFileName").text().get();
        EXPECT_TRUE(decodePng(kPack / texture).ok) << texture;
    }
}

TEST(AssetPack, SkeletonAttachmentsExistInItsAtlasAndIdleMoves) {
    std::ifstream atlasFile(kPack / "View_8_Spine.atlas");
    ASSERT_TRUE(atlasFile);
    std::string line, page;
    // Region name to its x, y, width and height on the page, filled from the bounds lines. A
    // region without a bounds line gets no entry, so attachments that use it fail further down.
    std::map<std::string, std::vector<int>> regions;
    std::string region;
    while (std::getline(atlasFile, line)) {
        if (line.empty()) continue;
        // The first line with text is the page's picture; after it, a line without a colon opens a
        // region and a line with one is a property. Page properties before the first region are
        // passed over. The parser expects a single page, as the name of a second one would be read
        // as a region.
        if (page.empty()) {
            page = line;
        } else if (line.find(':') == std::string::npos) {
            region = line;
        } else if (line.find("bounds:") != std::string::npos) {
            regions[region] = numbers(line);
        }
    }
    Picture pagePicture = decodePng(kPack / page);
    ASSERT_TRUE(pagePicture.ok) << page;
    for (const auto& [name, b] : regions) {
        ASSERT_EQ(b.size(), 4u) << name;
        EXPECT_LE(b[0] + b[2], pagePicture.width) << name;
        EXPECT_LE(b[1] + b[3], pagePicture.height) << name;
    }

    std::ifstream jsonFile(kPack / "View_8_Spine.json");
    // Malformed JSON throws here, which gtest reports as a failure of this test.
    nlohmann::json j = nlohmann::json::parse(jsonFile);
    std::set<std::string> bones;
    for (const auto& b : j["bones"]) {
        // The set holds just the bones read so far, so this demands that a parent is listed before
        // its children, not merely that it exists.
        if (b.contains("parent")) {
            EXPECT_TRUE(bones.count(b["parent"])) << "parent after child: " << b["name"];
        }
        bones.insert(b["name"]);
    }
    for (const auto& s : j["slots"]) {
        EXPECT_TRUE(bones.count(s["bone"])) << s["name"];
        // Every slot needs an attachment name in the JSON: a missing one comes back as null, and
        // turning that into a string throws.
        EXPECT_TRUE(regions.count(s["attachment"])) << s["attachment"];
    }
    for (const auto& [slot, attachments] : j["skins"][0]["attachments"].items()) {
        // An attachment's key doubles as its region name unless it has a "path", which then names
        // the region instead.
        for (const auto& [key, a] : attachments.items())
            EXPECT_TRUE(regions.count(a.value("path", key))) << key;
    }
    const auto& idle = j["animations"]["Idle"]["bones"];
    std::set<std::string> timelines;
    for (const auto& [bone, tl] : idle.items()) {
        EXPECT_TRUE(bones.count(bone)) << bone;
        for (const auto& [kind, keys] : tl.items()) {
            timelines.insert(kind);
            // One key would hold a single pose; it takes at least two for anything to change over
            // time.
            EXPECT_GE(keys.size(), 2u) << bone << " " << kind;
        }
    }
    // All three kinds have to occur somewhere in Idle, though not on every bone, and a timeline of
    // any other kind fails the test.
    EXPECT_EQ(timelines, (std::set<std::string>{"rotate", "scale", "translate"}));
}

TEST(AssetPack, SoundsAreMp3At44100Hz) {
    for (const auto& r : manifest()) {
        if (r.kind != "sound") continue;
        std::ifstream in(kPack / r.name, std::ios::binary);
        std::vector<unsigned char> head(4);
        // The file has to begin with an audio frame itself: one that starts with an ID3 tag fails,
        // as its first byte is "I" and not 0xFF.
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), 4)) << r.name;
        // MPEG-1 layer III frame header; sample-rate index 0 is 44.1 kHz.
        EXPECT_EQ(head[0], 0xFF) << r.name;
        // The mask drops the lowest bit, which says whether a checksum follows, so 0xFB and 0xFA
        // both pass. The bits left are the end of the sync pattern, MPEG-1 and layer III.
        EXPECT_EQ(head[1] & 0xFE, 0xFA) << r.name;
        // The sample-rate index is bits 2 and 3 of the third byte: 0x90 gives 0, which is 44.1
        // kHz, while 0x94 gives 1, which is 48 kHz.
        EXPECT_EQ((head[2] >> 2) & 3, 0) << r.name;
    }
}

// The background music loops: decoded as a player decodes it, its end runs into its start without a
// jump larger than any step inside the music (a jump would click at every loop).
TEST(AssetPack, BackgroundMusicLoopsWithoutAClick) {
    // Set before SDL_Init, which picks the driver, so that the test runs on machines without a
    // sound device.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The mixer must be open before anything is loaded, because Mix_LoadWAV converts to the format
    // set here. Signed 16-bit mono is what lets the buffer be read as Sint16 with one sample per
    // moment.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    Mix_Chunk* chunk = Mix_LoadWAV((kPack / "bg_sound.mp3").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const Sint16* s = reinterpret_cast<const Sint16*>(chunk->abuf);
    size_t n = chunk->alen / 2;
    // 1152 samples is one MPEG-1 layer III frame, so the music may be up to a frame short of 20 s:
    // more than 882000 - 1152 = 880848 samples.
    EXPECT_GT(n, 20u * 44100 - 1152) << "about 20 s of music";
    EXPECT_LT(n, 30u * 44100);
    int largestStep = 0;
    // Sint16 values are widened to int before the subtraction, so even a step from -32768 to 32767
    // does not overflow.
    for (size_t i = 1; i < n; ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s[0] - s[n - 1]), largestStep);
    // Silence would pass the loop check, with a jump of 0 against a largest step of 0, so a few
    // spread-out samples must not all be zero.
    EXPECT_GT(std::abs(s[n / 2]) + std::abs(s[n / 3]) + std::abs(s[0]), 0) << "not silent";
    // s points into the chunk, so no sample may be read after this. The chunk is freed before the
    // mixer it was loaded through is closed.
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
}

// The sounds of a drop that misses and of the experiments' actions, as a player hears them: short, soft
// (never louder than the success sparkle, yet clearly there) and starting and ending without a click.
TEST(AssetPack, ActionSoundsAreShortSoftAndClickFree) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    // Apart from seconds, the values are fractions of full scale, where 32768 counts as 1.0.
    struct Heard {
        double seconds = 0, peak = 0, rms = 0, edge = 0;  // edge: the loudest of the first 0.2 and last 1 ms
    };
    auto hear = [](const std::string& name) {
        Heard h;
        Mix_Chunk* chunk = Mix_LoadWAV((kPack / name).c_str());
        // ASSERT_NE cannot be used here, as it returns without a value and this lambda returns a
        // Heard. A sound that does not load comes back as all zeros, which then fails the length
        // check of the caller.
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (!chunk) return h;
        const Sint16* s = reinterpret_cast<const Sint16*>(chunk->abuf);
        // At 44100 samples a second, 44 samples are about 1 ms and 9 are about 0.2 ms.
        const size_t n = chunk->alen / 2, ms = 44, start = 9;
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            h.peak = std::max(h.peak, std::abs(s[i]) / 32768.0);
            sum += double(s[i]) * s[i];
            // Written as i + ms >= n and not as i >= n - ms, because n is unsigned and the
            // subtraction would wrap for a sound shorter than 44 samples. For n = 1000 it picks
            // samples 956 to 999.
            if (i < start || i + ms >= n) h.edge = std::max(h.edge, std::abs(s[i]) / 32768.0);
        }
        h.seconds = double(n) / 44100;
        // The lower bound of 1 avoids dividing by zero for an empty sound, whose rms is then 0.
        h.rms = std::sqrt(sum / double(std::max<size_t>(n, 1))) / 32768.0;
        Mix_FreeChunk(chunk);
        return h;
    };
    // This sound sets the upper limits for peak and rms below, so making it quieter can fail the
    // other sounds without any of them changing.
    const Heard sparkle = hear("particle_sparkle.mp3");
    for (const char* name :
         {"miss.mp3", "cut.mp3", "flame.mp3", "burn.mp3", "puff.mp3", "balloon.mp3", "fizz.mp3", "draw.mp3",
          "water_rise.mp3", "egg.mp3", "coin.mp3", "nail.mp3", "clip.mp3"}) {
        SCOPED_TRACE(name);
        const Heard h = hear(name);
        EXPECT_GT(h.seconds, 0.1);
        EXPECT_LT(h.seconds, 2.0);
        EXPECT_LE(h.peak, sparkle.peak);
        EXPECT_LE(h.rms, sparkle.rms);
        EXPECT_GT(h.rms, 0.02) << "about -34 dBFS: still heard over the music";
        EXPECT_LT(h.edge, 0.05);
    }
    Mix_CloseAudio();
    SDL_Quit();
}

// The texts of assets/texts/en.txt by key, as written (a line break still "\\n").
// "key = text" lines of the texts of `language` ("en", "it").
std::map<std::string, std::string> sourceTexts(const std::string& language) {
    std::map<std::string, std::string> texts;
    std::ifstream in(kSource / "texts" / (language + ".txt"));
    std::string line;
    while (std::getline(in, line)) {
        // The first "=" splits the line, so a text may contain more of them: "a = b = c" gives the
        // key "a" and the text "b = c".
        auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), text = line.substr(eq + 1);
        // Blanks go from the end of the key and the start of the text; blanks at the end of the
        // text stay. If the key is all blanks, npos + 1 wraps to 0 and the whole key is erased.
        key.erase(key.find_last_not_of(" \t") + 1);
        text.erase(0, text.find_first_not_of(" \t"));
        // If a key occurs twice, the later line wins.
        texts[key] = text;
    }
    return texts;
}

// The languages of the texts folder; English, the pack's own, first.
std::vector<std::string> languages() {
    std::vector<std::string> codes;
    for (const auto& entry : fs::directory_iterator(kSource / "texts"))
        if (entry.path().extension() == ".txt" && entry.path().stem() != "en")
            codes.push_back(entry.path().stem().string());
    // Directory order is unspecified, so the codes are sorted. The result has to be stable because
    // the languages of the pack are compared with it, order included.
    std::sort(codes.begin(), codes.end());
    codes.insert(codes.begin(), "en");
    return codes;
}

std::string param(const Row& r, const std::string& name) {
    for (const auto& kv : split(r.params, ';'))
        if (kv.rfind(name + "=", 0) == 0) return kv.substr(name.size() + 1);
    return "";
}

TEST(AssetTexts, EveryLanguageWritesEveryTextKeyOfTheManifest) {
    const auto english = sourceTexts("en");
    for (const std::string& language : languages()) {
        SCOPED_TRACE(language);
        const auto texts = sourceTexts(language);
        for (const auto& r : manifest()) {
            // These three parameters hold keys of the texts files, so each value must have a line
            // in every language.
            for (const char* k : {"key", "label", "title"}) {
                const std::string v = param(r, k);
                if (!v.empty()) {
                    EXPECT_TRUE(texts.count(v)) << r.name << ": " << v;
                }
            }
        }
        // The two loops together demand the same set of keys as English: the first finds
        // untranslated keys, the second finds leftover or misspelt ones.
        for (const auto& [key, text] : english) EXPECT_TRUE(texts.count(key)) << "no " << key;
        for (const auto& [key, text] : texts) EXPECT_TRUE(english.count(key)) << key << " is no English key";
    }
}

// What a guide page must say when it names something: `named` holds groups of word starts, and a page that
// names a word of every group says one of the `notes`.
struct Danger {
    std::vector<std::vector<std::string>> named;
    std::vector<std::string> notes;
};

// Each language's dangers: fire, blades and heat are a grown-up's; what looks good to eat or drink, and a
// potato or a lemon once metal went into it, is not for eating or drinking.
const std::map<std::string, std::vector<Danger>>& dangers() {
    // Words and notes must be in lower case, as they are matched against lowercased text. A word
    // start covers its endings, so "cald" finds both "caldo" and "calda", and it also matches any
    // longer word that happens to begin the same way. Each new language file needs an entry here.
    static const std::map<std::string, std::vector<Danger>> table = {
        {"en",
         {{{{"knife", "knives", "cut", "scissors", "lighter", "fire", "flame", "burning", "smoking", "hot"}},
           {"grown-up"}},
          {{{"cand", "grape", "raisin", "egg", "drink"}},
           {"not for eating", "don't eat", "not for drinking", "don't drink"}},
          {{{"nail", "coin"}, {"potato", "lemon"}}, {"not for eating", "don't eat"}}}},
        {"it",
         {{{{"coltell", "tagli", "forbic", "accendin", "fuoco", "fiamm", "brucia", "fumante", "cald"}},
           {"adult"}},
          {{{"caramell", "uva", "acin", "uvett", "uovo", "uova", "bibit"}},
           {"non è da mangiare", "non sono da mangiare", "non mangiar", "non è da bere", "non bere"}},
          {{{"chiod", "monet"}, {"patat", "limon"}},
           {"non è da mangiare", "non sono da mangiare", "non mangiar"}}}},
    };
    return table;
}

// The guide's pages as a young child hears them read out, in every language: pages of at most 20 words
// (the lists of things excepted) in sentences of at most 14, and on every page (the lists excepted) the
// notes its dangers need.
TEST(AssetTexts, GuidePagesSpeakInShortSentencesAndWarnWhereTheyMust) {
    constexpr std::size_t kMostWords = 14, kMostPageWords = 20;
    for (const std::string& language : languages()) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(dangers().count(language)) << "the dangers' words of this language are not in the table";
        const auto texts = sourceTexts(language);
        int pages = 0;
        for (const auto& r : manifest()) {
            if (r.painter != "text.guide" || param(r, "role") != "body") continue;
            ++pages;
            // at() throws when the language lacks the key, which fails the test rather than
            // checking an empty page.
            std::string text = texts.at(param(r, "key"));
            // The files write a line break as a backslash and an "n"; as a real newline it ends a
            // sentence in the count below.
            for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
            // The unsigned char parameter keeps std::tolower defined for the bytes of accented
            // letters. Those bytes are not folded in the default "C" locale, so an accented letter
            // in a note has to appear in lower case in the text.
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            const bool list = text.rfind("\u2022", 0) == 0;
            std::string plain = text;
            // A bullet is three bytes in UTF-8, hence the 3. All of them are 0x80 or above and
            // would otherwise count as letters, making a word of each bullet.
            for (std::size_t at; (at = plain.find("\u2022")) != std::string::npos;) plain.replace(at, 3, " ");

            // a word: letters (an accented one is a letter too), hyphens and apostrophes
            std::vector<std::string> words;
            std::size_t sentenceWords = 0;
            std::string word;
            // The added "." closes the last word and sentence of a text that ends without
            // punctuation. Digits are not letters here, so a number such as "20" separates words
            // and is not counted.
            for (char c : plain + ".") {
                const auto u = static_cast<unsigned char>(c);
                if (std::isalpha(u) || u >= 0x80 || c == '-' || c == '\'') {
                    word += c;
                    continue;
                }
                if (!word.empty()) words.push_back(word), ++sentenceWords, word.clear();
                if (c == '.' || c == '!' || c == '?' || c == '\n') {
                    // words.back() is evaluated only when the check fails, and then more than 14
                    // words have been collected, so the vector is not empty.
                    EXPECT_LE(sentenceWords, kMostWords)
                        << r.name << ": the sentence ending in \"" << words.back() << "\"";
                    sentenceWords = 0;
                }
            }

            // Lists have had their sentences measured by now; what they are spared is the page
            // limit and the danger notes.
            if (list) continue;
            EXPECT_LE(words.size(), kMostPageWords) << r.name;
            for (const Danger& d : dangers().at(language)) {
                std::string namedWord;
                // True when every group has a matching word on the page. namedWord ends up with
                // the match from the last group looked at and serves the failure message.
                const bool named = std::all_of(d.named.begin(), d.named.end(), [&](const auto& group) {
                    const auto found = std::find_if(words.begin(), words.end(), [&](const std::string& w) {
                        return std::any_of(group.begin(), group.end(),
                                           [&](const std::string& start) { return w.rfind(start, 0) == 0; });
                    });
                    if (found != words.end()) namedWord = *found;
                    return found != words.end();
                });
                if (!named) continue;
                // Any one note is enough. It is looked for in the text itself and not in the word
                // list, so its spaces must match: a note split by a line break is not found.
                EXPECT_TRUE(std::any_of(
                    d.notes.begin(), d.notes.end(),
                    [&](const std::string& note) { return text.find(note) != std::string::npos; }))
                    << r.name << " names \"" << namedWord << "\" without \"" << d.notes.front() << "\"";
            }
        }
        // Guards against a change of painter or role names that would leave the loop with no page
        // to check.
        EXPECT_GT(pages, 40);
    }
}

// Every translation draws its pictures with words (and the frame sheets with words on a frame) into its
// folder, at the manifest's size, and the pack's list of languages names them with a flag for each.
TEST(AssetPack, TranslationsHaveTheirOwnPicturesWithWordsAndAFlag) {
    std::ifstream in(kPack / "Languages.plist");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load(in)) << "no Languages.plist";
    std::map<std::string, const Row*> rows;
    for (const auto& r : manifest()) rows[r.name] = &r;
    std::vector<std::string> codes;
    for (const pugi::xpath_node& found : doc.select_nodes("/plist/dict/array/dict")) {
        const pugi::xml_node language = found.node();
        const std::string code = plistValue(language, "code").text().get();
        SCOPED_TRACE(code);
        codes.push_back(code);
        const std::string folder = plistValue(language, "folder").text().get();
        // English has no folder of its own, so its pictures are looked up in the root of the pack;
        // "it" has to use "it/".
        EXPECT_EQ(folder, code == "en" ? "" : code + "/");
        // The flag's path is taken from the root of the pack, not from the language's folder.
        const Picture flag = decodePng(kPack / plistValue(language, "flag").text().get());
        EXPECT_TRUE(flag.ok) << "its flag does not decode";
        int pictures = 0;
        for (pugi::xml_node name : plistValue(language, "pictures").children("string")) {
            const std::string picture = name.text().get();
            // This must stop the test: rows[picture] would add a null pointer for an unknown name,
            // and the next line follows it.
            ASSERT_TRUE(rows.count(picture)) << picture << " is no picture or sheet of the manifest";
            if (rows[picture]->kind == "sheet") {
                // drawn whole, with its page
                const std::string page = fs::path(picture).replace_extension(".png").string();
                EXPECT_TRUE(fs::exists(kPack / folder / picture)) << folder << picture;
                EXPECT_TRUE(decodePng(kPack / folder / page).ok) << folder << page;
                continue;
            }
            const Picture p = decodePng(kPack / folder / picture);
            ASSERT_TRUE(p.ok) << folder << picture << " does not decode";
            EXPECT_EQ(p.width, rows[picture]->width) << picture;
            EXPECT_EQ(p.height, rows[picture]->height) << picture;
            ++pictures;
        }
        // a translation: the guide's pages, the headings, the buttons with words, well over a hundred
        if (code != "en") EXPECT_GT(pictures, 100);
    }
    // The order counts too: English first, then the others sorted by code. A language with a texts
    // file but no entry in the plist, or listed twice, fails here.
    EXPECT_EQ(codes, languages());
}

}  // namespace
