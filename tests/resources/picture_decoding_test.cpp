// Pictures decoded on worker threads: textures come at once with their file's size, their pixels are the
// same as a decoding on the spot, whoever reads them first waits, and broken data is reported once when
// the pixels are first needed. Then the texture cache's budget for pictures no scene uses.

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/picture_decoder.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/sprite.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::Capture;
using testing::TempAssets;

// A transparent 40 x 30 picture with a visible 12 x 10 patch, so trimming has something to cut.
Image patchImage(std::uint8_t shade) {
    Image img = testing::solidImage(40, 30, 0, 0, 0, 0);
    for (int y = 8; y < 18; ++y)
        for (int x = 10; x < 22; ++x) {
            std::uint8_t* p = &img.rgba[(std::size_t(y) * 40 + x) * 4];
            p[0] = std::uint8_t(shade + x), p[1] = std::uint8_t(y * 9), p[2] = shade, p[3] = 255;
        }
    return img;
}

TEST(PictureDecoder, TexturesComeAtOnceAndHoldWhatADecodingOnTheSpotGives) {
    std::vector<std::vector<std::uint8_t>> files;
    for (int i = 0; i < 12; ++i) files.push_back(encodePng(patchImage(std::uint8_t(i * 20))));
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        PictureDecoder decoder(threads);
        std::vector<TexturePtr> textures;
        for (std::size_t i = 0; i < files.size(); ++i) {
            textures.push_back(decoder.decodeLater("p" + std::to_string(i), files[i], 40, 30, i % 2 == 0));
            EXPECT_EQ(textures.back()->originalSize(), (Size{40, 30}));
        }
        for (std::size_t i = 0; i < files.size(); ++i) {
            Image expected = *decodePng(files[i]).image;
            const ImageTrim trim = i % 2 == 0 ? trimTransparentBorders(expected) : ImageTrim{};
            const Texture& t = *textures[i];
            EXPECT_FALSE(t.placeholder());
            EXPECT_EQ(t.image().rgba, expected.rgba) << i;
            EXPECT_EQ(t.width(), expected.width);
            EXPECT_EQ(t.cropLeft(), trim.left);
            EXPECT_EQ(t.cropTop(), trim.top);
            EXPECT_TRUE(t.ready());
            EXPECT_EQ(t.bytes(), expected.rgba.size());
        }
    }
}

TEST(PictureDecoder, ThreadsReadingATextureTogetherAllSeeItsOnePixels) {
    PictureDecoder decoder(2);
    const auto file = encodePng(patchImage(7));
    for (int round = 0; round < 20; ++round) {
        TexturePtr t = decoder.decodeLater("p", file, 40, 30, true);
        std::vector<const std::uint8_t*> seen(4);
        std::vector<std::thread> readers;
        for (std::size_t r = 0; r < seen.size(); ++r)
            readers.emplace_back([&, r] { seen[r] = t->image().rgba.data(); });
        for (auto& reader : readers) reader.join();
        for (const auto* pixels : seen) EXPECT_EQ(pixels, t->image().rgba.data());
    }
}

// Drawn the frame it is first needed, it draws as a texture made from decoded pixels would; a sprite
// squeezed to nothing needs no pixels and waits for none.
TEST(PictureDecoder, APictureNotReadyWhenFirstDrawnIsWaitedForAndDrawnRight) {
    const Image image = patchImage(40);
    Image trimmed = image;
    const ImageTrim trim = trimTransparentBorders(trimmed);
    PictureDecoder decoder(0);  // decoded only when first needed, so never ready before
    TexturePtr later = decoder.decodeLater("p", encodePng(image), 40, 30, true);
    auto now = std::make_shared<Texture>("p", trimmed, trim);

    auto draw = [](const TexturePtr& texture, float scale) {
        auto sprite = make<Sprite>(SpriteFrame::wholeTexture(texture, "p"));
        sprite->setPosition({30, 25});
        sprite->setRotation(20);
        sprite->setScale(scale);
        sprite->setFlippedX(true);
        DrawList list;
        list.width = 64;
        list.height = 50;
        DrawContext ctx{list, Affine{1, 0, 0, -1, 0, 50}};
        sprite->draw(ctx, sprite->nodeToParentTransform());
        return list;
    };
    EXPECT_TRUE(draw(later, 0).quads.empty());
    EXPECT_FALSE(later->ready());
    const DrawList first = draw(later, 1.3f);
    EXPECT_TRUE(later->ready());
    ASSERT_EQ(first.quads.size(), 1u);
    EXPECT_EQ(renderDrawList(first).rgba, renderDrawList(draw(now, 1.3f)).rgba);
}

