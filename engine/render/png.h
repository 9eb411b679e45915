#pragma once
// PNG files to and from 8-bit straight-alpha RGBA images (libpng). Any PNG colour type is converted.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace vx {

// Images wider or taller than this are refused before any pixel memory is allocated.
inline constexpr int kMaxImageSide = 8192;

// Either an image or a message saying why the bytes are not a usable PNG.
struct PngReadResult {
    std::optional<Image> image;
    std::string error;
    explicit operator bool() const { return image.has_value(); }
};

// Decodes PNG bytes held in memory. Never throws; hostile input gives an error.
PngReadResult decodePng(std::span<const std::uint8_t> bytes);

// The size a PNG file's header gives, checked as decodePng() checks it, without decoding any pixels.
struct PngSize {
    int width = 0, height = 0;
    std::string error;  // set when the header is not usable
    explicit operator bool() const { return error.empty(); }
};
PngSize readPngSize(std::span<const std::uint8_t> bytes);

// Encodes a valid image as PNG bytes; empty on failure.
std::vector<std::uint8_t> encodePng(const Image& image);
// Writes a valid image as a PNG file; false (and one log line) on failure.
bool writePng(const std::filesystem::path& path, const Image& image);

}  // namespace vx
