/*
 * Maps painter names to drawing functions, filled by static RegisterPainters objects and read
 * through findPainter.
 */
#include "painters.h"

#include <cstdio>

namespace assetgen {

// The map is built on first call, so static tables in other files can register in whatever order
// they are initialised.
static std::map<std::string, PainterFn>& registry() {
    static std::map<std::string, PainterFn> painters;
    return painters;
}

PainterFn findPainter(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

RegisterPainters::RegisterPainters(std::initializer_list<PainterEntry> entries) {
    for (const auto& e : entries) {
        if (!registry().emplace(e.name, e.fn).second)
            std::fprintf(stderr, "painter %s registered twice\n", e.name);
    }
}

}  // namespace assetgen
