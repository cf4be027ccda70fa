#include "src/achievements/achievement_popup_view.h"

#include "engine/core/scene_tree.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"

namespace wobbin {

void AchievementPopupView::cover_screen() {
  const engine::GuiRouter* router = tree() ? engine::GuiRouter::find(*tree()) : nullptr;
  const engine::Rect2 visible = router ? router->visible_rect() : engine::Rect2({}, engine::Viewport::kDesignSize);
  // The parent's transform is undone, so the popup starts at the screen's origin.
  if (auto* parent = parent_item()) {
    set_position(parent->to_local(visible.position));
  } else {
    set_position(visible.position);
  }
  set_size(visible.size);
}

}  // namespace wobbin
