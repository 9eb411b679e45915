#pragma once
// Checks for programmer errors (an index outside its list, a call in the wrong state), on in every build.
// A failed check writes one line, "check failed: <what> at <file>:<line>"; every build but Release then
// stops the process, so that no debug run or test can miss it, and a Release build goes on with the
// fallback its caller wrote beside the check:
//
//     if (!VX_CHECK(child && !child->parent())) return;
//
// Bad input (a broken file, a malformed reply) is no programmer error: it is logged and handled, not
// checked.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vx {

// Reports a failed check; stops the process when failed checks stop.
void checkFailed(std::string_view what, const char* file, int line);
void indexCheckFailed(long index, long first, long end, const char* file, int line);

// True in every build but Release. A test of a fallback turns it off for its own time.
bool failedChecksStop();
void setFailedChecksStop(bool stop);

// items[index] for an index in [first, size()); outside it, a failed check and `fallback`. Lists numbered
// from 1 leave their slot 0 empty and pass first = 1.
template <class Items, class Value>
Value checkedItem(const Items& items, long index, Value fallback, long first = 0,
                  const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    const long end = long(std::size(items));
    if (index >= first && index < end) return items[std::size_t(index)];
    indexCheckFailed(index, first, end, file, line);
    return fallback;
}

}  // namespace vx

// True when `condition` holds; otherwise a failed check (see above) and, in Release, false.
#define VX_CHECK(condition) ((condition) ? true : (::vx::checkFailed(#condition, __FILE__, __LINE__), false))
