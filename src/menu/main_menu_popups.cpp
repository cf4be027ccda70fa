// The main menu's start-up popups: the update popup, then the server's promotional one.
#include "src/menu/main_menu.h"
#include "src/online/game_manager.h"
#include "src/core/singletons.h"

namespace wobbin {

void mainmenu::_init_version_panel() {
  auto* game = singleton<GameManager>(this, GAME_MANAGER);
  if (!game || game->startup_popups_shown) return;
  game->startup_popups_shown = true;
  _init_promo_popup();
}

void mainmenu::_init_promo_popup() {}

void mainmenu::_on_promo_scene_requested(const std::string&) {}

}  // namespace wobbin