TEST(PictureDecoder, BrokenDataIsReportedOnceWhenFirstNeededAndShowsAPlaceholderOfTheFileSize) {
    std::vector<std::uint8_t> cut = encodePng(patchImage(1));
    cut.resize(cut.size() - 20);  // the header reads, the pixel data ends early
    TempAssets assets;
    assets.writeBytes("cut.png", cut);
    Capture capture;
    TextureCache cache;
    TexturePtr t = cache.texture("cut.png");
    EXPECT_EQ(t->originalSize(), (Size{40, 30}));
    auto sprite = make<Sprite>(SpriteFrame::wholeTexture(t, "cut.png"));
    EXPECT_EQ(sprite->contentSize(), (Size{40, 30}));

    EXPECT_TRUE(t->placeholder());
    EXPECT_EQ(t->width(), 40);
    EXPECT_EQ(t->height(), 30);
    EXPECT_EQ(cache.texture("cut.png"), t);
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("cut.png"), std::string::npos) << capture.errors[0];
    ASSERT_EQ(capture.traces.size(), 1u);
    EXPECT_EQ(capture.traces[0], std::make_pair(std::string("missing"), std::string("cut.png")));
}

// Textures outlive the decoder that made them: whether a worker had started on them or not, their pixels
// are still there when first read (the sanitizers watch for reads of the freed decoder).
TEST(PictureDecoder, TexturesFirstReadAfterTheirDecoderIsGoneHoldTheirPictures) {
    const auto file = encodePng(patchImage(3));
    Image expected = *decodePng(file).image;
    trimTransparentBorders(expected);
    for (int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        std::vector<TexturePtr> textures;
        {
            PictureDecoder decoder(threads);
            for (int i = 0; i < 24; ++i) textures.push_back(decoder.decodeLater("p", file, 40, 30, true));
        }
        for (const TexturePtr& t : textures) {
            EXPECT_FALSE(t->placeholder());
            EXPECT_EQ(t->image().rgba, expected.rgba);
        }
    }
}

// A decoding that throws fails its own picture only: one report, a placeholder of the file's size for
// every reader, and the decoder goes on with the next pictures.
TEST(PictureDecoder, ADecodingThatThrowsFailsItsPictureOnceAndNothingElse) {
    const auto good = encodePng(patchImage(5));
    const std::vector<std::uint8_t> poison{1, 2, 3};
    auto decode = [&](std::span<const std::uint8_t> bytes) {
        if (bytes.size() == poison.size()) throw std::runtime_error("out of pixels");
        return decodePng(bytes);
    };
    for (int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        Capture capture;
        PictureDecoder decoder(threads, decode);
        TexturePtr failed = decoder.decodeLater("poison.png", poison, 40, 30, true);
        TexturePtr after = decoder.decodeLater("good.png", good, 40, 30, false);
        for (int read = 0; read < 2; ++read) {
            EXPECT_TRUE(failed->placeholder());
            EXPECT_EQ(failed->width(), 40);
            EXPECT_EQ(failed->height(), 30);
        }
        EXPECT_EQ(after->image().rgba, decodePng(good).image->rgba);
        ASSERT_EQ(capture.errors.size(), 1u);
        EXPECT_NE(capture.errors[0].find("\"poison.png\": decoding failed: out of pixels"), std::string::npos)
            << capture.errors[0];
    }
}

