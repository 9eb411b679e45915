#include "engine/resources/asset_source.h"

#include <fstream>
#include <system_error>

#include "engine/base/log.h"

namespace vx {

namespace {

// Splits on '/'; empty parts and "." are dropped.
std::vector<std::string_view> parts(std::string_view path) {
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

}  // namespace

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
    if (!isSafeAssetName(out)) return std::nullopt;
    return out;
}

void AssetSource::setSearchPaths(std::vector<std::filesystem::path> folders) {
    folders_ = std::move(folders);
    reader_ = nullptr;
    archive_ = nullptr;
}

std::optional<AssetBytes> AssetSource::read(const std::string& name, std::string* error) const {
    if (!overlay_.empty() && isSafeAssetName(name)) {
        if (auto bytes = readExactly(overlay_ + name, nullptr)) return bytes;
    }
    return readExactly(name, error);
}

std::optional<AssetBytes> AssetSource::readExactly(const std::string& name, std::string* error) const {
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
        if (ec) continue;
        if (size > kMaxAssetBytes) return fail("file too large (" + std::to_string(size) + " bytes)");
        std::ifstream in(path, std::ios::binary);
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
