#pragma once
// The painter registry: each paint_*.cpp registers its painters under the names the manifest's painter
// column uses, with one static RegisterPainters table.

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>

#include "draw.h"

namespace assetgen {

using PainterFn = void (*)(Canvas&);

// Thrown by a painter that has no drawing for its row's params; the row then fails with the message.
struct PaintError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
