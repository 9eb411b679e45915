/*
 * Turns trace events into lines of a text file. Opening it installs a sink that stamps each event
 * with the director's time and passes it to write(). The sink captures the TraceFile's address, so
 * the object must stay in place while it is installed.
 */
#include "programs/desktop/trace_file.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/director.h"

namespace vx {
namespace {

// Details stay on one line whatever they hold.
std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

}  // namespace

TraceFile::~TraceFile() {
    if (!file_) return;
    // Goes before fclose, or a later event would write to a closed stream.
    setTraceSink(nullptr);
    std::fclose(file_);
}

bool TraceFile::open(const std::filesystem::path& file) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        logError("trace", "cannot create the trace file " + quotedInput(file.string(), 200) + ": " +
                              std::strerror(errno));
        return false;
    }
    // setvbuf must precede any output on the stream, hence before the sink is installed.
    std::setvbuf(file_, nullptr, _IOLBF, 1 << 16);
    setTraceSink(
        [this](std::string_view kind, std::string_view details) { write(director().time(), kind, details); });
    return true;
}

void TraceFile::write(double seconds, std::string_view kind, std::string_view details) {
    if (!file_) return;
    const std::string line = oneLine(details);
    // Without details the line ends at the kind, with no trailing space.
    if (line.empty())
        std::fprintf(file_, "%.3f %.*s\n", seconds, int(kind.size()), kind.data());
    else
        std::fprintf(file_, "%.3f %.*s %s\n", seconds, int(kind.size()), kind.data(), line.c_str());
}

void traceSceneHandOvers() {
    director().onSceneHandedOver = [](Scene& scene) { trace("scene", scene.className()); };
}

}  // namespace vx
