#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace engine {

// A 2x3 affine map: (x, y) -> (a x + c y + tx, b x + d y + ty). Columns (a, b) and (c, d)
// are the images of the x and y axes, (tx, ty) the image of the origin.
struct Transform2D {
  double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

  static constexpr Transform2D identity() { return {}; }
  static constexpr Transform2D translation(Vec2 t) { return {1.0, 0.0, 0.0, 1.0, t.x, t.y}; }
  static constexpr Transform2D scaling(Vec2 s) { return {s.x, 0.0, 0.0, s.y, 0.0, 0.0}; }
  static Transform2D rotation(double radians) {
    double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0.0, 0.0};
  }

  constexpr Vec2 xform(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies the linear part only (a direction or a size).
  constexpr Vec2 basis_xform(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  constexpr Vec2 origin() const { return {tx, ty}; }

  // (*this * o).xform(p) == xform(o.xform(p)).
  constexpr Transform2D operator*(const Transform2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  constexpr double determinant() const { return a * d - b * c; }
  // The inverse map; a degenerate transform (zero scale) gives the identity.
  constexpr Transform2D affine_inverse() const {
    double det = determinant();
    if (det == 0.0) return {};
    double id = 1.0 / det;
    double na = d * id, nb = -b * id, nc = -c * id, nd = a * id;
    return {na, nb, nc, nd, -(na * tx + nc * ty), -(nb * tx + nd * ty)};
  }
  // No rotation or skew: rectangles stay axis-aligned rectangles.
  constexpr bool is_axis_aligned() const { return b == 0.0 && c == 0.0; }

  constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine
