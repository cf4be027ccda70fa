/*
 * Ties the paths of screens, dialogs and popups to the code that builds them and, for many, to a
 * loader that makes their pictures ready; it also brings the boot screen up early. Registration
 * comes first and fills the shared template and texture libraries. The boot pictures are then
 * started in the background at the scale of the expected window, and the last step waits for them
 * and hands over the boot template.
 */
#include "src/app/scenes.h"

#include <chrono>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "engine/core/scene_templates.h"
#include "engine/render/texture_library.h"
#include "engine/render/viewport.h"
#include "src/achievements/achievement_badge_button.h"
#include "src/achievements/achievement_hud_widget.h"
#include "src/achievements/achievement_level_progress_panel.h"
#include "src/achievements/achievement_popup.h"
#include "src/achievements/achievement_row.h"
#include "src/achievements/achievement_scene.h"
#include "src/achievements/big_achievement_popup.h"
#include "src/app/placeholder_scenes.h"
#include "src/app/scene_cache.h"
#include "src/art/achievement_popup_art.h"
#include "src/art/achievement_widget_art.h"
#include "src/art/board_art.h"
#include "src/art/cup_art.h"
#include "src/art/leaderboard_art.h"
#include "src/art/level_hud_art.h"
#include "src/art/login_art.h"
#include "src/art/menu_art.h"
#include "src/art/popup_art.h"
#include "src/art/trophy_art.h"
#include "src/art/ui_art.h"
#include "src/art/wobbin_art.h"
#include "src/board/game.h"
#include "src/board/revive_popup.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_select.h"
#include "src/menu/boot_screen.h"
#include "src/menu/info_popup.h"
#include "src/menu/main_menu.h"
#include "src/menu/test_screen.h"
#include "src/menu/update_popup.h"
#include "src/online/leaderboard.h"
#include "src/ui/busy_overlay.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/onboarding_skip_confirm.h"
#include "src/webview/login_panel.h"

