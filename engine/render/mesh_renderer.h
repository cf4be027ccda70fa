#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class DrawContext;

// A directional light; `direction` is the way its light travels.
struct DirectionalLight {
  Vec3 direction{0, -1, 0};
  double energy = 1.0;
  Color colour{1, 1, 1};

  // Pointing down its -Z axis after turning `pitch_deg` about the horizontal axis and then
  // `yaw_deg` about the vertical one.
  static DirectionalLight turned(double pitch_deg, double yaw_deg, double energy);
};

struct Camera3D {
  double fov_deg = 35.0;  // vertical
  Vec3 position{0, 0, 3};
  Vec3 target;
  Vec3 up{0, 1, 0};
};

// What holds the model: turned about the vertical axis, then moved.
struct Pivot {
  double rotation_y = 0.0;
  Vec3 position;
};

// The light around the model: ambient and reflections from a simple procedural sky (a
// blue-grey dome over a brown ground), the directional lights, then a filmic tone curve.
struct Lighting {
  double sky_energy = 1.6;
  double exposure = 1.15;
  std::vector<DirectionalLight> lights;
};

// One triangle ready to draw, in the view's local units.
struct ScreenTriangle {
  Vec2 points[3];
  Color colours[3];
  float depth = 0.0f;  // distance along the camera's view, bias taken off
};

// Draws a mesh without a depth buffer: faces turned away are dropped, the rest are shaded at
// their corners and sorted back to front by their centres' depth every frame.
class MeshRenderer {
 public:
  // The model's point in the world: the pivot's turn and place over the model's own offset.
  static Vec3 to_world(const Pivot& pivot, const Vec3& model_offset, const Vec3& p);
  static Vec3 turn_y(const Vec3& v, double angle);
  // The union of the world boxes of the model's faces (empty at the origin for none).
  static Aabb world_bounds(const Mesh& mesh, const Pivot& pivot, const Vec3& model_offset);
  // Linear light to an on-screen colour: exposure, filmic curve, sRGB.
  static Color tone_map(const Color& linear, double exposure);

  // The triangles for a view of `size` (local units), back to front.
  const std::vector<ScreenTriangle>& prepare(const Mesh& mesh, const Pivot& pivot, const Vec3& model_offset,
                                             const Camera3D& camera, const Lighting& lighting, Vec2 size);
  void draw(DrawContext& context) const;

  const std::vector<ScreenTriangle>& triangles() const { return out_; }

 private:
  std::vector<Vec3> world_, normals_, view_;
  std::vector<Color> shaded_;
  std::vector<std::pair<float, uint32_t>> order_;
  std::vector<ScreenTriangle> out_;
};

}  // namespace engine
