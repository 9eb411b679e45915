/*
 * Runs particle systems from plist descriptions written to a temporary asset folder, stepping them
 * at 60 updates a second, and checks their particle counts, life cycle, error reports, textures
 * and drawn pixels. description() supplies the keys the tests share and each test adds its own.
 * The fixture starts each test with a reset director, an empty texture cache and the shared
 * texture file in place.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/data/plist.h"
#include "engine/director.h"
#include "engine/particles/particle_system.h"
#include "engine/render/png.h"
#include "engine/render/software_renderer.h"
#include "engine/resources/texture_cache.h"
#include "helpers.h"

namespace vx {
namespace {

using testing::Capture;
using testing::TempAssets;

std::string description(const std::string& extraKeys) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><integer>7</integer><key>particleLifespan</key><real>1</real>"
           "<key>emitterType</key><integer>0</integer><key>startParticleSize</key><real>4</real>"
           "<key>finishParticleSize</key><real>-1</real>"
           "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorRed</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
           "<key>textureFileName</key><string>dot.png</string>" +
           extraKeys + "</dict></plist>";
}

void run(ParticleSystem& p, int frames) {
    for (int i = 0; i < frames; ++i) p.update(1.0 / 60);
}

class Particles : public ::testing::Test {
  protected:
    void SetUp() override {
        director().reset(7);
        textures().clear();
        assets.writePng("fx/dot.png", testing::solidImage(2, 2, 255, 255, 255));
    }
    TempAssets assets;
};

TEST_F(Particles, EmitAtPoolOverLifeThenStopAndRestart) {
    // 7 particles over a 1 s life: one every 1/7 s.
    assets.write("fx/burst.plist", description("<key>duration</key><real>-1</real>"));
    auto p = ParticleSystem::create("fx/burst.plist");
    EXPECT_FALSE(p->texture()->placeholder());
    EXPECT_TRUE(p->isActive());
    const struct {
        int frames;
        std::size_t alive;
    } ramp[] = {{8, 0}, {2, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}};
    // The checks fall at frames 8, 10, 20, 30, 40 and 50. A birth is due every 60 / 7 = 8.57
    // frames, so the first comes in frame 9 and the fifth in frame 43.
    for (const auto& step : ramp) {
        run(*p, step.frames);
        EXPECT_EQ(p->particleCount(), step.alive);
    }
    p->stop();  // frame 50: no new particles; the living ones finish their second
    EXPECT_FALSE(p->isActive());
    // Now at frame 65: the oldest particle, born in frame 9, lives until about frame 69, so all
    // five remain.
    run(*p, 15);
    EXPECT_EQ(p->particleCount(), 5u);
    // Frame 125 is well past the end of the youngest, at about frame 103.
    run(*p, 60);
    EXPECT_EQ(p->particleCount(), 0u);
    EXPECT_TRUE(p->isFinished());

    p->restart();  // emission starts over as if new
    EXPECT_TRUE(p->isActive());
    // Matches frame 10 of the first run, so no time left over from before the restart may count
    // towards the next birth.
    run(*p, 10);
    EXPECT_EQ(p->particleCount(), 1u);
    run(*p, 5);
    p->restart();  // living particles are killed
    EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(Particles, FiniteDurationGivesOneBurst) {
    assets.write("fx/once.plist", description("<key>duration</key><real>0.5</real>"));
    auto p = ParticleSystem::create("fx/once.plist");
    // Births fall at about 0.14, 0.29 and 0.43 s; a fourth would be due at 0.57 s, after emission
    // ends. With a life of 1 s the three are alive together, and all are gone before the 2 s are
    // over.
    std::size_t most = 0;
    for (int i = 0; i < 120; ++i) {
        p->update(1.0 / 60);
        most = std::max(most, p->particleCount());
    }
    EXPECT_EQ(most, 3u);  // 7/s for 0.5 s
    EXPECT_TRUE(p->isFinished());
}

TEST_F(Particles, MissingOrBrokenDescriptionGivesAnEmptySystemAndOneLine) {
    assets.write("fx/bad.plist",
                 "<plist version=\"1.0\"><dict><key>maxParticles</key><real>1e12</real></dict></plist>");
    assets.write("fx/blend.plist", description("<key>blendFuncSource</key><integer>-71</integer>"));
    // An absent file, a pool of 1e12 particles, a negative blend factor and a path that leads out
    // of the asset folder.
    for (const char* name : {"fx/none.plist", "fx/bad.plist", "fx/blend.plist", "../x.plist"}) {
        Capture capture;
        auto p = ParticleSystem::create(name);
        // Restarting a system that failed to load must not make it emit.
        p->restart();
        run(*p, 30);
        EXPECT_EQ(p->particleCount(), 0u) << name;
        // Each burst asks for its file again: traced every time, logged only the first.
        ParticleSystem::create(name);
        EXPECT_EQ(capture.errors.size(), 1u) << name;
        ASSERT_EQ(capture.traces.size(), 2u);
        EXPECT_EQ(capture.traces[0].second, name);
        EXPECT_EQ(capture.traces[1].second, name);
    }
}

TEST_F(Particles, EmbeddedTextureIsUsedWhenTheFileIsMissing) {
    // gzip of a PNG, in base64, as designers embed it.
    const std::vector<std::uint8_t> png = encodePng(testing::solidImage(3, 3, 0, 255, 0));
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> gz(deflateBound(&z, uLong(png.size())) + 32);
    z.next_in = const_cast<Bytef*>(png.data());
    z.avail_in = uInt(png.size());
    z.next_out = gz.data();
    z.avail_out = uInt(gz.size());
    // One call has to finish the stream, which needs the output buffer to hold the whole result;
    // it is cut to the bytes written afterwards.
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    gz.resize(z.total_out);
    deflateEnd(&z);
    std::string xml = description("<key>textureImageData</key><string>" + encodeBase64(gz) + "</string>");
    // Names a file that does not exist, since the fixture writes dot.png. The embedded picture is
    // 3 pixels wide and that file's is 2, so the width below shows which was used.
    xml.replace(xml.find("dot.png"), 7, "gone.png");
    assets.write("fx/embedded.plist", xml);
    Capture capture;
    auto p = ParticleSystem::create("fx/embedded.plist");
    EXPECT_FALSE(p->texture()->placeholder());
    EXPECT_EQ(p->texture()->width(), 3);
    EXPECT_TRUE(capture.errors.empty());
}

TEST_F(Particles, AdditiveParticleDrawsAtTheEmitterAndStaysWhenItMoves) {
    // Blend (SRC_ALPHA, ONE), red, 4 px, no motion: the first particle lights a 4 x 4 square.
    assets.write("fx/glow.plist", description("<key>blendFuncSource</key><integer>770</integer>"
                                              "<key>blendFuncDestination</key><integer>1</integer>"));
    auto p = ParticleSystem::create("fx/glow.plist");
    p->setPosition(4, 4);
    // Nine frames are just enough for the first birth, due after 8.57.
    run(*p, 9);
    ASSERT_EQ(p->particleCount(), 1u);
    p->setPosition(100, 100);  // free particles stay where they were born
    DrawList list;
    list.width = list.height = 8;
    list.clear = {0.2f, 0.2f, 0.2f, 1};
    DrawContext ctx{list, Affine{1, 0, 0, -1, 0, 8}};
    p->draw(ctx, p->nodeToParentTransform());
    const Image out = renderDrawList(list);
    auto px = [&](int x, int y) {
        return std::array<int, 3>{out.rgba[(y * 8 + x) * 4], out.rgba[(y * 8 + x) * 4 + 1],
                                  out.rgba[(y * 8 + x) * 4 + 2]};
    };
    // The square round (4, 4) covers pixels 2 to 5 both ways. The background is 0.2 * 255 = 51;
    // adding red gives 306, capped at 255, and leaves green and blue at 51. Pixel (6, 3) lies just
    // outside.
    EXPECT_EQ(px(3, 3), (std::array<int, 3>{255, 51, 51}));
    EXPECT_EQ(px(2, 5), (std::array<int, 3>{255, 51, 51}));
    EXPECT_EQ(px(1, 1), (std::array<int, 3>{51, 51, 51}));
    EXPECT_EQ(px(6, 3), (std::array<int, 3>{51, 51, 51}));
}

}  // namespace
}  // namespace vx
