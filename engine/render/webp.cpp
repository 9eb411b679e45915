/*
 * Turns WebP bytes into an RGBA image, or into its size alone, through libwebp. Both entry points
 * first pass the bytes through readHeader(), which fills libwebp's feature record or an error
 * text, so the size query and the decoder refuse the same headers. The decoder then allocates from
 * the checked size and lets libwebp write straight into the image's own buffer.
 */
#include "engine/render/webp.h"

#include <webp/decode.h>

#include <string>

namespace vx {

namespace {

std::string statusText(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_OK:
            return "ok";
        case VP8_STATUS_OUT_OF_MEMORY:
            return "out of memory";
        case VP8_STATUS_INVALID_PARAM:
            return "invalid parameter";
        case VP8_STATUS_BITSTREAM_ERROR:
            return "bitstream error";
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return "unsupported feature";
        case VP8_STATUS_SUSPENDED:
            return "suspended";
        case VP8_STATUS_USER_ABORT:
            return "aborted";
        case VP8_STATUS_NOT_ENOUGH_DATA:
            return "truncated data";
    }
    return "status " + std::to_string(int(status));
}

// Reads and checks the header; false with `error` set when the bytes are not a usable WebP picture.
// The RIFF size must fit in the bytes there are, so that a file cut short is named as such at once.
bool readHeader(std::span<const std::uint8_t> bytes, WebPBitstreamFeatures& features, std::string& error) {
    if (pictureFormatOf(bytes) != PictureFormat::Webp) {
        error = "not a WebP file";
        return false;
    }
    // The size is stored low byte first and leaves out the eight bytes of tag and size before it.
    // Bytes 24 01 00 00 (hex) give 292, so the file must hold at least 300; with 250 there, the
    // message says 300 claimed and 250 present. Extra bytes at the end pass.
    const std::size_t riffSize = std::size_t(bytes[4]) | std::size_t(bytes[5]) << 8 |
                                 std::size_t(bytes[6]) << 16 | std::size_t(bytes[7]) << 24;
    if (riffSize > bytes.size() - 8) {
        error = "truncated WebP: the file claims " + std::to_string(riffSize + 8) + " bytes, " +
                std::to_string(bytes.size()) + " are there";
        return false;
    }
    if (const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
        status != VP8_STATUS_OK) {
        error = "bad WebP header: " + statusText(status);
        return false;
    }
    if (features.has_animation) {
        error = "animated WebP is not a picture";
        return false;
    }
    // Checked before decodeWebp() allocates, so a header cannot ask for more than kMaxImageSide
    // squared times 4 bytes.
    if (features.width <= 0 || features.height <= 0 || features.width > kMaxImageSide ||
        features.height > kMaxImageSide) {
        error = "WebP size " + std::to_string(features.width) + "x" + std::to_string(features.height) +
                " is outside 1.." + std::to_string(kMaxImageSide);
        return false;
    }
    return true;
}

}  // namespace

PictureSize readWebpSize(std::span<const std::uint8_t> bytes) {
    PictureSize size;
    WebPBitstreamFeatures features;
    if (!readHeader(bytes, features, size.error)) return size;
    size.width = features.width;
    size.height = features.height;
    return size;
}

PictureReadResult decodeWebp(std::span<const std::uint8_t> bytes) {
    PictureReadResult result;
    WebPBitstreamFeatures features;
    if (!readHeader(bytes, features, result.error)) return result;
    Image image;
    image.width = features.width;
    image.height = features.height;
    // The cast makes the whole product a std::size_t. A 300x200 picture takes 240000 bytes in rows
    // of 1200 with no padding, which is the stride passed to libwebp below and the size
    // Image::valid() expects.
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    // Straight alpha, as every picture here is held (WebPDecodeRGBA, not the premultiplied "rgbA").
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.rgba.data(), image.rgba.size(),
                            image.width * 4)) {
        result.error = "broken WebP data";
        return result;
    }
    result.image = std::move(image);
    return result;
}

}  // namespace vx
