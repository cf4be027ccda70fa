// The main menu's dressing on the real menu, on the manual clock: the staggered entrance,
// the shine's materials half a period apart, the floating logo.
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene_templates.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/control.h"
#include "engine/ui/texture_rect.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/menu/main_menu.h"
#include "src/menu/menu_ambience.h"
#include "support/game_harness.h"

namespace wobbin {
namespace {

using engine::CanvasItem;
using engine::Control;
using engine::Vec2;

constexpr double kFrame = 1.0 / 120.0;

class MenuAmbienceTest : public ::testing::Test {
 protected:
  MenuAmbienceTest() {
    engine::SceneTemplates::shared().clear();
    register_scenes();
    register_singletons(tree);
  }
  ~MenuAmbienceTest() override { engine::SceneTemplates::shared().clear(); }

  void open() {
    test::open_screen(tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree.current_scene());
    ASSERT_NE(menu, nullptr);
    ambience = menu->find_child_as<MenuAmbience>("MenuAmbience", false);
    ASSERT_NE(ambience, nullptr);
  }
  CanvasItem* item(const char* name) const { return menu->find_child_as<CanvasItem>(name); }
  double param(const CanvasItem& c, const char* name) const {
    auto v = c.material()->get_param(name);
    return v ? std::get<double>(*v) : -1.0;
  }

  test::DataFolder data;
  engine::SceneTree tree;
  mainmenu* menu = nullptr;
  MenuAmbience* ambience = nullptr;
};

// The entrance: all hidden at once; a frame later each fades in over 0.22 s after its
// delay, and the popping controls start small and grow back with a slight overshoot.
// The logo only fades (its picture floats); Wobbin's holder is no control and only fades.
TEST_F(MenuAmbienceTest, TheEntranceStaggersItsElements) {
  open();
  struct Case {
    const char* name;
    double delay;
    Vec2 start_scale;
    bool grows;
  } cases[] = {
      {"TopBar", 0.0, {1.0, 0.4}, true},          {"Logo", 0.1, {1, 1}, false},
      {"WobbinAnchor", 0.22, {0.42, 0.42}, false}, {"StartGameButton", 0.34, {0.6, 0.6}, true},
      {"EndlessButton", 0.44, {0.6, 0.6}, true},   {"AchievementsButton", 0.56, {0.6, 0.6}, true},
      {"LeaderBoardButton", 0.64, {0.6, 0.6}, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(item(c.name), nullptr) << c.name;
    EXPECT_EQ(item(c.name)->opacity(), 0.0) << c.name;
  }
  // The frame the entrance waits for; the fades and growths count from here.
  tree.step(kFrame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CanvasItem* e = item(c.name);
    EXPECT_NEAR(e->scale().x, c.start_scale.x, 1e-9);
    EXPECT_NEAR(e->scale().y, c.start_scale.y, 1e-9);
    if (auto* control = dynamic_cast<const Control*>(e)) {
      EXPECT_NEAR(control->pivot_offset().x, control->size().x / 2, 1e-9);
      EXPECT_NEAR(control->pivot_offset().y, control->size().y / 2, 1e-9);
    }
  }
  struct Seen {
    double last_hidden = -1, first_full = -1, max_scale = 0, first_grown = -1;
  };
  std::vector<Seen> seen(std::size(cases));
  for (double t = kFrame; t < 1.2; t += kFrame) {
    tree.step(kFrame);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const CanvasItem* e = item(cases[i].name);
      Seen& s = seen[i];
      if (e->opacity() == 0.0) s.last_hidden = t;
      if (e->opacity() >= 1.0 && s.first_full < 0) s.first_full = t;
      s.max_scale = std::max(s.max_scale, e->scale().y);
      if (std::abs(e->scale().x - 1) < 1e-9 && std::abs(e->scale().y - 1) < 1e-9 && s.first_grown < 0) s.first_grown = t;
    }
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Seen& s = seen[i];
    SCOPED_TRACE(c.name);
    if (c.delay > 0) {
      EXPECT_NEAR(s.last_hidden, c.delay, kFrame * 1.5);
    }
    EXPECT_NEAR(s.first_full, c.delay + 0.22, kFrame * 1.5);
    if (c.grows) {
      EXPECT_NEAR(s.first_grown, c.delay + 0.38, kFrame * 1.5);
      EXPECT_GT(s.max_scale, 1.01) << "back-out easing overshoots";
      EXPECT_LT(s.max_scale, 1.15);
    } else {
      EXPECT_NEAR(item(c.name)->scale().x, c.start_scale.x, 1e-9) << "never scaled";
      EXPECT_NEAR(s.max_scale, c.start_scale.y, 1e-9);
    }
  }
}

// The two play buttons each get a shader material of their own; the second sweeps 7 s,
// half a period, after the first. The shader's size follows the button's.
TEST_F(MenuAmbienceTest, ThePlayButtonsShineHalfAPeriodApart) {
  open();
  EXPECT_EQ(item("BG")->material()->shader(), MenuAmbience::BG_SHADER);
  CanvasItem* first = item("StartGameButton");
  CanvasItem* second = item("EndlessButton");
  for (auto [button, offset] : {std::pair{first, 0.0}, {second, 7.0}}) {
    SCOPED_TRACE(button->name());
    ASSERT_NE(button->material(), nullptr);
    EXPECT_EQ(button->material()->shader(), MenuAmbience::SHINE_SHADER);
    EXPECT_DOUBLE_EQ(param(*button, "period"), 14.0);
    EXPECT_DOUBLE_EQ(param(*button, "time_offset"), offset);
    EXPECT_DOUBLE_EQ(param(*button, "sweep_time"), 1.6);
    EXPECT_DOUBLE_EQ(param(*button, "strength"), 0.28);
    auto* control = dynamic_cast<Control*>(button);
    auto size = button->material()->get_param("rect_size");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(std::get<Vec2>(*size), control->size());
    control->set_size(control->size() + Vec2{40, 10});
    size = button->material()->get_param("rect_size");
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(std::get<Vec2>(*size), control->size()) << "again on resize";
  }
  EXPECT_NE(first->material(), second->material());

  // Where each band stands: 0 to 1 while it sweeps, past the end (> 1) between sweeps.
  struct Moment {
    double t, first, second;
  } moments[] = {{0.8, 0.5, 2.0}, {2.0, 2.0, 2.0}, {7.8, 2.0, 0.5}, {14.8, 0.5, 2.0}, {21.4, 2.0, 0.25}};
  double now = 0.0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.t);
    tree.advance(m.t - now, 0.1);
    now = m.t;
    ASSERT_NEAR(ambience->time(), m.t, 1e-6);
    EXPECT_NEAR(param(*first, "shine_progress"), m.first, 1e-6);
    EXPECT_NEAR(param(*second, "shine_progress"), m.second, 1e-6);
  }
}

