/*
 * Implements the helpers by changing process-wide state: TempAssets points the asset source at a
 * folder of its own, and Capture takes over the log and trace sinks until it is destroyed. The
 * file writers all end in write(), which makes the folders a name needs.
 */
#include "helpers.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <fstream>
#include <random>

#include "engine/render/png.h"
#include "engine/resources/asset_source.h"

namespace vx::testing {

TempAssets::TempAssets() {
    std::random_device rd;
    // The random number keeps test processes running side by side out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("vx_resources_" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    assetSource().setSearchPaths({dir_});
}

TempAssets::~TempAssets() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, which a destructor must not
    // do.
    std::filesystem::remove_all(dir_, ec);
}

void TempAssets::write(const std::string& name, const std::string& text) const {
    const auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

void TempAssets::writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    write(name, std::string(bytes.begin(), bytes.end()));
}

void TempAssets::writePng(const std::string& name, const Image& image) const {
    writeBytes(name, encodePng(image));
}

void TempAssets::writeWebp(const std::string& name, const Image& image) const {
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height, image.width * 4, &out);
    // The encoder allocated the buffer, so it is copied first and then released with WebPFree.
    writeBytes(name, std::vector<std::uint8_t>(out, out + size));
    WebPFree(out);
}

Image solidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image img;
    img.width = w;
    img.height = h;
    // Widening w first makes the whole product a size_t, beyond the range of int.
    img.rgba.resize(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = r, img.rgba[i + 1] = g, img.rgba[i + 2] = b, img.rgba[i + 3] = a;
    }
    return img;
}

Capture::Capture() {
    setLogSink([this](LogLevel level, std::string_view tag, std::string_view msg) {
        if (level == LogLevel::Error) errors.push_back(std::string(tag) + ": " + std::string(msg));
    });
    setTraceSink([this](std::string_view kind, std::string_view details) {
        if (kind != "log") traces.emplace_back(std::string(kind), std::string(details));
    });
}

Capture::~Capture() {
    // The sinks hold a pointer to this object, so they are removed before its vectors go.
    setLogSink(nullptr);
    setTraceSink(nullptr);
}

}  // namespace vx::testing
