// assetgen: draws the whole asset pack from the manifest into an output folder.
//
//   assetgen --manifest assets/manifest.tsv --texts assets/texts/en.txt [--language assets/texts/it.txt ...]
//            --art assets/art --out build/assets
//            [--jobs N] [--only SUBSTRING] [--contact-sheet FILE.png] [--loose-frames DIR]
//            [--narration-cache DIR] [--file-list FILE] [--density 2]
//   assetgen --manifest ... --texts ... [--art DIR] --preview LAYOUT --preview-out FILE.png
//
// The second form writes no pack: it draws one screen's pictures at their places (see preview.h).
// --loose-frames also writes every painted frame untrimmed as its own PNG into DIR, for checking the
// sheets against their frames and for looking at single frames.
// The guide's narration (narration.h) is spoken beside the painting; --narration-cache keeps the voices
// between runs (without it they are spoken anew into a temporary folder).
// --file-list keeps the names of the files a full run made in FILE; the next full run removes from the
// pack those that its manifest no longer names (pack_files.h).
// --texts is the pack's own language, whose pictures have the manifest's names. Each --language is a
// translation: every picture with words in it is drawn again with its texts into the folder "<code>/"
// (art/<code>/ holds its hand-made pictures), beside its narration. "Languages.plist" lists the languages,
// their flags ("Flag_<code>.png") and the pictures each translation draws; see docs/languages.md.
// --density 2 also draws the high-density set: every picture and frame sheet again at two texels per
// design unit, as WebP files in "hd/" (a translation's in "hd/<code>/"), but those that gain nothing from it
// (sharperTwin); see docs/art/README.md.
// Exit status 0 when every asset was written, 1 otherwise (each failure is one line on stderr).

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contact_sheet.h"
#include "engine/data/plist.h"
#include "image.h"
#include "manifest.h"
#include "narration.h"
#include "pack_files.h"
#include "painters.h"
#include "preview.h"
#include "skeleton.h"
#include "sound.h"
#include "texts.h"
#include "writers.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// The cores this process may run on (fewer than the machine's under taskset or a CPU quota).
unsigned availableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Options {
    std::string manifest, texts, art, out, only, contactSheet, preview, previewOut, looseFrames,
        narrationCache, fileList;
    std::vector<std::string> languages;
    unsigned jobs = availableCores();
    int density = 1;  // of the second set drawn beside the standard one; 1 for none
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        std::string jobs, language, density;
        bool ok = a == "--manifest"          ? value(o.manifest)
                  : a == "--language"        ? value(language)
                  : a == "--texts"           ? value(o.texts)
                  : a == "--art"             ? value(o.art)
                  : a == "--out"             ? value(o.out)
                  : a == "--only"            ? value(o.only)
                  : a == "--contact-sheet"   ? value(o.contactSheet)
                  : a == "--preview"         ? value(o.preview)
                  : a == "--preview-out"     ? value(o.previewOut)
                  : a == "--loose-frames"    ? value(o.looseFrames)
                  : a == "--narration-cache" ? value(o.narrationCache)
                  : a == "--file-list"       ? value(o.fileList)
                  : a == "--jobs"            ? value(jobs)
                  : a == "--density"         ? value(density)
                                             : false;
        if (!ok) {
            std::fprintf(stderr, "assetgen: bad argument %s\n", a.c_str());
            return false;
        }
        if (!jobs.empty()) o.jobs = std::max(1, std::atoi(jobs.c_str()));
        if (!density.empty()) {
            if (density != "1" && density != "2") {
                std::fprintf(stderr, "assetgen: --density takes 1 or 2, not %s\n", density.c_str());
                return false;
            }
            o.density = density[0] - '0';
        }
        if (!language.empty()) o.languages.push_back(language);
    }
    bool previewing = !o.preview.empty() && !o.previewOut.empty();
    if (o.manifest.empty() || o.texts.empty() || (o.out.empty() && !previewing)) {
        std::fprintf(
            stderr,
            "usage: assetgen --manifest FILE --texts FILE [--language FILE]... [--art DIR] --out DIR\n"
            "                [--jobs N] [--only TEXT] [--contact-sheet FILE] [--loose-frames DIR]\n"
            "                [--narration-cache DIR] [--file-list FILE] [--density 2]\n"
            "       assetgen --manifest FILE --texts FILE [--art DIR] --preview LAYOUT --preview-out FILE\n");
        return false;
    }
    return true;
}

