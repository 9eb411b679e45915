#include "engine/render/software_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define VX_RASTER_AVX2 1
#include <immintrin.h>
#endif

namespace vx {

namespace {

using u8 = std::uint8_t;
using u32 = std::uint32_t;

// x / 255 rounded, exact for 0 <= x <= 255 * 255.
inline u32 div255(u32 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline u8 clamp255(u32 v) { return u8(v > 255 ? 255 : v); }

// Blend operations on one destination pixel with a source colour (0..255 straight channels). The target
// is an opaque frame like a window's back buffer: colour channels blend and alpha stays 255.
struct NormalBlend {  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static inline void apply(u8* d, u32 r, u32 g, u32 b, u32 a, const BlendFunc&) {
        if (a == 255) {
            d[0] = u8(r), d[1] = u8(g), d[2] = u8(b);
        } else if (a != 0) {
            const u32 ia = 255 - a;
            d[0] = u8(div255(r * a + d[0] * ia));
            d[1] = u8(div255(g * a + d[1] * ia));
            d[2] = u8(div255(b * a + d[2] * ia));
        }
    }
};
struct AdditiveBlend {  // SRC_ALPHA, ONE
    static inline void apply(u8* d, u32 r, u32 g, u32 b, u32 a, const BlendFunc&) {
        d[0] = clamp255(d[0] + div255(r * a));
        d[1] = clamp255(d[1] + div255(g * a));
        d[2] = clamp255(d[2] + div255(b * a));
    }
};
struct PremultipliedBlend {  // ONE, ONE_MINUS_SRC_ALPHA
    static inline void apply(u8* d, u32 r, u32 g, u32 b, u32 a, const BlendFunc&) {
        const u32 ia = 255 - a;
        d[0] = clamp255(r + div255(d[0] * ia));
        d[1] = clamp255(g + div255(d[1] * ia));
        d[2] = clamp255(b + div255(d[2] * ia));
    }
};
struct AddBlend {  // ONE, ONE
    static inline void apply(u8* d, u32 r, u32 g, u32 b, u32, const BlendFunc&) {
        d[0] = clamp255(d[0] + r);
        d[1] = clamp255(d[1] + g);
        d[2] = clamp255(d[2] + b);
    }
};

// A factor (0..255) for channel value pair (s, d) with the pixel's alphas.
inline u32 factor(u32 f, u32 s, u32 d, u32 sa, u32 da) {
    switch (f) {
        case 0:
            return 0;
        case 1:
            return 255;
        case 768:
            return s;
        case 769:
            return 255 - s;
        case 770:
            return sa;
        case 771:
            return 255 - sa;
        case 772:
            return da;
        case 773:
            return 255 - da;
        case 774:
            return d;
        case 775:
            return 255 - d;
        default:
            return 255;
    }
}
struct AnyBlend {  // every other pair of factors
    static inline void apply(u8* d, u32 r, u32 g, u32 b, u32 a, const BlendFunc& f) {
        const u32 s[3] = {r, g, b};
        const u32 da = d[3];
        for (int c = 0; c < 3; ++c) {
            const u32 dc = d[c];
            d[c] =
                clamp255(div255(s[c] * factor(f.src, s[c], dc, a, da) + dc * factor(f.dst, s[c], dc, a, da)));
        }
    }
};

#if defined(VX_RASTER_AVX2)
// (s * a + d * (255 - a)) / 255 on 16-bit channels, rounded, as in blendSpanNormal.
[[gnu::target("avx2")]] inline __m256i blendHalfAvx2(__m256i s16, __m256i d16) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(s16, a), _mm256_mullo_epi16(d16, inverse));
    return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Eight pixels a step with the same arithmetic as the four-wide loop of blendSpanNormal; returns how many
// pixels it took (a multiple of eight). Used on processors that have AVX2.
[[gnu::target("avx2")]] int blendSpanNormalAvx2(u8* d, const u8* s, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * 4));
        const __m256i alphas = _mm256_and_si256(src, alphaMask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) continue;  // all transparent
        __m256i* out = reinterpret_cast<__m256i*>(d + i * 4);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, alphaMask)) == -1) {
            _mm256_storeu_si256(out, src);  // all opaque
            continue;
        }
        const __m256i dst = _mm256_loadu_si256(out);
        const __m256i lo = blendHalfAvx2(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero));
        const __m256i hi = blendHalfAvx2(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero));
        _mm256_storeu_si256(out, _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaMask));
    }
    return i;
}
#endif

// Whether the wide steps take eight pixels with AVX2 (set before frames are drawn, not during).
bool& useAvx2() {
#if defined(VX_RASTER_AVX2)
    static bool use = __builtin_cpu_supports("avx2");
#else
    static bool use = false;
#endif
    return use;
}

// Whether pictures of one texel value are drawn as fills (off only for comparing).
bool& useFlatFills() {
    static bool use = true;
    return use;
}

// Whether rows that step about one texel across are filtered from the texel rows (off only for comparing).
bool& useStepRows() {
    static bool use = true;
    return use;
}

// Blends n straight-alpha source pixels onto n destination pixels with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
void blendSpanNormal(u8* d, const u8* s, int n) {
    int i = 0;
#if defined(VX_RASTER_AVX2)
    if (useAvx2()) i = blendSpanNormalAvx2(d, s, n);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128), c257 = _mm_set1_epi16(257);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128i alphas = _mm_and_si128(src, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) continue;  // all transparent
        __m128i* out = reinterpret_cast<__m128i*>(d + i * 4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(out, src);  // all opaque
            continue;
        }
        const __m128i dst = _mm_loadu_si128(out);
        // (s * a + d * (255 - a)) / 255 per channel, rounded; the division is (x + 128) * 257 >> 16.
        auto half = [&](__m128i s16, __m128i d16) {
            const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            const __m128i t =
                _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a)));
            return _mm_mulhi_epu16(_mm_add_epi16(t, c128), c257);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
        _mm_storeu_si128(out, _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask));
    }
#endif
    for (; i < n; ++i) NormalBlend::apply(d + i * 4, s[i * 4], s[i * 4 + 1], s[i * 4 + 2], s[i * 4 + 3], {});
}

