#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "src/app/scene_cache.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Rect2;
using engine::Rgba8;
using engine::Vec2;

Rect2 screen_rect(const Control& c) {
  return {c.screen_transform().xform({0, 0}), c.screen_transform().xform(c.size()) - c.screen_transform().xform({0, 0})};
}

bool inside(const Rect2& inner, const Rect2& outer, double slack = 0.5) {
  return inner.position.x >= outer.position.x - slack && inner.position.y >= outer.position.y - slack &&
         inner.end().x <= outer.end().x + slack && inner.end().y <= outer.end().y + slack;
}

bool overlap(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y && b.position.y < a.end().y;
}

// Ink of a label, in window pixels: where it differs clearly from the same picture
// drawn with the label hidden.
Rect2 ink_of(engine::Renderer& renderer, engine::SceneTree& tree, engine::Label& label) {
  auto shot = [&] {
    renderer.draw_tree(tree);
    return renderer.read_back().value_or(engine::Image{});
  };
  engine::Image with = shot();
  label.hide();
  engine::Image without = shot();
  label.show();
  int x0 = with.width(), y0 = with.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      Rgba8 a = with.get_pixel8(x, y), b = without.get_pixel8(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 120) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return {};
  return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

class MenuPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open("menu", 1080, 1920));
    tree = window.tree();
    renderer = window.renderer();
    auto* global = singleton<Global>(*tree, GLOBAL);
    global->player_score = 24816;
    global->coins = 1350;
    ASSERT_NE(test::open_screen(*tree, SceneCache::PATH_MAIN_MENU), nullptr);
    menu = dynamic_cast<mainmenu*>(tree->current_scene());
    tree->advance(0.5);
  }
  void TearDown() override {
    window.close();
  }
  void save(const std::string& name) { test::save_picture(window.frame(), "core", name); }
  Control* element(const char* name) const { return menu->find_child_as<Control>(name); }
  Rect2 px(const Control& c) const {
    Rect2 r = screen_rect(c);
    const double s = renderer->pixel_scale();
    return {r.position * s, r.size * s};
  }

  test::DataFolder data;
  test::GameWindow window;
  engine::Renderer* renderer = nullptr;
  engine::SceneTree* tree = nullptr;
  mainmenu* menu = nullptr;

};

TEST_F(MenuPicture, TheMenuAt1080pKeepsItsButtonsApartAndItsNumbersInTheirPills) {
  ASSERT_NE(menu, nullptr);
  EXPECT_DOUBLE_EQ(renderer->pixel_scale(), 1.5);
  save("main_menu.png");

  const Rect2 screen{0, 0, 720, 1280};
  const char* buttons[] = {"AccontButton",       "SettingsButton",    "StartGameButton",
                           "EndlessButton",      "AchievementsButton", "LeaderBoardButton"};
  std::vector<Rect2> rects;
  for (const char* name : buttons) {
    Control* b = element(name);
    ASSERT_NE(b, nullptr) << name;
    rects.push_back(screen_rect(*b));
    EXPECT_TRUE(inside(rects.back(), screen)) << name;
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(rects[i], rects[j])) << buttons[i] << " " << buttons[j];
  }
  // The play buttons sit below the logo, the levels button first.
  EXPECT_GT(rects[2].position.y, screen_rect(*element("Logo")).end().y);
  EXPECT_LT(rects[2].end().y, rects[3].position.y);

  // Each number's ink lies inside its pill, clear of the pill's icon at its right end.
  for (const char* name : {"BestScoreLabel", "CoinLabel"}) {
    auto* label = menu->find_child_as<engine::Label>(name);
    ASSERT_NE(label, nullptr);
    Rect2 ink = ink_of(*renderer, *tree, *label);
    ASSERT_TRUE(ink.has_area()) << name;
    Rect2 pill = px(*static_cast<Control*>(label->parent()));
    EXPECT_TRUE(inside(ink, pill)) << name;
    EXPECT_LT(ink.end().x, pill.end().x - pill.size.y * 0.8) << name << " leaves the icon free";
  }
}

