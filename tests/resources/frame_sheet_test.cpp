/*
 * Writes small plist sheets and PNG pages into a temporary asset folder, loads them through the
 * global frame and texture caches, and checks the names, pixels, errors and traces that come out.
 * The helper functions give a known picture, a page holding it upright and turned, and the plist
 * text around one frame's keys. The caches outlive a test, so tests that load from them empty what
 * they depend on first, with a TempAssets already alive to set the search path. The last test
 * plays an animation made from separate image files instead of a sheet.
 */
#include "engine/resources/frame_sheet.h"

#include <gtest/gtest.h>

#include "engine/render/software_renderer.h"
#include "engine/resources/animation.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/sprites.h"
#include "engine/resources/texture_cache.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::Capture;
using testing::TempAssets;

// A 3 x 2 picture with a different colour in every pixel.
Image picture() {
    Image img = testing::solidImage(3, 2, 0, 0, 0);
    // Red runs from 40 to 240 and green from 0 to 5, so a shifted, mirrored or wrongly turned
    // picture cannot pass for the right one.
    for (int i = 0; i < 6; ++i)
        img.rgba[i * 4] = std::uint8_t(40 * (i + 1)), img.rgba[i * 4 + 1] = std::uint8_t(i);
    return img;
}

// An 8 x 8 page holding the picture as it is at (0, 0) and turned clockwise at (4, 0) (2 wide, 3 high).
Image page() {
    Image p = testing::solidImage(8, 8, 0, 0, 0, 0);
    const Image pic = picture();
    // The picture has rows of 3 pixels and the page rows of 8, hence the two strides.
    auto copy = [&](int sx, int sy, int dx, int dy) {
        for (int c = 0; c < 4; ++c) p.rgba[(dy * 8 + dx) * 4 + c] = pic.rgba[(sy * 3 + sx) * 4 + c];
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            copy(x, y, x, y);
            // For example, the top left pixel (0, 0) lands on (5, 0) and the bottom right one (2,
            // 1) on (4, 2).
            copy(x, y, 4 + (2 - 1 - y), x);  // clockwise: (x, y) -> (h - 1 - y, x)
        }
    return p;
}

// Wraps the given keys as the one frame pic.png. The page is named without a folder, and the tests
// store it beside the plist.
std::string sheet(int format, const std::string& frameKeys) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict><key>pic.png</key><dict>" +
           frameKeys + "</dict></dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) +
           "</integer><key>textureFileName</key><string>page.png</string>"
           "<key>size</key><string>{8,8}</string></dict></dict></plist>";
}

