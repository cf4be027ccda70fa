// A new player's first lessons through the real screens, on the manual clock with a fresh
// data folder and the game's own add-on: the menu greeting, the first placement on its
// preset board, the first line clear, the rotate lesson a run later, and a skip from the
// confirm dialog that ends every lesson for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/base_button.h"
#include "src/app/register_singletons.h"
#include "src/app/scene_cache.h"
#include "src/app/scenes.h"
#include "src/board/board_presets.h"
#include "src/board/game.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/addon/onboarding_overlay.h"
#include "src/onboarding/wobbin_onboarding.h"
#include "src/ui/leave_app_confirm.h"
#include "src/board/rules/snap.h"
#include "support/game_harness.h"
#include "support/screen_probe.h"

namespace wobbin {
namespace {

using engine::Vec2;
using engine::Vec2i;
using Gate = ToolGates::Gate;

class TutorialScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneTemplates::shared().clear();
    register_scenes();
    Services services;
    services.onboarding = [] { return std::make_unique<OnboardingManager>(); };
    register_singletons(tree, services);
    tree.step(0.0);
    addon = singleton<OnboardingManager>(tree, OnboardingManager::ONBOARDING_NAME);
    ASSERT_NE(addon, nullptr);
  }
  void TearDown() override {
    tree.change_scene_to_node(std::make_unique<engine::Node>("Gone"));
    tree.step(0.0);
    engine::SceneTemplates::shared().clear();
  }

  // Frames until the lesson `sequence` shows its step `step`.
  bool shows(const std::string& sequence, const std::string& step, int frames = 900) {
    return test::step_until(
        tree,
        [&] {
          engine::SceneTemplates::shared().wait_all();
          const TutorialStep* s = addon->active_step();
          return addon->is_presenting() && addon->active_sequence_id() == sequence && s && s->id == step;
        },
        frames);
  }
  TileMap* board() const {
    auto* game = dynamic_cast<Game*>(tree.current_scene());
    return game ? game->board() : nullptr;
  }
  engine::Control* control(const char* name) const {
    return tree.current_scene() ? tree.current_scene()->find_child_as<engine::Control>(name) : nullptr;
  }
  void tap(const engine::Control* c) {
    ASSERT_NE(c, nullptr);
    pointer.tap(test::Pointer::centre(*c, c->size()));
  }
  Vec2 slot_centre(int slot) const {
    const AnchorInfo a = board()->presets().ob_slot_anchor(slot);
    return a.rect ? a.rect->center() : Vec2{};
  }
  // The tile cell where slot's piece must be dropped to cover exactly `cells` (board-local).
  std::optional<Vec2i> drop_cell_for(int slot, std::vector<Vec2i> cells) const {
    std::sort(cells.begin(), cells.end());
    for (int y = 0; y < 20; ++y) {
      for (int x = -4; x < 16; ++x) {
        std::vector<Vec2i> covered = board()->presets().ob_piece_cells_local(slot, {x, y});
        std::sort(covered.begin(), covered.end());
        if (!covered.empty() && covered == cells) return Vec2i{x, y};
      }
    }
    return std::nullopt;
  }
  // Lifts the slot's piece and lets it go with its first cell over the tile cell `grid`.
  void drop_at(int slot, Vec2i grid) {
    TileMap* b = board();
    pointer.press(slot_centre(slot));
    tree.advance(0.25);
    ASSERT_TRUE(b->drag().dragging) << "slot " << slot;
    const test::ScreenProbe probe(b->_get_active_hud_control(), b);
    const engine::Sprite* sprite = probe.drag_picture();
    ASSERT_NE(sprite, nullptr);
    const engine::Transform2D m = sprite->screen_transform();
    const double scale = m.basis_xform({1, 0}).length();
    const ShapeCells& piece = *b->run().tray.current_piece(b->drag().active_piece_index);
    const Vec2 first = Snap::first_cell_screen_center(m.origin(), sprite->texture()->size(), {scale, scale}, piece) - m.origin();
    const Vec2 at = b->screen_transform().xform(BoardTileLayer::map_to_local(grid)) - first + b->drag().drag_offset_pixel;
    pointer.move(at, true);
    pointer.move(at, true);
    pointer.release(at);
    tree.advance(1.2);
  }
  const TutorialSequence* lesson(const std::string& id) const {
    for (const auto& s : addon->sequences()) {
      if (s.id == id) return &s;
    }
    return nullptr;
  }
  std::vector<Vec2i> targets(const std::string& sequence, int slot) const {
    const TutorialSequence* s = lesson(sequence);
    if (!s || !s->payload || slot >= int(s->payload->pieces.size())) return {};
    return s->payload->pieces[slot].target_cells;
  }

  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  OnboardingManager* addon = nullptr;
};

