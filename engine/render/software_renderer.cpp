#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Blends n straight-alpha source pixels onto n destination pixels with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
void blendSpanNormal(u8* d, const u8* s, int n) {
    int i = 0;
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

// The quad's inverse map: texel coordinates (texel centres at integers) as linear functions of the
// target pixel centre, plus the parallelogram's own coordinates (s, t), inside the quad for 0 <= s, t < 1.
struct Linear {
    float dx, dy, c;
    float at(float x, float y) const { return dx * x + dy * y + c; }
};
struct QuadMap {
    Linear s, t, u, v;
};

bool buildMap(const DrawQuad& q, int texW, int texH, QuadMap& m) {
    const Vec2 o = q.corners[0];
    const Vec2 e1 = q.corners[1] - o, e2 = q.corners[3] - o;
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (!(std::fabs(det) > 1e-6f)) return false;  // degenerate (or NaN) quad draws nothing
    const float inv = 1.0f / det;
    // [s t] = inverse([e1 e2]) * (p - o)
    m.s = {e2.y * inv, -e2.x * inv, 0};
    m.t = {-e1.y * inv, e1.x * inv, 0};
    m.s.c = -(m.s.dx * o.x + m.s.dy * o.y);
    m.t.c = -(m.t.dx * o.x + m.t.dy * o.y);
    const Vec2 uv0 = q.uvs[0], du = q.uvs[1] - uv0, dv = q.uvs[3] - uv0;
    auto texel = [&](float base, float alongS, float alongT, float size) {
        return Linear{(alongS * m.s.dx + alongT * m.t.dx) * size, (alongS * m.s.dy + alongT * m.t.dy) * size,
                      (base + alongS * m.s.c + alongT * m.t.c) * size - 0.5f};
    };
    m.u = texel(uv0.x, du.x, dv.x, float(texW));
    m.v = texel(uv0.y, du.y, dv.y, float(texH));
    return true;
}

// The pixel columns [x0, x1) whose centres on row y (centre y + 0.5) lie inside 0 <= f < 1.
inline void clipSpan(const Linear& f, float yc, float& lo, float& hi) {
    const float base = f.dy * yc + f.c;  // f at x = 0
    if (f.dx == 0) {
        if (!(base >= 0 && base < 1)) hi = lo - 1;  // empty
        return;
    }
    float a = -base / f.dx, b = (1 - base) / f.dx;  // f = 0 and f = 1 crossings
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

inline u32 tintOf(float c) { return u32(std::lround(std::clamp(c, 0.0f, 1.0f) * 256.0f)); }

// Blends a row of n source pixels (straight alpha, tint applied) onto the target row.
// True when every one of the n pixels has alpha 255.
inline bool allOpaque(const u8* s, int n) {
    int i = 0;
    u32 all = 0xFFFFFFFFu;
#if defined(__SSE2__)
    __m128i acc = _mm_set1_epi32(-1);
    for (; i + 4 <= n; i += 4)
        acc = _mm_and_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4)));
    all = u32(_mm_movemask_epi8(acc)) & 0x8888u;  // top bits of the four alpha bytes
    if (all != 0x8888u) return false;
    alignas(16) u8 lanes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    for (int k = 3; k < 16; k += 4)
        if (lanes[k] != 255) return false;
#endif
    for (; i < n; ++i)
        if (s[i * 4 + 3] != 255) return false;
    return all != 0;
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
    const float yc = y + 0.5f;
    float lo = 0, hi = float(width);
    clipSpan(m.s, yc, lo, hi);
    clipSpan(m.t, yc, lo, hi);
    if (!(lo < hi)) return false;
    x0 = std::max(0, int(std::ceil(lo - 0.5f)));
    x1 = std::min(width, int(std::ceil(hi - 0.5f)));
    return x0 < x1;
}

