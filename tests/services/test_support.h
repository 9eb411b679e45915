#pragma once
// Small fixtures shared by the services tests: a temporary folder and captured log and trace lines.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/trace.h"

namespace vx::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vx-services-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Collects "tag: message" log lines and "kind details" trace lines while it lives.
class Captured {
  public:
    Captured() {
        setLogSink([this](LogLevel, std::string_view tag, std::string_view message) {
            logs.push_back(std::string(tag) + ": " + std::string(message));
        });
        setTraceSink([this](std::string_view kind, std::string_view details) {
            if (kind != "log") traces.push_back(std::string(kind) + " " + std::string(details));
        });
    }
    ~Captured() {
        setLogSink(nullptr);
        setTraceSink(nullptr);
    }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;

    std::vector<std::string> logs;
    std::vector<std::string> traces;
};

}  // namespace vx::test
