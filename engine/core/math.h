/*
 * Small value types for points, grid cells, rectangles and colours, with the arithmetic to combine
 * them. Rect2 is built from Vec2, and the vector and colour forms of lerp rest on those types' own
 * operators. Inputs are taken as given: nothing is clamped, and dividing by zero follows the
 * floating-point rules.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
  double x = 0.0;
  double y = 0.0;

  constexpr Vec2() = default;
  constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(double s) const { return {x * s, y * s}; }
  // Multiplies component by component, as for scaling each axis on its own; it is not a dot
  // product.
  constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  constexpr Vec2 operator/(double s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(double s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vec2&) const = default;

  double length() const { return std::hypot(x, y); }
  double distance_to(Vec2 o) const { return (*this - o).length(); }
  // Turns x towards y: (1, 0) by PI / 2 gives (0, 1) up to rounding, which looks clockwise where y
  // points down.
  Vec2 rotated(double radians) const {
    double c = std::cos(radians), s = std::sin(radians);
    return {x * c - y * s, x * s + y * c};
  }
};

inline constexpr Vec2 operator*(double s, Vec2 v) { return v * s; }

struct Vec2i {
  int x = 0;
  int y = 0;
  constexpr Vec2i() = default;
  constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
  constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
  constexpr bool operator==(const Vec2i&) const = default;
  // Orders by x, then by y, so (1, 9) comes before (2, 0); this lets cells serve as keys in sorted
  // containers.
  constexpr auto operator<=>(const Vec2i&) const = default;
};

struct Rect2 {
  Vec2 position;
  Vec2 size;

  constexpr Rect2() = default;
  constexpr Rect2(Vec2 p, Vec2 s) : position(p), size(s) {}
  constexpr Rect2(double x, double y, double w, double h) : position(x, y), size(w, h) {}

  constexpr Vec2 end() const { return position + size; }
  constexpr Vec2 center() const { return position + size * 0.5; }
  // The left and top edges count, the right and bottom ones do not, so rectangles side by side
  // never both claim a point on their shared edge. A zero or negative size holds no point.
  constexpr bool has_point(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
  constexpr bool operator==(const Rect2&) const = default;
};

// Linear RGBA, each 0..1 (values above 1 are allowed for bright modulates).
struct Color {
  double r = 1.0, g = 1.0, b = 1.0, a = 1.0;

  constexpr Color() = default;
  constexpr Color(double r_, double g_, double b_, double a_ = 1.0) : r(r_), g(g_), b(b_), a(a_) {}
  // Takes 0xRRGGBB and ignores higher bits; 0xFF8000 gives r = 1, g = 128 / 255, about 0.502, and
  // b = 0.
  static Color hex(unsigned rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
  }

  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Scales alpha too, so c * 0.5 also halves the opacity; with_alpha can put the old value back.
  constexpr Color operator*(double s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;
  constexpr Color with_alpha(double alpha) const { return {r, g, b, alpha}; }
};

// t may leave 0..1 and then extrapolates: from 0 to 10, t = 1.5 gives 15.
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }
inline Color lerp(const Color& a, const Color& b, double t) { return a + (b - a) * t; }

constexpr double PI = 3.14159265358979323846;
inline double deg_to_rad(double d) { return d * PI / 180.0; }

}  // namespace engine
