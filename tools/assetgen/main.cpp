// assetgen: draws the whole asset pack from the manifest into an output folder.
//
//   assetgen --manifest assets/manifest.tsv --texts assets/texts/en.txt --art assets/art --out build/assets
//            [--jobs N] [--only SUBSTRING] [--contact-sheet FILE.png] [--loose-frames DIR]
//            [--narration-cache DIR] [--file-list FILE]
//   assetgen --manifest ... --texts ... [--art DIR] --preview LAYOUT --preview-out FILE.png
//
// The second form writes no pack: it draws one screen's pictures at their places (see preview.h).
// --loose-frames also writes every painted frame untrimmed as its own PNG into DIR, for checking the
// sheets against their frames and for looking at single frames.
// The guide's narration (narration.h) is spoken beside the painting; --narration-cache keeps the voices
// between runs (without it they are spoken anew into a temporary folder).
// --file-list keeps the names of the files a full run made in FILE; the next full run removes from the
// pack those that its manifest no longer names (pack_files.h).
// Exit status 0 when every asset was written, 1 otherwise (each failure is one line on stderr).

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "contact_sheet.h"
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
    unsigned jobs = availableCores();
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        std::string jobs;
        bool ok = a == "--manifest"          ? value(o.manifest)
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
                                             : false;
        if (!ok) {
            std::fprintf(stderr, "assetgen: bad argument %s\n", a.c_str());
            return false;
        }
        if (!jobs.empty()) o.jobs = std::max(1, std::atoi(jobs.c_str()));
    }
    bool previewing = !o.preview.empty() && !o.previewOut.empty();
    if (o.manifest.empty() || o.texts.empty() || (o.out.empty() && !previewing)) {
        std::fprintf(
            stderr,
            "usage: assetgen --manifest FILE --texts FILE [--art DIR] --out DIR [--jobs N] [--only TEXT] "
            "[--contact-sheet FILE] [--loose-frames DIR] [--narration-cache DIR] [--file-list FILE]\n"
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

// A picture for a drawn row: the hand-made override in the art folder if there is one, else painted.
bool paintRow(const AssetRow& row, const Texts& texts, const std::string& artDir, Image& out) {
    if (!artDir.empty()) {
        fs::path art = fs::path(artDir) / row.name;
        if (fs::exists(art)) return readPng(art.string(), out);
    }
    PainterFn painter = findPainter(row.painter);
    if (!painter) {
        std::fprintf(stderr, "manifest line %d: %s: unknown painter \"%s\"\n", row.line, row.name.c_str(),
                     row.painter.c_str());
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, row.width, row.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    Canvas canvas{cr, row.width, row.height, row.params, texts};
    bool ok = true;
    try {
        painter(canvas);
    } catch (const PaintError& e) {
        std::fprintf(stderr, "manifest line %d: %s: %s\n", row.line, row.name.c_str(), e.what());
        ok = false;
    }
    if (ok && cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        ok = false;
        std::fprintf(stderr, "%s: drawing failed: %s\n", row.name.c_str(),
                     cairo_status_to_string(cairo_status(cr)));
    }
    cairo_destroy(cr);
    out = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return ok;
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
    std::error_code ec;
    for (const std::string& dir : {opt.out, opt.looseFrames}) {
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
    auto narrations = guideNarrations(*rows, *texts);
    bool narrate = opt.only.empty() || std::string(kNarrationIndex).find(opt.only) != std::string::npos;
    for (const auto& n : narrations) narrate = narrate || n.file.find(opt.only) != std::string::npos;
    std::future<bool> narrated;
    if (narrate) {
        // The synthesiser runs in processes of its own, beside the painting threads.
        narrated = std::async(std::launch::async, [&] {
            fs::path cache = opt.narrationCache;
            bool temporary = cache.empty();
            if (temporary)
                cache = fs::temp_directory_path() / ("assetgen-narration-" + std::to_string(getpid()));
            bool ok = writeNarrations(narrations, opt.out, cache.string(), opt.jobs);
            std::error_code ignored;
            if (temporary) fs::remove_all(cache, ignored);
            return ok;
        });
    }

    // Phase 1: every picture (images, frames) and every non-picture file, in parallel.
    std::map<std::string, std::vector<const AssetRow*>> sheetFrames;
    std::map<const AssetRow*, Image> framePictures;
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
                bool ok = paintRow(*r, *texts, opt.art, img);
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
        } else if (row.kind == "data" && row.painter == "data.narration") {
            // written by the narration step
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
                frames.push_back({r->name, framePictures[r]});
            }
            fail(writeFrameSheet(opt.out, sheet, frames));
        });
    }
    runParallel(tasks, opt.jobs);

    if (!opt.contactSheet.empty()) fail(writeContactSheet(opt.contactSheet, contactPictures));
    if (narrated.valid()) fail(narrated.get());
    // Only a full run knows every file the pack should hold.
    if (!opt.fileList.empty() && opt.only.empty()) fail(prunePack(opt.out, opt.fileList, packFiles(*rows)));

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: %zu manifest rows, %d failures, %.1f s on %u threads\n", rows->size(),
                failures.load(), seconds, opt.jobs);
    return failures == 0 ? 0 : 1;
}
