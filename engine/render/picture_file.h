#pragma once
// Picture files as the pack holds them, PNG or WebP, told apart by their first bytes (never by their names),
// to and from 8-bit straight-alpha RGBA images.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/texture.h"

namespace vx {

// Images wider or taller than this are refused before any pixel memory is allocated.
inline constexpr int kMaxImageSide = 8192;

// Either an image or a message saying why the bytes are not a usable picture.
struct PictureReadResult {
    std::optional<Image> image;
    std::string error;
    explicit operator bool() const { return image.has_value(); }
};

// The size a picture file's header gives, checked as decoding checks it, without decoding any pixels.
struct PictureSize {
    int width = 0, height = 0;
    std::string error;  // set when the header is not usable
    explicit operator bool() const { return error.empty(); }
};

enum class PictureFormat { Unknown, Png, Webp };
PictureFormat pictureFormatOf(std::span<const std::uint8_t> bytes);

// Decodes a PNG or WebP file held in memory. Never throws; hostile input gives an error.
PictureReadResult decodePicture(std::span<const std::uint8_t> bytes);
PictureSize readPictureSize(std::span<const std::uint8_t> bytes);

}  // namespace vx