// Runs the tasks on `threads` workers; each task is independent.
void runParallel(std::vector<std::function<void()>>& tasks, unsigned threads) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<size_t>(threads, tasks.size()); ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < tasks.size(); i = next++) tasks[i]();
        });
    }
    for (auto& t : pool) t.join();
}

// Words may shrink to fit their picture, but not below this share of their size: a shorter text reads
// better to a child than a smaller one.
constexpr double kSmallestTextScale = 0.6;

// A picture for a drawn row at `density` texels per unit: the hand-made override in the art folder if there
// is one (enlarged for a denser set), else painted. The keys of the texts the painter read go into `asked`.
bool paintRow(const AssetRow& row, const Texts& texts, const std::string& artDir, Image& out,
              std::set<std::string>* asked = nullptr, int density = 1) {
    if (!artDir.empty()) {
        fs::path art = fs::path(artDir) / row.name;
        if (fs::exists(art)) {
            if (!readPng(art.string(), out)) return false;
            if (density > 1) out = out.scaled(density);
            return true;
        }
    }
    PainterFn painter = findPainter(row.painter);
    if (!painter) {
        std::fprintf(stderr, "manifest line %d: %s: unknown painter \"%s\"\n", row.line, row.name.c_str(),
                     row.painter.c_str());
        return false;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, row.width * density, row.height * density);
    // The density is the surface's device scale, not a scale of the context: painters keep drawing in
    // units, and text is laid out by the context's own transformation, as in the standard picture (the same
    // fit, line breaks and places), while its outlines come at the finer grid.
    cairo_surface_set_device_scale(surface, density, density);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    std::set<std::string> read;
    Canvas canvas{cr, row.width, row.height, row.params, TextLookup(texts, &read)};
    startTextScaleCount();
    PaintingTexts words(canvas.texts);
    bool ok = true;
    try {
        painter(canvas);
    } catch (const PaintError& e) {
        std::fprintf(stderr, "manifest line %d: %s: %s\n", row.line, row.name.c_str(), e.what());
        ok = false;
    }
    if (asked) asked->insert(read.begin(), read.end());
    if (ok && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        ok = false;
        std::fprintf(stderr, "%s: drawing failed: %s\n", row.name.c_str(),
                     cairo_status_to_string(cairo_status(cr)));
    }
    // the words written on things (labels) may be small; the words a child is given to read may not
    const bool reading =
        std::any_of(read.begin(), read.end(), [](const std::string& k) { return k.rfind("word_", 0) != 0; });
    // (a denser picture's words are laid out as the standard one's, which reports them)
    const bool fits = !reading || density > 1 || smallestTextScale() >= kSmallestTextScale;
    if (!fits)
        std::fprintf(stderr, "%s (%s): the words shrink to %.0f%% of their size to fit; say it shorter\n",
                     row.name.c_str(), texts.language().c_str(), 100 * smallestTextScale());
    cairo_destroy(cr);
    out = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return ok && fits;
}

constexpr const char* kLanguagesIndex = "Languages.plist";

// A flag of the settings overlay's size for the language of `texts`.
constexpr int kFlagWidth = 84, kFlagHeight = 60;

std::string flagName(const Texts& texts) { return "Flag_" + texts.language() + ".png"; }

// The sets a run draws (the standard one first) and which pictures the others draw again.
struct Sets {
    std::vector<const PictureSet*> all;
    std::function<bool(const AssetRow&)> sharperTwin;  // of an image row, in the sets after the first
    // Whether set number `index` draws the image row (a frame sheet is drawn whole in every set).
    bool draws(std::size_t index, const AssetRow& row) const { return index == 0 || sharperTwin(row); }
};

