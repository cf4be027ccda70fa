#include "src/art/cup_models.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "src/art/paint.h"

namespace wobbin::cup_art {
namespace {

using engine::Color;
using engine::Mesh;
using engine::MeshVertex;
using engine::Surface;
using engine::Vec2;
using engine::Vec3;
using paint::darker;
using paint::lighter;

constexpr int kAround = 48;       // lathe segments
constexpr double kFloor = 236.0;  // the foot's underside in the picture
constexpr double kUnit = 100.0;   // picture pixels per model unit

// A point of the outline: radius and height in picture pixels (y down, as drawn).
struct ProfilePoint {
  double r, y;
  Color colour;
  Surface surface = Surface::Metal;
};
// A smooth stretch of the outline; stretches meet at sharp edges.
using Run = std::vector<ProfilePoint>;

Vec2 cubic(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double t) {
  const double u = 1.0 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}
Vec2 cubic_tangent(Vec2 a, Vec2 b, Vec2 c, Vec2 d, double t) {
  const double u = 1.0 - t;
  return (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
}

// The bowl's outside as the picture draws it (right half, radius against height).
const Vec2 kBowl[4] = {{0, 146}, {46, 146}, {78, 100}, {78, 44}};

// The bowl's outer radius at picture height `y` (between its rim and its floor).
double bowl_radius(double y) {
  double lo = 0.0, hi = 1.0;  // y falls as t grows
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) * 0.5;
    (cubic(kBowl[0], kBowl[1], kBowl[2], kBowl[3], mid).y > y ? lo : hi) = mid;
  }
  return cubic(kBowl[0], kBowl[1], kBowl[2], kBowl[3], lo).x;
}

Vec3 model_point(double x, double y, double z) { return {x / kUnit, (kFloor - y) / kUnit, z / kUnit}; }

void add_quad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// Turns each run about the vertical axis.
void lathe(Mesh& mesh, const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.size() < 2) continue;
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t i = 0; i < run.size(); ++i) {
      const ProfilePoint& prev = run[i == 0 ? 0 : i - 1];
      const ProfilePoint& next = run[std::min(i + 1, run.size() - 1)];
      // Along the outline (radius out, height up), the outside lies to its right.
      const double dr = next.r - prev.r, dh = prev.y - next.y;
      const double len = std::hypot(dr, dh);
      const double nr = len > 0 ? dh / len : 1.0, nh = len > 0 ? -dr / len : 0.0;
      for (int k = 0; k <= kAround; ++k) {
        const double a = 2.0 * M_PI * k / kAround;
        const double s = std::sin(a), c = std::cos(a);
        MeshVertex v;
        v.position = model_point(run[i].r * s, run[i].y, run[i].r * c);
        v.normal = Vec3{nr * s, nh, nr * c}.normalized();
        v.colour = run[i].colour;
        v.surface = run[i].surface;
        mesh.vertices.push_back(v);
      }
    }
    const uint32_t stride = kAround + 1;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
      if (run[i].r <= 0.0 && run[i + 1].r <= 0.0) continue;
      for (int k = 0; k < kAround; ++k) {
        const uint32_t a = first + static_cast<uint32_t>(i) * stride + k;
        add_quad(mesh, a, a + 1, a + stride + 1, a + stride);
      }
    }
  }
}

