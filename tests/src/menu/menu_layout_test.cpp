/*
 * Opens the menu in windows from tall to wide and checks that its decoration overlaps nothing the
 * player reads or presses. MenuWindow fills in a score and coins, opens the menu and lets it
 * settle; kept_clear() then collects the areas to protect, and on_screen() brings these and the
 * decoration into the same logical units for overlap(). A last test saves two pictures without
 * comparing them to anything.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "src/app/scene_cache.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/main_menu.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::CanvasItem;
using engine::Control;
using engine::Rect2;
using engine::Vec2;

// The axis-aligned box of a local rect on screen, in logical units.
Rect2 on_screen(const CanvasItem& item, const Rect2& local) {
  // All four corners are transformed, because a turned item may have any of them outermost. For a
  // turned item the box is larger than the item: a 100 by 100 square at 45 degrees gives one about
  // 141 wide, so the overlap check errs on the strict side.
  const auto t = item.screen_transform();
  const Vec2 corners[] = {local.position, {local.end().x, local.position.y}, local.end(), {local.position.x, local.end().y}};
  Vec2 lo{1e9, 1e9}, hi{-1e9, -1e9};
  for (Vec2 c : corners) {
    Vec2 p = t.xform(c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo, hi - lo};
}

// The comparisons are strict, so boxes that merely share an edge do not overlap: 0 to 10 and 10 to
// 20 are clear of each other.
bool overlap(const Rect2& a, const Rect2& b) {
  return a.position.x < b.end().x && b.position.x < a.end().x && a.position.y < b.end().y && b.position.y < a.end().y;
}

// The menu in a window of a given size, on the software renderer.
class MenuWindow {
 public:
  // The window must be open before its tree and renderer are fetched, and the numbers are set
  // before the menu opens, so the labels hold them when they are measured.
  MenuWindow(int w, int h) {
    EXPECT_NO_FATAL_FAILURE(window.open("menu", w, h));
    tree = window.tree();
    renderer = window.renderer();
    auto* global = singleton<Global>(*tree, GLOBAL);
    global->player_score = 24816;
    global->coins = 1350;
    test::open_screen(*tree, SceneCache::PATH_MAIN_MENU);
    menu = dynamic_cast<mainmenu*>(tree->current_scene());
    // Past the entrance, in which the buttons start small and the last one is fully grown after
    // about 1 s. Measured earlier, they would be too small.
    tree->advance(1.5);
  }
  ~MenuWindow() {
    window.close();
  }
  void save(const std::string& name) { test::save_picture(window.frame(), "menu", name); }

  test::DataFolder data;
  test::GameWindow window;
  // Borrowed from the window, so these are of no use once it is closed.
  engine::Renderer* renderer = nullptr;
  engine::SceneTree* tree = nullptr;
  mainmenu* menu = nullptr;

};

// What the player reads or presses, and Wobbin's tap area.
std::vector<std::pair<std::string, Rect2>> kept_clear(mainmenu& menu) {
  // A control that is not found is left out without a word; the caller's check for 11 entries, ten
  // controls and Wobbin, catches that.
  std::vector<std::pair<std::string, Rect2>> out;
  for (const char* name : {"AccontButton", "SettingsButton", "StartGameButton", "EndlessButton", "AchievementsButton",
                           "LeaderBoardButton", "BestScoreLabel", "CoinLabel", "BestPill", "CoinPill"}) {
    if (auto* c = menu.find_child_as<Control>(name)) out.emplace_back(name, on_screen(*c, c->get_rect()));
  }
  if (auto* anchor = menu.find_child_as<CanvasItem>("WobbinAnchor")) {
    // His tap area is a fixed rect in the anchor's own space, so that is used here instead of a
    // control's size.
    out.emplace_back("Wobbin", on_screen(*anchor, mainmenu::WOBBIN_HIT_RECT));
  }
  return out;
}

struct WindowCase {
  const char* name;
  int w, h;
};

class MenuLayout : public ::testing::TestWithParam<WindowCase> {};

// From a tall phone to a maximised desktop window: the tiles touch nothing the player reads,
// presses or taps, and the stage under Wobbin's feet stays clear of the buttons and labels.
TEST_P(MenuLayout, NothingDecorativeCoversAButtonALabelOrWobbin) {
  const WindowCase c = GetParam();
  MenuWindow window(c.w, c.h);
  ASSERT_NE(window.menu, nullptr);
  auto clear = kept_clear(*window.menu);
  ASSERT_EQ(clear.size(), 11u);
  int tiles = 0;
  // Looks at the direct children of Content only, and tells decoration from the rest by name.
  for (const auto& child : window.menu->find_child("Content")->children()) {
    auto* item = dynamic_cast<Control*>(child.get());
    if (!item || (item->name() != "Tile" && item->name() != "Stage")) continue;
    tiles += item->name() == "Tile";
    const Rect2 r = on_screen(*item, item->get_rect());
    for (const auto& [name, rect] : clear) {
      if (item->name() == "Stage" && name == "Wobbin") continue;  // he stands on it
      EXPECT_FALSE(overlap(r, rect)) << c.name << ": " << item->name() << " at " << r.position.x << ","
                                     << r.position.y << " over " << name;
    }
  }
  // Without any tile the loop above would pass having compared too little.
  EXPECT_GT(tiles, 0);
  // Decoration keeps the design's size: a wide window must not blow it up.
  auto* stage = window.menu->find_child_as<Control>("Stage");
  ASSERT_NE(stage, nullptr);
  auto* start = window.menu->find_child_as<Control>("StartGameButton");
  // Both widths come from the same window, so its scale cancels out and the ratio stays 440 / 560,
  // about 0.786, in every case.
  EXPECT_NEAR(on_screen(*stage, stage->get_rect()).size.x / on_screen(*start, start->get_rect()).size.x, 440.0 / 560.0,
              1e-6);
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuLayout,
                         ::testing::Values(WindowCase{"tall", 900, 2000}, WindowCase{"phone", 1080, 1920},
                                           WindowCase{"tablet", 1200, 1600}, WindowCase{"square", 1200, 1200},
                                           WindowCase{"desktop", 1600, 900}, WindowCase{"wide", 1920, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks only that the menu opens at both sizes; the pictures are there to be looked at.
TEST(MenuPictures, PortraitAndLandscape) {
  for (auto [w, h, file] : {std::tuple{1080, 1920, "menu_1080x1920.png"}, std::tuple{1920, 1080, "menu_1920x1080.png"}}) {
    MenuWindow window(w, h);
    ASSERT_NE(window.menu, nullptr);
    window.save(file);
  }
}

}  // namespace
}  // namespace wobbin