// Draws again, with each translation's texts, every picture whose words differ from the pack's own
// (`asked`: the keys each picture or frame of the pack read) into "<code>/" of each set's folder, a frame
// sheet whole when one of its frames has words of its own, and removes the pictures and sheets an earlier
// run drew into the standard set's folder that have no words of their own any more. The names drawn
// (pictures and sheets, by their standard names) go into `drawn`.
bool writeTranslations(const std::vector<Texts>& translations, const Texts& base,
                       const std::map<const AssetRow*, std::set<std::string>>& asked, const Options& opt,
                       const std::function<bool(const AssetRow&)>& selected, const Sets& sets,
                       std::map<std::string, std::set<std::string>>& drawn) {
    std::atomic<int> failures{0};
    for (const Texts& translation : translations) {
        const std::string code = translation.language();
        const std::string art = opt.art.empty() ? std::string() : (fs::path(opt.art) / code).string();
        std::error_code ec;
        for (const PictureSet* set : sets.all)
            fs::create_directories(fs::path(opt.out) / set->folder() / code, ec);
        std::set<std::string>& names = drawn[code];
        std::set<std::string> pages;  // of the sheets drawn, which go with them
        std::vector<std::function<void()>> tasks;
        auto ownWords = [&](const AssetRow* row) {
            const std::set<std::string>& keys = asked.at(row);
            return (!art.empty() && fs::exists(fs::path(art) / row->name)) ||
                   std::any_of(keys.begin(), keys.end(),
                               [&](const std::string& key) { return translation.get(key) != base.get(key); });
        };
        // the frames of each sheet, in manifest order
        std::map<std::string, std::vector<const AssetRow*>> sheets;
        for (const auto& [row, keys] : asked)
            if (row->kind == "frame") sheets[row->sheet].push_back(row);
        for (auto& [sheet, frames] : sheets) {
            std::sort(frames.begin(), frames.end(),
                      [](const AssetRow* a, const AssetRow* b) { return a->line < b->line; });
            if (std::none_of(frames.begin(), frames.end(), ownWords)) continue;
            names.insert(sheet);
            pages.insert(fs::path(sheet).replace_extension(".png").string());
            if (!selected(*frames.front())) continue;
            for (const PictureSet* set : sets.all) {
                tasks.push_back([&, set, sheet = sheet, &frames = frames] {
                    std::vector<SheetFrame> pictures;
                    for (const AssetRow* frame : frames) {
                        Image img;
                        if (!paintRow(*frame, translation, art, img, nullptr, set->density())) {
                            ++failures;
                            return;
                        }
                        pictures.push_back({frame->name, std::move(img)});
                    }
                    const fs::path folder = fs::path(opt.out) / set->folder() / code;
                    if (!writeFrameSheet(folder.string(), sheet, pictures, *set)) ++failures;
                });
            }
        }
        for (const auto& [row, keys] : asked) {
            if (row->kind != "image" || !ownWords(row)) continue;
            names.insert(row->name);
            if (!selected(*row)) continue;
            const bool handMade = !art.empty() && fs::exists(fs::path(art) / row->name);
            for (std::size_t s = 0; s < sets.all.size(); ++s) {
                if (!sets.draws(s, *row) || (s > 0 && handMade)) continue;
                tasks.push_back([&, set = sets.all[s], row = row] {
                    Image img;
                    const fs::path file = fs::path(opt.out) / set->folder() / code / set->fileName(row->name);
                    bool ok = paintRow(*row, translation, art, img, nullptr, set->density()) &&
                              set->write(img, file.string());
                    if (!ok) ++failures;
                });
            }
        }
        runParallel(tasks, opt.jobs);
        if (!opt.only.empty()) continue;
        for (const auto& entry : fs::directory_iterator(fs::path(opt.out) / code, ec)) {
            const std::string name = entry.path().filename().string();
            const bool drawing = entry.path().extension() == ".png" ||
                                 (entry.path().extension() == ".plist" && name != kNarrationIndex);
            if (drawing && !names.count(name) && !pages.count(name)) fs::remove(entry.path(), ec);
        }
    }
    return failures == 0;
}