TEST_F(MenuPicture, TheSettingsPanelIsCentredWithItsRowsInside) {
  auto* settings = element("SettingsButton");
  test::Pointer pointer{*tree};
  pointer.tap(test::Pointer::centre(*settings, settings->size()));
  tree->advance(0.5);
  // Effects off, so the picture shows a toggle in each state.
  auto* sfx = menu->find_child("SFXRow")->find_child_as<engine::TextureButton>("Toggle");
  pointer.tap(test::Pointer::centre(*sfx, sfx->size()));
  tree->advance(0.3);
  EXPECT_EQ(sfx->texture_normal(), sfx->texture_disabled());
  save("main_menu_settings.png");

  Control* panel = element("Panel");
  Rect2 p = screen_rect(*panel);
  EXPECT_NEAR(p.center().x, 360, 1.0);
  EXPECT_NEAR(p.center().y, 640, 1.0);
  for (const char* row : {"MusicRow", "SFXRow"}) {
    auto* r = menu->find_child_as<Control>(row);
    EXPECT_TRUE(inside(screen_rect(*r), p)) << row;
    for (const char* part : {"Toggle", "Slider", "Heading"}) {
      EXPECT_TRUE(inside(screen_rect(*r->find_child_as<Control>(part)), screen_rect(*r))) << row << "/" << part;
    }
    // A Persian heading starts at the right: its ink hugs its rect's right edge.
    auto* heading = r->find_child_as<engine::Label>("Heading");
    Rect2 ink = ink_of(*renderer, *tree, *heading);
    Rect2 box = px(*heading);
    EXPECT_NEAR(ink.end().x, box.end().x, 6.0) << row;
  }
}

TEST_F(MenuPicture, TheAccountPanelShowsWhoIsPlayingBesideTheAvatar) {
  auto* button = element("AccontButton");
  test::Pointer pointer{*tree};
  pointer.tap(test::Pointer::centre(*button, button->size()));
  tree->advance(0.5);
  Control* panel = element("AccountPanel");
  ASSERT_TRUE(panel->is_visible());
  auto* name = menu->find_child_as<engine::Label>("NameValue");
  auto* id = menu->find_child_as<engine::Label>("UserIdValue");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(name->text(), "بازیکن مهمان");
  id->set_text("u1738201947362518");  // a guest's id, as long as they come
  save("main_menu_account.png");

  Rect2 p = screen_rect(*panel);
  EXPECT_NEAR(p.center().x, 360, 1.0);
  EXPECT_NEAR(p.center().y, 640, 1.0);
  const char* parts[] = {"Return", "AvatarFrame", "NameValue", "IdChip", "ManageAccountButton", "Referral"};
  std::vector<Rect2> rects;
  for (const char* part : parts) {
    auto* c = panel->find_child_as<Control>(part);
    ASSERT_NE(c, nullptr) << part;
    rects.push_back(screen_rect(*c));
    EXPECT_TRUE(inside(rects.back(), p)) << part;
  }
  for (size_t i = 0; i < rects.size(); ++i) {
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(rects[i], rects[j])) << parts[i] << " " << parts[j];
  }
  auto* avatar = panel->find_child("AvatarFrame")->find_child_as<Control>("avatar");
  ASSERT_NE(avatar, nullptr);
  EXPECT_TRUE(inside(screen_rect(*avatar), rects[1]));

  // The name reads from the right, next to the avatar; the Latin id sits in its chip,
  // clear of the chip's caption.
  Rect2 name_ink = ink_of(*renderer, *tree, *name);
  ASSERT_TRUE(name_ink.has_area());
  EXPECT_TRUE(inside(name_ink, px(*panel->find_child_as<Control>("Profile"))));
  EXPECT_NEAR(name_ink.end().x, px(*name).end().x, 6.0);
  EXPECT_LT(name_ink.end().x, px(*panel->find_child_as<Control>("AvatarFrame")).position.x);
  Rect2 id_ink = ink_of(*renderer, *tree, *id);
  Rect2 caption_ink = ink_of(*renderer, *tree, *menu->find_child_as<engine::Label>("IdCaption"));
  ASSERT_TRUE(id_ink.has_area());
  ASSERT_TRUE(caption_ink.has_area());
  Rect2 chip = px(*panel->find_child_as<Control>("IdChip"));
  EXPECT_TRUE(inside(id_ink, chip));
  EXPECT_LT(caption_ink.end().x, chip.end().x - 12 * renderer->pixel_scale()) << "clear of the chip's round end";
  EXPECT_LT(id_ink.end().x, caption_ink.position.x - 8 * renderer->pixel_scale()) << "a gap between them";
}

TEST_F(MenuPicture, TheExitMenuAsksInItsCard) {
  test::Pointer pointer{*tree};
  pointer.key(engine::Key::Escape);
  tree->advance(0.5);
  save("main_menu_exit.png");
  Control* exit = element("ExitMenu");
  ASSERT_TRUE(exit->is_visible());
  auto* message = exit->find_child_as<engine::Label>("Message");
  Rect2 ink = ink_of(*renderer, *tree, *message);
  EXPECT_TRUE(inside(ink, px(*exit)));
  EXPECT_EQ(message->line_count(), 1);
}

}  // namespace
}  // namespace wobbin