TEST(FrameSheet, EveryFormatPlacesTheTrimmedPictureInItsOriginalBox) {
    // Each sheet trims the 3 x 2 picture out of a 5 x 4 original whose picture sat at column 2, row 0
    // (offset (1, 1)); formats 2 and 3 store it turned.
    struct Case {
        const char* what;
        std::string xml;
    } cases[] = {
        {"format 0",
         sheet(0,
               "<key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
               "<key>width</key><integer>3</integer><key>height</key><integer>2</integer>"
               "<key>offsetX</key><real>1</real><key>offsetY</key><real>1</real>"
               "<key>originalWidth</key><integer>5</integer><key>originalHeight</key><string>4</string>")},
        {"format 1",
         sheet(1,
               "<key>frame</key><string>{{0,0},{3,2}}</string><key>offset</key><string>{1,1}</string>"
               "<key>sourceSize</key><string>{5,4}</string>")},
        {"format 2 rotated",
         sheet(2,
               "<key>frame</key><string>{{4, 0}, {3, 2}}</string><key>offset</key>"
               "<string>{1,1}</string><key>rotated</key><true/><key>sourceColorRect</key>"
               "<string>{{2,0},{3,2}}</string><key>sourceSize</key><string>{5,4}</string>")},
        {"format 3 rotated", sheet(3,
                                   "<key>aliases</key><array><string>alias.png</string></array>"
                                   "<key>spriteOffset</key><string>{1,1}</string><key>spriteSize</key>"
                                   "<string>{3,2}</string><key>spriteSourceSize</key><string>{5,4}</string>"
                                   "<key>textureRect</key><string>{{4,0},{3,2}}</string>"
                                   "<key>textureRotated</key><true/>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempAssets assets;
        assets.writePng("sheets/page.png", page());
        assets.write("sheets/pic.plist", c.xml);
        // The cases reuse the same sheet, page and frame names, and the caches are global, so each
        // case has to start from empty ones.
        textures().clear();
        frames().clear();
        Capture capture;
        ASSERT_TRUE(frames().addSheet("sheets/pic.plist"));
        // The message after the check is evaluated only on failure, so errors[0] is not read from
        // an empty vector.
        EXPECT_TRUE(capture.errors.empty()) << capture.errors[0];

        auto sprite = makeSpriteFromFrame("pic.png");
        EXPECT_EQ(sprite->contentSize(), (Size{5, 4}));
        // With its anchor in the corner, the sprite's 5 x 4 box fills the 5 x 4 frame exactly, so
        // output pixels can be compared by their place in the original.
        sprite->setAnchorPoint({0, 0});
        DrawList list;
        list.width = 5;
        list.height = 4;
        list.clear = {0, 0, 0, 1};
        // Turns the scene's upward y into image rows that count down: y becomes 4 - y.
        DrawContext ctx{list, Affine{1, 0, 0, -1, 0, 4}};
        sprite->draw(ctx, sprite->nodeToParentTransform());
        const Image out = renderDrawList(list);
        const Image pic = picture();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // Centred, a 3 x 2 picture in a 5 x 4 box would start at column 1, row 1. The
                // offset (1, 1) moves it one right and, as y points up, one row up: column 2, row
                // 0.
                const bool inside = x >= 2 && y < 2;
                for (int ch = 0; ch < 3; ++ch) {
                    // Outside the trimmed picture the black clear colour must show through.
                    // Inside, column x of the output is column x - 2 of the picture.
                    const int want = inside ? pic.rgba[(y * 3 + x - 2) * 4 + ch] : 0;
                    EXPECT_EQ(out.rgba[(y * 5 + x) * 4 + ch], want) << "pixel " << x << "," << y;
                }
            }
    }
    EXPECT_TRUE(frames().contains("alias.png"));  // the last sheet's alias
}

// A loaded sheet read again after the asset overlay changed gives the overlay's frames, page and all; a
// sheet not loaded is left alone.
TEST(FrameSheet, ReloadReadsTheSheetAndItsPageAnew) {
    TempAssets assets;
    const std::string frame2 =
        "<key>frame</key><string>{{0,0},{3,2}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{3,2}</string>";
    assets.write("s.plist", sheet(2, frame2));
    assets.writePng("page.png", testing::solidImage(8, 8, 200, 0, 0));
    // The overlay has the same two names but a green page, so the first pixel's red value, 200 or
    // 0, tells which page is loaded.
    assets.write("it/s.plist", sheet(2, frame2));
    assets.writePng("it/page.png", testing::solidImage(8, 8, 0, 200, 0));
    frames().clear();
    textures().clear();
    ASSERT_TRUE(frames().addSheet("s.plist"));
    auto red = [] { return frames().frame("pic.png").texture->image().rgba[0]; };
    EXPECT_EQ(red(), 200);
    assetSource().setOverlay("it/");
    EXPECT_EQ(red(), 200) << "what is loaded stays until read again";
    // The result names the reloaded frames. Red falls to 0 only if the page was read again too,
    // not just the plist.
    EXPECT_EQ(frames().reloadSheet("s.plist"), std::vector<std::string>{"pic.png"});
    EXPECT_EQ(red(), 0);
    EXPECT_EQ(frames().reloadSheet("other.plist"), std::vector<std::string>{});
    // The overlay and the caches are global, so they are put back for the tests that follow.
    assetSource().setOverlay("");
    frames().clear();
    textures().clear();
}

TEST(FrameSheet, MissingSheetOrFrameLogsOnceAndGivesPlaceholder) {
    TempAssets assets;
    assets.write("broken.plist", "<plist><dict><key>frames</key>");
    frames().clear();
    Capture capture;
    EXPECT_FALSE(frames().addSheet("absent.plist"));
    EXPECT_FALSE(frames().addSheet("broken.plist"));
    auto sprite = makeSpriteFromFrame("nowhere.png");
    // Asking for the same missing frame again must add no error and no trace: the three counted
    // below are two sheets and one frame.
    setSpriteFrameByName(*sprite, "nowhere.png");
    EXPECT_TRUE(sprite->spriteFrame().texture->placeholder());
    ASSERT_EQ(capture.traces.size(), 3u);
    EXPECT_EQ(capture.traces[0].second, "absent.plist");
    EXPECT_EQ(capture.traces[1].second, "broken.plist");
    EXPECT_EQ(capture.traces[2], std::make_pair(std::string("missing"), std::string("nowhere.png")));
    EXPECT_EQ(capture.errors.size(), 3u);
}

TEST(FrameSheet, RefusesHostileInputWithOneError) {
    // In order: no text at all, an array as the root, a frame that is a string instead of a
    // dictionary, a format number of 9, and a rectangle with two numbers instead of four.
    const char* bad[] = {
        "",
        "<plist version=\"1.0\"><array/></plist>",
        "<plist "
        "version=\"1.0\"><dict><key>frames</key><dict><key>a</key><string>x</string></dict></dict></plist>",
        "<plist version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
        "<integer>9</integer></dict></dict></plist>",
        "<plist "
        "version=\"1.0\"><dict><key>frames</key><dict><key>a</key><dict><key>frame</key><string>{{1,2}}"
        "</string></dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></"
        "dict></plist>",
    };
    for (const char* xml : bad) {
        FrameSheetResult r = parseFrameSheet(xml, "x.plist");
        EXPECT_FALSE(r) << xml;
        EXPECT_FALSE(r.error.empty());
    }
    // Without a page name the sheet's own name with .png is used.
    auto ok =
        parseFrameSheet("<plist version=\"1.0\"><dict><key>frames</key><dict/></dict></plist>", "a/b.plist");
    // An empty frame list without metadata is still a valid sheet. The derived page name drops the
    // folder: a/b.plist gives b.png.
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.sheet->pageName, "b.png");
}