// "Languages.plist": the pack's own language first, then each translation, each with its folder, its
// flag and the pictures of its own; and the flags.
bool writeLanguages(const Texts& base, const std::vector<Texts>& translations,
                    const std::map<std::string, std::set<std::string>>& drawn, const std::string& out,
                    const Sets& sets) {
    bool ok = true;
    vx::PlistValue::Array list;
    std::vector<const Texts*> all{&base};
    for (const Texts& t : translations) all.push_back(&t);
    for (const Texts* texts : all) {
        AssetRow row;
        row.name = flagName(*texts);
        row.kind = "image";
        row.width = kFlagWidth;
        row.height = kFlagHeight;
        row.painter = "ui.flag";
        for (const PictureSet* set : sets.all) {
            Image img;
            const fs::path file = fs::path(out) / set->folder() / set->fileName(row.name);
            ok = paintRow(row, *texts, "", img, nullptr, set->density()) && set->write(img, file.string()) &&
                 ok;
        }

        vx::PlistDict language;
        language.set("code", texts->language());
        language.set("folder", texts == &base ? std::string() : texts->language() + "/");
        language.set("flag", row.name);
        vx::PlistValue::Array pictures;
        if (auto found = drawn.find(texts->language()); found != drawn.end())
            for (const std::string& name : found->second) pictures.push_back(name);
        language.set("pictures", std::move(pictures));
        list.push_back(std::move(language));
    }
    vx::PlistDict root;
    root.set("languages", std::move(list));
    std::ofstream file(fs::path(out) / kLanguagesIndex, std::ios::binary);
    file << vx::writePlist(root);
    file.close();
    if (!file) std::fprintf(stderr, "assetgen: cannot write %s\n", kLanguagesIndex);
    return bool(file) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) return 2;
    auto started = std::chrono::steady_clock::now();
    auto rows = readManifest(opt.manifest);
    if (!rows) {
        std::fprintf(stderr, "assetgen: cannot read the manifest %s\n", opt.manifest.c_str());
        return 1;
    }
    auto texts = Texts::read(opt.texts);
    if (!texts) {
        std::fprintf(stderr, "assetgen: cannot read the texts %s\n", opt.texts.c_str());
        return 1;
    }
    std::vector<Texts> translations;
    for (const std::string& file : opt.languages) {
        auto translation = Texts::read(file);
        if (!translation) {
            std::fprintf(stderr, "assetgen: cannot read the texts %s\n", file.c_str());
            return 1;
        }
        translations.push_back(translationOver(*texts, *translation));
    }
    if (!opt.preview.empty()) {
        auto paint = [&](const std::string& name, Image& out) {
            for (const auto& row : *rows) {
                if (row.name == name && (row.kind == "image" || row.kind == "frame")) {
                    return paintRow(row, *texts, opt.art, out);
                }
            }
            return false;
        };
        return writePreview(opt.preview, opt.previewOut, paint) ? 0 : 1;
    }
    // The standard set, and the high-density one with --density 2. It leaves at one texel per unit the
    // particles' pictures (soft dots a few units wide, which the particle system scales anyway), the
    // hand-made ones (an enlarged copy would be no sharper) and the full-screen backgrounds (soft gradients:
    // no sharper on a phone, and four times the memory, 23 MB each instead of 5.8).
    const PictureSet standard(1, "", ".png"), highDensity(2, "hd/", ".webp");
    constexpr int kBackgroundArea = 1600 * 900;
    std::set<std::string> particlePictures;
    for (const auto& row : *rows)
        if (row.kind == "particle")
            particlePictures.insert(
                particleTextureFor(row.painter.substr(row.painter.find('.') + 1), row.params));
    Sets sets{{&standard}, [&](const AssetRow& row) {
                  return !particlePictures.count(row.name) && row.width * row.height < kBackgroundArea &&
                         (opt.art.empty() || !fs::exists(fs::path(opt.art) / row.name));
              }};
    if (opt.density == 2) sets.all.push_back(&highDensity);

    std::error_code ec;
    for (const std::string& dir : {opt.out, opt.looseFrames, opt.density == 2 ? opt.out + "/hd" : ""}) {
        if (dir.empty()) continue;
        fs::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
    }
    std::atomic<int> failures{0};
    auto fail = [&](bool ok) {
        if (!ok) ++failures;
    };
    // --only: the rows whose name contains the text; a sheet is drawn whole or not at all, so that a
    // partial run never writes a sheet that lacks frames.
    auto matches = [&](const AssetRow& r) {
        return r.name.find(opt.only) != std::string::npos || r.sheet.find(opt.only) != std::string::npos;
    };
    std::set<std::string> sheetsSelected;
    for (const auto& r : *rows) {
        if (r.kind == "frame" && matches(r)) sheetsSelected.insert(r.sheet);
    }
    auto selected = [&](const AssetRow& r) {
        if (opt.only.empty()) return true;
        return r.kind == "frame" ? sheetsSelected.count(r.sheet) > 0 : matches(r);
    };

    // The narration is made whole or not at all: on a full run, or when --only names a narration file.
    std::vector<GuideVoice> guides{{"", texts->get("voice"), guideNarrations(*rows, *texts)}};
    for (const Texts& t : translations)
        guides.push_back({t.language() + "/", t.get("voice"), guideNarrations(*rows, t, t.language() + "/")});
    bool narrate = opt.only.empty() || std::string(kNarrationIndex).find(opt.only) != std::string::npos;
    for (const auto& guide : guides)
        for (const auto& n : guide.narrations)
            narrate = narrate || n.file.find(opt.only) != std::string::npos;
    std::future<bool> narrated;
    if (narrate) {
        // The synthesiser runs in processes of its own, beside the painting threads.
        narrated = std::async(std::launch::async, [&] {
            fs::path cache = opt.narrationCache;
            bool temporary = cache.empty();
            if (temporary)
                cache = fs::temp_directory_path() / ("assetgen-narration-" + std::to_string(getpid()));
            bool ok = writeNarrations(guides, opt.out, cache.string(), opt.jobs);
            std::error_code ignored;
            if (temporary) fs::remove_all(cache, ignored);
            return ok;
        });
    }

    // Phase 1: every picture (images, frames) and every non-picture file, in parallel.
    std::map<std::string, std::vector<const AssetRow*>> sheetFrames;
    std::map<const AssetRow*, Image> framePictures;               // of the standard set
    std::map<const AssetRow*, std::set<std::string>> textsAsked;  // of each painted picture
    std::map<std::string, Image> contactPictures;
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    for (const auto& row : *rows) {
        if (!selected(row)) continue;
        const AssetRow* r = &row;
        if (row.kind == "frame") {
            sheetFrames[row.sheet].push_back(r);
            framePictures[r];  // slot filled by the task; the map is not resized afterwards
        }
        if (row.kind == "image" || row.kind == "frame") textsAsked[r];  // likewise
    }
    for (const auto& row : *rows) {
        if (!selected(row)) continue;
        const AssetRow* r = &row;
        if (row.kind == "image" || row.kind == "frame") {
            Image* slot = row.kind == "frame" ? &framePictures[r] : nullptr;
            tasks.push_back([&, r, slot] {
                Image img;
                fs::path art = opt.art.empty() ? fs::path() : fs::path(opt.art) / r->name;
                if (!slot && !art.empty() && fs::exists(art) && opt.contactSheet.empty()) {
                    // hand-made art goes into the pack as the artist saved it, once it is known to decode
                    std::error_code copyError;
                    bool ok = readPng(art.string(), img) &&
                              fs::copy_file(art, fs::path(opt.out) / r->name,
                                            fs::copy_options::overwrite_existing, copyError);
                    if (copyError)
                        std::fprintf(stderr, "cannot copy %s: %s\n", art.c_str(),
                                     copyError.message().c_str());
                    fail(ok);
                    return;
                }
                bool ok = paintRow(*r, *texts, opt.art, img, &textsAsked[r]);
                fail(ok);
                if (!ok) return;
                if (slot) {
                    if (!opt.looseFrames.empty())
                        fail(writePng(img, (fs::path(opt.looseFrames) / r->name).string()));
                    *slot = std::move(img);
                } else {
                    fail(writePng(img, (fs::path(opt.out) / r->name).string()));
                    if (!opt.contactSheet.empty()) {
                        std::lock_guard<std::mutex> lock(mutex);
                        contactPictures[r->name] = std::move(img);
                    }
                }
            });
            // the denser sets' pictures; their frames are drawn sheet by sheet below
            for (std::size_t set = 1; set < sets.all.size() && row.kind == "image"; ++set) {
                if (!sets.draws(set, row)) continue;
                tasks.push_back([&, r, picked = sets.all[set]] {
                    Image img;
                    const fs::path file = fs::path(opt.out) / picked->folder() / picked->fileName(r->name);
                    fail(paintRow(*r, *texts, opt.art, img, nullptr, picked->density()) &&
                         picked->write(img, file.string()));
                });
            }
        } else if (row.kind == "sound") {
            tasks.push_back([&, r] {
                auto samples = synthesize(r->painter.substr(r->painter.find('.') + 1));
                if (samples.empty()) {
                    std::fprintf(stderr, "manifest line %d: unknown sound painter \"%s\"\n", r->line,
                                 r->painter.c_str());
                    fail(false);
                    return;
                }
                fail(writeMp3((fs::path(opt.out) / r->name).string(), samples));
            });
        } else if (row.kind == "particle") {
            tasks.push_back([&, r] {
                std::string style = r->painter.substr(r->painter.find('.') + 1);
                fail(writeParticle((fs::path(opt.out) / r->name).string(), style, r->params,
                                   particleTextureFor(style, r->params)));
            });
        } else if (row.kind == "skeleton") {
            tasks.push_back([&, r] { fail(writeSkeleton(opt.out, r->name, r->params.str("atlas"))); });
        } else if (row.kind == "data" && row.painter == "data.level_info") {
            tasks.push_back([&, r] { fail(writeLevelInfo((fs::path(opt.out) / r->name).string())); });
        } else if (row.kind == "data" &&
                   (row.painter == "data.narration" || row.painter == "data.languages")) {
            // written by the narration step, and after the pictures
        } else if (row.kind == "data") {
            std::fprintf(stderr, "manifest line %d: unknown data painter \"%s\"\n", row.line,
                         row.painter.c_str());
            fail(false);
        } else if (row.kind != "sheet" && row.kind != "atlas") {
            std::fprintf(stderr, "manifest line %d: unknown kind \"%s\"\n", row.line, row.kind.c_str());
            fail(false);
        }
    }
    runParallel(tasks, opt.jobs);

    // Phase 2: the frame sheets, from the painted frames.
    std::set<std::string> declaredSheets;
    for (const auto& row : *rows) {
        if (row.kind == "sheet") declaredSheets.insert(row.name);
    }
    for (const auto& sheet : declaredSheets) {
        bool wanted = opt.only.empty() || sheet.find(opt.only) != std::string::npos;
        if (wanted && !sheetFrames.count(sheet)) {
            std::fprintf(stderr, "the manifest lists the sheet %s but no frames for it\n", sheet.c_str());
            fail(false);
        }
    }
    tasks.clear();
    for (auto& [sheet, frameRows] : sheetFrames) {
        if (!declaredSheets.count(sheet)) {
            std::fprintf(stderr, "frames name the sheet %s, which the manifest does not list\n",
                         sheet.c_str());
            fail(false);
        }
        tasks.push_back([&, sheet = sheet, &frameRows = frameRows] {
            std::vector<SheetFrame> frames;
            for (const AssetRow* r : frameRows) {
                if (framePictures[r].width == 0) return;  // its failure is already reported
                frames.push_back({r->name, std::move(framePictures[r])});
            }
            fail(writeFrameSheet(opt.out, sheet, frames, standard));
        });
        // A denser set's frames are drawn here, a sheet at a time, so that they are not all held at once.
        for (std::size_t set = 1; set < sets.all.size(); ++set) {
            tasks.push_back([&, sheet = sheet, &frameRows = frameRows, picked = sets.all[set]] {
                std::vector<SheetFrame> frames;
                for (const AssetRow* r : frameRows) {
                    Image img;
                    if (!paintRow(*r, *texts, opt.art, img, nullptr, picked->density())) return fail(false);
                    frames.push_back({r->name, std::move(img)});
                }
                fail(
                    writeFrameSheet((fs::path(opt.out) / picked->folder()).string(), sheet, frames, *picked));
            });
        }
    }
    runParallel(tasks, opt.jobs);

    // Phase 3: each translation's pictures with words, and the list of languages.
    std::map<std::string, std::set<std::string>> translated;
    fail(writeTranslations(translations, *texts, textsAsked, opt, selected, sets, translated));
    if (opt.only.empty()) fail(writeLanguages(*texts, translations, translated, opt.out, sets));

    if (!opt.contactSheet.empty()) fail(writeContactSheet(opt.contactSheet, contactPictures));
    if (narrated.valid()) fail(narrated.get());
    // Only a full run knows every file the pack should hold.
    if (!opt.fileList.empty() && opt.only.empty()) fail(prunePack(opt.out, opt.fileList, packFiles(*rows)));
    if (opt.only.empty()) fail(pruneSet(opt.out, highDensity));

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu manifest rows, %d failures, %.1f s on %u threads\n", rows->size(),
                failures.load(), seconds, opt.jobs);
    return failures == 0 ? 0 : 1;
}
