/*
 * Maps parameter names to typed members and back. `set_param` tries the built-in names first,
 * checking each value's type, and only then stores the rest as uniforms if the material has a
 * shader; `get_param` searches in the same order.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

namespace engine {
namespace {

const char* type_name(const MaterialParam& v) {
  if (std::holds_alternative<double>(v)) return "float";
  if (std::holds_alternative<Color>(v)) return "Color";
  return "Vec2";
}

// `out` changes only when the variant holds exactly a T; there is no conversion, so a mismatch
// keeps the old value and logs both type names.
template <class T>
bool assign(std::string_view name, const MaterialParam& value, T& out) {
  if (const T* v = std::get_if<T>(&value)) {
    out = *v;
    return true;
  }
  log::warnf("[Material] parameter '%.*s' takes a %s, not a %s", static_cast<int>(name.size()), name.data(),
             type_name(MaterialParam(T{})), type_name(value));
  return false;
}

}  // namespace

bool Material::set_param(std::string_view name, MaterialParam value) {
  if (name == "opacity") return assign(name, value, opacity_);
  if (name == "tint") return assign(name, value, tint_);
  if (name == "greyscale") return assign(name, value, greyscale_);
  if (name == "clip_position") return assign(name, value, clip_position_);
  if (name == "clip_size") {
    // A local takes the value first, so a wrong type cannot switch clipping on; the optional is
    // filled only after the check. `shine_progress` works likewise.
    Vec2 size;
    if (!assign(name, value, size)) return false;
    clip_size_ = size;
    return true;
  }
  if (name == "shine_progress") {
    double p = 0.0;
    if (!assign(name, value, p)) return false;
    shine_progress_ = p;
    return true;
  }
  if (name == "shine_width") return assign(name, value, shine_width_);
  if (name == "shine_color") return assign(name, value, shine_color_);
  if (!shader_.empty()) {
    // Uniforms accept any of the variant's types, and setting one again may change its type.
    uniforms_[std::string(name)] = value;
    return true;
  }
  log::warnf("[Material] unknown parameter '%.*s': opacity, tint, greyscale, clip_position, clip_size, "
             "shine_progress, shine_width, shine_color",
             static_cast<int>(name.size()), name.data());
  return false;
}

std::optional<MaterialParam> Material::get_param(std::string_view name) const {
  if (name == "opacity") return opacity_;
  if (name == "tint") return tint_;
  if (name == "greyscale") return greyscale_;
  if (name == "clip_position") return clip_position_;
  // Unset optionals read as nullopt, while the other built-ins report their defaults.
  if (name == "clip_size") return clip_size_ ? std::optional<MaterialParam>(*clip_size_) : std::nullopt;
  if (name == "shine_progress") return shine_progress_ ? std::optional<MaterialParam>(*shine_progress_) : std::nullopt;
  if (name == "shine_width") return shine_width_;
  if (name == "shine_color") return shine_color_;
  if (auto it = uniforms_.find(name); it != uniforms_.end()) return it->second;
  return std::nullopt;
}

}  // namespace engine