// Multiplies n pixels by a tint (0..256 per channel) into `out`.
void tintSpan(u8* out, const u8* s, int n, const u32 tint[4]) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i t16 = _mm_setr_epi16(short(tint[0]), short(tint[1]), short(tint[2]), short(tint[3]),
                                       short(tint[0]), short(tint[1]), short(tint[2]), short(tint[3]));
    for (; i + 4 <= n; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), t16), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), t16), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), _mm_packus_epi16(lo, hi));
    }
#endif
    for (int k = i * 4; k < n * 4; ++k) out[k] = u8((s[k] * tint[k & 3]) >> 8);
}

using Linear = TexelMap::Linear;

// The quad's outline as a GPU's rasterizer sees it: corners on the grid of 1/256 pixel (snapToSubpixel),
// edges tested exactly in integers, a pixel covered when its centre lies inside, or on an edge with the quad
// to its right or on a flat edge with the quad above it (the top-left rule of a GL window, whose y runs
// up). Quads that share an edge thus cover each pixel along it once, and a GPU covers the same pixels.
class Outline {
  public:
    // False for a degenerate quad, which draws nothing.
    bool build(const std::array<Vec2, 4>& corners) {
        std::int64_t x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            // Far outside any target; keeps the products below in 64 bits.
            constexpr double kFar = 1 << 20;
            x[k] = std::llround(std::clamp(double(corners[k].x), -kFar, kFar) * kUnits);
            y[k] = std::llround(std::clamp(double(corners[k].y), -kFar, kFar) * kUnits);
        }
        std::int64_t area = 0;
        for (int k = 0; k < 4; ++k) area += x[k] * y[(k + 1) % 4] - x[(k + 1) % 4] * y[k];
        if (area == 0) return false;
        for (int k = 0; k < 4; ++k) {
            // Walked so that the inside is where the edge function is positive.
            const int a = area > 0 ? k : 3 - k, b = area > 0 ? (k + 1) % 4 : (6 - k) % 4;
            Edge& e = edges_[k];
            e.dx = x[b] - x[a], e.dy = y[b] - y[a];
            e.x = x[a], e.y = y[a];
            e.least = e.dy < 0 || (e.dy == 0 && e.dx < 0) ? 0 : 1;  // the tie rule
        }
        return true;
    }

    // The pixel columns [x0, x1) of row y whose centres the quad covers, within 0..width.
    bool rowSpan(int y, int width, int& x0, int& x1) const {
        const std::int64_t yc = std::int64_t(y) * kUnits + kUnits / 2;
        std::int64_t lo = 0, hi = width - 1;
        for (const Edge& e : edges_) {
            // The edge function at column x's centre is a * x + b; covered where it is at least e.least.
            const std::int64_t a = -e.dy * kUnits;
            const std::int64_t b = e.dx * (yc - e.y) - e.dy * (kUnits / 2 - e.x);
            const std::int64_t need = e.least - b;  // a * x >= need
            if (a > 0)
                lo = std::max(lo, ceilDiv(need, a));
            else if (a < 0)
                hi = std::min(hi, floorDiv(-need, -a));
            else if (need > 0)
                return false;
            if (lo > hi) return false;
        }
        x0 = int(lo), x1 = int(hi) + 1;
        return true;
    }

  private:
    static constexpr std::int64_t kUnits = 256;  // per pixel
    struct Edge {
        std::int64_t x, y, dx, dy;
        int least;
    };
    static std::int64_t floorDiv(std::int64_t n, std::int64_t d) {  // d > 0
        return n >= 0 ? n / d : -((-n + d - 1) / d);
    }
    static std::int64_t ceilDiv(std::int64_t n, std::int64_t d) { return -floorDiv(-n, d); }
    std::array<Edge, 4> edges_;
};

struct QuadMap {
    Linear u, v;
    Outline outline;
};

// The outline from the corners on the subpixel grid, as a GPU takes them; the texel map from the corners as
// they are (the GPU path gives its vertices the map's values).
bool buildMap(const DrawQuad& q, int texW, int texH, QuadMap& m) {
    TexelMap map;
    if (!texelMapOf(q, texW, texH, map)) return false;
    std::array<Vec2, 4> corners = q.corners;
    for (Vec2& c : corners) c = snapToSubpixel(c);
    if (!m.outline.build(corners)) return false;
    m.u = map.u, m.v = map.v;
    return true;
}

inline u32 tintOf(float c) { return u32(std::lround(std::clamp(c, 0.0f, 1.0f) * 256.0f)); }

// True when every one of the n pixels has alpha 255; stops at the first that has not.
inline bool allOpaque(const u8* s, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Sixteen pixels a step: their alpha bytes are all 255 when the AND of the four loads has them so.
    auto load = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k * 4)); };
    for (; i + 16 <= n; i += 16) {
        const __m128i all =
            _mm_and_si128(_mm_and_si128(load(i), load(i + 4)), _mm_and_si128(load(i + 8), load(i + 12)));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) & 0x8888) != 0x8888) return false;
    }
#endif
    for (; i < n; ++i)
        if (s[i * 4 + 3] != 255) return false;
    return true;
}

template <class Blend>
inline void blendRow(u8* d, const u8* s, int n, const BlendFunc& f) {
    if constexpr (std::is_same_v<Blend, NormalBlend>) {
        blendSpanNormal(d, s, n);
    } else {
        for (int i = 0; i < n; ++i, d += 4, s += 4) Blend::apply(d, s[0], s[1], s[2], s[3], f);
    }
}

// The pixel columns [x0, x1) of row y whose centres lie inside the quad.
inline bool rowSpan(const QuadMap& m, int y, int width, int& x0, int& x1) {
    return m.outline.rowSpan(y, width, x0, x1);
}

