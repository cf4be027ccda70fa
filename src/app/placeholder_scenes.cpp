#include "src/app/placeholder_scenes.h"

#include "engine/core/scene_templates.h"
#include "engine/ui/color_rect.h"
#include "src/app/scene_cache.h"
#include "src/art/paint.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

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

}  // namespace

void register_placeholder_scenes() {
  auto& templates = engine::SceneTemplates::shared();
  const struct {
    const char* path;
    const char* name;
  } screens[] = {
      {"scenes/MainMenu", "MainMenu"},           {"scenes/game", "Game"},
      {"scenes/LevelSelectScene", "LevelSelect"}, {"scenes/LevelSelect2", "LevelSelect2"},
  };
  for (const auto& s : screens) {
    if (templates.has(s.path)) continue;
    // The template is built long after this loop ends, so the lambda keeps its own copy of the
    // name; s refers into an array that is gone once the function returns.
    std::string name = s.name;
    templates.register_template(s.path, [name] { return placeholder(name); });
  }
}

}  // namespace wobbin
