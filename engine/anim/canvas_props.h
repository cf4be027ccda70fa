#pragma once

#include "engine/anim/tween.h"
#include "engine/core/object.h"
#include "engine/render/canvas_item.h"

// An item's properties for tweens: prop::position(item) and so on. Each accessor holds a
// weak handle, so reading a freed item gives a default value and writing to it does nothing.
namespace engine::prop {

namespace detail {

template <class T, class Get, class Set>
PropertyRef<T> make(CanvasItem& item, Get get, Set set) {
  Ref<CanvasItem> ref(&item);
  return PropertyRef<T>{
      [ref, get]() -> T {
        CanvasItem* it = ref.get();
        return it ? get(*it) : T{};
      },
      [ref, set](const T& value) {
        if (CanvasItem* it = ref.get()) set(*it, value);
      },
      &item};
}

}  // namespace detail

inline PropertyRef<Vec2> position(CanvasItem& item) {
  return detail::make<Vec2>(
      item, [](CanvasItem& i) { return i.position(); }, [](CanvasItem& i, const Vec2& v) { i.set_position(v); });
}

inline PropertyRef<Vec2> scale(CanvasItem& item) {
  return detail::make<Vec2>(
      item, [](CanvasItem& i) { return i.scale(); }, [](CanvasItem& i, const Vec2& v) { i.set_scale(v); });
}

inline PropertyRef<double> rotation(CanvasItem& item) {
  return detail::make<double>(
      item, [](CanvasItem& i) { return i.rotation(); }, [](CanvasItem& i, const double& v) { i.set_rotation(v); });
}

inline PropertyRef<Color> modulate(CanvasItem& item) {
  return detail::make<Color>(
      item, [](CanvasItem& i) { return i.modulate(); }, [](CanvasItem& i, const Color& v) { i.set_modulate(v); });
}

inline PropertyRef<Color> self_modulate(CanvasItem& item) {
  return detail::make<Color>(
      item, [](CanvasItem& i) { return i.self_modulate(); },
      [](CanvasItem& i, const Color& v) { i.set_self_modulate(v); });
}

// The modulate's alpha alone, leaving its colour.
inline PropertyRef<double> opacity(CanvasItem& item) {
  return detail::make<double>(
      item, [](CanvasItem& i) { return i.opacity(); }, [](CanvasItem& i, const double& v) { i.set_opacity(v); });
}

}  // namespace engine::prop
