#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr Vec3() = default;
  constexpr Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double length() const { return std::sqrt(dot(*this)); }
  Vec3 normalized() const {
    const double l = length();
    return l > 0.0 ? *this * (1.0 / l) : Vec3{};
  }
};

// An axis-aligned box; an empty one sits at the origin with no size.
struct Aabb {
  Vec3 position;
  Vec3 size;
  bool empty = true;

  Vec3 center() const { return position + size * 0.5; }
  Vec3 end() const { return position + size; }
  void expand(const Vec3& p);
  void merge(const Aabb& other);
};

// How a surface answers light: metal reflects the sky and the lights in its own colour,
// enamel is a coloured glaze with a white gloss.
enum class Surface : uint8_t { Metal, Enamel };

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Color colour;
  Surface surface = Surface::Metal;
};

// Triangles over shared vertices (three indices each). Every face is one-sided: its
// vertices' normals say which way it looks, and a face turned away is not drawn. `bias`
// lifts a decal's faces over the surface they lie on when they are sorted.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<float> bias;  // per triangle; empty for none

  size_t triangle_count() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
  // Appends `other`, its faces lifted by `lift` in the sort.
  void append(const Mesh& other, float lift = 0.0f);
  Aabb bounds() const;
};

}  // namespace engine
