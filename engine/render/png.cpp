#include "engine/render/png.h"

#include <png.h>

#include <cstring>
#include <fstream>

#include "engine/base/log.h"

namespace vx {

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// libpng takes a chunk's length as given and allocates (and clears) that much for a text or profile chunk
// before it finds the data missing: its size limit is only a warning when reading this way, so a file of a
// hundred bytes could cost gigabytes. Every chunk libpng will read (those before the pixels for the header,
// all up to IEND for the whole picture) must fit in the bytes there are; "" when so.
std::string chunkPastTheEnd(std::span<const std::uint8_t> bytes, bool throughPixels) {
    std::size_t at = 8;
    while (bytes.size() - at >= 8) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (!throughPixels && type == "IDAT") break;
        const std::size_t room = bytes.size() - at - 8;
        if (room < 4 || length > room - 4)
            return "chunk " + quotedInput(type) + " claims " + std::to_string(length) + " bytes, " +
                   std::to_string(room < 4 ? 0 : room - 4) + " are left";
        if (type == "IEND") break;
        at += 12 + std::size_t(length);
    }
    return {};
}

// Reads the header into `png` and checks it; false with `error` set when the bytes are not a usable PNG
// (or, `throughPixels`, cannot be one as a whole).
bool beginRead(png_image& png, std::span<const std::uint8_t> bytes, bool throughPixels, std::string& error) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    if (std::string past = chunkPastTheEnd(bytes, throughPixels); !past.empty()) {
        error = "truncated PNG: " + past;
        return false;
    }
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = std::string("bad PNG header: ") + png.message;
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide || png.height > kMaxImageSide) {
        error = "PNG size " + std::to_string(png.width) + "x" + std::to_string(png.height) +
                " is outside 1.." + std::to_string(kMaxImageSide);
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace

PngSize readPngSize(std::span<const std::uint8_t> bytes) {
    PngSize size;
    png_image png;
    if (!beginRead(png, bytes, false, size.error)) return size;
    size.width = int(png.width);
    size.height = int(png.height);
    png_image_free(&png);
    return size;
}

PngReadResult decodePng(std::span<const std::uint8_t> bytes) {
    PngReadResult result;
    png_image png;
    if (!beginRead(png, bytes, true, result.error)) return result;
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = int(png.width);
    image.height = int(png.height);
    image.rgba.resize(std::size_t(png.width) * png.height * 4);
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        result.error = std::string("broken PNG data: ") + png.message;
        png_image_free(&png);
        return result;
    }
    result.image = std::move(image);
    return result;
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    if (!image.valid()) return {};
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this pass only reports the bytes needed; the second receives that capacity
    // and returns the length written.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

bool writePng(const std::filesystem::path& path, const Image& image) {
    const std::vector<std::uint8_t> bytes = encodePng(image);
    if (bytes.empty()) {
        logError("png", "cannot encode " + quotedInput(path.string(), 200) + " (" +
                            std::to_string(image.width) + "x" + std::to_string(image.height) + ")");
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        logError("png", "cannot write " + quotedInput(path.string(), 200));
        return false;
    }
    return true;
}

}  // namespace vx
