// PNG bytes from outside: decode must refuse anything broken with an error, never crash or over-allocate.
// Every chunk's CRC is made right before decoding, as image fuzzers usually have the decoder ignore CRCs:
// otherwise nearly every mutant ends at its first checksum and the decoder behind it is never reached.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/png.h"
#include "quiet_log.h"

namespace {

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Chunk after chunk from the signature on: length, type, data, CRC; a length past the end stops.
void fixChunkCrcs(std::vector<std::uint8_t>& png) {
    std::size_t at = 8;
    while (png.size() >= at + 12 && bigEndian(&png[at]) <= png.size() - at - 12) {
        const std::uint32_t length = bigEndian(&png[at]);
        const auto crc = std::uint32_t(crc32(0, &png[at + 4], uInt(length + 4)));
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = std::uint8_t(crc >> (24 - 8 * i));
        at += 12 + std::size_t(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    fixChunkCrcs(png);
    vx::PngReadResult r = vx::decodePng(png);
    if (r && !r.image->valid()) __builtin_trap();
    return 0;
}
