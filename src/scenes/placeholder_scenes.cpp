#include "src/scenes/placeholder_scenes.h"

#include "engine/core/scene_templates.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "src/art/paint.h"

namespace wobbin {

namespace {

// Screens still to come: an element named after the screen, so every switch works.
std::unique_ptr<engine::Node> placeholder(const std::string& name) {
  auto screen = std::make_unique<engine::ColorRect>(name, paint::palette::kSkyBottom);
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
    // The builder keeps its own copy, since it may run after this function has returned and s is
    // gone.
    std::string name = s.name;
    templates.register_template(s.path, [name] { return placeholder(name); });
  }
}

}  // namespace wobbin