TEST(FrameAnimation, PlaysFramesAtTheirDelayAndRepeats) {
    TempAssets assets;
    // Picture i is i pixels wide, so the content size at the end also shows which one is in place.
    for (int i = 1; i <= 3; ++i)
        assets.writePng("A_" + std::to_string(i) + ".png", testing::solidImage(i, 1, 0, 0, 0));
    textures().clear();
    auto animation = Animation::fromImages(numberedNames("A_%d.png", 1, 3), 0.15);
    EXPECT_DOUBLE_EQ(animation->duration(), 0.45);
    auto sprite = makeSprite("A_1.png");
    ActionPtr action = repeat(animate(animation), 2);
    action->start(sprite.get());
    // Frame k shows from k * 0.15 s; the second pass starts over.
    const struct {
        int frames;
        const char* shown;
    } steps[] = {{1, "A_1.png"}, {7, "A_1.png"},  {1, "A_2.png"},
                 {9, "A_3.png"}, {10, "A_1.png"}, {26, "A_3.png"}};
    // The steps end at frames 1, 8, 9, 18, 28 and 54. At 60 steps a second a picture lasts 9
    // frames, so frame 8 still shows the first and frame 9 the second; the second pass begins at
    // frame 27, and frame 54 is the end, 2 * 0.45 s, where the last picture stays.
    for (const auto& s : steps) {
        for (int i = 0; i < s.frames; ++i) action->step(1.0 / 60);
        EXPECT_EQ(sprite->imageName(), s.shown);
    }
    EXPECT_TRUE(action->isDone());
    EXPECT_EQ(sprite->contentSize().width, 3);
}

}  // namespace
}  // namespace vx