// One texel per target pixel at a whole-texel offset (ox, oy): no filtering needed.
template <class Blend>
void drawIntegral(Image& target, const Texture& tex, const QuadMap& m, const PixelRect& clip, int ox, int oy,
                  const u32 tint[4], bool tinted, const BlendFunc& f) {
    const int W = target.width;
    const u8* src = tex.image().rgba.data();
    const int texW = tex.width(), texH = tex.height();
    thread_local std::vector<u8> row;
    if (tinted && row.size() < std::size_t(W) * 4) row.resize(std::size_t(W) * 4);
    for (int y = clip.y0; y < clip.y1; ++y) {
        const int sy = y + oy;
        int x0, x1;
        if (sy < 0 || sy >= texH || !rowSpan(m, y, W, x0, x1)) continue;
        x0 = std::max({x0, -ox, clip.x0});
        x1 = std::min({x1, texW - ox, clip.x1});
        if (x0 >= x1) continue;
        u8* d = &target.rgba[(std::size_t(y) * W + x0) * 4];
        const u8* s = &src[(std::size_t(sy) * texW + x0 + ox) * 4];
        if (tinted) {
            tintSpan(row.data(), s, x1 - x0, tint);
            s = row.data();
        } else if (std::is_same_v<Blend, NormalBlend> && allOpaque(s, x1 - x0)) {
            std::memcpy(d, s, std::size_t(x1 - x0) * 4);  // opaque backgrounds are plain copies
            continue;
        }
        blendRow<Blend>(d, s, x1 - x0, f);
    }
}

// Linear blend of two packed RGBA pixels with weight w (0..256) towards b, rounded; two channels at a time
// in each half of the word, as every intermediate stays below 65536.
inline u32 lerpPixel(u32 a, u32 b, u32 w) {
    constexpr u32 kLow = 0x00FF00FFu, kHalf = 0x00800080u;
    const u32 iw = 256 - w;
    const u32 rb = (((a & kLow) * iw + (b & kLow) * w + kHalf) >> 8) & kLow;
    const u32 ga = ((((a >> 8) & kLow) * iw + ((b >> 8) & kLow) * w + kHalf)) & ~kLow;
    return rb | ga;
}

// A pixel multiplied by a tint (0..256 per channel).
inline u32 tintPixel(u32 p, const u32 tint[4]) {
    u32 out = 0;
    for (int c = 0; c < 4; ++c) out |= ((((p >> (8 * c)) & 0xFF) * tint[c]) >> 8) << (8 * c);
    return out;
}

// Texel coordinates along a row are 64-bit with 32 fraction bits ("fine"), so that the rounding of a step
// does not add up along a span (two thousand 16.16 steps drift by up to 0.03 texel, a visible share of a
// weight); the sampler reads them as 16.16, the fine value's upper bits.
// A span's first sample is rounded to the nearest 16.16 value, so that the float noise of two ways to the
// same place (a picture and its trimmed copy) does not put it on either side of a weight.
constexpr std::int64_t kFineOne = std::int64_t(1) << 32;
inline std::int64_t fineStep(double v) {
    return std::int64_t(std::clamp(v, -32768.0, 32767.0) * double(kFineOne));
}
inline std::int64_t fineStart(double v) {
    return std::llround(std::clamp(v, -32768.0, 32767.0) * 65536.0) << 16;
}
inline std::int64_t sixteen(std::int64_t fineValue) { return fineValue >> 16; }

// Bilinear filtering of one texture with clamped edges at 16.16 texel coordinates (texel centres at
// integers). Both paths mix the two rows first, then the two columns, with the same rounding, so a pixel
// comes out the same whichever path takes it.
class Sampler {
  public:
    explicit Sampler(const Texture& tex)
        : src_(tex.image().rgba.data()),
          width_(tex.width()),
          height_(tex.height()),
          stride_(std::size_t(tex.width()) * 4) {}

    // One sample anywhere.
    u32 sample(std::int64_t u, std::int64_t v) const {
        const int x = clampedTexel(u, width_), y = clampedTexel(v, height_);
        const u32 fx = x == u >> 16 && x + 1 < width_ ? u32(u >> 8) & 0xFF : 0;
        const u32 fy = y == v >> 16 && y + 1 < height_ ? u32(v >> 8) & 0xFF : 0;
        const int x1 = std::min(x + 1, width_ - 1), y1 = std::min(y + 1, height_ - 1);
        const u32 left = lerpPixel(texel(x, y), texel(x, y1), fy);
        const u32 right = lerpPixel(texel(x1, y), texel(x1, y1), fy);
        return lerpPixel(left, right, fx);
    }

#if defined(__SSE2__)
    // Whether locate4 and filter4 can take this texture: at least two and fewer than 32768 texels each way.
    bool fourWide() const { return width_ >= 2 && height_ >= 2 && width_ < 32768 && height_ < 32768; }