// Without workers no thread is made and a picture waits, undecoded, for its first reader, which decodes it.
TEST(PictureDecoder, WithoutWorkersAPictureIsDecodedByTheThreadThatFirstReadsIt) {
    std::vector<std::thread::id> decodedOn;
    PictureDecoder decoder(0, [&](std::span<const std::uint8_t> bytes) {
        decodedOn.push_back(std::this_thread::get_id());
        return decodePng(bytes);
    });
    EXPECT_EQ(decoder.threads(), 0);
    TexturePtr t = decoder.decodeLater("p", encodePng(patchImage(9)), 40, 30, true);
    EXPECT_EQ(decoder.pending(), 0u);
    EXPECT_TRUE(decodedOn.empty());
    std::thread::id reader;
    std::thread([&] {
        reader = std::this_thread::get_id();
        t->image();
    }).join();
    EXPECT_EQ(decodedOn, std::vector<std::thread::id>{reader});
    EXPECT_FALSE(t->placeholder());
}

// Queued for spare time, pictures are decoded oldest first by decodeOldest, each once: one its reader took
// first is skipped, one dropped before its turn is never decoded.
TEST(PictureDecoder, WithoutWorkersQueuedPicturesAreDecodedInSpareTimeOldestFirstAndOnce) {
    constexpr std::size_t kShade = (8 * 40 + 10) * 4 + 2;  // a patch pixel's blue: the picture's shade
    std::vector<int> decoded;                              // shades, in decoding order
    PictureDecoder decoder(0, [&](std::span<const std::uint8_t> bytes) {
        PngReadResult png = decodePng(bytes);
        decoded.push_back(png.image->rgba[kShade]);
        return png;
    });
    decoder.queueForSpareTime();
    auto picture = [&](int shade) {
        return decoder.decodeLater("p", encodePng(patchImage(std::uint8_t(shade))), 40, 30, false);
    };
    TexturePtr first = picture(1), readEarly = picture(2), dropped = picture(3), last = picture(4);
    EXPECT_EQ(decoder.pending(), 4u);
    readEarly->image();
    dropped.reset();
    while (decoder.decodeOldest()) {
    }
    EXPECT_EQ(decoded, (std::vector<int>{2, 1, 4}));
    EXPECT_EQ(decoder.pending(), 0u);
    EXPECT_EQ(first->image().rgba[kShade], 1);
    EXPECT_EQ(last->image().rgba[kShade], 4);
    EXPECT_EQ(decoded.size(), 3u) << "a picture decoded in spare time is not decoded again when read";
}

