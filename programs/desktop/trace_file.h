#pragma once
// The trace file: one event a line, "<seconds on the game clock, 3 decimals> <kind> <details>".
// Line-buffered, so a crash keeps every event written so far.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace vx {

class TraceFile {
  public:
    TraceFile() = default;
    // Uninstalls the sink and closes the file.
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Creates (truncates) `file` and installs the trace sink; false with a log line when it cannot.
    bool open(const std::filesystem::path& file);
    void write(double seconds, std::string_view kind, std::string_view details);

  private:
    std::FILE* file_ = nullptr;
};

// Makes the director trace "scene <class>" for every scene it is handed to run.
void traceSceneHandOvers();

}  // namespace vx
