/*
 * Finds, reads and replaces whole files for the game. Every name first passes nameStaysInside,
 * then is resolved against the asset archive, the asset folders or the writable folder. Reads end
 * in the archive or in readWholeFile, and writes end in writeFileAtomically; the plist methods
 * only add parsing or formatting around them. Failures come back as an empty optional, false or an
 * error text, and are logged where they are found, so callers further up do not log them again.
 */
#include "engine/services/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/base/log.h"

namespace vx {

namespace {

constexpr const char* kTag = "files";

std::string errnoText() { return std::strerror(errno); }

// A name stays inside its folder when it is relative and has no ".." part.
bool nameStaysInside(std::string_view name, const char* where) {
    // The check is on the text of the name, part by part: "a..b" passes, while "a/../b" is refused
    // even though it would end up inside. A zero byte is refused because the C file calls would
    // cut the name off there.
    std::filesystem::path p{std::string(name)};
    bool ok =
        !name.empty() && name.find('\0') == std::string_view::npos && p.is_relative() && !p.has_root_name();
    for (const auto& part : p)
        if (part == "..") ok = false;
    if (!ok) logError(kTag, "refused the name \"" + std::string(name) + "\": it leaves the " + where);
    return ok;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        logError(kTag, "cannot read " + quotedInput(file.string(), 200) + ": " + ec.message());
        return std::nullopt;
    }
    // Checked before the buffer is allocated. The limit is 256 * 1048576 = 268435456 bytes, and a
    // file of exactly that size is still read.
    if (size > FileSystem::kMaxReadBytes) {
        logError(kTag, "refused to read " + quotedInput(file.string(), 200) + ": " + std::to_string(size) +
                           " bytes is too large");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    // Fails when fewer bytes arrive than file_size reported, for instance because the file shrank
    // in between. An empty file succeeds and gives an empty string, which differs from nullopt.
    if (!in.read(bytes.data(), std::streamsize(size))) {
        logError(kTag, "cannot read " + quotedInput(file.string(), 200));
        return std::nullopt;
    }
    return bytes;
}

PlistReadResult parsePlistOrLog(const std::optional<std::string>& bytes, std::string_view name) {
    // Nothing is logged here, because the read that came back empty has already logged its reason.
    if (!bytes) return {std::nullopt, "cannot read " + std::string(name)};
    PlistReadResult result = readPlist(*bytes);
    if (!result) {
        result.error = std::string(name) + ": " + result.error;
        logError(kTag, result.error);
    }
    return result;
}

}  // namespace

void syncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder. A folder
    // that cannot be opened is passed over silently.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    static std::atomic<unsigned> sequence{0};
    std::filesystem::path folder = file.parent_path();
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the open below fails and
    // reports it.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // A hidden temporary beside the target, so the rename stays inside one file system.
    std::filesystem::path temporary = folder / ("." + file.filename().string() + ".tmp-" +
                                                std::to_string(getpid()) + "-" + std::to_string(sequence++));
    // The process id and the counter keep temporaries of different processes and calls apart, as
    // in ".a.plist.tmp-1234-0". O_EXCL makes the open fail rather than write into a file that
    // already has that name.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError(kTag, "cannot write " + quotedInput(file.string(), 200) + ": " + errnoText());
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0 && ok) {
        // write may take only part of the data: if 4096 of 10000 bytes are taken, p moves on by
        // 4096 and 5904 are left for the next round. An interrupted call is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            p += n, left -= std::size_t(n);
    }
    std::string problem;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents. The error text is taken at once because later calls can overwrite
    // errno.
    if (!ok || ::fsync(fd) != 0) problem = errnoText();
    // Closed on failure too, so the descriptor is not leaked; the first problem found is the one
    // reported.
    if (::close(fd) != 0 && problem.empty()) problem = errnoText();
    if (problem.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) problem = errnoText();
    if (!problem.empty()) {
        ::unlink(temporary.c_str());
        logError(kTag, "cannot write " + quotedInput(file.string(), 200) + ": " + problem);
        return false;
    }
    syncFolder(folder);
    return true;
}

FileSystem::FileSystem() : writableFolder_(defaultWritableFolder()) {}

void FileSystem::setAssetFolders(std::vector<std::filesystem::path> folders) {
    assetFolders_ = std::move(folders);
}

std::filesystem::path FileSystem::defaultWritableFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ask for an absolute path, and an empty variable counts as unset. With HOME
    // unset or empty as well, the data goes into a hidden folder under the current one.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "vexlora";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "vexlora";
    return std::filesystem::current_path() / ".vexlora";
}

std::optional<std::filesystem::path> FileSystem::assetPath(std::string_view name) const {
    if (assetArchive_ || !nameStaysInside(name, "asset folders")) return std::nullopt;
    std::error_code ec;
    for (const auto& folder : assetFolders_) {
        std::filesystem::path candidate = folder / std::string(name);
        // The error code overload does not throw, so a missing or unreadable folder counts as no
        // match and the search goes on. With the folders {patch, base}, a file present in both
        // comes from patch.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

bool FileSystem::assetExists(std::string_view name) const {
    if (assetArchive_)
        return nameStaysInside(name, "asset folders") && assetArchive_->contains(std::string(name));
    return assetPath(name).has_value();
}

std::optional<std::string> FileSystem::readAsset(std::string_view name) const {
    // Checked before either source is tried, so a refused name gives one log line and no
    // additional "missing asset" line.
    if (!nameStaysInside(name, "asset folders")) return std::nullopt;
    if (assetArchive_) {
        std::string why;
        auto bytes = assetArchive_->read(std::string(name), &why);
        if (!bytes) {
            logError(kTag, "missing asset \"" + std::string(name) + "\": " + why);
            return std::nullopt;
        }
        return std::string(bytes->begin(), bytes->end());
    }
    auto path = assetPath(name);
    if (!path) {
        logError(kTag, "missing asset \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    return readWholeFile(*path);
}

PlistReadResult FileSystem::readAssetPlist(std::string_view name) const {
    return parsePlistOrLog(readAsset(name), name);
}

std::optional<std::filesystem::path> FileSystem::writablePath(std::string_view name) const {
    if (!nameStaysInside(name, "writable folder")) return std::nullopt;
    // Relies on the name being relative: joining an absolute path with operator/ would drop the
    // writable folder altogether.
    return writableFolder_ / std::string(name);
}

bool FileSystem::writableExists(std::string_view name) const {
    auto path = writablePath(name);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

std::optional<std::string> FileSystem::readWritable(std::string_view name) const {
    auto path = writablePath(name);
    return path ? readWholeFile(*path) : std::nullopt;
}

PlistReadResult FileSystem::readWritablePlist(std::string_view name) const {
    return parsePlistOrLog(readWritable(name), name);
}

bool FileSystem::writeWritable(std::string_view name, std::string_view bytes) const {
    auto path = writablePath(name);
    // A refused name returns false before anything on disk is touched.
    return path && writeFileAtomically(*path, bytes);
}

bool FileSystem::writeWritablePlist(std::string_view name, const PlistValue& root) const {
    return writeWritable(name, writePlist(root));
}

}  // namespace vx