    // Where four samples at (us[k], vs[k]) anywhere read: their top-left texel indices, and their column and
    // row weights (0..256) repeated in both 16-bit halves.
    void locate4(__m128i us, __m128i vs, std::int32_t* index, u32* wx, u32* wy) const {
        const Axis x = clampAxis(us, (width_ - 1) << 16), y = clampAxis(vs, (height_ - 1) << 16);
        // Texel index y * width + x, one multiply-add on (x, y) pairs.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(index),
                         _mm_madd_epi16(_mm_or_si128(x.first, _mm_slli_epi32(y.first, 16)),
                                        _mm_set1_epi32(width_ << 16 | 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wx),
                         _mm_or_si128(x.weight, _mm_slli_epi32(x.weight, 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(wy),
                         _mm_or_si128(y.weight, _mm_slli_epi32(y.weight, 16)));
    }

    // The four samples located by locate4, tinted by tint16 (the four channel tints twice, 0..256), as four
    // packed pixels.
    [[gnu::always_inline]] __m128i filter4(const std::int32_t* index, const u32* wxs, const u32* wys,
                                           __m128i tint16) const {
        const __m128i top01 = texelPairs(index[0], index[1], 0),
                      bottom01 = texelPairs(index[0], index[1], stride_);
        const __m128i top23 = texelPairs(index[2], index[3], 0),
                      bottom23 = texelPairs(index[2], index[3], stride_);
        // Sprites are often transparent around their shape: skip the filtering where all 16 texels are.
        const __m128i alphas =
            _mm_and_si128(_mm_or_si128(_mm_or_si128(top01, bottom01), _mm_or_si128(top23, bottom23)),
                          _mm_set1_epi32(int(0xFF000000u)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF)
            return _mm_setzero_si128();
        const __m128i wx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wxs));
        const __m128i wy = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wys));
        const __m128i lo = samplePair(top01, bottom01, _mm_shuffle_epi32(wy, 0x00),
                                      _mm_shuffle_epi32(wy, 0x55), _mm_unpacklo_epi32(wx, wx));
        const __m128i hi = samplePair(top23, bottom23, _mm_shuffle_epi32(wy, 0xAA),
                                      _mm_shuffle_epi32(wy, 0xFF), _mm_unpackhi_epi32(wx, wx));
        return _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(lo, tint16), 8),
                                _mm_srli_epi16(_mm_mullo_epi16(hi, tint16), 8));
    }

    // A row of n samples from (u, v), du apart across (about one texel) and none down (sprites drawn
    // unturned near their own width, at any offset), in fine coordinates: every sample mixes the same two
    // texel rows, and runs of samples mix neighbouring columns with one weight, so the texels are read as
    // they lie instead of gathered sample by sample. The arithmetic and the edge clamping are locate4 and
    // filter4's; only their zeros for wholly transparent groups are not made, which changes nothing where
    // a blend leaves the target alone at alpha 0. Needs fourWide() and du within 255/65536 of one texel.
    void filterStepRow(std::int64_t u, std::int64_t v, std::int64_t du, int n, __m128i tint16,
                       u32* out) const {
        const std::int64_t lastU = std::int64_t(width_ - 1) << 32, lastV = std::int64_t(height_ - 1) << 16;
        const std::int64_t cv = std::clamp<std::int64_t>(v >> 16, 0, lastV);
        const int firstRow = int(cv >> 16) - (cv == lastV ? 1 : 0);
        const __m128i wy = _mm_set1_epi16(short((cv - (std::int64_t(firstRow) << 16)) >> 8));
        const u8* top = src_ + std::size_t(firstRow) * stride_;
        const u8* bottom = top + stride_;
        const __m128i zero = _mm_setzero_si128();
        auto tinted = [&](__m128i lo, __m128i hi) {
            return _mm_packus_epi16(_mm_srli_epi16(_mm_mullo_epi16(lo, tint16), 8),
                                    _mm_srli_epi16(_mm_mullo_epi16(hi, tint16), 8));
        };
        auto one = [&](int column, __m128i weight) {  // one sample of the pair at column, column + 1
            auto pair = [&](const u8* r) {
                return _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + std::size_t(column) * 4)), zero);
            };
            const __m128i columns = lerp16(pair(top), pair(bottom), wy);
            return u32(_mm_cvtsi128_si32(tinted(lerp16(columns, _mm_srli_si128(columns, 8), weight), zero)));
        };
        // Samples from `right` on are at or past the last texel centre.
        const int right = lastU <= u ? 0 : int(std::min<std::int64_t>(n, (lastU - u + du - 1) / du));
        const std::int64_t drift = kFineOne - du;  // how far each step falls short of one texel
        for (int i = 0; i < n;) {
            const std::int64_t c = u + std::int64_t(i) * du;
            if (c < 0 || i >= right) {  // clamped to the edge pair, at weight 0 or 256
                out[i++] = c < 0 ? one(0, zero) : one(width_ - 2, _mm_set1_epi16(256));
                continue;
            }
            // Sample i + k mixes column first + k with sample i's weight while the bits below the weight,
            // moved by k * drift, stay in 0..2^24 - 1.
            constexpr std::int64_t kBelowWeight = 0xFFFFFF;
            const std::int64_t below = c & kBelowWeight;
            const std::int64_t run = drift == 0  ? n
                                     : drift > 0 ? below / drift + 1
                                                 : (kBelowWeight - below) / -drift + 1;
            const int end = int(std::min<std::int64_t>(right, i + run));
            // Sample k of the run mixes columns first + k and first + k + 1.
            const int first = int(c >> 32) - i;
            const __m128i wx = _mm_set1_epi16(short((c >> 24) & 0xFF));
            for (; i + 4 <= end; i += 4) {
                const std::size_t at = std::size_t(first + i) * 4;
                auto load = [](const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
                const __m128i topL = load(top + at), topR = load(top + at + 4);
                const __m128i bottomL = load(bottom + at), bottomR = load(bottom + at + 4);
                auto half = [&](auto unpack) {
                    return lerp16(lerp16(unpack(topL, zero), unpack(bottomL, zero), wy),
                                  lerp16(unpack(topR, zero), unpack(bottomR, zero), wy), wx);
                };
                const __m128i lo = half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); });
                const __m128i hi = half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); });
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), tinted(lo, hi));
            }
            for (; i < end; ++i) out[i] = one(first + i, wx);
        }
    }
#endif
#if defined(VX_RASTER_AVX2)
    // Eight samples located by locate4, as filter4 gives them four by four (a group of four whose texels
    // are all transparent gives zeros, as there): each 256-bit step mixes four samples, two per lane,
    // with the same 16-bit arithmetic.
    [[gnu::target("avx2")]] void filter8(const std::int32_t* index, const u32* wxs, const u32* wys,
                                         __m128i tint16, u32* out) const {
        const __m256i top0 = texelPairs4(index, 0), bottom0 = texelPairs4(index, stride_);
        const __m256i top1 = texelPairs4(index + 4, 0), bottom1 = texelPairs4(index + 4, stride_);
        const bool clear0 = allTransparent(top0, bottom0), clear1 = allTransparent(top1, bottom1);
        if (clear0 && clear1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
            return;
        }
        const __m256i tint = _mm256_broadcastsi128_si256(tint16);
        const __m256i a = filterFour(top0, bottom0, wxs, wys, tint);
        const __m256i b = filterFour(top1, bottom1, wxs + 4, wys + 4, tint);
        // Lanes hold samples [0 1 | 2 3] and [4 5 | 6 7]; packing gives [0 1 4 5 | 2 3 6 7].
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        const __m256i keep =
            _mm256_setr_epi64x(clear0 ? 0 : -1, clear0 ? 0 : -1, clear1 ? 0 : -1, clear1 ? 0 : -1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_and_si256(packed, keep));
    }
#endif

  private:
    static int clampedTexel(std::int64_t c, int size) {
        return int(std::clamp<std::int64_t>(c >> 16, 0, size - 1));
    }
    u32 texel(int x, int y) const {
        u32 p;
        std::memcpy(&p, src_ + std::size_t(y) * stride_ + std::size_t(x) * 4, 4);
        return p;
    }

