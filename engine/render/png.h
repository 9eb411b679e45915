#pragma once
// PNG files to and from 8-bit straight-alpha RGBA images (libpng). Any PNG colour type is converted.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/render/picture_file.h"
#include "engine/render/texture.h"

namespace vx {

// PNG's results are those of every picture file.
using PngReadResult = PictureReadResult;
using PngSize = PictureSize;

// Decodes PNG bytes held in memory. Never throws; hostile input gives an error.
PngReadResult decodePng(std::span<const std::uint8_t> bytes);
// The size a PNG file's header gives, checked as decodePng() checks it, without decoding any pixels.
PngSize readPngSize(std::span<const std::uint8_t> bytes);

// Encodes a valid image as PNG bytes; empty on failure.
std::vector<std::uint8_t> encodePng(const Image& image);
// Writes a valid image as a PNG file; false (and one log line) on failure.
bool writePng(const std::filesystem::path& path, const Image& image);

}  // namespace vx
