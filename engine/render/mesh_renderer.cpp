/*
 * Turns a lit 3D mesh into coloured screen triangles, ordered far to near. `prepare` moves
 * vertices into world and camera space, drops faces that look away or come too close, sorts the
 * rest by depth, then projects and shades their corners. Shading adds sky and directional light in
 * linear colour, and `tone_map` brings the sum to display range. The result stays in `out_` for
 * `draw`, so `prepare` must run first, and the reference it returns holds only until the next
 * call.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_context.h"

namespace engine {
namespace {

// The sRGB curve and its inverse: light is summed in linear values, as sums of encoded ones would
// be wrong.
double to_linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double to_srgb(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

Color linear_of(const Color& c) { return {to_linear(c.r), to_linear(c.g), to_linear(c.b), c.a}; }

// The sky's colour seen along `d` (linear): ground below, a pale horizon, blue-grey above.
Color sky(const Vec3& d) {
  static const Color top = linear_of({0.385, 0.454, 0.55});
  static const Color horizon = linear_of({0.646, 0.656, 0.67});
  static const Color ground = linear_of({0.2, 0.169, 0.133});
  const double y = std::clamp(d.y, -1.0, 1.0);
  if (y >= 0.0) return lerp(horizon, top, std::pow(y, 0.6));
  // The small exponent makes the ground colour take over quickly below the horizon: at y = -0.0625
  // the blend is already 0.0625^0.25 = 0.5.
  return lerp(horizon, ground, std::pow(-y, 0.25));
}

// The sky's light on a surface facing `n`: the dome above, the ground below.
Color sky_irradiance(const Vec3& n) {
  static const Color up = lerp(sky({0, 1, 0}), sky({0, 0, 1}), 0.5);
  static const Color side = sky({0, 0, 1});
  static const Color down = lerp(sky({0, -1, 0}), sky({0, 0, 1}), 0.5);
  const double y = std::clamp(n.y, -1.0, 1.0);
  return y >= 0.0 ? lerp(side, up, y) : lerp(side, down, -y);
}

// A filmic curve that compresses highlights. Subtracting E / F makes an input of 0 give exactly 0,
// so black stays black.
double hable(double x) {
  constexpr double A = 0.22, B = 0.3, C = 0.1, D = 0.2, E = 0.01, F = 0.3;
  return (x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F) - E / F;
}

// Returns linear light that may exceed 1; `tone_map` must follow. `n` and `to_eye` are expected at
// unit length, and alpha passes through from the vertex.
Color shade(const MeshVertex& v, const Vec3& n, const Vec3& to_eye, const Lighting& lighting) {
  const Color albedo = linear_of(v.colour);
  const double nv = std::max(n.dot(to_eye), 0.0);
  // The view direction mirrored about the normal, used to look up the sky's reflection.
  const Vec3 r = n * (2.0 * n.dot(to_eye)) - to_eye;
  // Near 0 when seen face on and 1 at the rim: nv = 0.5 gives 0.5^5, about 0.03.
  const double fresnel = std::pow(1.0 - nv, 5.0);
  Color out{0, 0, 0, v.colour.a};
  auto add = [&out](const Color& c, double s) {
    out.r += c.r * s;
    out.g += c.g * s;
    out.b += c.b * s;
  };
  const Color white{1, 1, 1};
  if (v.surface == Surface::Metal) {
    // Polished metal: the sky mirrored in its own colour, whiter towards the edges, a
    // little of the metal's body colour under it.
    const Color f = lerp(albedo, white, fresnel * 0.6);
    add(sky(r) * f, lighting.sky_energy);
    add(sky_irradiance(n) * albedo, 0.18 * lighting.sky_energy);
    for (const DirectionalLight& l : lighting.lights) {
      const Vec3 to_light = -l.direction;
      const double nl = n.dot(to_light);
      // A light behind the surface adds nothing, not even a highlight.
      if (nl <= 0.0) continue;
      const Vec3 h = (to_light + to_eye).normalized();
      // Two highlights in one: a tight one (power 60) over a broad, faint sheen (power 8).
      const double spec = std::pow(std::max(n.dot(h), 0.0), 60.0) * 3.0 + std::pow(std::max(n.dot(h), 0.0), 8.0) * 0.35;
      add(albedo * l.colour, l.energy * nl * 0.28);
      add(f * l.colour, l.energy * spec * nl);
    }
  } else {
    // Enamel: a coloured glaze lit by the sky and the lights, with a white gloss.
    add(sky_irradiance(n) * albedo, lighting.sky_energy * 0.55);
    add(sky(r), lighting.sky_energy * (0.04 + 0.5 * fresnel));
    for (const DirectionalLight& l : lighting.lights) {
      const Vec3 to_light = -l.direction;
      const double nl = n.dot(to_light);
      if (nl <= 0.0) continue;
      const Vec3 h = (to_light + to_eye).normalized();
      add(albedo * l.colour, l.energy * nl * 0.45);
      add(l.colour, l.energy * std::pow(std::max(n.dot(h), 0.0), 80.0) * 1.2 * nl);
    }
  }
  return out;
}

}  // namespace

// The result points the way the light travels, so `shade` negates it. A pitch of -90 gives (0, -1,
// 0), straight down, whatever the yaw.
DirectionalLight DirectionalLight::turned(double pitch_deg, double yaw_deg, double energy) {
  const double p = deg_to_rad(pitch_deg), y = deg_to_rad(yaw_deg);
  // (0, 0, -1) turned about X, then about Y.
  const Vec3 about_x{0.0, std::sin(p), -std::cos(p)};
  return {MeshRenderer::turn_y(about_x, y), energy, Color(1, 1, 1)};
}

// A quarter turn takes +Z to +X: (0, 0, 1) at 90 degrees becomes (1, 0, 0).
Vec3 MeshRenderer::turn_y(const Vec3& v, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// The offset is added before the turn, so the model spins about the pivot and not about its own
// origin.
Vec3 MeshRenderer::to_world(const Pivot& pivot, const Vec3& model_offset, const Vec3& p) {
  return turn_y(p + model_offset, pivot.rotation_y) + pivot.position;
}

// Each used vertex is transformed before boxing, which fits more closely than turning a finished
// box.
Aabb MeshRenderer::world_bounds(const Mesh& mesh, const Pivot& pivot, const Vec3& model_offset) {
  Aabb box;
  for (uint32_t i : mesh.indices) box.expand(to_world(pivot, model_offset, mesh.vertices[i].position));
  return box;
}

Color MeshRenderer::tone_map(const Color& linear, double exposure) {
  constexpr double bias = 2.0, white = 1.0;
  // Dividing by the curve's value at white makes a linear 1.0 at exposure 1 come out as full
  // white.
  const double w = hable(white * bias);
  auto one = [&](double c) { return to_srgb(hable(std::max(c, 0.0) * exposure * bias) / w); };
  return {one(linear.r), one(linear.g), one(linear.b), std::clamp(linear.a, 0.0, 1.0)};
}

const std::vector<ScreenTriangle>& MeshRenderer::prepare(const Mesh& mesh, const Pivot& pivot,
                                                        const Vec3& model_offset, const Camera3D& camera,
                                                        const Lighting& lighting, Vec2 size) {
  out_.clear();
  order_.clear();
  const size_t n = mesh.vertices.size();
  world_.resize(n);
  normals_.resize(n);
  view_.resize(n);
  // Alpha -1 marks a vertex as not yet shaded. It cannot clash with a real result, as `tone_map`
  // clamps alpha to 0..1.
  shaded_.assign(n, Color(0, 0, 0, -1));  // shaded on first use: corners of dropped faces cost nothing
  const Vec3 forward = (camera.target - camera.position).normalized();
  // `camera.up` need not be exact, since `up` is rebuilt below, but it must not be parallel to
  // `forward`, or the cross product has no direction.
  const Vec3 right = forward.cross(camera.up).normalized();
  const Vec3 up = right.cross(forward);
  for (size_t i = 0; i < n; ++i) {
    const MeshVertex& v = mesh.vertices[i];
    world_[i] = to_world(pivot, model_offset, v.position);
    normals_[i] = turn_y(v.normal, pivot.rotation_y).normalized();
    const Vec3 d = world_[i] - camera.position;
    view_[i] = {d.dot(right), d.dot(up), d.dot(forward)};
  }
  const size_t count = mesh.triangle_count();
  for (size_t t = 0; t < count; ++t) {
    const uint32_t a = mesh.indices[t * 3], b = mesh.indices[t * 3 + 1], c = mesh.indices[t * 3 + 2];
    // A face with any corner behind or almost at the camera is dropped whole, not cut, which also
    // keeps the later division by z away from zero.
    if (view_[a].z < 1e-3 || view_[b].z < 1e-3 || view_[c].z < 1e-3) continue;
    const Vec3 centre = (world_[a] + world_[b] + world_[c]) * (1.0 / 3.0);
    // The summed normals decide which way a face looks, so the order of its indices does not
    // matter.
    const Vec3 facing = normals_[a] + normals_[b] + normals_[c];
    if (facing.dot(camera.position - centre) <= 0.0) continue;
    // Bias makes a face count as nearer, so it is drawn later: a decal at depth 5 with bias 0.1
    // sorts at 4.9, after the surface at 5.
    const double depth = (view_[a].z + view_[b].z + view_[c].z) / 3.0 - (mesh.bias.empty() ? 0.0 : mesh.bias[t]);
    order_.push_back({static_cast<float>(depth), static_cast<uint32_t>(t)});
  }
  // Equal depths fall back to mesh order, because std::sort does not keep ties in place and they
  // could otherwise swap.
  std::sort(order_.begin(), order_.end(), [](const auto& x, const auto& y) {
    return x.first != y.first ? x.first > y.first : x.second < y.second;
  });
  // Pixels per unit of x / z. At height 400 and 90 degrees it is 200, so a point at x = 1, z = 2
  // lands 100 pixels right of centre.
  const double focal = (size.y * 0.5) / std::tan(deg_to_rad(camera.fov_deg) * 0.5);
  const Vec2 centre{size.x * 0.5, size.y * 0.5};
  out_.reserve(order_.size());
  for (const auto& [depth, t] : order_) {
    ScreenTriangle tri;
    tri.depth = depth;
    for (int k = 0; k < 3; ++k) {
      const uint32_t i = mesh.indices[t * 3 + k];
      const Vec3& p = view_[i];
      // y is subtracted because it grows upwards in camera space and downwards on screen.
      tri.points[k] = {centre.x + p.x / p.z * focal, centre.y - p.y / p.z * focal};
      // A vertex shared by several faces is shaded once and its colour reused.
      if (shaded_[i].a < 0.0) {
        const Vec3 to_eye = (camera.position - world_[i]).normalized();
        shaded_[i] = tone_map(shade(mesh.vertices[i], normals_[i], to_eye, lighting), lighting.exposure);
      }
      tri.colours[k] = shaded_[i];
    }
    out_.push_back(tri);
  }
  return out_;
}

void MeshRenderer::draw(DrawContext& context) const {
  // Keeps the far-to-near order, which is what lets nearer faces cover farther ones.
  for (const ScreenTriangle& t : out_) context.draw_triangle(t.points, t.colours);
}

}  // namespace engine
