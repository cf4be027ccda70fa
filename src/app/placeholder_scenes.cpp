#include "src/app/placeholder_scenes.h"

#include "engine/core/scene_templates.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "src/app/scene_cache.h"
#include "src/art/paint.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/level_data.h"
#include "src/levels/level_manager.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

namespace {

// Screens still to come: an element named after the screen, so every switch works, and
// the back key leads to the main menu as on the finished screens.
class PlaceholderScreen : public engine::ColorRect {
 public:
  explicit PlaceholderScreen(std::string name) : ColorRect(std::move(name), paint::palette::kSkyBottom) {}

 protected:
  void ready() override {
    if (auto* global = singleton<Global>(this, GLOBAL)) {
      global->register_back_handler(this, [this] {
        if (auto* cache = singleton<SceneCache>(this, SCENE_CACHE)) cache->go_to_main_menu();
      });
    }
  }
  void exit_tree() override {
    if (auto* global = singleton<Global>(this, GLOBAL)) global->unregister_back_handler();
  }
};

std::unique_ptr<engine::Node> placeholder(const std::string& name) {
  auto screen = std::make_unique<PlaceholderScreen>(name);
  screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  return screen;
}

// A season map until the maps come: one button per open level of its season, each
// starting that level's game screen.
class LevelChooserScreen : public PlaceholderScreen {
 public:
  LevelChooserScreen(std::string name, int season) : PlaceholderScreen(std::move(name)), season_(season) {}

 protected:
  void ready() override {
    PlaceholderScreen::ready();
    auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
    if (!levels) return;
    const int first = (season_ - 1) * Global::LEVELS_PER_SEASON + 1;
    int shown = 0;
    for (int n = first; n < first + Global::LEVELS_PER_SEASON && n <= LevelData::TOTAL_LEVELS; ++n) {
      if (!levels->is_level_unlocked(n)) continue;
      auto* button = make_child<engine::Button>("Level" + std::to_string(n));
      button->set_text(std::to_string(n));
      engine::TextStyle caption = screen_kit::text_style(34, true);
      caption.align = engine::TextAlign::Center;
      button->set_text_style(caption);
      // Five to a row, right to left.
      const int col = shown % 5, row = shown / 5;
      screen_kit::place_in_design(button, {560.0 - col * 120.0, 120.0 + row * 100.0, 104, 84});
      button->pressed.connect(this, [this, n] { _on_level_pressed(n); });
      ++shown;
    }
  }

 private:
  void _on_level_pressed(int n) {
    auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
    auto record = LevelData::get_level(n);
    if (!levels || !record) return;
    levels->current_level_number = n;
    levels->current_level_data = record;
    levels->game_mode = GameMode::level;
    if (auto* cache = singleton<SceneCache>(this, SCENE_CACHE)) cache->go_to_game();
  }

  int season_;
};

std::unique_ptr<engine::Node> level_chooser(const std::string& name, int season) {
  auto screen = std::make_unique<LevelChooserScreen>(name, season);
  screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  return screen;
}

}  // namespace

void register_placeholder_scenes() {
  auto& templates = engine::SceneTemplates::shared();
  const struct {
    const char* path;
    const char* name;
  } screens[] = {
      {"scenes/MainMenu", "MainMenu"},           {"scenes/game", "Game"},
      {"scenes/LevelSelectScene", "LevelSelect"}, {"scenes/LevelSelect2", "LevelSelect2"},
      {"scenes/AchievementScene", "AchievementScene"}, {"scenes/Leaderboard", "Leaderboard"},
  };
  for (const auto& s : screens) {
    if (templates.has(s.path)) continue;
    std::string name = s.name;
    int season = 0;
    for (int i = 1; i <= Global::season_count(); ++i) {
      if (Global::season_scene_path(i) == s.path) season = i;
    }
    if (season > 0) {
      templates.register_template(s.path, [name, season] { return level_chooser(name, season); });
    } else {
      templates.register_template(s.path, [name] { return placeholder(name); });
    }
  }
}

}  // namespace wobbin
