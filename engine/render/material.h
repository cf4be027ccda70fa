#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

using MaterialParam = std::variant<double, Color, Vec2>;

// The game's shader effects as small C++ effects on an item's own quads, set through named
// parameters as the game set its shader uniforms. Any mix may be on at once:
//   "opacity"         float, 1      multiplies alpha
//   "tint"            Color, white  multiplies colour
//   "greyscale"       float, 0      0..1 mix towards a cached greyscale copy of the texture
//   "clip_position"   Vec2          with "clip_size": clips to that rectangle in the item's
//   "clip_size"       Vec2          local units (on once a size is set)
//   "shine_progress"  float         0..1 sweeps a bright band left to right across the
//   "shine_width"     float, 0.25   item's rect (width as a share of it); drawn as an extra
//   "shine_color"     Color         additive quad; on once a progress is set
// The blend mode draws the item's quads with ordinary alpha blending (Blend, the default)
// or adds their light to what lies below (Add: glows, sparks).
// A material made for a shader path (as the game loaded its shaders) also keeps any other
// named parameter as that shader's uniform, for whoever reads it back.
// A material may be shared by many items.
class Material {
 public:
  static std::shared_ptr<Material> make() { return std::make_shared<Material>(); }
  static std::shared_ptr<Material> make(std::string shader) {
    auto m = std::make_shared<Material>();
    m->shader_ = std::move(shader);
    return m;
  }

  // Empty for a plain material.
  const std::string& shader() const { return shader_; }

  // False (with a "[Material]" warning) for a value of the wrong type, or for an unknown
  // name on a plain material.
  bool set_param(std::string_view name, MaterialParam value);
  // So a whole number (set_param("opacity", 1)) is taken as a real.
  bool set_param(std::string_view name, double value) { return set_param(name, MaterialParam(value)); }
  std::optional<MaterialParam> get_param(std::string_view name) const;

  BlendMode blend_mode() const { return blend_mode_; }
  void set_blend_mode(BlendMode mode) { blend_mode_ = mode; }

  double opacity() const { return opacity_; }
  const Color& tint() const { return tint_; }
  double greyscale() const { return greyscale_; }
  bool has_clip() const { return clip_size_.has_value(); }
  Rect2 clip_rect() const { return {clip_position_, clip_size_.value_or(Vec2{})}; }
  bool has_shine() const { return shine_progress_.has_value(); }
  double shine_progress() const { return shine_progress_.value_or(0.0); }
  double shine_width() const { return shine_width_; }
  const Color& shine_color() const { return shine_color_; }

 private:
  std::string shader_;
  std::map<std::string, MaterialParam, std::less<>> uniforms_;
  BlendMode blend_mode_ = BlendMode::Blend;
  double opacity_ = 1.0;
  Color tint_;
  double greyscale_ = 0.0;
  Vec2 clip_position_;
  std::optional<Vec2> clip_size_;
  std::optional<double> shine_progress_;
  double shine_width_ = 0.25;
  Color shine_color_{1.0, 1.0, 1.0, 0.6};
};

}  // namespace engine
