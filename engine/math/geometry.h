/*
 * Small value types for 2D layout, compared exactly, without tolerance. Affine treats points as
 * column vectors, so transforms chain from right to left and a walk down a tree multiplies parent
 * by child.
 */
#pragma once
// Points, sizes, rectangles and 2D affine transforms in design units (y up).

#include <algorithm>
#include <cmath>

namespace vx {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0, height = 0;
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;  // bottom-left corner
    Size size;
    constexpr float minX() const { return origin.x; }
    constexpr float minY() const { return origin.y; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float maxY() const { return origin.y + size.height; }
    // An empty rectangle (zero width or height) contains nothing and meets nothing.
    constexpr bool empty() const { return size.width <= 0 || size.height <= 0; }
    // Edges count as inside, so a point on the border shared by two rectangles is in both.
    constexpr bool contains(Vec2 p) const {
        return !empty() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Touching counts: x ranges 0..10 and 10..20 meet if the y ranges do too. Empty ones are ruled
    // out first, because one lying inside the other would pass the edge tests.
    constexpr bool intersects(const Rect& o) const {
        return !empty() && !o.empty() &&
               !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, as a direction or a difference of points must not shift with the
    // origin.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this ∘ o: first o, then this.
    constexpr Affine operator*(const Affine& o) const {
        // Order matters: translation by 10 times scale 2 takes x = 1 to 12, the reverse order to
        // 22.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverted() const {
        float det = a * d - b * c;
        // A transform that flattens the plane has no inverse; the all-zero result sends every
        // finite point to (0, 0) instead of dividing by zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float id = 1.0f / det;
        // For scale 2 with tx = 10, det is 4 and the inverse has a = 0.5 and tx = -5, so 14 goes
        // back to 2.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Axis-aligned box of a rectangle after this transform.
    Rect applyBox(const Rect& r) const {
        // All four corners are needed, since a rotation or flip can make any of them the extreme.
        // A quarter turn anticlockwise takes a 4x2 box at the origin to origin (-2, 0), size 2x4.
        Vec2 p[4] = {apply(r.origin), apply({r.maxX(), r.minY()}), apply({r.maxX(), r.maxY()}),
                     apply({r.minX(), r.maxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {{x0, y0}, {x1 - x0, y1 - y0}};
    }
};

// Opaque white unless set; the range is not enforced here, so appendCurtain clamps its own alpha.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace vx
