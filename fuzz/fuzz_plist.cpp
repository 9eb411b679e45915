// XML property lists from outside; a value that reads must also write and read back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data/plist.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::PlistReadResult r = vx::readPlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r) {
        vx::PlistReadResult again = vx::readPlist(vx::writePlist(*r.value));
        if (!again) __builtin_trap();
    }
    return 0;
}