std::vector<Run> outline(const CupLook& look) {
  const Color metal = look.base;
  const Color rim = lighter(look.base, 0.25);
  std::vector<Run> runs;
  auto arc = [](Run& run, double cr, double cy, double radius, double from_deg, double to_deg, int steps,
                const Color& colour, Surface surface = Surface::Metal) {
    for (int i = 0; i <= steps; ++i) {
      const double a = engine::deg_to_rad(engine::lerp(from_deg, to_deg, double(i) / steps));
      run.push_back({cr + radius * std::cos(a), cy - radius * std::sin(a), colour, surface});
    }
  };
  // The foot's underside, then its plate: rounded edges and the enamel band round it.
  runs.push_back({{0, kFloor, metal}, {61, kFloor, metal}});
  Run plate;
  arc(plate, 61, 227, 9, -90, 0, 6, metal);
  runs.push_back(plate);
  runs.push_back({{70, 227, metal}, {68, 229, metal}});
  runs.push_back({{67.5, 229, look.ground, Surface::Enamel},
                  {68.5, 225, look.ground, Surface::Enamel},
                  {68.5, 220, look.ground, Surface::Enamel},
                  {67.5, 216, look.ground, Surface::Enamel}});
  runs.push_back({{68, 216, metal}, {70, 217, metal}});
  Run top;
  arc(top, 61, 217, 9, 0, 90, 6, metal);
  top.push_back({54, 208, metal});
  runs.push_back(top);
  // The bell up to the stem, the stem with its knob, and the collar under the bowl.
  Run bell;
  const Vec2 b[4] = {{54, 208}, {46, 198}, {18, 194}, {18, 176}};
  for (int i = 0; i <= 12; ++i) {
    const Vec2 p = cubic(b[0], b[1], b[2], b[3], i / 12.0);
    bell.push_back({p.x, p.y, metal});
  }
  runs.push_back(bell);
  runs.push_back({{18, 176, metal}, {11, 176, metal}});
  const double knob_end = 9.5 * std::sqrt(1.0 - (11.0 / 21.0) * (11.0 / 21.0));
  runs.push_back({{11, 176, metal}, {11, 164 + knob_end, metal}});
  Run knob;
  const double knob_angle = std::acos(11.0 / 21.0);
  for (int i = 0; i <= 12; ++i) {
    const double a = engine::lerp(-knob_angle, knob_angle, i / 12.0);
    knob.push_back({21 * std::cos(a), 164 - 9.5 * std::sin(a), rim});
  }
  runs.push_back(knob);
  const double collar_end = 8.0 * std::sqrt(1.0 - (11.0 / 28.0) * (11.0 / 28.0));
  runs.push_back({{11, 164 - knob_end, metal}, {11, 146 + collar_end, metal}});
  Run collar;
  const double collar_angle = std::acos(11.0 / 28.0);
  for (int i = 0; i <= 6; ++i) {
    const double a = engine::lerp(-collar_angle, 0.0, i / 6.0);
    collar.push_back({28 * std::cos(a), 146 - 8 * std::sin(a), metal});
  }
  runs.push_back(collar);
  // The bowl's outside from where the collar meets it, its rolled rim, and its inside.
  Run bowl;
  double t0 = 0.0;
  while (t0 < 1.0 && cubic(kBowl[0], kBowl[1], kBowl[2], kBowl[3], t0).x < 26.0) t0 += 0.005;
  for (int i = 0; i <= 28; ++i) {
    const Vec2 p = cubic(kBowl[0], kBowl[1], kBowl[2], kBowl[3], engine::lerp(t0, 1.0, i / 28.0));
    bowl.push_back({p.x, p.y, metal});
  }
  runs.push_back(bowl);
  Run lip;
  arc(lip, 76, 40, 4.5, -60, 180, 12, rim);
  runs.push_back(lip);
  Run inside;
  for (int i = 0; i <= 20; ++i) {
    const double t = 1.0 - i / 20.0;
    const Vec2 p = cubic(kBowl[0], kBowl[1], kBowl[2], kBowl[3], t);
    const double depth = i / 20.0;
    inside.push_back({p.x * (71.5 / 78.0), 40 + (p.y - 40) * 0.9, lerp(look.shadow, look.deep, depth)});
  }
  runs.push_back(inside);
  return runs;
}

