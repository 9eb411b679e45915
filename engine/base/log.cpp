#include "engine/base/log.h"

#include <cstdio>
#include <string>

#include "engine/base/trace.h"

namespace vx {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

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
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

void setTraceSink(TraceSink s) { traceSink() = std::move(s); }
bool traceEnabled() { return bool(traceSink()); }
void trace(std::string_view kind, std::string_view details) {
    if (traceSink()) traceSink()(kind, details);
}

}  // namespace vx
