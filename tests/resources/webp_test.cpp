// WebP pictures: decoded to the same straight-alpha pixels as their source, told from PNG by their bytes,
// their size read from the header alone, and every broken file refused with one reason; through the
// picture decoder a broken one becomes a placeholder of its file's size after one report.

#include "engine/render/webp.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/png.h"
#include "engine/resources/picture_decoder.h"
#include "helpers.h"

namespace vx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 13 x 7 picture (odd sides: the chroma planes are half size) whose every pixel differs, half of it
// translucent, one corner fully transparent (and black: an encoder may drop a hidden colour).
Image testPicture() {
    Image img = testing::solidImage(13, 7, 0, 0, 0, 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
            // The factors keep each channel inside a byte: at x = 12, y = 6 they give 228, 210 and
            // 116, so nothing wraps around.
            p[0] = std::uint8_t(x * 19), p[1] = std::uint8_t(y * 35), p[2] = std::uint8_t(200 - x * 7);
            // Columns 0 to 5 are opaque; from column 6 on the alpha grows with the row, from 60 to
            // 180, so premultiplied colours would fail an exact comparison.
            p[3] = x < 6 ? 255 : std::uint8_t(60 + y * 20);
            if (x == 0 && y == 0) p[0] = p[1] = p[2] = p[3] = 0;
        }
    return img;
}

Bytes encodeLossless(const Image& img) {
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(img.rgba.data(), img.width, img.height, img.width * 4, &out);
    // The encoder allocates the buffer, so its bytes are copied before WebPFree releases it. A
    // failed encode returns size 0 and yields an empty vector.
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

Bytes encodeLossy(const Image& img) {
    std::uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeRGBA(img.rgba.data(), img.width, img.height, img.width * 4, 95, &out);
    Bytes bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

TEST(Webp, DecodesToTheSourcePixelsAndReadsTheSizeFromTheHeader) {
    const Image source = testPicture();
    const Bytes lossless = encodeLossless(source);
    ASSERT_GT(lossless.size(), 12u);
    EXPECT_EQ(pictureFormatOf(lossless), PictureFormat::Webp);
    EXPECT_EQ(pictureFormatOf(encodePng(source)), PictureFormat::Png);
    // A WAV file opens with the same RIFF tag, so the form type at byte 8 has to decide.
    EXPECT_EQ(pictureFormatOf(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}),
              PictureFormat::Unknown);

    for (const Bytes& file : {lossless, encodePng(source)}) {
        const PictureReadResult decoded = decodePicture(file);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->rgba, source.rgba) << "straight alpha, exact";
        const PictureSize size = readPictureSize(file);
        ASSERT_TRUE(size) << size.error;
        EXPECT_EQ(size.width, 13);
        EXPECT_EQ(size.height, 7);
    }

    // Lossy: the colours near the source's, the alpha plane (coded on its own) exact.
    const PictureReadResult lossy = decodeWebp(encodeLossy(source));
    ASSERT_TRUE(lossy) << lossy.error;
    int worst = 0;
    // Every fourth byte is alpha. For a colour byte, i | 3 is the index of its own pixel's alpha:
    // 21 gives 23. Colours count only where the source is opaque.
    for (std::size_t i = 0; i < source.rgba.size(); ++i) {
        if (i % 4 == 3)
            EXPECT_EQ(lossy.image->rgba[i], source.rgba[i]) << i;
        else if (source.rgba[i | 3] == 255)
            worst = std::max(worst, std::abs(int(lossy.image->rgba[i]) - int(source.rgba[i])));
    }
    EXPECT_LT(worst, 40);
}

TEST(Webp, RefusesEveryBrokenFileWithOneReason) {
    const Bytes good = encodeLossless(testPicture());
    // Returns a copy of the good file with the bytes from `at` on overwritten; it never grows the
    // file, so the patch must fit inside it.
    auto changed = [&](std::size_t at, std::vector<std::uint8_t> with) {
        Bytes bytes = good;
        for (std::size_t i = 0; i < with.size(); ++i) bytes[at + i] = with[i];
        return bytes;
    };
    Bytes pixelsGone = good;
    // In a lossless file the size fields end at byte 24, so flipping bits from byte 30 on spoils
    // the pixel data and leaves the header readable.
    for (std::size_t i = 30; i < pixelsGone.size(); ++i) pixelsGone[i] ^= 0x5A;
    // The patched offsets follow the container: the little-endian RIFF size is at byte 4, the
    // chunk tag at 12, and the lossless size fields start at 21. Width minus one fills 14 bits:
    // all of byte 21 and the low six of byte 22. Setting them all gives 16383, so a width of
    // 16384, while the kept top two bits of byte 22 belong to the height, which stays 7.
    const struct {
        const char* what;
        Bytes bytes;
        const char* error;
        bool headerGood;  // the header alone still reads
    } cases[] = {
        {"empty", {}, "not a WebP file", false},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20), "truncated WebP: the file claims",
         false},
        {"cut in the pixels", Bytes(good.begin(), good.end() - 8), "truncated WebP: the file claims", false},
        {"RIFF size past the end", changed(4, {0xF0, 0xFF, 0xFF, 0x7F}), "truncated WebP", false},
        {"unknown chunk", changed(12, {'V', 'P', '8', '?'}), "bad WebP header: ", false},
        {"16384 wide", changed(21, {0xFF, std::uint8_t(good[22] | 0x3F)}), "WebP size 16384x7 is outside",
         false},
        {"scrambled pixels", pixelsGone, "broken WebP data", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureReadResult decoded = decodeWebp(c.bytes);
        EXPECT_FALSE(decoded);
        // Finding the text at position 0 makes this a prefix test, so the message may go on with
        // details.
        EXPECT_EQ(decoded.error.rfind(c.error, 0), 0u) << decoded.error;
        EXPECT_EQ(decoded.error.find('\n'), std::string::npos);
        EXPECT_EQ(bool(readWebpSize(c.bytes)), c.headerGood) << readWebpSize(c.bytes).error;
    }
}

TEST(Webp, ABrokenFileBecomesAPlaceholderOfItsSizeAfterOneReport) {
    const Bytes good = encodeLossless(testPicture());
    Bytes broken = good;
    for (std::size_t i = 30; i < broken.size(); ++i) broken[i] ^= 0x5A;
    // The placeholder case needs a file whose size still reads although its pixels do not decode.
    ASSERT_TRUE(readPictureSize(broken));
    // Decoding without worker threads and with two must end the same; each round has its own
    // capture, so the error count starts at zero.
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        testing::Capture capture;
        PictureDecoder decoder(threads);
        TexturePtr failed = decoder.decodeLater("hd/broken.webp", broken, 13, 7, false);
        TexturePtr fine = decoder.decodeLater("hd/fine.webp", good, 13, 7, false);
        // Nothing here waits for the decoder, so the texture's own accessors have to give the
        // finished result, also when workers do the decoding.
        EXPECT_TRUE(failed->placeholder());
        EXPECT_EQ(failed->width(), 13);
        EXPECT_EQ(failed->height(), 7);
        EXPECT_EQ(fine->image().rgba, testPicture().rgba);
        ASSERT_EQ(capture.errors.size(), 1u);
        EXPECT_NE(capture.errors[0].find("\"hd/broken.webp\": broken WebP data"), std::string::npos)
            << capture.errors[0];
    }
}

}  // namespace
}  // namespace vx
