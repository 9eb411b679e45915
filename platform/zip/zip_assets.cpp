/*
 * Serves assets by name straight from an open zip archive. Opening first checks that the wanted
 * folder has content and only then builds the object, which owns the archive handle until its
 * destructor discards it. Lookups turn a name into an entry index, and reads go on through that
 * index under the same lock.
 */
#include "platform/zip/zip_assets.h"

#include <zip.h>

#include <fstream>
#include <string_view>

namespace vx {

namespace {

// True when the archive holds a file under `prefix`.
bool holdsFileUnder(zip_t* archive, std::string_view prefix) {
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(archive, zip_uint64_t(i), 0);
        // The size must be strictly greater, so the folder's own entry does not count: under
        // "assets/", the entry "assets/" is passed over and "assets/a.png" matches.
        if (name && std::string_view(name).size() > prefix.size() &&
            std::string_view(name).starts_with(prefix))
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<ZipAssets> ZipAssets::open(const std::filesystem::path& file, std::string folder,
                                           std::string& error) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return nullptr;
    }
    // A package without the folder is no asset pack at all: refused here, rather than a line for every
    // asset the game asks for.
    if (!holdsFileUnder(archive, folder)) {
        // No object has taken over the handle yet, so it has to be released here.
        zip_discard(archive);
        error = folder.empty() ? "it holds no files" : "it holds nothing under '" + folder + "'";
        return nullptr;
    }
    return std::unique_ptr<ZipAssets>(new ZipAssets(archive, std::move(folder)));
}

ZipAssets::~ZipAssets() { zip_discard(archive_); }

bool ZipAssets::looksLikeZip(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    // A file shorter than four bytes fails the read and gives false.
    char magic[4] = {};
    return in.read(magic, 4) && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4;
}

// With mutex_ held.
std::optional<std::uint64_t> ZipAssets::entry(const std::string& name) const {
    // A refused name looks the same to callers as one that is absent.
    if (!isSafeAssetName(name)) return std::nullopt;
    const zip_int64_t index = zip_name_locate(archive_, (folder_ + name).c_str(), 0);
    if (index < 0) return std::nullopt;
    return std::uint64_t(index);
}

bool ZipAssets::contains(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return entry(name).has_value();
}

bool ZipAssets::holdsFolder(const std::string& folder) const {
    if (!isSafeAssetName(folder)) return false;
    std::lock_guard lock(mutex_);
    return holdsFileUnder(archive_, folder_ + folder);
}

std::optional<AssetBytes> ZipAssets::read(const std::string& name, std::string* error) const {
    auto fail = [&](std::string why) -> std::optional<AssetBytes> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Held until the return, because the index, the opened entry and the error text all belong to
    // the shared archive.
    std::lock_guard lock(mutex_);
    const auto index = entry(name);
    if (!index) return fail("not in the package");
    zip_stat_t stat;
    // The size may be used only when its valid bit is set; the buffer below is allocated from it.
    if (zip_stat_index(archive_, *index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return fail(std::string("unreadable entry: ") + zip_strerror(archive_));
    if (stat.size > AssetSource::kMaxAssetBytes)
        return fail("file too large (" + std::to_string(stat.size) + " bytes)");
    zip_file_t* entryFile = zip_fopen_index(archive_, *index, 0);
    if (!entryFile) return fail(std::string("unreadable entry: ") + zip_strerror(archive_));
    AssetBytes bytes(std::size_t(stat.size));
    const zip_int64_t got = zip_fread(entryFile, bytes.data(), bytes.size());
    // The checksum is tested when a read reaches the end: one more read must find nothing, not an error.
    char past = 0;
    // A failed read gives -1 and a short one too few bytes, so neither equals the size. An empty
    // entry passes with 0 and 0.
    const bool atEnd = got == zip_int64_t(bytes.size()) && zip_fread(entryFile, &past, 1) == 0;
    // Closed before the result is judged, so a damaged entry releases its handle too.
    const bool closed = zip_fclose(entryFile) == 0;
    if (!atEnd || !closed) return fail("damaged entry in the package");
    return bytes;
}

}  // namespace vx