namespace wobbin {

namespace {

// The boot screen's first frame waits for its pictures: each is drawn on a thread of its
// own, side by side, rather than one after the other.
bool prepare_side_by_side(const std::vector<std::string>& paths, const engine::SceneTemplates::Progress& progress) {
  auto& library = engine::TextureLibrary::shared();
  std::vector<std::future<void>> drawing;
  // The loop starts at 1 because the calling thread draws the first picture itself: three paths
  // mean two extra threads. An empty list starts none.
  for (size_t i = 1; i < paths.size(); ++i) {
    // Each task holds a reference into paths and to the library, which is sound only because every
    // task is waited for before this function returns. It also relies on the library accepting get
    // from several threads at once.
    drawing.push_back(std::async(std::launch::async, [&library, &path = paths[i]] { library.get(path); }));
  }
  if (!paths.empty()) library.get(paths.front());
  // Waiting does not rethrow what a drawing threw, as get on the future would; the result comes
  // from prepare below.
  for (auto& d : drawing) d.wait();
  // All drawn by now: this reports the progress and whether every picture was there.
  return library.prepare(paths, progress);
}

}  // namespace

// A registration takes a path, a builder and, where pictures are needed, a loader that returns
// whether they were all there. The art a loader names is registered ahead of its template, so a
// new screen should keep that order. This function must have run before start_boot_pictures, which
// asks for the boot template by path.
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
  // The tutorial's skip: the same dialog, its confirm a check mark.
  templates.register_template(
      OnboardingSkipConfirm::SCENE_PATH, [] { return OnboardingSkipConfirm::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(
            {ui_art::DIALOG_PANEL, ui_art::BUTTON_CANCEL, ui_art::BUTTON_SHARE, ui_art::BUTTON_CONFIRM_CHECK}, progress);
      });
  templates.register_template(BusyOverlay::SCENE_PATH, [] { return BusyOverlay::build(); });
  register_level_hud_art();
  // The board is handed a maker of level HUDs instead of a finished one, so every build of the
  // game screen can have its own.
  templates.register_template(
      Game::SCENE_PATH, [] { return Game::build([] { return std::make_unique<HUDLevel>(); }); },
      [](const engine::SceneTemplates::Progress& progress) {
        // The HUD pictures are prepared only if the board's own preparation succeeded. The second
        // call gets no progress callback, so progress is reported for the board's part alone.
        return Game::prepare(progress) && engine::TextureLibrary::shared().prepare(level_hud_art::all_paths());
      });
  templates.register_template(RevivePopup::SCENE_PATH, [] { return RevivePopup::build(); });
  register_menu_art();
  register_wobbin_art();
  templates.register_template(
      BootScreen::SCENE_PATH, [] { return BootScreen::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        // The list is a temporary that lives until the call returns, which is long enough because
        // the drawing threads have finished by then.
        return prepare_side_by_side(menu_art::boot_paths(), progress);
      });
  templates.register_template(
      SceneCache::PATH_MAIN_MENU, [] { return mainmenu::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        // Wobbin stands on the menu: his parts are drawn with the menu's own pictures.
        std::vector<std::string> paths = menu_art::menu_paths();
        const std::vector<std::string> parts = wobbin_art::all_paths();
        // Both sets go into one list so that a single prepare call reports progress over all of
        // them; two calls would each report their own run.
        paths.insert(paths.end(), parts.begin(), parts.end());
        return engine::TextureLibrary::shared().prepare(paths, progress);
      });
  register_login_art();
  templates.register_template(
      LoginPanel::TEMPLATE_PATH, [] { return LoginPanel::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        std::vector<std::string> paths = login_art::all_paths();
        // The close picture comes from the menu art, registered further up, so it is not among the
        // login art's own paths and has to be added here.
        paths.push_back(menu_art::CLOSE);
        return engine::TextureLibrary::shared().prepare(paths, progress);
      });
  // The main menu's start-up popups: the update popup and the promotional one.
  register_popup_art();
  templates.register_template(
      update_popup::TEMPLATE_PATH, [] { return update_popup::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(popup_art::update_paths(), progress);
      });
  templates.register_template(
      info_popup::TEMPLATE_PATH, [] { return info_popup::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        std::vector<std::string> paths = popup_art::promo_paths();
        paths.push_back(menu_art::CLOSE);
        return engine::TextureLibrary::shared().prepare(paths, progress);
      });
  LevelSelect::register_templates();
  // The leaderboard, loaded afresh on every visit; it stands on the menu's background.
  register_leaderboard_art();
  templates.register_template(
      Leaderboard::SCENE_PATH, [] { return Leaderboard::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(Leaderboard::picture_paths(), progress);
      });
  // The trophy screen, drawn with its own pictures and the cups'.
  register_trophy_art();
  register_cup_art();
  templates.register_template(
      SceneSwitch::PATH_ACHIEVEMENTS, [] { return AchievementScene::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        // A cup without its picture shows none; the screen still opens.
        engine::TextureLibrary::shared().prepare(AchievementScene::cup_paths(), progress);
        // Only the trophy art decides whether loading succeeded; the result for the cups above is
        // dropped on purpose. Progress, on the other hand, covers only the cups.
        return engine::TextureLibrary::shared().prepare(trophy_art::all_paths());
      });
  // The achievement list widgets and the level-progress panel: no screen places them yet;
  // the rows show the cups' round badges.
  register_achievement_widget_art();
  {
    // One loader serves the four widget templates below. It captures nothing, so the copies handed
    // to the templates stay valid after this block ends.
    const auto widget_pictures = [](const engine::SceneTemplates::Progress& progress) {
      std::vector<std::string> paths = achievement_widget_art::all_paths();
      for (const std::string& p : cup_art::all_paths()) {
        // The cup art's list is filtered by name: a path with any other ending is not prepared for
        // these widgets.
        if (p.ends_with(".png")) paths.push_back(p);
      }
      return engine::TextureLibrary::shared().prepare(paths, progress);
    };
    templates.register_template(AchievementRow::SCENE_PATH, [] { return AchievementRow::build(); }, widget_pictures);
    templates.register_template(
        AchievementBadgeButton::SCENE_PATH, [] { return AchievementBadgeButton::build(); }, widget_pictures);
    templates.register_template(
        AchievementHudWidget::SCENE_PATH, [] { return AchievementHudWidget::build(); }, widget_pictures);
    templates.register_template(
        AchievementLevelProgressPanel::SCENE_PATH, [] { return AchievementLevelProgressPanel::build(); },
        widget_pictures);
  }
  // The unlock popups: the near hint's small card and the big celebration, over any screen.
  register_achievement_popup_art();
  templates.register_template(
      AchievementPopup::SCENE_PATH, [] { return AchievementPopup::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(achievement_popup_art::small_paths(), progress);
      });
  templates.register_template(
      BigAchievementPopup::SCENE_PATH, [] { return BigAchievementPopup::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare(achievement_popup_art::big_paths(), progress);
      });
#if WOBBIN_DEBUG_BUILD
  // This path exists only in debug builds, so code that opens the test screen must not count on it
  // elsewhere.
  templates.register_template(
      TestScreen::SCENE_PATH, [] { return TestScreen::build(); },
      [](const engine::SceneTemplates::Progress& progress) {
        return engine::TextureLibrary::shared().prepare({menu_art::BACKGROUND, ui_art::DIALOG_PANEL}, progress);
      });
#endif
  // This stays last because it fills only the paths left without a template; run earlier, it would
  // claim paths meant for the finished screens.
  register_placeholder_scenes();
}

// The window does not exist yet, so the pixel scale is worked out from the size it is expected to
// have, with the same fitting a viewport uses.
void start_boot_pictures(int window_width, int window_height) {
  const engine::Viewport view = engine::Viewport::fit({window_width, window_height}, {});
  // The scale is set before the request. The pictures are drawn in the background for the
  // library's scale, so a request started first could draw them at the old one.
  engine::TextureLibrary::shared().set_scale(view.scale);
  engine::SceneTemplates::shared().load_threaded_request(BootScreen::SCENE_PATH);
}

// Blocks the calling thread, looking once a millisecond, until the background request is over. Any
// status but InProgress ends the wait, so a request that failed or was never made goes straight on
// to load, whose result is returned as it is.
std::shared_ptr<engine::PackedScene> load_boot_screen() {
  auto& templates = engine::SceneTemplates::shared();
  while (templates.load_threaded_get_status(BootScreen::SCENE_PATH) == engine::LoadStatus::InProgress) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return templates.load(BootScreen::SCENE_PATH);
}

}  // namespace wobbin
