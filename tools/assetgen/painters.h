#pragma once
// The painter registry: each paint_*.cpp registers its painters under the names the manifest's painter
// column uses, with one static RegisterPainters table.

#include <initializer_list>
#include <map>
#include <string>

#include "draw.h"

namespace assetgen {

using PainterFn = void (*)(Canvas&);

struct PainterEntry {
    const char* name;
    PainterFn fn;
};

// Painter lookup; nullptr for an unknown name. Filled before main runs, read-only afterwards.
PainterFn findPainter(const std::string& name);

struct RegisterPainters {
    RegisterPainters(std::initializer_list<PainterEntry> entries);
};

}  // namespace assetgen
