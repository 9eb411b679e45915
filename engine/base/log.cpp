/*
 * Sends each log line to the trace, when one is on, and then to either the installed sink or
 * stderr. Both sinks live in function-local statics without a lock, and an empty one means that
 * none is set.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <string>

#include "engine/base/trace.h"

namespace vx {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Built on first use, so a line logged while other static objects are still being set up finds a
// ready sink.
LogSink& sink() {
    static LogSink s;
    return s;
}

TraceSink& traceSink() {
    static TraceSink s;
    return s;
}

}  // namespace

void setLogSink(LogSink s) { sink() = std::move(s); }

void logLine(LogLevel level, std::string_view tag, std::string_view message) {
    if (traceEnabled()) {
        std::string details(tag);
        details += ' ';
        details += message;
        trace("log", details);
    }
    if (sink()) {
        sink()(level, tag, message);
        return;
    }
    logToStderr(level, tag, message);
}

void logToStderr(LogLevel level, std::string_view tag, std::string_view message) {
    // A string_view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), int(tag.size()), tag.data(),
                 int(message.size()), message.data());
}

void setTraceSink(TraceSink s) { traceSink() = std::move(s); }
bool traceEnabled() { return bool(traceSink()); }
void trace(std::string_view kind, std::string_view details) {
    if (traceSink()) traceSink()(kind, details);
}

std::string quotedInput(std::string_view input, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    // The limit counts input bytes, not output: by default a 50-byte value shows 40 of them and
    // then "...' (50 bytes)", and a newline becomes \x0a.
    for (unsigned char c : input.substr(0, maxBytes)) {
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (input.size() <= maxBytes) return out + "'";
    return out + "...' (" + std::to_string(input.size()) + " bytes)";
}

}  // namespace vx
