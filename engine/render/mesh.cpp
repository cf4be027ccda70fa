/*
 * Grows bounding boxes and joins meshes, keeping `bias` either empty or one entry per triangle.
 */
#include "engine/render/mesh.h"

#include <algorithm>

namespace engine {

void Aabb::expand(const Vec3& p) {
  if (empty) {
    position = p;
    size = {};
    empty = false;
    return;
  }
  const Vec3 lo{std::min(position.x, p.x), std::min(position.y, p.y), std::min(position.z, p.z)};
  const Vec3 e = end();
  const Vec3 hi{std::max(e.x, p.x), std::max(e.y, p.y), std::max(e.z, p.z)};
  position = lo;
  size = hi - lo;
}

void Aabb::merge(const Aabb& other) {
  if (other.empty) return;
  expand(other.position);
  expand(other.end());
}

void Mesh::append(const Mesh& other, float lift) {
  const auto base = static_cast<uint32_t>(vertices.size());
  // Existing triangles get zeros before the new indices raise the count: 4 here plus 2 appended
  // must end with 6 entries.
  if (bias.empty() && (lift != 0.0f || !other.bias.empty())) bias.assign(triangle_count(), 0.0f);
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (uint32_t i : other.indices) indices.push_back(base + i);
  if (!bias.empty()) {
    for (size_t t = 0; t < other.triangle_count(); ++t) {
      bias.push_back(lift + (other.bias.empty() ? 0.0f : other.bias[t]));
    }
  }
}

Aabb Mesh::bounds() const {
  Aabb box;
  // Walking the indices, not the vertices, keeps corners that no triangle uses from stretching the
  // box.
  for (uint32_t i : indices) box.expand(vertices[i].position);
  return box;
}

}  // namespace engine