#if defined(__SSE2__)
    // Per sample along one axis: the first texel of the pair it mixes (0..size - 2) and the weight of the
    // second (0..256).
    struct Axis {
        __m128i first, weight;
    };
    // Coordinates before the first texel centre or past the last (max) read as that centre; the last centre
    // is the second texel of the pair before it at full weight, so no read goes past the texture.
    static Axis clampAxis(__m128i c, int max) {
        const __m128i top = _mm_set1_epi32(max);
        c = _mm_and_si128(c, _mm_cmpgt_epi32(c, _mm_setzero_si128()));
        const __m128i over = _mm_cmpgt_epi32(c, top);
        c = _mm_or_si128(_mm_andnot_si128(over, c), _mm_and_si128(over, top));
        const __m128i first = _mm_add_epi32(_mm_srli_epi32(c, 16), _mm_cmpeq_epi32(c, top));
        return {first, _mm_srli_epi32(_mm_sub_epi32(c, _mm_slli_epi32(first, 16)), 8)};
    }
    // a + (b - a) * w / 256 rounded, on 16-bit channels: the true value a * (256 - w) + b * w + 128 stays
    // below 65536, so the wrapping 16-bit arithmetic gives it exactly.
    static __m128i lerp16(__m128i a, __m128i b, __m128i w) {
        const __m128i t = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_mullo_epi16(_mm_sub_epi16(b, a), w)), 8);
    }
    // The texel pairs (each texel and its right neighbour) at texel indices a and b, offset by `offset`
    // bytes, as [a, a + 1, b, b + 1].
    __m128i texelPairs(int a, int b, std::size_t offset) const {
        auto pair = [&](int index) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src_ + std::size_t(index) * 4 + offset));
        };
        return _mm_unpacklo_epi64(pair(a), pair(b));
    }
    // Two samples from their texel pairs on the top and bottom rows, with their row weights and the column
    // weights [a x4, b x4], as 16-bit channels [a, b].
    static __m128i samplePair(__m128i top, __m128i bottom, __m128i wya, __m128i wyb, __m128i wx) {
        const __m128i zero = _mm_setzero_si128();
        // Each sample's two columns, rows mixed: [left, right].
        const __m128i columnsA = lerp16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), wya);
        const __m128i columnsB = lerp16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), wyb);
        return lerp16(_mm_unpacklo_epi64(columnsA, columnsB), _mm_unpackhi_epi64(columnsA, columnsB), wx);
    }
#endif
#if defined(VX_RASTER_AVX2)
    [[gnu::target("avx2")]] static __m256i lerp16x(__m256i a, __m256i b, __m256i w) {
        const __m256i t = _mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_set1_epi16(128));
        return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w)), 8);
    }
    // Four samples from their texel pairs: as samplePair twice, one pair of samples per lane; tinted.
    [[gnu::target("avx2")]] static __m256i filterFour(__m256i top, __m256i bottom, const u32* wx4,
                                                      const u32* wy4, __m256i tint) {
        const __m256i wy = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(wy4)));
        const __m256i wx = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(wx4)));
        const __m256i wya = _mm256_permutevar8x32_epi32(wy, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
        const __m256i wyb = _mm256_permutevar8x32_epi32(wy, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
        const __m256i wxPairs = _mm256_permutevar8x32_epi32(wx, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i columnsA =
            lerp16x(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), wya);
        const __m256i columnsB =
            lerp16x(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), wyb);
        const __m256i mixed = lerp16x(_mm256_unpacklo_epi64(columnsA, columnsB),
                                      _mm256_unpackhi_epi64(columnsA, columnsB), wxPairs);
        return _mm256_srli_epi16(_mm256_mullo_epi16(mixed, tint), 8);
    }
    // texelPairs for four samples: [pairs of samples 0 and 1 | pairs of samples 2 and 3].
    [[gnu::target("avx2")]] __m256i texelPairs4(const std::int32_t* index, std::size_t offset) const {
        return _mm256_set_m128i(texelPairs(index[2], index[3], offset),
                                texelPairs(index[0], index[1], offset));
    }
    [[gnu::target("avx2")]] static bool allTransparent(__m256i top, __m256i bottom) {
        const __m256i alphas =
            _mm256_and_si256(_mm256_or_si256(top, bottom), _mm256_set1_epi32(int(0xFF000000u)));
        const __m128i both =
            _mm_or_si128(_mm256_castsi256_si128(alphas), _mm256_extracti128_si256(alphas, 1));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(both, _mm_setzero_si128())) == 0xFFFF;
    }
#endif

    const u8* src_;
    int width_, height_;
    std::size_t stride_;
};