// A round tube along the handle's curve, in the picture's plane, leaving off where it
// goes into the bowl.
void handle(Mesh& mesh, const CupLook& look, int side) {
  constexpr int kRing = 12, kSteps = 32;
  constexpr double kRadius = 8.0;
  const Vec2 c[4] = {{62, 58}, {14, 42}, {8, 114}, {82, 124}};
  std::vector<double> ts;
  for (int i = 0; i <= kSteps * 4; ++i) {
    const double t = double(i) / (kSteps * 4);
    const Vec2 p = cubic(c[0], c[1], c[2], c[3], t);
    const double r = 128.0 - p.x;
    if (r > bowl_radius(p.y) + 1.0) ts.push_back(t);
  }
  if (ts.size() < 2) return;
  const double t_from = ts.front(), t_to = ts.back();
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  for (int i = 0; i <= kSteps; ++i) {
    const double t = engine::lerp(t_from, t_to, double(i) / kSteps);
    const Vec2 p = cubic(c[0], c[1], c[2], c[3], t);
    Vec2 d = cubic_tangent(c[0], c[1], c[2], c[3], t);
    const double len = std::hypot(d.x, d.y);
    d = d * (1.0 / len);
    // In model space: x mirrored for the right handle, y up.
    const Vec3 centre = model_point(side * (128.0 - p.x), p.y, 0.0);
    const Vec3 tangent{-side * d.x, -d.y, 0.0};
    const Vec3 across{-tangent.y, tangent.x, 0.0};
    const Vec3 out{0, 0, 1};
    for (int k = 0; k <= kRing; ++k) {
      const double a = 2.0 * M_PI * k / kRing;
      const Vec3 n = across * std::cos(a) + out * std::sin(a);
      MeshVertex v;
      v.position = centre + n * (kRadius / kUnit);
      v.normal = n;
      v.colour = look.base;
      mesh.vertices.push_back(v);
    }
  }
  const uint32_t stride = kRing + 1;
  for (int i = 0; i < kSteps; ++i) {
    for (int k = 0; k < kRing; ++k) {
      const uint32_t a = first + i * stride + k;
      add_quad(mesh, a, a + 1, a + stride + 1, a + stride);
    }
  }
}

// A point of the bowl's front at picture offset `x` from the axis and height `y`, lifted
// by `lift`, with the bowl's normal there.
MeshVertex on_bowl(double x, double y, double lift, const Color& colour, Surface surface) {
  const double r = bowl_radius(y);
  const double z = std::sqrt(std::max(r * r - x * x, 0.0));
  // The outline's slope there turns the normal up or down.
  const double slope = (bowl_radius(y + 0.5) - bowl_radius(y - 0.5));
  const double a = std::atan2(x, z);
  MeshVertex v;
  v.normal = Vec3{std::sin(a), slope, std::cos(a)}.normalized();
  v.position = model_point(x, y, z) + v.normal * (lift / kUnit);
  v.colour = colour;
  v.surface = surface;
  return v;
}

// A disc of rings laid over the bowl: `radii` in picture pixels, a colour per ring.
void disc(Mesh& mesh, double cx, double cy, const std::vector<double>& radii, const std::vector<Color>& colours,
          Surface surface, double lift) {
  constexpr int kSegments = 40;
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  for (size_t ring = 0; ring < radii.size(); ++ring) {
    for (int k = 0; k <= kSegments; ++k) {
      const double a = 2.0 * M_PI * k / kSegments;
      mesh.vertices.push_back(on_bowl(cx + radii[ring] * std::cos(a), cy - radii[ring] * std::sin(a), lift,
                                      colours[ring], surface));
    }
  }
  const uint32_t stride = kSegments + 1;
  for (size_t ring = 0; ring + 1 < radii.size(); ++ring) {
    for (int k = 0; k < kSegments; ++k) {
      const uint32_t a = first + static_cast<uint32_t>(ring) * stride + k;
      add_quad(mesh, a, a + 1, a + stride + 1, a + stride);
    }
  }
}

bool in_polygon(const std::vector<Vec2>& poly, Vec2 p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      in = !in;
    }
  }
  return in;
}

double segment_distance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
  const Vec2 q = a + ab * t;
  return std::hypot(p.x - q.x, p.y - q.y);
}