// One texel per target pixel at a whole-texel offset (ox, oy): no filtering needed.
template <class Blend>
void drawIntegral(Image& target, const Texture& tex, const QuadMap& m, int y0, int y1, int ox, int oy,
                  const u32 tint[4], bool tinted, const BlendFunc& f) {
    const int W = target.width;
    const u8* src = tex.image().rgba.data();
    const int texW = tex.width(), texH = tex.height();
    std::vector<u8> row(tinted ? std::size_t(W) * 4 : 0);
    for (int y = y0; y < y1; ++y) {
        const int sy = y + oy;
        int x0, x1;
        if (sy < 0 || sy >= texH || !rowSpan(m, y, W, x0, x1)) continue;
        x0 = std::max(x0, -ox);
        x1 = std::min(x1, texW - ox);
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

// Linear blend of two packed RGBA pixels with weight w (0..256) towards b.
inline u32 lerpPixel(u32 a, u32 b, u32 w) {
    const u32 iw = 256 - w;
    const u32 rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const u32 ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

#if defined(__SSE2__)
// Four bilinear samples at 16.16 texel coordinates (us[k], vs[k]) into out[0..3]. Every sample and its right
// and lower neighbours must lie inside the texture, which must be narrower than 32768 texels.
inline void bilinear4Sse(const u8* src, int texW, __m128i us, __m128i vs, u32* out) {
    // Texel index ty * texW + tx with one multiply-add on (tx, ty) 16-bit pairs.
    const __m128i pairs = _mm_or_si128(_mm_srli_epi32(us, 16), _mm_slli_epi32(_mm_srli_epi32(vs, 16), 16));
    alignas(16) std::int32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_madd_epi16(pairs, _mm_set1_epi32(texW << 16 | 1)));
    // Weight pairs (256 - f, f) per sample, for the horizontal and the vertical step.
    const __m128i mask = _mm_set1_epi32(0xFF), c256 = _mm_set1_epi32(256);
    const __m128i fx = _mm_and_si128(_mm_srli_epi32(us, 8), mask),
                  fy = _mm_and_si128(_mm_srli_epi32(vs, 8), mask);
    const __m128i wx = _mm_or_si128(_mm_slli_epi32(fx, 16), _mm_sub_epi32(c256, fx));
    const __m128i wy = _mm_or_si128(_mm_slli_epi32(fy, 16), _mm_sub_epi32(c256, fy));
    const __m128i zero = _mm_setzero_si128();
    const std::size_t stride = std::size_t(texW) * 4;
    auto sample = [&](int k, __m128i wxk, __m128i wyk) {
        const u8* p0 = src + std::size_t(index[k]) * 4;
        const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0));
        const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + stride));
        const __m128i t = _mm_unpacklo_epi8(_mm_unpacklo_epi8(top, _mm_srli_si128(top, 4)), zero);
        const __m128i b = _mm_unpacklo_epi8(_mm_unpacklo_epi8(bottom, _mm_srli_si128(bottom, 4)), zero);
        const __m128i rows = _mm_packs_epi32(_mm_srli_epi32(_mm_madd_epi16(t, wxk), 8),
                                             _mm_srli_epi32(_mm_madd_epi16(b, wxk), 8));
        return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(rows, _mm_srli_si128(rows, 8)), wyk), 8);
    };
    const __m128i s0 = sample(0, _mm_shuffle_epi32(wx, 0x00), _mm_shuffle_epi32(wy, 0x00));
    const __m128i s1 = sample(1, _mm_shuffle_epi32(wx, 0x55), _mm_shuffle_epi32(wy, 0x55));
    const __m128i s2 = sample(2, _mm_shuffle_epi32(wx, 0xAA), _mm_shuffle_epi32(wy, 0xAA));
    const __m128i s3 = sample(3, _mm_shuffle_epi32(wx, 0xFF), _mm_shuffle_epi32(wy, 0xFF));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3)));
}
#endif

// Integer division rounding down / up (b > 0).
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// The run [lo, hi) of i in [0, n) for which the 16.16 coordinates u + i * du and v + i * dv have both texel
// pairs inside a texW x texH texture; empty (0, 0) when there is none.
inline void interiorRun(std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n, int texW,
                        int texH, int& lo, int& hi) {
    std::int64_t first = 0, end = n;
    auto limit = [&](std::int64_t start, std::int64_t step,
                     std::int64_t max) {  // 0 <= start + i * step < max
        if (step > 0) {
            first = std::max(first, ceilDiv(-start, step));
            end = std::min(end, ceilDiv(max - start, step));
        } else if (step < 0) {
            first = std::max(first, floorDiv(start - max, -step) + 1);
            end = std::min(end, floorDiv(start, -step) + 1);
        } else if (start < 0 || start >= max) {
            end = first;
        }
    };
    limit(u, du, std::int64_t(texW - 1) << 16);
    limit(v, dv, std::int64_t(texH - 1) << 16);
    if (first >= end) first = end = 0;
    lo = int(first), hi = int(end);
}

