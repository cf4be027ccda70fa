#include "src/ui/ui_kit.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/ui/base_button.h"

namespace wobbin {

void UIKit::add_press_feedback(engine::BaseButton* button) {
  if (!button) return;
  auto centre = [button] { button->set_pivot_offset(button->size() * 0.5); };
  centre();
  button->resized.connect(button, centre);
  button->button_down.connect(button, [button, centre] {
    centre();
    button->create_tween()
        ->tween_property(engine::prop::scale(*button), engine::Vec2{0.94, 0.94}, 0.06)
        .set_trans(engine::Trans::Quad)
        .set_ease(engine::Ease::Out);
  });
  button->button_up.connect(button, [button] {
    button->create_tween()
        ->tween_property(engine::prop::scale(*button), engine::Vec2{1.0, 1.0}, 0.16)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
  });
}

}  // namespace wobbin
