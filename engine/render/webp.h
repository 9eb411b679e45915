#pragma once
// WebP files to 8-bit straight-alpha RGBA images (libwebp's decoder), lossy or lossless, with or without
// alpha. An animated file is refused.

#include <cstdint>
#include <span>

#include "engine/render/picture_file.h"

namespace vx {

// Decodes WebP bytes held in memory. Never throws; hostile input gives an error.
PictureReadResult decodeWebp(std::span<const std::uint8_t> bytes);
// The size a WebP file's header gives, checked as decodeWebp() checks it, without decoding any pixels.
PictureSize readWebpSize(std::span<const std::uint8_t> bytes);

}  // namespace vx