// Handed to a decoder elsewhere (the browser's), a picture takes the pixels that come back, trimmed like
// its own (and has them, unread, as soon as they come); pixels that do not fit its file, or none, are decoded
// here; a reader that needs a picture before its answer decodes it itself and the late answer is ignored; a
// dropped picture's answer changes nothing.
TEST(PictureDecoder, PicturesDecodedElsewhereTakeTheirPixelsUnlessReadOrDroppedFirst) {
    int decodedHere = 0;
    PictureDecoder decoder(0, [&](std::span<const std::uint8_t> bytes) {
        ++decodedHere;
        return decodePng(bytes);
    });
    decoder.queueForSpareTime();
    auto picture = [&](int shade) {
        return decoder.decodeLater("p", encodePng(patchImage(std::uint8_t(shade))), 40, 30, true);
    };
    TexturePtr answered = picture(1), wrongSize = picture(2), readFirst = picture(3), dropped = picture(4);
    std::vector<std::uint64_t> tickets;
    std::vector<std::size_t> fileSizes;
    while (decoder.decodeOldestElsewhere([&](std::uint64_t ticket, std::span<const std::uint8_t> file) {
        tickets.push_back(ticket);
        fileSizes.push_back(file.size());
    })) {
    }
    ASSERT_EQ(tickets.size(), 4u);
    EXPECT_EQ(fileSizes[0], encodePng(patchImage(1)).size()) << "the file itself is handed out";
    EXPECT_EQ(decoder.elsewhere(), 4u);
    EXPECT_FALSE(answered->arrived()) << "no answer yet";
    readFirst->image();  // needed before its answer came
    EXPECT_TRUE(readFirst->arrived());
    dropped.reset();

    decoder.finishElsewhere(tickets[0], patchImage(7));  // pixels other than its own file's, to tell them
    EXPECT_TRUE(answered->arrived()) << "its pixels are there before anyone reads them";
    EXPECT_FALSE(answered->ready());
    decoder.finishElsewhere(tickets[1], testing::solidImage(8, 8, 0, 0, 0, 255));
    decoder.finishElsewhere(tickets[2], patchImage(9));
    decoder.finishElsewhere(tickets[3], patchImage(9));
    decoder.finishElsewhere(tickets[0], patchImage(8));  // twice: the second is ignored
    EXPECT_EQ(decoder.elsewhere(), 0u);
    EXPECT_EQ(decoder.pending(), 0u);
    EXPECT_EQ(decodedHere, 2) << "the read one and the one whose answer did not fit";
    EXPECT_EQ(answered->width(), readFirst->width()) << "trimmed like a picture decoded here";
    EXPECT_LT(answered->width(), 40);
    // A trimmed picture keeps a border of one pixel round its patch, whose blue is the picture's shade.
    const auto shade = [](const TexturePtr& t) {
        return t->image().rgba[(std::size_t(t->width()) + 1) * 4 + 2];
    };
    EXPECT_EQ(shade(answered), 7);
    EXPECT_EQ(shade(wrongSize), 2);
    EXPECT_EQ(shade(readFirst), 3);
}

TEST(PictureDecoder, TheThreadCountSettingIsAWholeNumberFromZeroToSixteen) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"3", 3},
        {"16", 16},
        {"17", std::nullopt},
        {"-1", std::nullopt},
        {"+2", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"4x", std::nullopt},
        {"two", std::nullopt},
        {"", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, threads] : cases)
        EXPECT_EQ(parseDecodeThreads(text), threads) << "'" << text << "'";
}

TEST(TextureCache, BudgetKeepsTheMostAskedForUnusedPicturesAndNeverWhatIsUsedOrPreloaded) {
    TempAssets assets;
    assets.writePng("preloaded.png", testing::solidImage(8, 8, 1, 2, 3));
    TextureCache cache;
    constexpr std::size_t kOne = 8 * 8 * 4;
    ASSERT_TRUE(cache.preload("preloaded.png"));
    ASSERT_FALSE(cache.texture("preloaded.png")->placeholder());  // decoded, so its size is exact
    const Image picture = testing::solidImage(8, 8, 9, 9, 9);
    TexturePtr used = cache.add("used.png", picture);
    cache.add("every_scene.png", picture);
    cache.add("first_scene.png", picture);
    cache.purgeUnused();  // no budget yet: both unused ones go
    EXPECT_FALSE(cache.contains("every_scene.png"));

    cache.setBudget(4 * kOne);
    for (const char* name : {"every_scene.png", "first_scene.png"}) cache.add(name, picture);
    for (int scene = 0; scene < 3; ++scene) {
        cache.texture("every_scene.png");
        cache.purgeUnused();
    }
    EXPECT_EQ(cache.bytesHeld(), 4 * kOne);  // within the budget: nothing to drop
    cache.add("last_scene.png", picture);    // one over: the least asked for goes at once
    EXPECT_FALSE(cache.contains("first_scene.png"));
    EXPECT_TRUE(cache.contains("every_scene.png"));
    EXPECT_TRUE(cache.contains("last_scene.png"));

    cache.setBudget(kOne);  // far under what is used and preloaded: every unused picture goes, nothing else
    EXPECT_TRUE(cache.contains("preloaded.png"));
    EXPECT_TRUE(cache.contains("used.png"));
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.texture("used.png"), used);
}

}  // namespace
}  // namespace vx
