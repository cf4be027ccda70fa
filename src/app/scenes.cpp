#include "src/app/scenes.h"

#include "engine/core/scene_templates.h"
#include "engine/render/texture_library.h"
#include "src/app/placeholder_scenes.h"
#include "src/app/scene_cache.h"
#include "src/art/board_art.h"
#include "src/art/level_hud_art.h"
#include "src/art/menu_art.h"
#include "src/art/ui_art.h"
#include "src/board/game.h"
#include "src/board/revive_popup.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_select.h"
#include "src/menu/boot_screen.h"
#include "src/menu/main_menu.h"
#include "src/ui/busy_overlay.h"
#include "src/ui/leave_app_confirm.h"

namespace wobbin {

void register_scenes() {
  register_ui_art();
  register_board_art();
  auto& templates = engine::SceneTemplates::shared();
  templates.register_template(
      LeaveAppConfirm::SCENE_PATH, [] { return LeaveAppConfirm::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(
            {ui_art::DIALOG_PANEL, ui_art::BUTTON_CANCEL, ui_art::BUTTON_SHARE}, progress);
      });
  templates.register_template(BusyOverlay::SCENE_PATH, [] { return BusyOverlay::build(); });
  register_level_hud_art();
  templates.register_template(
      Game::SCENE_PATH, [] { return Game::build([] { return std::make_unique<HUDLevel>(); }); },
      [](const engine::SceneTemplates::Progress& progress) {
        return Game::prepare(progress) && engine::TextureLibrary::shared().prepare(level_hud_art::all_paths());
      });
  templates.register_template(RevivePopup::SCENE_PATH, [] { return RevivePopup::build(); });
  register_menu_art();
  templates.register_template(
      BootScreen::SCENE_PATH, [] { return BootScreen::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(menu_art::boot_paths(), progress);
      });
  templates.register_template(
      SceneCache::PATH_MAIN_MENU, [] { return mainmenu::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(menu_art::menu_paths(), progress);
      });
  LevelSelect::register_templates();
  register_placeholder_scenes();
}

}  // namespace wobbin
