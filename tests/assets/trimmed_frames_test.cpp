// Frame sheets hold trimmed frames, and frames with the same pixels share one area of the page. Drawn
// through the engine, every frame must still show what the generator painted: each sheet's frames are
// drawn from the sheet and from the generator's untrimmed picture of the same frame, at rest and scaled
// and turned (bilinear sampling at the trimmed edges), and the two drawings are compared.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/director.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/frame_sheet.h"
#include "engine/resources/sprites.h"
#include "engine/resources/texture_cache.h"
#include "engine/scene/node.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = VX_ASSET_SOURCE_DIR;

// The generator run on a few sheets into a temporary folder: "pack" holds the sheets, "frames" every
// frame picture untrimmed. Chosen for frames that share an area (the lighters, the water) and for the
// largest page (the balloon).
constexpr const char* kSelections[] = {"Lighter_Ani", "View_8_Water_Ani", "View_2_Ballon_Ani"};

// The sheets the selections make: each sheet row of the manifest whose name holds one of them.
std::set<std::string> selectedSheets() {
    std::set<std::string> sheets;
    std::ifstream in(kSource / "manifest.tsv");
    for (std::string line; std::getline(in, line);) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(tab, 7, "\tsheet\t") != 0) continue;
        const std::string name = line.substr(0, tab);
        for (const char* selection : kSelections)
            if (name.find(selection) != std::string::npos) sheets.insert(name);
    }
    return sheets;
}

class TrimmedAssetSheets : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("vx_trimmed_frames_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        for (const char* only : kSelections) {
            std::string command =
                std::string("\"") + VX_ASSETGEN + "\" --manifest \"" + (kSource / "manifest.tsv").string() +
                "\" --texts \"" + (kSource / "texts" / "en.txt").string() + "\" --art \"" +
                (kSource / "art").string() + "\" --out \"" + (dir_ / "pack").string() +
                "\" --loose-frames \"" + (dir_ / "frames").string() + "\" --only " + only + " > /dev/null";
            generated_ = generated_ && std::system(command.c_str()) == 0;
        }
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    void SetUp() override {
        ASSERT_TRUE(generated_) << "the generator failed";
        vx::assetSource().setSearchPaths({dir_ / "pack", dir_ / "frames"});
        vx::textures().clear();
        vx::frames().clear();
        vx::director().reset();
    }
    void TearDown() override {
        vx::director().reset();
        vx::textures().clear();
        vx::frames().clear();
        vx::assetSource().setSearchPaths({});
    }

    static std::string readText(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static inline fs::path dir_;
    static inline bool generated_ = true;
};

struct Placement {
    const char* what;
    float scale, rotation;
    vx::Vec2 shift;  // from the middle of the window, design units
};

// The sprite alone in a scene of its own content size, drawn by the director and the software renderer
// over a coloured background (so partial alpha shows).
vx::Image draw(std::shared_ptr<vx::Sprite> sprite, const Placement& p) {
    const vx::Size size = sprite->contentSize();
    vx::director().reset();
    vx::director().setWindowSize(size);
    vx::director().setDesignResolution(size, vx::FitPolicy::FixedHeight);
    auto scene = std::make_shared<vx::Scene>();
    sprite->setPosition(size.width / 2 + p.shift.x, size.height / 2 + p.shift.y);
    sprite->setScale(p.scale);
    sprite->setRotation(p.rotation);
    sprite->removeFromParent();
    scene->addChild(sprite);
    vx::director().runWithScene(scene);
    vx::DrawList list;
    vx::director().buildDrawList(list);
    list.clear = {0.2f, 0.5f, 0.8f, 1};
    return vx::renderDrawList(list);
}

// The largest difference of any colour channel, and where.
struct Difference {
    int most = 0, x = 0, y = 0;
};
Difference compare(const vx::Image& a, const vx::Image& b) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (std::size_t(y) * a.width + x) * 4 + c;
                const int diff = std::abs(int(a.rgba[i]) - int(b.rgba[i]));
                if (diff > d.most) d = {diff, x, y};
            }
    return d;
}

TEST_F(TrimmedAssetSheets, EveryFrameDrawsAsItsUntrimmedPicture) {
    const Placement placements[] = {
        {"at rest", 1, 0, {0, 0}},
        {"shrunk and turned", 0.61f, 23, {3.3f, -2.7f}},
        {"enlarged", 1.73f, -7, {-11.4f, 6.2f}},
    };
    std::set<std::string> sheets;
    int shared = 0;
    double trimmedArea = 0, wholeArea = 0;
    for (const auto& entry : fs::directory_iterator(dir_ / "pack")) {
        if (entry.path().extension() != ".plist") continue;
        auto parsed = vx::parseFrameSheet(readText(entry.path()), entry.path().filename().string());
        if (!parsed || parsed.sheet->frames.empty()) continue;  // not a frame sheet
        const std::string sheetName = entry.path().filename().string();
        sheets.insert(sheetName);
        ASSERT_TRUE(vx::frames().addSheet(sheetName)) << sheetName;
        const auto& frames = parsed.sheet->frames;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto& f = frames[i];
            for (std::size_t j = 0; j < i; ++j) shared += frames[j].rect == f.rect;
            trimmedArea += f.rect.size.width * f.rect.size.height;
            wholeArea += f.originalSize.width * f.originalSize.height;
            auto trimmed = vx::makeSpriteFromFrame(f.name);
            auto whole = vx::makeSprite(f.name);  // the untrimmed picture from "frames"
            ASSERT_FALSE(whole->spriteFrame().texture->placeholder()) << f.name;
            ASSERT_EQ(trimmed->contentSize(), whole->contentSize()) << f.name;
            for (const auto& p : placements) {
                const vx::Image want = draw(whole, p), got = draw(trimmed, p);
                ASSERT_EQ(got.width, want.width);
                ASSERT_EQ(got.height, want.height);
                const Difference d = compare(got, want);
                EXPECT_LE(d.most, 2) << f.name << " " << p.what << ": pixel " << d.x << "," << d.y;
            }
        }
    }
    EXPECT_EQ(sheets, selectedSheets());
    EXPECT_GT(shared, 0) << "no frames share an area, so sharing went unchecked";
    EXPECT_LT(trimmedArea, 0.8 * wholeArea) << "the frames are hardly trimmed, so trimming went unchecked";
}

}  // namespace
