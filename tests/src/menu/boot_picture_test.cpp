#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/core/singletons.h"
#include "src/menu/boot_screen.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rect2;
using engine::Rgba8;

// The boot screen at 1080 by 1920 with the software renderer, caught while the game's
// screens prepare: the bar's fill ends where its share says, the status stands centred
// under it and the logo above.
TEST(BootPicture, TheBarShowsItsShareAndTheStatusStandsUnderIt) {
  test::DataFolder data;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("boot", 0, 0, 1080, 1920, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  test::Gate gate;
  std::atomic<int> at_gate{0};
  {
    // Opened whatever happens, so no worker is left waiting.
    struct Release {
      test::Gate& gate;
      ~Release() {
        gate.open();
        engine::SceneTemplates::shared().clear();
      }
    } release{gate};
    auto renderer = engine::Renderer::create_sdl(window, false);
    ASSERT_NE(renderer, nullptr);
    const double scale = renderer->pixel_scale();
    engine::TextureLibrary::shared().set_scale(scale);
    engine::SceneTemplates::shared().clear();
    register_scenes();
    // The screens prepare halfway, then wait, so the picture catches the bar mid-way.
    for (const char* path : BootScreen::SCENES_TO_LOAD) {
      std::string name = path;
      engine::SceneTemplates::shared().register_template(
          path, [name] { return std::make_unique<engine::Node>(name); },
          [&gate, &at_gate](const engine::SceneTemplates::Progress& progress) {
            progress(0.5);
            ++at_gate;
            gate.wait();
            return true;
          });
    }
    engine::SceneTree tree;
    engine::GuiRouter::of(tree).follow(*renderer);
    register_singletons(tree);
    ASSERT_NE(test::open_screen(tree, BootScreen::SCENE_PATH), nullptr);
    auto* boot = dynamic_cast<BootScreen*>(tree.current_scene());
    ASSERT_NE(boot, nullptr);
    // Once the preparation has begun and told its progress, let the bar glide to it.
    ASSERT_TRUE(test::step_until(tree, [&] { return boot->target_percent() >= 65.0; }));
    ASSERT_TRUE(test::wait_for_threads([&] { return at_gate == 3; }));
    tree.advance(1.0);
    ASSERT_GT(boot->shown_percent(), 60.0);
    ASSERT_LT(boot->shown_percent(), 80.0);

    renderer->draw_tree(tree);
    auto shot = renderer->read_back();
    ASSERT_TRUE(shot.has_value());
    std::filesystem::path dir = std::filesystem::path(WOBBIN_TEST_OUTPUT_DIR) / "core";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(shot->save_png((dir / "boot_screen.png").string()), engine::Error::OK);

    auto* back = boot->find_child_as<Control>("BG");
    auto* clip = boot->find_child_as<Control>("FillClip");
    auto* status = boot->find_child_as<engine::Label>("StatusLabel");
    auto* logo = boot->find_child_as<Control>("Logo");
    const auto origin = [](const Control& c) { return c.screen_transform().xform({0, 0}); };
    const double bar_x = origin(*back).x * scale, bar_y = origin(*back).y * scale;
    const double bar_w = back->size().x * scale, bar_h = back->size().y * scale;
    EXPECT_NEAR(clip->size().x / back->size().x * 100.0, boot->shown_percent(), 1e-6);

    // Along the bar's middle line: the orange fill runs from its left end to its share.
    const int mid = static_cast<int>(bar_y + bar_h * 0.55);
    auto is_fill = [](Rgba8 p) { return p.r > 220 && p.g > 140 && p.g < 210 && p.b < 110; };
    int first = -1, last = -1;
    for (int x = static_cast<int>(bar_x); x < static_cast<int>(bar_x + bar_w); ++x) {
      if (!is_fill(shot->get_pixel8(x, mid))) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << "the fill shows";
    EXPECT_LT(first, bar_x + 0.05 * bar_w);
    EXPECT_NEAR(last, bar_x + clip->size().x * scale - 8 * scale, 6.0);

    // The status: centred under the bar, inside the screen; the logo above the bar.
    EXPECT_EQ(status->text(), "بارگذاری بازی...");
    const Rect2 text = status->text_rect();
    const double text_centre = (origin(*status).x + text.center().x);
    EXPECT_NEAR(text_centre, 360.0, 2.0);
    EXPECT_GT(origin(*status).y + text.position.y, origin(*back).y + back->size().y);
    EXPECT_LT(origin(*logo).y + logo->size().y, origin(*back).y);
    EXPECT_NEAR(origin(*logo).x + logo->size().x / 2, 360.0, 1.0);

  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  engine::TextureLibrary::shared().set_scale(1.0);
}

}  // namespace
}  // namespace wobbin
