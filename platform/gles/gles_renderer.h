#pragma once
// Draws a DrawList with OpenGL ES 2 into whatever surface is current: the GPU twin of the software
// renderer, with the same bilinear filtering, clamped edges, straight-alpha blending by the quads' own GL
// factors and an opaque target (the alpha channel is never written, so DST_ALPHA reads as 1). Textures are
// uploaded once and kept by id until unused for a while. Only on the thread whose context is current.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace vx {

class GlesRenderer {
  public:
    // Needs a current ES 2 context; false, with the reason in `error`, when its shaders cannot be built.
    bool create(std::string& error);
    // Frees what it holds in the current context (the same one it was created in). Call it before that
    // context goes: the destructor touches no GL, since no context may be current by then.
    void destroy();

    // Draws `list` over the whole viewport of list.width x list.height pixels.
    void draw(const DrawList& list);
    // The pixels drawn, read back: rows top to bottom, RGBA, alpha 255.
    void readPixels(int width, int height, std::uint8_t* rgba);

  private:
    struct Vertex {
        float x, y, u, v;  // u, v: texel coordinates, texel centres at whole numbers
        float r, g, b, a;
    };
    struct CachedTexture {
        unsigned name = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsedFrame = 0;
    };

    // Null for a texture without pixels.
    const CachedTexture* textureFor(const Texture& texture);
    void flush(const CachedTexture* texture, const BlendFunc& blend);
    void evictUnused();

    unsigned program_ = 0;
    int viewSizeUniform_ = -1;
    int samplerUniform_ = -1;
    int pictureSizeUniform_ = -1;
    bool filtersItself_ = false;  // the fragment shader has high precision and filters as software does
    std::unordered_map<std::uint64_t, CachedTexture> textures_;
    std::vector<Vertex> batch_;
    std::uint64_t frame_ = 0;
};

}  // namespace vx
