// The tutorial's screen hooks on the real game screen: the tool buttons and count labels,
// the screen rectangle of board cells, the anchor of a tray slot (also while its piece is
// dragged), and whether an in-game menu covers the run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_data.h"

namespace wobbin::testing_board {
namespace {

using engine::Rect2;
using engine::Vec2;
using engine::Vec2i;

// Compares position and size component by component within 1e-6, because the expected boxes are
// worked out here with separate floating-point arithmetic and need not match to the last bit.
void expect_rect_near(const Rect2& got, const Rect2& want) {
  EXPECT_NEAR(got.position.x, want.position.x, 1e-6);
  EXPECT_NEAR(got.position.y, want.position.y, 1e-6);
  EXPECT_NEAR(got.size.x, want.size.x, 1e-6);
  EXPECT_NEAR(got.size.y, want.size.y, 1e-6);
}

class BoardPresetsScreenTest : public GameScreenTest {
 protected:
  // Screen centre of a board-local cell, and the side of a cell on screen.
  Vec2 centre_of(Vec2i local) const { return cell_centre(BoardGrid::to_tile(local)); }
  // Measured between the centres of two neighbouring cells after the screen transform, so any
  // scaling of the board is already in it.
  double cell_side() const { return (centre_of({1, 0}) - centre_of({0, 0})).length(); }
};

TEST_F(BoardPresetsScreenTest, ToolNodesAreTheToolBarsButtonsAndTheirCountLabels) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ToolBar& t = b->tool_bar();
  const auto nodes = b->presets().ob_tool_nodes();
  struct Case {
    const char* tool;
    engine::BaseButton* button;
    engine::Label* label;
    int64_t uses;
  };
  // The expected pointers come straight from the tool bar's own members, so the loop checks
  // identity: the hook must hand out the very nodes on screen, not look-alikes.
  const std::vector<Case> cases{
      {"left", t.left_rotate_button.get(), t._rotate_left_label.get(), b->store().rotate_left_uses()},
      {"right", t.right_rotate_button.get(), t._rotate_right_label.get(), b->store().rotate_right_uses()},
      {"bomb", t.bomb_button.get(), t._bomb_label.get(), b->store().bomb_uses()},
      // The undo tool's button is the board's back button.
      {"undo", t.back_button.get(), t._undo_label.get(), b->store().undo_uses()},
  };
  // Equal sizes together with one entry per expected name rule out extra tools in the map.
  ASSERT_EQ(nodes.size(), cases.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    ASSERT_EQ(nodes.count(c.tool), 1u);
    const auto& n = nodes.at(c.tool);
    ASSERT_NE(n.button, nullptr);
    ASSERT_NE(n.label, nullptr);
    EXPECT_EQ(n.button, c.button);
    EXPECT_EQ(n.label, c.label);
    EXPECT_EQ(n.label->text(), std::to_string(c.uses));
  }
  EXPECT_EQ(nodes.at("undo").button->name(), "BackB");
}

TEST_F(BoardPresetsScreenTest, CellsScreenRectCoversACellSizedSquareOnEveryCell) {
  ASSERT_NE(open_game(), nullptr);
  const double s = cell_side();
  ASSERT_GT(s, 10.0);
  const Vec2 half{s / 2, s / 2};
  // Builds the expected box from cell centres, widened by half a cell on all sides. From (4, 2) to
  // (6, 2) the centres are two sides apart, so the box is 3 s wide and s high.
  auto box = [&](Vec2i top_left, Vec2i bottom_right) {
    const Vec2 lo = centre_of(top_left) - half, hi = centre_of(bottom_right) + half;
    return Rect2(lo, hi - lo);
  };
  struct Case {
    const char* name;
    std::vector<Vec2i> cells;
    Rect2 want;
  };
  // The hook returns one bounding box, not a box per cell: two opposite corner cells give the
  // whole board, the order of the cells does not matter, and no cells give the empty rectangle.
  const std::vector<Case> cases{
      {"none", {}, Rect2{}},
      {"one", {{3, 5}}, box({3, 5}, {3, 5})},
      {"row, any order", {{6, 2}, {4, 2}, {5, 2}}, box({4, 2}, {6, 2})},
      {"apart", {{8, 0}, {0, 8}}, box({0, 0}, {8, 8})},
      // A cell off the board still lies where it would be.
      {"off the board", {{0, -1}}, box({0, -1}, {0, -1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_rect_near(board()->presets().ob_cells_screen_rect(c.cells), c.want);
  }
  // The whole board lies inside the board's own screen area.
  const Rect2 all = board()->presets().ob_cells_screen_rect({{0, 0}, {8, 8}});
  // The centres of cells 0 and 8 are eight sides apart, and half a cell at both ends makes nine.
  EXPECT_NEAR(all.size.x, 9 * s, 1e-6);
  EXPECT_NEAR(all.size.y, 9 * s, 1e-6);
}

TEST_F(BoardPresetsScreenTest, CellsScreenRectIsEmptyForABoardOffTheRunningScreen) {
  ASSERT_NE(open_game(), nullptr);
  // This board is never added to the tree, so it has no place on a screen at all.
  TileMap loose;
  EXPECT_EQ(loose.presets().ob_cells_screen_rect({{4, 4}}), Rect2{});
  // A board in the tree but not on the current screen.
  auto* stray = tree.root()->add_child(std::make_unique<TileMap>());
  tree.step(0.0);
  EXPECT_EQ(stray->presets().ob_cells_screen_rect({{4, 4}}), Rect2{});
  // The same cell on the board being played does have an area, so the empty results above come
  // from where those boards are and not from the cell.
  EXPECT_TRUE(board()->presets().ob_cells_screen_rect({{4, 4}}).has_area());
}

TEST_F(BoardPresetsScreenTest, SlotAnchorIsThePiecePictureElseItsPanelElseNothing) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // Slot 2 without a piece.
  b->presets().ob_set_deal({{"l", 0, 1, {}}, {"o", 0, 2, {}}});
  tree.step(0.0);

  // The sprite's origin is the middle of its picture, hence the half size taken off. The hypot of
  // a and b is the length of the transformed x axis, which gives the scale even if the sprite is
  // rotated; it is applied to both sides, so the scale must be uniform.
  auto picture_box = [&](int i) {
    const engine::Sprite* sprite = probe().tray_picture(i);
    EXPECT_NE(sprite, nullptr) << i;
    if (!sprite) return Rect2{};
    const engine::Transform2D m = sprite->screen_transform();
    const Vec2 size = sprite->texture()->size() * std::hypot(m.a, m.b);
    return Rect2(m.origin() - size * 0.5, size);
  };
  // Unlike the sprite, a panel has its origin at the top left corner, so nothing is subtracted.
  auto panel_box = [&](int i) {
    const engine::Control* panel = probe().tray_slot(i);
    EXPECT_NE(panel, nullptr) << i;
    if (!panel) return Rect2{};
    const engine::Transform2D m = panel->screen_transform();
    return Rect2(m.origin(), panel->size() * std::hypot(m.a, m.b));
  };

  struct Case {
    int slot;
    bool picture;
    bool panel;
  };
  // Slots -1 and 3 lie just outside the valid range 0..2 and must give an empty anchor. Slots 0
  // and 1 hold pieces, and slot 2 has only its panel to offer.
  const std::vector<Case> cases{{-1, false, false}, {0, true, false}, {1, true, false},
                                {2, false, true},   {3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const AnchorInfo a = b->presets().ob_slot_anchor(c.slot);
    EXPECT_EQ(a.empty(), !c.picture && !c.panel);
    if (c.picture) {
      ASSERT_FALSE(a.empty());
      expect_rect_near(*a.rect, picture_box(c.slot));
      // A texture comes with the anchor only when the piece's picture is the target; the panel
      // case below expects null, so a caller can tell the two apart.
      EXPECT_EQ(a.texture, b->tray_view().block_textures[c.slot]);
      EXPECT_NE(a.texture, nullptr);
      EXPECT_TRUE(a.rect->has_point(slot_centre(c.slot)));
    }
    if (c.panel) {
      ASSERT_FALSE(a.empty());
      expect_rect_near(*a.rect, panel_box(c.slot));
      EXPECT_EQ(a.texture, nullptr);
    }
  }

  // While slot 1's piece is dragged its tray picture is hidden: the panel answers.
  pointer.press(slot_centre(1));
  // The pointer is held down for a moment and then moved 300 units up, out of the slot. The
  // assertion on dragging makes sure the checks after it really see a drag.
  tree.advance(0.25);
  pointer.move(slot_centre(1) + Vec2{0, -300}, true);
  tree.step(0.0);
  ASSERT_TRUE(b->drag().dragging);
  const AnchorInfo dragged = b->presets().ob_slot_anchor(1);
  ASSERT_FALSE(dragged.empty());
  expect_rect_near(*dragged.rect, panel_box(1));
  EXPECT_EQ(dragged.texture, nullptr);
  // Dragging slot 1's piece must leave the anchor of slot 0 as it was.
  EXPECT_NE(b->presets().ob_slot_anchor(0).texture, nullptr);
  // Let go over the tray: the piece goes back and shows again.
  pointer.move(slot_centre(1), true);
  pointer.release(slot_centre(1));
  // The piece gets up to a second to return before the tray is checked.
  tree.advance(1.0);
  ASSERT_TRUE(b->run().tray.has_piece(1));
  EXPECT_NE(b->presets().ob_slot_anchor(1).texture, nullptr);

  // A hidden panel without a picture gives nothing to point at.
  probe().tray_slot(2)->hide();
  EXPECT_TRUE(b->presets().ob_slot_anchor(2).empty());
}

// The shape catalogue's level table, which the preset deal reads.
const std::vector<ShapeDef>& level_table() {
  // Static, so the catalogue outlives the call and the returned reference stays valid.
  static const Shapes shapes;
  return shapes.get_shape_defs();
}

// Searches by name and returns the index of the first match, or -1 if there is none. Check for -1
// before indexing the table with the result.
int shape_index(const std::string& name) {
  const auto& defs = level_table();
  for (size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

TEST_F(BoardPresetsScreenTest, SetDealTakesTheFirstThreeWrapsRotationsAndLimitsColours) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // The rotations expected below rest on "l" having four of them; if the catalogue changes, this
  // fails first and says why.
  ASSERT_EQ(level_table().at(shape_index("l")).shape->size(), 4u);
  // With four rotations, 5 wraps to 1 and -1 to 3. Colours are limited to 0..8 instead of wrapped:
  // 12 becomes 8 and -3 becomes 0. The fourth piece is dropped, as the tray has three slots.
  b->presets().ob_set_deal({{"l", 5, 12, {}}, {"l", -1, -3, {}}, {"t", 2, 4, {}}, {"o", 0, 0, {}}});
  struct Case {
    const char* shape;
    int rotation;
    int color;
  };
  const std::vector<Case> cases{{"l", 1, 8}, {"l", 3, 0}, {"t", 2, 4}};
  const Tray& tray = b->run().tray;
  for (int i = 0; i < Tray::SLOTS; ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    const int index = shape_index(c.shape);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(tray.has_piece(i));
    EXPECT_EQ(tray.block_shape_types[i], index);
    EXPECT_EQ(tray.block_rotations[i], c.rotation);
    // A tray colour is a vector with the colour index in x and 0 in y.
    EXPECT_EQ(tray.block_colors[i], (Vec2i{c.color, 0}));
    EXPECT_EQ(tray.block_min_scores[i], level_table()[index].min_score);
    ASSERT_NE(probe().tray_picture(i), nullptr);
  }
  EXPECT_TRUE(b->run().undo_stack.empty());
  EXPECT_DOUBLE_EQ(b->run().score_multiplier, 1.0);
}

TEST_F(BoardPresetsScreenTest, SetDealLeavesAnUnknownShapesSlotEmptyWithNoLeastScore) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // Starts from values that no slot should keep, so the zeros expected below prove that the deal
  // wrote all three slots, even slot 2, for which the preset has no piece.
  b->run().tray.block_min_scores = {700, 700, 700};
  test::LogCapture log;
  b->presets().ob_set_deal({{"nope", 0, 1, {}}, {"single", 0, 2, {}}});
  EXPECT_EQ(log.count_containing("[TileMap] Onboarding: شکلِ ناشناخته nope"), 1);
  const Tray& tray = b->run().tray;
  EXPECT_FALSE(tray.has_piece(0));
  EXPECT_TRUE(tray.has_piece(1));
  EXPECT_FALSE(tray.has_piece(2));
  EXPECT_EQ(tray.block_min_scores, (std::array<int, Tray::SLOTS>{0, 0, 0}));
  EXPECT_EQ(probe().tray_picture(0), nullptr);
  EXPECT_NE(probe().tray_picture(1), nullptr);
}

// Only a move that empties the tray deals again, so a preset with nothing usable would
// leave the run stuck: it is dealt as usual instead.
TEST_F(BoardPresetsScreenTest, SetDealWithNothingUsableDealsAsUsual) {
  // One preset is an empty list, the other has entries but none that can be dealt. Both must end
  // in a full tray.
  const std::vector<std::vector<PresetPiece>> presets{{}, {{"nope", 0, 1, {}}, {"", 0, 1, {}}}};
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  for (size_t k = 0; k < presets.size(); ++k) {
    SCOPED_TRACE(k);
    // A new capture per pass, so the single message counted belongs to this preset and not to the
    // one before.
    test::LogCapture log;
    b->presets().ob_set_deal(presets[k]);
    EXPECT_EQ(log.count_containing("preset deal has no usable piece"), 1);
    for (int i = 0; i < Tray::SLOTS; ++i) {
      EXPECT_TRUE(b->run().tray.has_piece(i)) << i;
      EXPECT_NE(probe().tray_picture(i), nullptr) << i;
    }
    EXPECT_TRUE(b->run().game_running);
  }
}

// Each refresh of the tool buttons ends by letting the tutorial restyle them: the counts
// are written by then.
TEST_F(BoardPresetsScreenTest, EveryToolButtonRefreshEndsWithTheTutorialsTurn) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ToolBar& t = b->tool_bar();
  std::vector<std::string> seen;
  // The texts are read inside the callback, so the list keeps what the labels showed at the moment
  // of the event. A label written only after the event would show up as an old count.
  b->events.tool_buttons_refreshed.connect(b, [&] {
    seen.push_back(t._bomb_label->text() + " " + t._undo_label->text());
  });
  // The refresh is held as a member function pointer, so both ways of refreshing go through the
  // same checks.
  struct Case {
    const char* name;
    void (ToolBar::*refresh)();
  };
  const std::vector<Case> cases{{"tool buttons", &ToolBar::_update_tool_buttons_state},
                                {"back button", &ToolBar::_update_back_button_state}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->store().set_bomb_uses(3);
    b->store().set_undo_uses(4);
    // Cleared after the store is set and right before the call, so only events raised by the
    // refresh itself are counted, and there must be exactly one.
    seen.clear();
    (t.*c.refresh)();
    ASSERT_EQ(seen.size(), 1u);
    // Takes the part after the space, the undo count, which must be up to date after either
    // refresh.
    EXPECT_EQ(seen[0].substr(seen[0].find(' ') + 1), "4");
  }
  // The list still holds the event of the last case, the back button's, and here both counts are
  // checked.
  EXPECT_EQ(seen[0], "3 4");
}

TEST_F(BoardPresetsScreenTest, TheEndlessMenuCoversTheRunWhileItIsOpen) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  EXPECT_FALSE(b->is_menu_panel_visible());
  b->menu().open();
  EXPECT_TRUE(b->is_menu_panel_visible());
  b->menu().close();
  // Closing may take some time, so the answer is checked only after a second.
  tree.advance(1.0);
  EXPECT_FALSE(b->is_menu_panel_visible());
}

TEST_F(BoardPresetsScreenTest, TheLevelHudsMenuCoversTheRunWhileItIsOpen) {
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  // The level is chosen before the screen opens in level mode, so number and data are in place
  // when the run is set up.
  levels->current_level_number = 1;
  levels->current_level_data = LevelData::get_level(1);
  ASSERT_NE(open_game(GameMode::level), nullptr);
  TileMap* b = board();
  // The run need not have started when the screen opens, so the tree is stepped until it has.
  ASSERT_TRUE(test::step_until(tree, [b] { return static_cast<bool>(b->run().game_running); }));
  // The cast gives null if the level hooks are of another type, and the test stops there before
  // using them.
  auto* hud = dynamic_cast<HUDLevel*>(b->hud().level_hooks());
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(b->is_menu_panel_visible());

  hud->_on_menu_pressed();
  // The HUD's own state and the board's answer are checked side by side, since the board must
  // report a menu that belongs to the level HUD.
  EXPECT_TRUE(hud->is_menu_open());
  EXPECT_TRUE(b->is_menu_panel_visible());
  hud->_on_resume_pressed();
  tree.advance(1.0);
  EXPECT_FALSE(hud->is_menu_open());
  EXPECT_FALSE(b->is_menu_panel_visible());
}

}  // namespace
}  // namespace wobbin::testing_board
