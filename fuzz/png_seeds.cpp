// Writes the seeds of fuzz_png into a folder: one small picture for every colour type and bit depth PNG
// allows, each plain and interlaced, with transparency (tRNS) where the colour type takes it and with a
// gamma other than sRGB's, so that from the first run on the fuzzer starts inside every path of the
// decoder's conversion to 8-bit RGBA.
//   fuzz_png_seeds FOLDER
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 9, kHeight = 7;  // odd sizes: partly filled bytes, and all seven interlace passes

struct Variant {
    bool interlaced = false;
    bool transparency = false;
    bool gamma = false;
};

int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        default:
            return 4;
    }
}

const char* nameOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return "gray";
        case PNG_COLOR_TYPE_PALETTE:
            return "palette";
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return "gray_alpha";
        case PNG_COLOR_TYPE_RGB:
            return "rgb";
        default:
            return "rgba";
    }
}

// Row y, packed as the file holds it: samples of `depth` bits, most significant first.
std::vector<png_byte> row(int y, int colourType, int depth) {
    const int samples = kWidth * channelsOf(colourType);
    const unsigned maxValue = (1u << depth) - 1;
    std::vector<png_byte> out((std::size_t(samples) * depth + 7) / 8, 0);
    for (int i = 0; i < samples; ++i) {
        const unsigned value = (unsigned(i) * 37u + unsigned(y) * 101u) % (maxValue + 1);
        if (depth == 16) {
            out[std::size_t(i) * 2] = png_byte(value >> 8);
            out[std::size_t(i) * 2 + 1] = png_byte(value);
        } else if (depth == 8) {
            out[std::size_t(i)] = png_byte(value);
        } else {
            const int bit = i * depth;
            out[std::size_t(bit / 8)] |= png_byte(value << (8 - depth - bit % 8));
        }
    }
    return out;
}

bool writeSeed(const std::string& file, int colourType, int depth, const Variant& v) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, kWidth, kHeight, depth, colourType,
                 v.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(std::size_t(1) << depth);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {png_byte(i * 80), png_byte(255 - i * 20), png_byte(i * 150)};
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (v.transparency) {
            // Fewer entries than colours: the rest stay opaque.
            const png_byte alpha[] = {0, 128, 255};
            png_set_tRNS(png, info, alpha, int(std::min<std::size_t>(3, palette.size())), nullptr);
        }
    } else if (v.transparency) {
        // The colour of the first sample values, made transparent.
        png_color_16 key{};
        key.gray = key.red = png_uint_16(0);
        key.green = png_uint_16(37 % (1u << depth));
        key.blue = png_uint_16(74 % (1u << depth));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (v.gamma) png_set_gAMA_fixed(png, info, 100000);  // linear light
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < kHeight; ++y) rows.push_back(row(y, colourType, depth));
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    struct Kind {
        int colourType;
        std::vector<int> depths;
        bool takesTransparency;
    };
    const Kind kinds[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true}, {PNG_COLOR_TYPE_RGB, {8, 16}, true},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
    };
    int written = 0;
    for (const Kind& kind : kinds) {
        for (int depth : kind.depths) {
            for (bool interlaced : {false, true}) {
                std::vector<Variant> variants{{interlaced, false, false}, {interlaced, false, true}};
                if (kind.takesTransparency) variants.push_back({interlaced, true, false});
                for (const Variant& v : variants) {
                    const std::string file = std::string(argv[1]) + "/" + nameOf(kind.colourType) + "_" +
                                             std::to_string(depth) + (interlaced ? "_adam7" : "") +
                                             (v.transparency ? "_trns" : "") + (v.gamma ? "_gamma" : "") +
                                             ".png";
                    if (!writeSeed(file, kind.colourType, depth, v)) {
                        std::fprintf(stderr, "fuzz_png_seeds: cannot write %s\n", file.c_str());
                        return 1;
                    }
                    ++written;
                }
            }
        }
    }
    std::printf("%d seeds in %s\n", written, argv[1]);
    return 0;
}
