#include "image.h"

#include <png.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>

namespace assetgen {

namespace {

// The high-density set's compression, chosen by looking at outlines, words and translucent glass zoomed in
// and by bytes (docs/art/README.md has the figures). The alpha plane weighs most in flat art with soft
// edges: at alpha quality 50 the edges look as at 100 and the set is about a quarter smaller; colour
// quality above 75 buys little; the sharp RGB to YUV conversion (5% more bytes) keeps thin coloured
// outlines nearer their colour; effort 6 saves a tenth more but takes nine times as long.
constexpr float kWebpQuality = 75;
constexpr int kWebpAlphaQuality = 50;
constexpr bool kWebpSharpYuv = true;
constexpr int kWebpMethod = 4;

}  // namespace

Image Image::fromSurface(cairo_surface_t* surface) {
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    Image img;
    img.width = cairo_image_surface_get_width(surface);
    img.height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    img.rgba.resize(size_t(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y) {
        // Cairo's stride can be wider than width * 4, so source rows are stepped by stride while
        // the output stays packed.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* out = &img.rgba[size_t(y) * img.width * 4];
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Undoes the premultiplication; adding a / 2 rounds to nearest. With alpha 128, a
            // stored red of 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 255 needs no change, and
            // alpha 0 would divide by zero.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            // Fully transparent texels are stored as zero so they compress well.
            if (a == 0) r = g = b = 0;
            // A channel larger than its alpha would come out above 255 and wrap in the cast, so it
            // is capped first.
            out[x * 4 + 0] = uint8_t(r > 255 ? 255 : r);
            out[x * 4 + 1] = uint8_t(g > 255 ? 255 : g);
            out[x * 4 + 2] = uint8_t(b > 255 ? 255 : b);
            out[x * 4 + 3] = uint8_t(a);
        }
    }
    return img;
}

cairo_surface_t* Image::toSurface() const {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    int stride = cairo_image_surface_get_stride(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        const uint8_t* in = &rgba[size_t(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            uint32_t a = in[x * 4 + 3];
            // The division rounds down, so no channel exceeds alpha, as premultiplied data
            // requires: 200 at alpha 128 becomes 100.
            uint32_t r = in[x * 4] * a / 255, g = in[x * 4 + 1] * a / 255, b = in[x * 4 + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    return s;
}

// Replaces the target texels, alpha included, without blending. Whatever falls outside this image
// is clipped, so x and y may be negative.
void Image::blit(const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= height) continue;
        for (int col = 0; col < src.width; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= width) continue;
            std::memcpy(&rgba[(size_t(ty) * width + tx) * 4], &src.rgba[(size_t(row) * src.width + col) * 4],
                        4);
        }
    }
}

Image Image::scaled(int factor) const {
    cairo_surface_t* source = toSurface();
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * factor, height * factor);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, factor, factor);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    Image out = fromSurface(target);
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    return out;
}

bool writePng(const Image& image, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // On an error libpng jumps back here with a nonzero value, so this branch also cleans up after
    // failures in the calls below.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "PNG encoding failed for %s\n", path.c_str());
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    // Unfiltered rows: flat art compresses as well or better without filters (the pack is a fifth smaller
    // than with "up" and "paeth"), and the game decodes it a third faster, large backgrounds 3.5 times.
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, &image.rgba[size_t(y) * image.width * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a write error such as a full disk may show only now.
    bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "cannot finish %s\n", path.c_str());
    return ok;
}

bool writeWebp(const Image& image, const std::string& path) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) {
        std::fprintf(stderr, "libwebp does not match its headers\n");
        return false;
    }
    config.quality = kWebpQuality;
    config.alpha_quality = kWebpAlphaQuality;
    config.use_sharp_yuv = kWebpSharpYuv;
    config.method = kWebpMethod;
    picture.use_argb = 1;  // converted to YUV by the encoder, with the sharp conversion
    picture.width = image.width;
    picture.height = image.height;
    WebPMemoryWriter memory;
    WebPMemoryWriterInit(&memory);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &memory;
    bool ok =
        WebPPictureImportRGBA(&picture, image.rgba.data(), image.width * 4) && WebPEncode(&config, &picture);
    if (!ok)
        std::fprintf(stderr, "WebP encoding failed for %s (error %d)\n", path.c_str(),
                     int(picture.error_code));
    WebPPictureFree(&picture);
    if (ok) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ok = f && std::fwrite(memory.mem, 1, memory.size, f) == memory.size;
        ok = f && std::fclose(f) == 0 && ok;
        if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
    WebPMemoryWriterClear(&memory);
    return ok;
}

bool readPng(const std::string& path, Image& out) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        std::fprintf(stderr, "cannot read %s: %s\n", path.c_str(), img.message);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    out.width = int(img.width);
    out.height = int(img.height);
    // PNG_IMAGE_SIZE depends on the format and dimensions, so both must be set before the buffer
    // is sized.
    out.rgba.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "cannot decode %s: %s\n", path.c_str(), img.message);
        png_image_free(&img);
        return false;
    }
    return true;
}

}  // namespace assetgen
