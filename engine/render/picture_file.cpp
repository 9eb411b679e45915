/*
 * Tells picture formats apart by their leading bytes, not by file name, and hands the data to the
 * matching reader.
 */
#include "engine/render/picture_file.h"

#include <cstring>

#include "engine/render/png.h"
#include "engine/render/webp.h"

namespace vx {

PictureFormat pictureFormatOf(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The length is checked before the comparison, so short or empty input is never read past its
    // end and comes out as Unknown.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return PictureFormat::Png;
    // "RIFF", the size of what follows, "WEBP".
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
        return PictureFormat::Webp;
    return PictureFormat::Unknown;
}

PictureReadResult decodePicture(std::span<const std::uint8_t> bytes) {
    switch (pictureFormatOf(bytes)) {
        case PictureFormat::Webp:
            return decodeWebp(bytes);
        case PictureFormat::Png:
        case PictureFormat::Unknown:
            break;
    }
    return decodePng(bytes);  // which names what is wrong with a file that is neither
}

PictureSize readPictureSize(std::span<const std::uint8_t> bytes) {
    // Unknown data goes to the PNG reader, as in decodePicture, so both calls pick the same format
    // for the same bytes.
    if (pictureFormatOf(bytes) == PictureFormat::Webp) return readWebpSize(bytes);
    return readPngSize(bytes);
}

}  // namespace vx
