#pragma once
// Tagged logging. Every run-time failure logs one line here and the caller carries on.

#include <functional>
#include <string>
#include <string_view>

namespace vx {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

// Replaces where log lines go (default: stderr as "[level] tag: message"). Main thread only.
void setLogSink(LogSink sink);
void logLine(LogLevel level, std::string_view tag, std::string_view message);
// Where lines go without a sink; a sink that only watches for some lines can pass the rest on here.
void logToStderr(LogLevel level, std::string_view tag, std::string_view message);

inline void logDebug(std::string_view tag, std::string_view m) { logLine(LogLevel::Debug, tag, m); }
inline void logInfo(std::string_view tag, std::string_view m) { logLine(LogLevel::Info, tag, m); }
inline void logWarning(std::string_view tag, std::string_view m) { logLine(LogLevel::Warning, tag, m); }
inline void logError(std::string_view tag, std::string_view m) { logLine(LogLevel::Error, tag, m); }

// Bad input as an error message quotes it: in single quotes, at most `maxBytes` of it (then "..." and its
// full length), with control and non-ASCII bytes written as \xNN, so a huge or binary value cannot flood or
// garble a log line or a terminal.
std::string quotedInput(std::string_view input, std::size_t maxBytes = 40);

}  // namespace vx
