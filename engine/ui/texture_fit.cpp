/*
 * Works out which part of a texture is drawn and where, for one stretch mode. Only
 * KeepAspectCovered cuts the source; the others show the whole texture.
 */
#include "engine/ui/texture_fit.h"

#include <algorithm>

namespace engine {

TextureFit fit_texture(StretchMode mode, Vec2 texture, Vec2 area) {
  Rect2 whole{Vec2{}, texture};
  // Keeps the divisions by the texture's size below from dividing by zero.
  if (!(texture.x > 0 && texture.y > 0)) return {Rect2{Vec2{}, area}, whole};
  switch (mode) {
    case StretchMode::Scale:
      return {Rect2{Vec2{}, area}, whole};
    case StretchMode::Keep:
      return {Rect2{Vec2{}, texture}, whole};
    case StretchMode::KeepCentered:
      return {Rect2{(area - texture) * 0.5, texture}, whole};
    case StretchMode::KeepAspect:
    case StretchMode::KeepAspectCentered: {
      double k = std::min(area.x / texture.x, area.y / texture.y);
      Vec2 size = texture * k;
      Vec2 at = mode == StretchMode::KeepAspectCentered ? (area - size) * 0.5 : Vec2{};
      return {Rect2{at, size}, whole};
    }
    case StretchMode::KeepAspectCovered: {
      double k = std::max(area.x / texture.x, area.y / texture.y);
      if (!(k > 0)) return {Rect2{Vec2{}, area}, whole};
      // A 100 by 50 texture over a 100 by 100 area gives k = 2, so the middle 50 by 50 is shown,
      // starting at x 25.
      Vec2 shown = area / k;
      return {Rect2{Vec2{}, area}, Rect2{(texture - shown) * 0.5, shown}};
    }
  }
  return {Rect2{Vec2{}, area}, whole};
}

}  // namespace engine