// The emblem's colour at `p` (picture pixels about the medallion's centre), as the picture
// paints it at this size; the enamel's where there is none.
Color emblem_at(const CupLook& look, Vec2 p, const Color& enamel) {
  constexpr double s = 0.3;  // the picture's emblem units to pixels
  const Color edge = darker(look.ground, 0.55);
  auto disc_at = [&](double x, double y, double r) { return std::hypot(p.x - x * s, p.y - y * s) <= r * s; };
  if (look.emblem == CupLook::Emblem::Crown) {
    static const std::vector<Vec2> crown = {{-54 * s, 34 * s}, {-64 * s, -28 * s}, {-30 * s, 0},  {0, -48 * s},
                                            {30 * s, 0},       {64 * s, -28 * s},  {54 * s, 34 * s}};
    for (int i = 0; i < 3; ++i) {
      if (disc_at(-32 + i * 32, 35, 7)) return i == 1 ? Color::hex(0x3FA8FF) : Color::hex(0xFF4D6A);
    }
    if (p.x > -56 * s && p.x < 56 * s && p.y > 24 * s && p.y < 46 * s) return Color::hex(0xF0A012);
    for (double x : {-64.0, 0.0, 64.0}) {
      if (disc_at(x, x == 0 ? -52 : -32, 10)) return Color::hex(0xFFE36A);
    }
    if (in_polygon(crown, p)) {
      return lerp(Color::hex(0xFFF1A0), Color::hex(0xFFB91F), std::clamp((p.y + 48 * s) / (82 * s), 0.0, 1.0));
    }
    for (double x : {-64.0, 0.0, 64.0}) {
      if (disc_at(x, x == 0 ? -52 : -32, 14)) return edge;
    }
    for (size_t i = 0, j = crown.size() - 1; i < crown.size(); j = i++) {
      if (segment_distance(p, crown[j], crown[i]) < 1.3) return edge;
    }
    return enamel;
  }
  if (look.emblem == CupLook::Emblem::Infinity) {
    static const std::vector<Vec2> curve = [] {
      std::vector<Vec2> c;
      for (int i = 0; i <= 96; ++i) {
        const double t = 2.0 * M_PI * i / 96, sn = std::sin(t), d = 1 + sn * sn;
        c.push_back({74 * s * std::cos(t) / d, 96 * s * sn * std::cos(t) / d});
      }
      return c;
    }();
    double best = 1e9;
    for (size_t i = 1; i < curve.size(); ++i) best = std::min(best, segment_distance(p, curve[i - 1], curve[i]));
    if (best <= 12 * s * 0.75) return Color(1, 1, 1);
    if (best <= 12 * s * 0.75 + 1.4) return edge;
  }
  return enamel;
}

// The medallion's enamel laid over the bowl with its emblem in it: a fine ring grid whose
// corners take the emblem's colours, averaged over the corner's neighbourhood so edges
// come out soft rather than stepped.
void enamel(Mesh& mesh, const CupLook& look, double cx, double cy, double radius, double lift) {
  constexpr int kRings = 24, kSegments = 80;
  const auto first = static_cast<uint32_t>(mesh.vertices.size());
  const Color light = lighter(look.ground, 0.35), dark = darker(look.ground, 0.12);
  auto enamel_at = [&](Vec2 p) {
    const double d = std::hypot(p.x + radius * 0.35, p.y + radius * 0.45) / (radius * 1.45);
    return lerp(light, dark, std::clamp(d, 0.0, 1.0));
  };
  const double step = radius / kRings;
  for (int ring = 0; ring <= kRings; ++ring) {
    const double r = radius * ring / kRings;
    for (int k = 0; k <= kSegments; ++k) {
      const double a = 2.0 * M_PI * k / kSegments;
      const Vec2 p{r * std::cos(a), -r * std::sin(a)};
      Color sum{0, 0, 0, 0};
      int n = 0;
      for (double ox : {-0.5, 0.0, 0.5}) {
        for (double oy : {-0.5, 0.0, 0.5}) {
          const Vec2 q{p.x + ox * step, p.y + oy * step};
          sum = sum + emblem_at(look, q, enamel_at(q));
          ++n;
        }
      }
      mesh.vertices.push_back(on_bowl(cx + p.x, cy + p.y, lift, sum * (1.0 / n), Surface::Enamel));
    }
  }
  const uint32_t stride = kSegments + 1;
  for (int ring = 0; ring < kRings; ++ring) {
    for (int k = 0; k < kSegments; ++k) {
      const uint32_t a = first + ring * stride + k;
      add_quad(mesh, a, a + 1, a + stride + 1, a + stride);
    }
  }
}

Mesh medallion(const CupLook& look) {
  Mesh m;
  // A metal bezel round the enamel, as in the picture.
  disc(m, 0, 93, {40, 37, 34}, {look.light, look.base, look.deep}, Surface::Metal, 1.6);
  enamel(m, look, 0, 93, 34, 1.6);
  return m;
}

}  // namespace

Mesh lathe_cup(const CupLook& look) {
  Mesh mesh;
  lathe(mesh, outline(look));
  handle(mesh, look, -1);
  handle(mesh, look, 1);
  Mesh front = medallion(look);
  // Lifted in the sort over the bowl it lies on.
  mesh.append(front, 0.08f);
  return mesh;
}

}  // namespace wobbin::cup_art
