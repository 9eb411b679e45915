// PNG bytes from outside: decode must refuse anything broken with an error, never crash or over-allocate.
#include <cstddef>
#include <cstdint>

#include "engine/render/png.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::PngReadResult r = vx::decodePng({data, size});
    if (r && !r.image->valid()) __builtin_trap();
    return 0;
}
