#include "platform/gles/gles_renderer.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/render/software_renderer.h"

namespace vx {
namespace {

// A texture not drawn for this many frames is freed.
constexpr std::uint64_t kTextureIdleFrames = 600;

constexpr const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 texelAt;
attribute vec4 color;
uniform vec2 viewSize;
varying vec2 texel;
varying vec4 tint;
void main() {
    texel = texelAt;
    tint = color;
    gl_Position = vec4(position.x * 2.0 / viewSize.x - 1.0, 1.0 - position.y * 2.0 / viewSize.y, 0.0, 1.0);
}
)";

// At the texel coordinates (texel centres at whole numbers) the vertices carry, which are the software
// renderer's. With high precision the shader filters as the software renderer does, step for step: the
// four texels around the sample read unfiltered (clamped at the edges), 8-bit weights, the two rows mixed
// first and then the two columns, each mix rounded to whole 8-bit values, then the tint as a factor of
// 0..256; so only the blending's rounding differs. Those are exact integers up to 65535, which medium
// precision does not hold: there the texture's own bilinear filter samples, within a few steps.
constexpr const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
uniform vec2 pictureSize;
varying vec2 texel;
varying vec4 tint;
#ifdef GL_FRAGMENT_PRECISION_HIGH
vec4 fetch(vec2 at) {
    return floor(texture2D(picture, (at + 0.5) / pictureSize) * 255.0 + 0.5);
}
vec4 mix8(vec4 a, vec4 b, float weight) {
    return floor((a * (256.0 - weight) + b * weight + 128.0) / 256.0);
}
void main() {
    vec2 at = clamp(texel, vec2(0.0), pictureSize - 1.0);
    vec2 first = min(floor(at), max(pictureSize - 2.0, vec2(0.0)));
    vec2 weight = floor((at - first) * 256.0);
    vec4 left = mix8(fetch(first), fetch(first + vec2(0.0, 1.0)), weight.y);
    vec4 right = mix8(fetch(first + vec2(1.0, 0.0)), fetch(first + vec2(1.0, 1.0)), weight.y);
    vec4 factor = floor(clamp(tint, 0.0, 1.0) * 256.0 + 0.5);
    gl_FragColor = floor(mix8(left, right, weight.x) * factor / 256.0) / 255.0;
}
#else
void main() {
    gl_FragColor = texture2D(picture, (texel + 0.5) / pictureSize) * tint;
}
#endif
)";

unsigned compile(GLenum kind, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool GlesRenderer::create(std::string& error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "texelAt");
    glBindAttribLocation(program_, 2, "color");
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = "the shaders do not link";
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    GLint range[2] = {}, precision = 0;
    glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    filtersItself_ = precision > 0;  // what GL_FRAGMENT_PRECISION_HIGH says in the shader
    viewSizeUniform_ = glGetUniformLocation(program_, "viewSize");
    samplerUniform_ = glGetUniformLocation(program_, "picture");
    pictureSizeUniform_ = glGetUniformLocation(program_, "pictureSize");
    return true;
}

void GlesRenderer::destroy() {
    for (auto& [id, cached] : textures_) glDeleteTextures(1, &cached.name);
    textures_.clear();
    if (program_) glDeleteProgram(program_);
    program_ = 0;
}

const GlesRenderer::CachedTexture* GlesRenderer::textureFor(const Texture& texture) {
    CachedTexture& cached = textures_[texture.id()];
    cached.lastUsedFrame = frame_;
    if (cached.name) return &cached;
    const Image& image = texture.image();
    if (!image.valid()) return nullptr;
    cached.width = image.width;
    cached.height = image.height;
    glGenTextures(1, &cached.name);
    glBindTexture(GL_TEXTURE_2D, cached.name);
    // The shader with high precision reads single texels, and filters them as the software renderer does.
    const GLint filter = filtersItself_ ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
    return &cached;
}

void GlesRenderer::evictUnused() {
    std::erase_if(textures_, [this](auto& entry) {
        if (frame_ - entry.second.lastUsedFrame < kTextureIdleFrames) return false;
        glDeleteTextures(1, &entry.second.name);
        return true;
    });
}

void GlesRenderer::flush(const CachedTexture* texture, const BlendFunc& blend) {
    if (batch_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture->name);
    glUniform2f(pictureSizeUniform_, float(texture->width), float(texture->height));
    glBlendFunc(GLenum(blend.src), GLenum(blend.dst));
    const auto* base = reinterpret_cast<const char*>(batch_.data());
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, r));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    batch_.clear();
}

void GlesRenderer::draw(const DrawList& list) {
    ++frame_;
    glViewport(0, 0, list.width, list.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(list.clear.r, list.clear.g, list.clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // An opaque frame like the software renderer's: alpha stays 1 whatever the blends do.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_BLEND);
    glUseProgram(program_);
    glUniform2f(viewSizeUniform_, float(list.width), float(list.height));
    glUniform1i(samplerUniform_, 0);
    glActiveTexture(GL_TEXTURE0);
    for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);

    const CachedTexture* batchTexture = nullptr;
    BlendFunc batchBlend;
    for (const DrawQuad& q : list.quads) {
        const CachedTexture* texture = q.texture ? textureFor(*q.texture) : nullptr;
        if (!texture) continue;  // the software renderer draws nothing for these either
        if (texture != batchTexture || !(q.blend == batchBlend)) {
            flush(batchTexture, batchBlend);
            batchTexture = texture;
            batchBlend = q.blend;
        }
        // The corners on the subpixel grid the software renderer's edges are on, each with the texel the
        // software renderer's map gives that point: the rasterizer then covers the same pixels, and its
        // interpolation (exact for a linear map, from wherever the corners are) samples the same places.
        TexelMap map;
        if (!texelMapOf(q, texture->width, texture->height, map)) continue;
        auto corner = [&](int i) {
            const Vec2 at = snapToSubpixel(q.corners[std::size_t(i)]);
            return Vertex{at.x,
                          at.y,
                          float(map.u.at(at.x, at.y)),
                          float(map.v.at(at.x, at.y)),
                          q.color.r,
                          q.color.g,
                          q.color.b,
                          q.color.a};
        };
        for (int i : {0, 1, 2, 0, 2, 3}) batch_.push_back(corner(i));
    }
    flush(batchTexture, batchBlend);
    for (GLuint attribute = 0; attribute < 3; ++attribute) glDisableVertexAttribArray(attribute);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    evictUnused();
}

void GlesRenderer::readPixels(int width, int height, std::uint8_t* rgba) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's rows run bottom to top.
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* top = rgba + std::size_t(y) * row;
        std::uint8_t* bottom = rgba + std::size_t(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
}

}  // namespace vx