template <class Blend>
void drawFiltered(Image& target, const Texture& tex, const QuadMap& m, int y0, int y1, const u32 tint[4],
                  bool tinted, const BlendFunc& f) {
    const int W = target.width;
    const u8* src = tex.image().rgba.data();
    const int texW = tex.width(), texH = tex.height();
    const std::size_t stride = std::size_t(texW) * 4;
    std::vector<u32> rowBuffer(static_cast<std::size_t>(W));
    u32* const row = rowBuffer.data();
    // Texel coordinates in 16.16 fixed point, 64-bit so that stepping along a row cannot overflow.
    auto fixed = [](float v) { return std::int64_t(std::clamp(v, -32768.0f, 32767.0f) * 65536.0f); };
    const std::int64_t du = fixed(m.u.dx), dv = fixed(m.v.dx);
#if defined(__SSE2__)
    // Four-wide sampling keeps coordinates and texel indices in 32 bits.
    const bool wide = texW < 32768 && texH < 32768 && std::abs(du) < (std::int64_t(1) << 24) &&
                      std::abs(dv) < (std::int64_t(1) << 24);
#endif
    // One sample, clamped to the edge texels.
    auto edgeSample = [&](std::int64_t u, std::int64_t v) -> u32 {
        std::int64_t tx = u >> 16, ty = v >> 16;
        u32 fx = u32(u >> 8) & 0xFF, fy = u32(v >> 8) & 0xFF;
        std::int64_t tx1 = tx + 1, ty1 = ty + 1;
        if (tx < 0)
            tx = tx1 = 0, fx = 0;
        else if (tx1 >= texW)
            tx = tx1 = texW - 1, fx = 0;
        if (ty < 0)
            ty = ty1 = 0, fy = 0;
        else if (ty1 >= texH)
            ty = ty1 = texH - 1, fy = 0;
        u32 p00, p10, p01, p11;
        const u8* r0 = src + std::size_t(ty) * stride;
        const u8* r1 = src + std::size_t(ty1) * stride;
        std::memcpy(&p00, r0 + tx * 4, 4);
        std::memcpy(&p10, r0 + tx1 * 4, 4);
        std::memcpy(&p01, r1 + tx * 4, 4);
        std::memcpy(&p11, r1 + tx1 * 4, 4);
        return lerpPixel(lerpPixel(p00, p10, fx), lerpPixel(p01, p11, fx), fy);
    };
    for (int y = y0; y < y1; ++y) {
        int x0, x1;
        if (!rowSpan(m, y, W, x0, x1)) continue;
        const float yc = y + 0.5f;
        std::int64_t u = fixed(m.u.at(x0 + 0.5f, yc)), v = fixed(m.v.at(x0 + 0.5f, yc));
        const int n = x1 - x0;
        // The samples whose texel pairs all lie inside the texture form one run [inLo, inHi), as u and v
        // are linear along the row; they go four at a time, the few near the edges one by one.
        int i = 0;
#if defined(__SSE2__)
        int inLo = 0, inHi = 0;
        if (wide) interiorRun(u, v, du, dv, n, texW, texH, inLo, inHi);
        for (; i < inLo; ++i) row[i] = edgeSample(u + i * du, v + i * dv);
        if (inHi - inLo >= 4) {
            const std::int64_t ui = u + inLo * du, vi = v + inLo * dv;
            __m128i us = _mm_setr_epi32(int(ui), int(ui + du), int(ui + 2 * du), int(ui + 3 * du));
            __m128i vs = _mm_setr_epi32(int(vi), int(vi + dv), int(vi + 2 * dv), int(vi + 3 * dv));
            const __m128i du4 = _mm_set1_epi32(int(4 * du)), dv4 = _mm_set1_epi32(int(4 * dv));
            for (; i + 4 <= inHi; i += 4, us = _mm_add_epi32(us, du4), vs = _mm_add_epi32(vs, dv4))
                bilinear4Sse(src, texW, us, vs, row + i);
        }
#endif
        for (; i < n; ++i) row[i] = edgeSample(u + i * du, v + i * dv);
        u8* rowBytes = reinterpret_cast<u8*>(row);
        if (tinted) tintSpan(rowBytes, rowBytes, n, tint);
        blendRow<Blend>(&target.rgba[(std::size_t(y) * W + x0) * 4], rowBytes, n, f);
    }
}

