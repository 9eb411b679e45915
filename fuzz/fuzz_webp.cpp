// WebP bytes from outside: the reader must refuse anything broken with an error, never crash or
// over-allocate, and a picture it accepts must have the size its header gave.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/render/webp.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const vx::PictureReadResult r = vx::decodeWebp(bytes);
    if (r) {
        const vx::PictureSize header = vx::readWebpSize(bytes);
        if (!r.image->valid() || !header || header.width != r.image->width ||
            header.height != r.image->height)
            __builtin_trap();
    }
    return 0;
}
