/*
 * Maps an asset name to the file that best answers it and loads that file's bytes. candidates()
 * expands a name into an ordered list by overlay and density; read() and locate() walk that list,
 * and readFile() and exists() deal with one exact file. Those two ask the archive if one is set,
 * else the reader, else the folders in order. Names are checked again at the level of single
 * files, because readFile() can also be called directly.
 */
#include "engine/resources/asset_source.h"

#include <fstream>
#include <system_error>

#include "engine/base/log.h"

namespace vx {

namespace {

// Splits on '/'; empty parts and "." are dropped.
std::vector<std::string_view> parts(std::string_view path) {
    // The parts are views into `path`, so they must not outlive it. "a//b/./c" gives a, b, c. When
    // no slash is left, `end` is the path's size and `start` moves one past it, which ends the
    // loop.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") out.push_back(part);
        start = end + 1;
    }
    return out;
}

// The name of a base file in the dense set: its pictures are WebP files there ("X.png" is "hd/X.webp"),
// everything else keeps its name.
std::string denseName(const std::string& name) {
    // The match is case-sensitive, and a bare ".png" keeps its name because nothing would be left
    // before the extension.
    static constexpr std::string_view kPicture = ".png";
    if (name.size() <= kPicture.size() || !name.ends_with(kPicture)) return name;
    return name.substr(0, name.size() - kPicture.size()) + ".webp";
}

}  // namespace

// Only a whole part equal to ".." is refused, so "a..b" passes while "a/../b" does not, even
// though it stays inside. A name such as "./" has no parts left and is refused too.
bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || name.find(':') != std::string_view::npos)
        return false;
    for (std::string_view part : parts(name))
        if (part == "..") return false;
    return !parts(name).empty();
}

std::string assetFolder(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

std::optional<std::string> resolveAssetName(std::string_view folder, std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    // Folder and relative name run through one stack, so ".." may climb out of the file's folder
    // but not above the root. "ui/sheets/" with "../img/./a.png" pushes ui and sheets, pops
    // sheets, then pushes img and a.png: "ui/img/a.png".
    std::vector<std::string_view> stack;
    for (std::string_view base : {folder, relative}) {
        for (std::string_view part : parts(base)) {
            if (part != "..") {
                stack.push_back(part);
            } else if (stack.empty()) {
                return std::nullopt;  // would climb out of the asset folders
            } else {
                stack.pop_back();
            }
        }
    }
    std::string out;
    for (std::string_view part : stack) {
        if (!out.empty()) out += '/';
        out += part;
    }
    // Catches what the stack lets through: a backslash, colon or NUL inside a part, and an empty
    // result such as "a/..".
    if (!isSafeAssetName(out)) return std::nullopt;
    return out;
}

void AssetSource::setSearchPaths(std::vector<std::filesystem::path> folders) {
    folders_ = std::move(folders);
    reader_ = nullptr;
    archive_ = nullptr;
}

bool AssetSource::hasDenseSet() const {
    if (archive_) return archive_->holdsFolder(kDenseFolder);
    // A reader answers for single names and cannot be asked about a folder, so no dense set is
    // reported for it.
    if (reader_) return false;
    for (const auto& folder : folders_) {
        std::error_code ec;
        if (std::filesystem::is_directory(folder / kDenseFolder, ec)) return true;
    }
    return false;
}

std::vector<FoundAsset> AssetSource::candidates(const std::string& name) const {
    std::vector<FoundAsset> out;
    if (!isSafeAssetName(name)) return out;
    std::vector<std::string> folders;
    if (!overlay_.empty()) folders.push_back(overlay_);
    folders.emplace_back();
    // A picture with the language's words beats a sharper one without them.
    for (const std::string& folder : folders) {
        // 3 - density_ is the other density: 2 for 1, and 1 for 2. With overlay "it/" and density
        // 2, "Title.png" gives hd/it/Title.webp, it/Title.png, hd/Title.webp, Title.png.
        for (int density : {density_, 3 - density_})
            out.push_back(density == 1 ? FoundAsset{folder + name, 1}
                                       : FoundAsset{kDenseFolder + folder + denseName(name), 2});
    }
    return out;
}

std::optional<AssetBytes> AssetSource::read(const std::string& name, std::string* error,
                                            FoundAsset* found) const {
    std::string problem;  // of the first file that exists but cannot be read
    for (const FoundAsset& candidate : candidates(name)) {
        // A reader tells whether it holds a name only by reading it.
        if (!reader_ && !exists(candidate.file)) continue;
        std::string why;
        if (auto bytes = readFile(candidate.file, &why)) {
            if (found) *found = candidate;
            return bytes;
        }
        // A file that exists but cannot be read does not end the search; its reason is kept in
        // case no later candidate works. With a reader, a failure may just mean the name is
        // absent, so it is not kept.
        if (problem.empty() && !reader_) problem = why;
    }
    if (problem.empty()) return readFile(name, error);  // absent or refused, with its reason
    if (error) *error = std::move(problem);
    return std::nullopt;
}

std::optional<FoundAsset> AssetSource::locate(const std::string& name) const {
    for (const FoundAsset& candidate : candidates(name))
        if (exists(candidate.file)) return candidate;
    return std::nullopt;
}

bool AssetSource::exists(const std::string& file) const {
    if (!isSafeAssetName(file)) return false;
    if (archive_) return archive_->contains(file);
    // This runs a full read and drops the bytes, so locate() with a reader costs one read per
    // candidate tried.
    if (reader_) return reader_(file).has_value();
    for (const auto& folder : folders_) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / file, ec)) return true;
    }
    return false;
}

std::optional<AssetBytes> AssetSource::readFile(const std::string& name, std::string* error) const {
    auto fail = [&](std::string why) -> std::optional<AssetBytes> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!isSafeAssetName(name)) return fail("refused asset name outside the asset folders");
    if (archive_) {
        std::string why;
        auto bytes = archive_->read(name, &why);
        if (!bytes) return fail(why);
        return bytes;
    }
    if (reader_) {
        auto bytes = reader_(name);
        if (!bytes) return fail("not found");
        return bytes;
    }
    for (const auto& folder : folders_) {
        const std::filesystem::path path = folder / name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        // A file whose size cannot be had is passed over for the next folder, but one that is too
        // large or fails to read ends the search with an error.
        if (ec) continue;
        if (size > kMaxAssetBytes) return fail("file too large (" + std::to_string(size) + " bytes)");
        std::ifstream in(path, std::ios::binary);
        // The buffer has the size measured above, so a file that shrank since then makes the read
        // fail rather than return a short result. An empty file gives an empty vector, which is
        // still a success.
        AssetBytes bytes(static_cast<std::size_t>(size));
        if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
            return fail("cannot read " + quotedInput(path.string(), 200));
        return bytes;
    }
    return fail(folders_.empty() ? "not found (no asset folders set)" : "not found");
}

AssetSource& assetSource() {
    static AssetSource source;
    return source;
}

}  // namespace vx
