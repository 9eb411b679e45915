// Skeleton atlases from outside.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/atlas.h"
#include "quiet_log.h"

// Input the parser rejects simply ends the run. In an accepted atlas a region whose page index is
// outside the pages traps, which the fuzzer reports.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = vx::parseAtlas(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r)
        for (const vx::AtlasRegion& region : r.atlas->regions)
            if (region.page < 0 || std::size_t(region.page) >= r.atlas->pages.size()) __builtin_trap();
    return 0;
}