// The logo's picture floats 5 px up and down at 1.3 rad/s and breathes 1 % at half that.
TEST_F(MenuAmbienceTest, TheLogoPictureFloatsAndBreathes) {
  open();
  auto* logo = menu->find_child_as<engine::TextureRect>("Logo");
  ASSERT_NE(logo, nullptr);
  auto* sprite = logo->find_child_as<engine::Sprite>("LogoSprite", false);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(logo->texture(), nullptr) << "the picture is drawn once";
  ASSERT_NE(sprite->texture(), nullptr);
  const Vec2 base{logo->size().x / sprite->texture()->size().x, logo->size().y / sprite->texture()->size().y};
  const Vec2 centre = logo->size() * 0.5;

  const double quarter = std::numbers::pi / 2 / 1.3;  // a quarter turn of the float
  struct Moment {
    double t, down, breath;
  } moments[] = {{0.0, 0.0, 1.0},
                 {quarter, 5.0, 1.0 + 0.01 * std::sqrt(0.5)},
                 {2 * quarter, 0.0, 1.01},
                 {3 * quarter, -5.0, 1.0 + 0.01 * std::sqrt(0.5)},
                 {4 * quarter, 0.0, 1.0}};
  // It moves in tenth-second steps: at each moment it shows the pose of the step begun last,
  // within a fraction of a pixel (and of the breath) of the smooth curve.
  const double step = MenuAmbience::LOGO_STEP;
  double now = 0.0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.t);
    tree.advance(m.t - now, 1.0 / 60);
    now = m.t;
    ASSERT_NEAR(ambience->time(), m.t, 1e-6);
    const double shown = std::floor(m.t / step + 1e-9) * step;
    EXPECT_NEAR(sprite->position().x, centre.x, 1e-6);
    EXPECT_NEAR(sprite->position().y, centre.y + std::sin(1.3 * shown) * 5.0, 1e-6);
    EXPECT_NEAR(sprite->position().y, centre.y + m.down, 0.65);
    EXPECT_NEAR(sprite->scale().x, base.x * (1.0 + std::sin(0.65 * shown) * 0.01), 1e-9);
    EXPECT_NEAR(sprite->scale().x, base.x * m.breath, base.x * 0.001);
  }

  // Between two steps the picture stands still, so those frames are skipped; the next step moves it.
  tree.advance(step - std::fmod(now, step) + 0.01, 1.0 / 60);
  const Vec2 at = sprite->position();
  tree.advance(step * 0.8, 1.0 / 60);
  EXPECT_EQ(sprite->position(), at);
  tree.advance(step * 0.2, 1.0 / 60);
  EXPECT_NE(sprite->position(), at);

  // A resized logo refits its picture.
  logo->set_size(logo->size() * 2.0);
  tree.advance(1.0 / 60, 1.0 / 60);
  const double shown = std::floor(ambience->time() / step + 1e-9) * step;
  EXPECT_NEAR(sprite->position().y, logo->size().y / 2 + std::sin(1.3 * shown) * 5.0, 1e-6);
  EXPECT_NEAR(sprite->scale().x, 2 * base.x * (1.0 + std::sin(0.65 * shown) * 0.01), 1e-9);
}

}  // namespace
}  // namespace wobbin