// Filters the rows of one quad's spans into packed pixels: the path a row takes depends only on the
// texture, the whole span's first sample, its steps, its length and the tint, so a clipped span gives the
// pixels of the whole one.
class RowFilter {
  public:
    // `alphaZeroKeeps`: the blend leaves the target as it is at alpha 0, so rows may be filtered straight
    // from the texel rows, which differ from the sample-by-sample ones only in the colour of fully
    // transparent samples. Rows up to `longest` samples.
    RowFilter(const Texture& tex, const QuadMap& m, const u32 tint[4], bool tinted, bool alphaZeroKeeps,
              int longest)
        : sampler_(tex), du_(fineStep(m.u.dx)), dv_(fineStep(m.v.dx)), tint_(tint), tinted_(tinted) {
#if defined(__SSE2__)
        // Per thread, kept from quad to quad and frame to frame.
        thread_local std::vector<u32> wx, wy;
        thread_local std::vector<std::int32_t> indices;
        const std::size_t room = std::size_t(std::max(0, longest)) + 3;  // a last group of four
        if (indices.size() < room) wx.resize(room), wy.resize(room), indices.resize(room);
        wx_ = wx.data(), wy_ = wy.data(), indices_ = indices.data();
        tint16_ = _mm_setr_epi16(short(tint[0]), short(tint[1]), short(tint[2]), short(tint[3]),
                                 short(tint[0]), short(tint[1]), short(tint[2]), short(tint[3]));
        stepRows_ = alphaZeroKeeps && useStepRows() && sampler_.fourWide() &&
                    std::abs(du_ - kFineOne) <= (std::int64_t(255) << 16) && dv_ == 0;
#else
        (void)alphaZeroKeeps;
#endif
    }
    // The n samples (at most `longest`) from sample `skipped` on of a span of `spanLength` pixels whose
    // first sample is at (spanU, spanV) (fine coordinates), into `row` (room for n + 3).
    void filter(std::int64_t spanU, std::int64_t spanV, int skipped, int n, int spanLength, u32* row) const {
        const std::int64_t u = spanU + skipped * du_, v = spanV + skipped * dv_;
        int i = 0;
#if defined(__SSE2__)
        // Where each sample of a row reads is found for the whole row first, then the row is filtered: the
        // processor then overlaps the texel reads of many samples instead of waiting on each one's
        // arithmetic. Four samples at a time while every coordinate along the span fits in 32 bits as 16.16.
        auto fits = [&](std::int64_t c, std::int64_t step) {
            constexpr std::int64_t kLimit = std::int64_t(1) << 46;
            return std::abs(c) < kLimit && std::abs(c + (spanLength + 3) * step) < kLimit;
        };
        const bool wholeFits = fits(spanU, du_) && fits(spanV, dv_);
        if (stepRows_ && wholeFits) {
            sampler_.filterStepRow(u, v, du_, n, tint16_, row);
            i = n;
        } else if (sampler_.fourWide() && wholeFits) {
            // Each group's four 16.16 coordinates from the fine ones, so that no step's rounding adds up.
            auto four = [](std::int64_t c, std::int64_t step) {
                return _mm_setr_epi32(int(sixteen(c)), int(sixteen(c + step)), int(sixteen(c + 2 * step)),
                                      int(sixteen(c + 3 * step)));
            };
            for (std::int64_t cu = u, cv = v; i < n; i += 4, cu += 4 * du_, cv += 4 * dv_)
                sampler_.locate4(four(cu, du_), four(cv, dv_), &indices_[i], &wx_[i], &wy_[i]);
            int k = 0;
#if defined(VX_RASTER_AVX2)
            if (useAvx2())
                for (; k + 8 <= n; k += 8) sampler_.filter8(&indices_[k], &wx_[k], &wy_[k], tint16_, row + k);
#endif
            for (; k < n; k += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k),
                                 sampler_.filter4(&indices_[k], &wx_[k], &wy_[k], tint16_));
        }
#else
        (void)spanLength;
#endif
        for (; i < n; ++i) {
            const u32 p = sampler_.sample(sixteen(u + i * du_), sixteen(v + i * dv_));
            row[i] = tinted_ ? tintPixel(p, tint_) : p;
        }
    }

  private:
    Sampler sampler_;
    std::int64_t du_, dv_;
    const u32* tint_;
    bool tinted_;
#if defined(__SSE2__)
    __m128i tint16_;
    bool stepRows_ = false;
    u32 *wx_, *wy_;
    std::int32_t* indices_;
#endif
};

template <class Blend>
void drawFiltered(Image& target, const Texture& tex, const QuadMap& m, const PixelRect& clip,
                  const u32 tint[4], bool tinted, const BlendFunc& f) {
    const int W = target.width;
    constexpr bool kAlphaZeroKeeps =
        std::is_same_v<Blend, NormalBlend> || std::is_same_v<Blend, AdditiveBlend>;
    const RowFilter filter(tex, m, tint, tinted, kAlphaZeroKeeps, W);
    // Per thread, kept from quad to quad and frame to frame; room for a last group of four.
    thread_local std::vector<u32> rowBuffer;
    if (rowBuffer.size() < std::size_t(W) + 3) rowBuffer.resize(std::size_t(W) + 3);
    u32* const row = rowBuffer.data();
    for (int y = clip.y0; y < clip.y1; ++y) {
        int x0, x1;
        if (!rowSpan(m, y, W, x0, x1)) continue;
        const int shown0 = std::max(x0, clip.x0), shown1 = std::min(x1, clip.x1);
        if (shown0 >= shown1) continue;
        const std::int64_t rowU = fineStart(m.u.at(x0 + 0.5, y + 0.5)),
                           rowV = fineStart(m.v.at(x0 + 0.5, y + 0.5));
        // The samples of the whole span are located from its first pixel; a clipped span takes them from the
        // group of four that holds its first shown pixel, so every group holds the samples it holds when the
        // row is drawn whole (a group of transparent texels gives zeros) and the pixels come out the same.
        const int skipped = (shown0 - x0) & ~3;
        const int n = shown1 - x0 - skipped;
        const int lead = shown0 - x0 - skipped;  // samples taken but not shown
        u8* const out = &target.rgba[(std::size_t(y) * W + x0 + skipped) * 4];
#if defined(__SSE2__)
        // The target row is fetched while its samples are taken, so that blending finds it in the cache.
        for (int k = lead * 4; k < n * 4; k += 64)
            _mm_prefetch(reinterpret_cast<const char*>(out + k), _MM_HINT_T0);
#endif
        filter.filter(rowU, rowV, skipped, n, x1 - x0, row);
        blendRow<Blend>(out + lead * 4, reinterpret_cast<const u8*>(row + lead), n - lead, f);
    }
}

// Every pixel of the quad's spans inside `clip` takes the same source pixel.
template <class Blend>
void drawFlat(Image& target, const QuadMap& m, const PixelRect& clip, u32 pixel, const BlendFunc& f) {
    const int W = target.width;
    thread_local std::vector<u32> row;
    if (row.size() < std::size_t(W)) row.resize(std::size_t(W));
    std::fill_n(row.begin(), clip.x1 - clip.x0, pixel);
    for (int y = clip.y0; y < clip.y1; ++y) {
        int x0, x1;
        if (!rowSpan(m, y, W, x0, x1)) continue;
        x0 = std::max(x0, clip.x0), x1 = std::min(x1, clip.x1);
        if (x0 < x1)
            blendRow<Blend>(&target.rgba[(std::size_t(y) * W + x0) * 4],
                            reinterpret_cast<const u8*>(row.data()), x1 - x0, f);
    }
}

// How a quad is drawn: copied texel for texel, filled with one colour or filtered.
struct QuadWay {
    enum { copy, fill, filter } kind;
    int u0 = 0, v0 = 0;  // copy: the texel at the target's top-left pixel
    u32 colour = 0;      // fill: the untinted colour
};

