#pragma once
// Small helpers for the resource tests: temporary asset folders, generated images and a log capture.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/trace.h"
#include "engine/render/texture.h"

namespace vx::testing {

// A fresh folder under the system temp folder, removed with the object; installed as the asset folder.
class TempAssets {
  public:
    TempAssets();
    ~TempAssets();
    const std::filesystem::path& dir() const { return dir_; }
    void write(const std::string& name, const std::string& text) const;
    void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    void writePng(const std::string& name, const Image& image) const;
    // Lossless, so the pixels read back are those written.
    void writeWebp(const std::string& name, const Image& image) const;

  private:
    std::filesystem::path dir_;
};

// An image filled with one colour.
Image solidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

// Collects log lines and trace events while alive.
class Capture {
  public:
    Capture();
    ~Capture();
    std::vector<std::string> errors;                          // "tag: message" of error lines
    std::vector<std::pair<std::string, std::string>> traces;  // (kind, details) but the log lines
};

}  // namespace vx::testing
