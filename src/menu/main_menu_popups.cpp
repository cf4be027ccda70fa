// The main menu's start-up popups: the update popup, then the server's promotional one.
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/io/json.h"
#include "src/core/global.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/menu/info_popup.h"
#include "src/menu/main_menu.h"
#include "src/menu/update_popup.h"
#include "src/online/game_manager.h"

namespace wobbin {

namespace {

// A popup from its template, or null (with an error) when the template is not that kind.
template <class T>
std::unique_ptr<T> make_popup(const char* path) {
  std::unique_ptr<engine::Node> made;
  if (auto scene = engine::SceneTemplates::shared().load(path)) made = scene->instantiate();
  if (!dynamic_cast<T*>(made.get())) {
    engine::log::error(std::string("[MainMenu] the template '") + path + "' is not the popup it should be");
    return nullptr;
  }
  return std::unique_ptr<T>(static_cast<T*>(made.release()));
}

}  // namespace

void mainmenu::_init_version_panel() {
  auto* game = singleton<GameManager>(this, GAME_MANAGER);
  if (!game || game->startup_popups_shown) return;
  // Set before anything shows, so a later entry of this run shows neither popup.
  game->startup_popups_shown = true;

  const nlohmann::json& update = game->update_info;
  const auto needs = update.is_object() ? update.find("needs_update") : update.end();
  if (needs == update.end() || !needs->is_boolean() || !needs->get<bool>()) {
    _init_promo_popup();
    return;
  }
  auto popup = make_popup<update_popup>(update_popup::TEMPLATE_PATH);
  if (!popup) {
    _init_promo_popup();
    return;
  }
  update_popup* shown = popup.get();
  shown->add_to_group(ONBOARDING_BLOCKER_GROUP);
  // Once: the popup closes once and frees itself.
  shown->closed.connect(this, [this] { _init_promo_popup(); }, engine::CONNECT_ONE_SHOT);
  add_child(std::move(popup));
  shown->open(engine::json_text(update, "url"));
}

void mainmenu::_init_promo_popup() {
  auto* game = singleton<GameManager>(this, GAME_MANAGER);
  if (!game || !is_inside_tree()) return;
  const nlohmann::json& info = game->popup_info;
  const auto exists = info.is_object() ? info.find("exists") : info.end();
  if (exists == info.end() || !exists->is_boolean() || !exists->get<bool>()) return;
  const std::string popup_id = engine::json_text(info, "popup_id");
  if (auto* global = singleton<Global>(this, GLOBAL); global && global->is_popup_dismissed(popup_id)) return;

  auto popup = make_popup<info_popup>(info_popup::TEMPLATE_PATH);
  if (!popup) return;
  info_popup* shown = popup.get();
  shown->add_to_group(ONBOARDING_BLOCKER_GROUP);
  shown->scene_requested.connect(this, [this](const std::string& name) { _on_promo_scene_requested(name); });
  add_child(std::move(popup));
  shown->open(info);
}

void mainmenu::_on_promo_scene_requested(const std::string& scene_name) {
  auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE);
  if (scene_name == "achievements") {
    if (cache) cache->go_to_achievements();
  } else if (scene_name == "leaderboard") {
    if (cache) cache->go_to_leaderboard();
  } else if (scene_name == "level") {
    if (cache) cache->go_to_level_select();
  } else if (scene_name == "endless") {
    // The mode stays "none": the game screen plays every mode but "level" as an endless run.
    if (cache) cache->go_to_game();
  } else if (scene_name == "settings") {
    _on_settings_pressed();
  } else if (scene_name == "account") {
    _on_account_pressed();
  } else {
    engine::log::warn("[MainMenu] scene ناشناخته از پاپ‌آپِ پروموشن: " + scene_name);
  }
}

}  // namespace wobbin