QuadWay wayOf(const Texture& tex, const QuadMap& m) {
    // One texel per pixel on whole-texel offsets needs no filtering (backgrounds, unscaled sprites).
    constexpr float kEps = 1e-4f;
    const float u0 = m.u.at(0.5f, 0.5f), v0 = m.v.at(0.5f, 0.5f);
    const bool integral = std::fabs(u0) < 1e6f && std::fabs(v0) < 1e6f && std::fabs(m.u.dx - 1) < kEps &&
                          std::fabs(m.u.dy) < kEps && std::fabs(m.v.dx) < kEps &&
                          std::fabs(m.v.dy - 1) < kEps && std::fabs(u0 - std::round(u0)) < 1.0f / 512 &&
                          std::fabs(v0 - std::round(v0)) < 1.0f / 512;
    if (integral) return {QuadWay::copy, int(std::lround(u0)), int(std::lround(v0))};
    // Filtering a picture of one texel value gives that value at every sample (the mix of equal texels is
    // exact), so it is a fill. Not at alpha 0, where groups of transparent samples come out as zeros.
    const std::optional<u32> flat = useFlatFills() ? tex.uniformTexel() : std::nullopt;
    if (flat && *flat >> 24 != 0) return {QuadWay::fill, 0, 0, *flat};
    return {QuadWay::filter};
}

std::array<u32, 4> tintsOf(const DrawQuad& q) {
    return {tintOf(q.color.r), tintOf(q.color.g), tintOf(q.color.b), tintOf(q.color.a)};
}

template <class Blend>
void drawWith(Image& target, const DrawQuad& q, const QuadMap& m, const PixelRect& clip) {
    const Texture& tex = *q.texture;
    const std::array<u32, 4> tints = tintsOf(q);
    const u32* tint = tints.data();
    const bool tinted = tint[0] != 256 || tint[1] != 256 || tint[2] != 256 || tint[3] != 256;
    const QuadWay way = wayOf(tex, m);
    if (way.kind == QuadWay::copy) {
        drawIntegral<Blend>(target, tex, m, clip, way.u0, way.v0, tint, tinted, q.blend);
    } else if (way.kind == QuadWay::fill) {
        drawFlat<Blend>(target, m, clip, tinted ? tintPixel(way.colour, tint) : way.colour, q.blend);
    } else {
        drawFiltered<Blend>(target, tex, m, clip, tint, tinted, q.blend);
    }
}

// The pixels a quad can draw: those whose centres lie inside its corners' box (widened by a pixel for
// rounding), within the target. Corners that are not all finite leave it to buildMap and the spans; a quad
// without a texture draws nothing.
PixelRect quadBox(const DrawQuad& q, const Image& target) {
    if (!q.texture) return {};
    float left = q.corners[0].x, right = left, top = q.corners[0].y, bottom = top;
    for (const Vec2& c : q.corners) {
        left = std::min(left, c.x), right = std::max(right, c.x);
        top = std::min(top, c.y), bottom = std::max(bottom, c.y);
    }
    const PixelRect frame{0, 0, target.width, target.height};
    if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom)))
        return frame;
    const float w = float(target.width), h = float(target.height);
    return {std::max(0, int(std::floor(std::clamp(left, -2.0f, w))) - 1),
            std::max(0, int(std::floor(std::clamp(top, -1.0f, h)))),
            std::min(frame.x1, int(std::ceil(std::clamp(right, -2.0f, w))) + 1),
            std::min(frame.y1, int(std::ceil(std::clamp(bottom, -1.0f, h))))};
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Draws the part `clip` of one quad (inside its quadBox).
void drawQuadIn(Image& target, const DrawQuad& q, const PixelRect& clip) {
    if (clip.empty() || !q.texture || !q.texture->image().valid() || !target.valid()) return;
    QuadMap m;
    if (!buildMap(q, q.texture->width(), q.texture->height(), m)) return;
    const BlendFunc b = q.blend;
    if (b == BlendFunc::normal())
        drawWith<NormalBlend>(target, q, m, clip);
    else if (b == BlendFunc::additive())
        drawWith<AdditiveBlend>(target, q, m, clip);
    else if (b == BlendFunc::premultiplied())
        drawWith<PremultipliedBlend>(target, q, m, clip);
    else if (b == BlendFunc{1, 1})
        drawWith<AddBlend>(target, q, m, clip);
    else
        drawWith<AnyBlend>(target, q, m, clip);
}

// Clears `area` (or copies the composed base picture into it) and draws every quad on it (the ones after
// the base's).
void renderArea(const DrawList& list, const std::vector<PixelRect>& boxes, Image& target, const u8 clear[4],
                const ComposedBase& base, const PixelRect& area) {
    const std::size_t rowBytes = std::size_t(target.width) * 4;
    if (area.empty() || rowBytes == 0) return;
    const std::size_t areaBytes = std::size_t(area.x1 - area.x0) * 4;
    const std::size_t start = std::size_t(area.y0) * rowBytes + std::size_t(area.x0) * 4;
    u8* first = &target.rgba[start];
    if (base.picture) {
        const u8* from = &base.picture->rgba[start];
        for (int y = 0; y < area.y1 - area.y0; ++y)
            std::memcpy(first + y * rowBytes, from + y * rowBytes, areaBytes);
    } else {
        for (int x = 0; x < area.x1 - area.x0; ++x) std::memcpy(first + std::size_t(x) * 4, clear, 4);
        for (int y = 1; y < area.y1 - area.y0; ++y) std::memcpy(first + y * rowBytes, first, areaBytes);
    }
    for (std::size_t i = base.picture ? base.quads : 0; i < list.quads.size(); ++i)
        drawQuadIn(target, list.quads[i], intersection(boxes[i], area));
}

// Threads that draw bands of a frame: the caller and the workers take bands until none is left, so a worker
// that is slow to wake costs nothing but its share.
class BandWorkers {
  public:
    ~BandWorkers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void run(int workers, int bands, const std::function<void(int)>& drawBand) {
        std::unique_lock lock(mutex_);
        while (int(threads_.size()) < workers) threads_.emplace_back([this] { work(); });
        job_ = &drawBand;
        bands_ = bands;
        nextBand_ = 0;
        unfinished_ = bands;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        lock.lock();
        drawBands(lock);
        done_.wait(lock, [this] { return unfinished_ == 0; });
        job_ = nullptr;
    }