template <class Blend>
void drawWith(Image& target, const DrawQuad& q, const QuadMap& m, int y0, int y1) {
    const Texture& tex = *q.texture;
    const u32 tint[4] = {tintOf(q.color.r), tintOf(q.color.g), tintOf(q.color.b), tintOf(q.color.a)};
    const bool tinted = tint[0] != 256 || tint[1] != 256 || tint[2] != 256 || tint[3] != 256;
    // One texel per pixel on whole-texel offsets needs no filtering (backgrounds, unscaled sprites).
    constexpr float kEps = 1e-4f;
    const float u0 = m.u.at(0.5f, 0.5f), v0 = m.v.at(0.5f, 0.5f);
    const bool integral = std::fabs(u0) < 1e6f && std::fabs(v0) < 1e6f && std::fabs(m.u.dx - 1) < kEps &&
                          std::fabs(m.u.dy) < kEps && std::fabs(m.v.dx) < kEps &&
                          std::fabs(m.v.dy - 1) < kEps && std::fabs(u0 - std::round(u0)) < 1.0f / 512 &&
                          std::fabs(v0 - std::round(v0)) < 1.0f / 512;
    if (integral) {
        drawIntegral<Blend>(target, tex, m, y0, y1, int(std::lround(u0)), int(std::lround(v0)), tint, tinted,
                            q.blend);
    } else {
        drawFiltered<Blend>(target, tex, m, y0, y1, tint, tinted, q.blend);
    }
}

}  // namespace

void drawQuad(Image& target, const DrawQuad& q) {
    if (!q.texture || !q.texture->image().valid() || !target.valid()) return;
    QuadMap m;
    if (!buildMap(q, q.texture->width(), q.texture->height(), m)) return;
    float top = q.corners[0].y, bottom = top;
    for (const Vec2& c : q.corners) top = std::min(top, c.y), bottom = std::max(bottom, c.y);
    const int y0 = std::max(0, int(std::floor(std::max(top, -1.0f)))),
              y1 = std::min(target.height, int(std::ceil(std::min(bottom, float(target.height)))));
    if (y0 >= y1) return;
    const BlendFunc b = q.blend;
    if (b == BlendFunc::normal())
        drawWith<NormalBlend>(target, q, m, y0, y1);
    else if (b == BlendFunc::additive())
        drawWith<AdditiveBlend>(target, q, m, y0, y1);
    else if (b == BlendFunc::premultiplied())
        drawWith<PremultipliedBlend>(target, q, m, y0, y1);
    else if (b == BlendFunc{1, 1})
        drawWith<AddBlend>(target, q, m, y0, y1);
    else
        drawWith<AnyBlend>(target, q, m, y0, y1);
}

void renderDrawList(const DrawList& list, Image& target) {
    const int w = std::max(0, list.width), h = std::max(0, list.height);
    target.width = w;
    target.height = h;
    target.rgba.resize(std::size_t(w) * h * 4);
    const u8 clear[4] = {clamp255(u32(std::lround(std::clamp(list.clear.r, 0.0f, 1.0f) * 255))),
                         clamp255(u32(std::lround(std::clamp(list.clear.g, 0.0f, 1.0f) * 255))),
                         clamp255(u32(std::lround(std::clamp(list.clear.b, 0.0f, 1.0f) * 255))),
                         255};  // the frame is opaque
    if (w > 0 && h > 0) {
        for (int x = 0; x < w; ++x) std::memcpy(&target.rgba[std::size_t(x) * 4], clear, 4);
        const std::size_t rowBytes = std::size_t(w) * 4;
        for (int y = 1; y < h; ++y) std::memcpy(&target.rgba[y * rowBytes], target.rgba.data(), rowBytes);
    }
    if (!target.valid()) return;
    for (const DrawQuad& q : list.quads) drawQuad(target, q);
}

Image renderDrawList(const DrawList& list) {
    Image image;
    renderDrawList(list, image);
    return image;
}

}  // namespace vx
