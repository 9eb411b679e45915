#pragma once
// An RGBA picture in memory (straight alpha, rows top to bottom) and its file forms, PNG and WebP.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    // Copies a cairo ARGB32 surface (premultiplied) into straight RGBA.
    static Image fromSurface(cairo_surface_t* surface);
    // A cairo surface of the image (premultiplied); the caller destroys it.
    cairo_surface_t* toSurface() const;
    void blit(const Image& src, int x, int y);
    // The picture `factor` times as wide and tall, filtered (no sharper: for pictures there is no drawing
    // of).
    Image scaled(int factor) const;
};

// Writes a PNG at compression level 9 (8-bit RGBA); false with a message on stderr on failure.
bool writePng(const Image& image, const std::string& path);
// Writes a lossy WebP with its alpha plane, compressed as the high-density set's pictures are (image.cpp
// says why so); false with a message on stderr on failure.
bool writeWebp(const Image& image, const std::string& path);
// Reads a PNG in any colour type into RGBA; false with a message on stderr on failure.
bool readPng(const std::string& path, Image& out);

}  // namespace assetgen