  private:
    // Takes bands until none is left; called and returns with the lock held.
    void drawBands(std::unique_lock<std::mutex>& lock) {
        while (job_ && nextBand_ < bands_) {
            const int band = nextBand_++;
            const auto* job = job_;
            lock.unlock();
            (*job)(band);
            lock.lock();
            if (--unfinished_ == 0) done_.notify_all();
        }
    }
    void work() {
        std::uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            drawBands(lock);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    int bands_ = 0, nextBand_ = 0, unfinished_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};

BandWorkers& bandWorkers() {
    static BandWorkers workers;
    return workers;
}

}  // namespace

bool texelMapOf(const DrawQuad& q, int textureWidth, int textureHeight, TexelMap& map) {
    for (const Vec2& c : q.corners)
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    const Vec2 o = q.corners[0];
    const double e1x = q.corners[1].x - o.x, e1y = q.corners[1].y - o.y;
    const double e2x = q.corners[3].x - o.x, e2y = q.corners[3].y - o.y;
    const double det = e1x * e2y - e1y * e2x;
    if (!(std::fabs(det) > 1e-6)) return false;  // degenerate
    // The quad's own coordinates [s t] = inverse([e1 e2]) * (p - o), 0..1 across it.
    const Linear s{e2y / det, -e2x / det, -(e2y * o.x - e2x * o.y) / det};
    const Linear t{-e1y / det, e1x / det, -(-e1y * o.x + e1x * o.y) / det};
    const Vec2 uv0 = q.uvs[0], du = q.uvs[1] - uv0, dv = q.uvs[3] - uv0;
    auto texel = [&](double base, double alongS, double alongT, double size) {
        return Linear{(alongS * s.dx + alongT * t.dx) * size, (alongS * s.dy + alongT * t.dy) * size,
                      (base + alongS * s.c + alongT * t.c) * size - 0.5};
    };
    map.u = texel(uv0.x, du.x, dv.x, textureWidth);
    map.v = texel(uv0.y, du.y, dv.y, textureHeight);
    return true;
}

bool rasterHasAvx2() {
#if defined(VX_RASTER_AVX2)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool setRasterAvx2(bool on) {
    useAvx2() = on && rasterHasAvx2();
    return useAvx2();
}

bool setRasterFlatFills(bool on) {
    useFlatFills() = on;
    return on;
}

bool setRasterStepRows(bool on) {
    useStepRows() = on;
    return on;
}

namespace {

std::array<u8, 4> clearPixel(const DrawList& list) {
    auto channel = [](float c) { return clamp255(u32(std::lround(std::clamp(c, 0.0f, 1.0f) * 255))); };
    return {channel(list.clear.r), channel(list.clear.g), channel(list.clear.b), 255};  // the frame is opaque
}

// Draws the areas, on `threads` threads when there is more than one area. Every pixel depends only on its
// own row's arithmetic and on where its span starts, never on the area it is drawn in, so any cut gives
// the pixels of one pass over the whole frame.
void renderAreas(const DrawList& list, Image& target, const std::vector<PixelRect>& areas, int threads,
                 ComposedBase base) {
    const std::array<u8, 4> clear = clearPixel(list);
    // A base picture of another size or for more quads than the list has is not used.
    if (base.picture && (base.picture->width != target.width || base.picture->height != target.height ||
                         !base.picture->valid() || base.quads > list.quads.size()))
        base = {};
    thread_local std::vector<PixelRect> ownBoxes;  // each quad's, found once for all the areas
    ownBoxes.clear();
    for (const DrawQuad& q : list.quads) ownBoxes.push_back(quadBox(q, target));
    const std::vector<PixelRect>& boxes = ownBoxes;  // the workers read this thread's
    if (threads == 1 || areas.size() == 1) {
        for (const PixelRect& area : areas) renderArea(list, boxes, target, clear.data(), base, area);
        return;
    }
    // Pictures still being decoded are waited for here, before the threads start.
    for (const DrawQuad& q : list.quads)
        if (q.texture) q.texture->image();
    const std::function<void(int)> drawArea = [&](int i) {
        renderArea(list, boxes, target, clear.data(), base, areas[std::size_t(i)]);
    };
    bandWorkers().run(threads - 1, int(areas.size()), drawArea);
}

bool sizeTarget(const DrawList& list, Image& target) {
    const int w = std::max(0, list.width), h = std::max(0, list.height);
    target.width = w;
    target.height = h;
    target.rgba.resize(std::size_t(w) * h * 4);
    return target.valid();
}

}  // namespace

void renderDrawList(const DrawList& list, Image& target, int threads, ComposedBase base) {
    if (!sizeTarget(list, target)) return;
    // Two bands a thread even out bands that cost more than others.
    const int h = target.height;
    threads = std::clamp(threads, 1, 64);
    const int bands = threads == 1 ? 1 : std::clamp(2 * threads, 1, std::max(1, h / 16));
    thread_local std::vector<PixelRect> areas;
    areas.clear();
    for (int band = 0; band < bands; ++band)
        areas.push_back({0, h * band / bands, target.width, h * (band + 1) / bands});
    renderAreas(list, target, areas, threads, base);
}

void renderDrawListIn(const DrawList& list, Image& target, const std::vector<PixelRect>& changed, int threads,
                      ComposedBase base) {
    if (list.width != target.width || list.height != target.height || !target.valid()) {
        renderDrawList(list, target, threads, base);
        return;
    }
    // Tall areas are cut into slices, so that the threads share them out.
    constexpr int kSliceRows = 32;
    const PixelRect frame{0, 0, target.width, target.height};
    thread_local std::vector<PixelRect> areas;
    areas.clear();
    for (PixelRect r : changed) {
        r = {std::max(r.x0, frame.x0), std::max(r.y0, frame.y0), std::min(r.x1, frame.x1),
             std::min(r.y1, frame.y1)};
        if (r.empty()) continue;
        for (int y = r.y0; y < r.y1; y += kSliceRows)
            areas.push_back({r.x0, y, r.x1, std::min(r.y1, y + kSliceRows)});
    }
    if (!areas.empty()) renderAreas(list, target, areas, std::clamp(threads, 1, 64), base);
}

void renderDrawList(const DrawList& list, Image& target) { renderDrawList(list, target, 1); }

Image renderDrawList(const DrawList& list) {
    Image image;
    renderDrawList(list, image);
    return image;
}

}  // namespace vx
