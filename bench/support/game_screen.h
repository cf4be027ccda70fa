#pragma once

// The endless game screen after its whole start sequence (the intro included), headless
// on the manual clock with a fresh data folder: what the board benchmarks time.
#include <stdlib.h>

#include <functional>
#include <memory>

#include "engine/core/input_event.h"
#include "engine/core/random.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/render/renderer.h"
#include "engine/ui/gui_router.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/app/services.h"
#include "src/board/game.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/levels/level_manager.h"

namespace wobbin::bench {

struct GameScreen {
  // `before_open` may change the singletons before the game screen opens.
  explicit GameScreen(const Services& services = {}, const std::function<void(engine::SceneTree&)>& before_open = {}) {
    char dir[] = "/tmp/wobbin-bench-XXXXXX";
    if (mkdtemp(dir)) setenv("WOBBIN_DATA_DIR", dir, 1);
    engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
    renderer = engine::Renderer::create_headless(720, 1280);
    engine::GuiRouter::of(tree).follow(*renderer);
    register_scenes();
    register_singletons(tree, services);
    if (before_open) before_open(tree);
    singleton<LevelManager>(tree, LEVELMANAGER_NAME)->game_mode = GameMode::endless;
    engine::rng().seed(11);
    auto scene = engine::SceneTemplates::shared().load(Game::SCENE_PATH);
    engine::change_scene(tree, *scene);
    frame();
    // The endless intro holds play for about 4.3 s; ten seconds is plenty.
    for (int i = 0; i < 600 && !game()->is_started(); ++i) frame();
  }

  Game* game() const { return dynamic_cast<Game*>(tree.current_scene()); }
  TileMap* board() const { return game()->board(); }
  void frame() {
    tree.step(1.0 / 60.0);
    renderer->draw_tree(tree);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void send(const engine::InputEvent& e) { tree.push_input(e); }

  engine::SceneTree tree;
  std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace wobbin::bench