TEST_F(TutorialScreenTest, ANewPlayerIsLedFromTheMenuThroughAPlacementAClearAndTheRotateLessonThenSkipsTheRest) {
  // First start: the menu greets once it has settled.
  ASSERT_NE(test::open_screen(tree, SceneCache::PATH_MAIN_MENU), nullptr);
  ASSERT_TRUE(shows("menu_greeting", "hello"));
  ASSERT_NE(addon->overlay(), nullptr);
  EXPECT_TRUE(addon->overlay()->bubble_visible());
  for (const char* gate : {"tool.left", "tool.right", "tool.bomb", "tool.undo"}) {
    EXPECT_EQ(addon->gate_state(gate), Gate::LOCKED) << gate;
  }

  // Endless: the greeting ends, the first placement lays out its board.
  tap(control("EndlessButton"));
  ASSERT_TRUE(shows("first_move", "place", 1800));
  EXPECT_TRUE(addon->is_sequence_done("menu_greeting"));
  TileMap* b = board();
  ASSERT_NE(b, nullptr);
  const std::vector<Vec2i> first = targets("first_move", 0);
  ASSERT_FALSE(first.empty());
  const std::optional<Vec2i> on_target = drop_cell_for(0, first);
  ASSERT_TRUE(on_target.has_value());
  EXPECT_TRUE(addon->overlay()->hand_visible());

  // Anywhere but the targets the piece goes back to its slot.
  drop_at(0, *on_target + Vec2i{0, 2});
  EXPECT_EQ(b->run().move_count, 0);
  EXPECT_TRUE(b->run().tray.has_piece(0));
  ASSERT_TRUE(shows("first_move", "place"));
  // On them it is placed and the next step asks for the line.
  drop_at(0, *on_target);
  EXPECT_EQ(b->run().move_count, 1);
  ASSERT_TRUE(shows("first_move", "clear"));
  const std::optional<Vec2i> line = drop_cell_for(1, targets("first_move", 1));
  ASSERT_TRUE(line.has_value());
  drop_at(1, *line);
  EXPECT_EQ(b->run().move_count, 2);
  EXPECT_GT(b->run().score, 0);
  ASSERT_TRUE(shows("first_move", "done"));
  pointer.tap({360, 200});
  tree.advance(0.5);
  EXPECT_TRUE(addon->is_sequence_done("first_move"));

  // The next run teaches the rotation: both rotate tools taught, used for free, revealed.
  b->_on_restart_button_pressed();
  ASSERT_TRUE(shows("lesson_rotate", "arm", 1800));
  b = board();
  EXPECT_EQ(addon->gate_state("tool.left"), Gate::TEACHING);
  EXPECT_EQ(addon->gate_state("tool.right"), Gate::TEACHING);
  auto nodes = b->presets().ob_tool_nodes();
  ASSERT_NE(nodes["left"].button, nullptr);
  ASSERT_NE(nodes["left"].label, nullptr);
  EXPECT_FALSE(nodes["left"].label->is_visible());
  const int64_t uses = b->store().rotate_left_uses();
  tap(nodes["left"].button);
  ASSERT_TRUE(shows("lesson_rotate", "turn"));
  pointer.tap(slot_centre(0));
  tree.advance(0.6);
  ASSERT_TRUE(shows("lesson_rotate", "place"));
  EXPECT_EQ(b->store().rotate_left_uses(), uses);
  const std::optional<Vec2i> upright = drop_cell_for(0, targets("lesson_rotate", 0));
  ASSERT_TRUE(upright.has_value());
  drop_at(0, *upright);
  tree.advance(1.0);
  EXPECT_TRUE(addon->is_sequence_done("lesson_rotate"));
  EXPECT_EQ(addon->gate_state("tool.left"), Gate::OPEN);
  EXPECT_EQ(addon->gate_state("tool.right"), Gate::OPEN);
  EXPECT_TRUE(nodes["left"].label->is_visible());
  EXPECT_GE(b->store().rotate_left_uses(), 3);

  // The run after shows the bomb lesson; the bubble's skip asks first, yes ends them all.
  b->_on_restart_button_pressed();
  ASSERT_TRUE(shows("lesson_bomb", "arm", 1800));
  tap(addon->overlay()->find_child_as<engine::Control>("Skip"));
  tree.advance(0.5);
  auto* bridge = singleton<WobbinOnboarding>(tree, WOBBIN_ONBOARDING_NAME);
  auto* dialog = bridge->find_child_as<LeaveAppConfirm>("LeaveAppConfirm", false);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(addon->is_presenting());
  tap(dialog->find_child_as<engine::Control>("OkB"));
  tree.advance(0.5);
  EXPECT_TRUE(addon->skipped());
  EXPECT_FALSE(addon->has_active_step());
  for (const char* gate : {"tool.left", "tool.right", "tool.bomb", "tool.undo"}) {
    EXPECT_EQ(addon->gate_state(gate), Gate::OPEN) << gate;
  }
  b->_on_restart_button_pressed();
  tree.advance(3.0);
  EXPECT_FALSE(addon->has_active_step());
}

}  // namespace
}  // namespace wobbin
