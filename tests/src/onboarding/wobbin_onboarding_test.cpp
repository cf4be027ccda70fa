// The tutorial bridge on the real game screen with a scripted add-on: what it tells the
// add-on of a run, the lesson's say on drops, and the board presets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/levels/level_data.h"
#include "bridge_board_fixture.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2i;
using nlohmann::json;

// Plays moves on the real game screen under a scripted add-on and checks the bridge in both
// directions: what the add-on is told of a run, and how its current step limits drops, input and
// tools. Tests open a game, lay out cells and a deal, put a step in force with present(), then
// drop pieces and compare the board, the tray and the fake's record. Cells are written
// board-local; tile() turns them into the coordinates that drops and vetoes take, while the
// presets take local ones.
Vec2i tile(Vec2i local) { return BoardGrid::to_tile(local); }

class BridgeRunTest : public BridgeBoardTest {
 protected:
  // A level run (or, with no record, a level started without one) through its intro.
  TileMap* start_level(int level) {
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    // Number and record are set before the game opens, because the run reads them as it starts.
    levels->current_level_number = level;
    levels->current_level_data = LevelData::get_level(level);
    if (!open_game(GameMode::level)) return nullptr;
    TileMap* b = board();
    // Waits for the run to begin, then lets one more second pass so that the intro is over before
    // a test acts.
    EXPECT_TRUE(test::step_until(tree, [b] { return static_cast<bool>(b->run().game_running); }));
    tree.advance(1.0);
    return b;
  }
};

TEST_F(BridgeRunTest, AnEndlessRunStartsAfreshAndAnnouncesPlayOnceItsIntroIsOver) {
  ASSERT_NE(open_game(GameMode::endless), nullptr);
  const std::vector<std::string> want{"end new_run", "notify run_starting", "notify intro_finished",
                                      "notify play_ready"};
  // Compared whole, so an extra or repeated notice fails too. The old run's context is ended
  // before the new run is announced, and play_ready comes last.
  EXPECT_EQ(addon->journal, want);
  EXPECT_EQ(addon->params_of("run_starting").front(),
            (json{{"mode", "endless"}, {"level", 0}, {"win_condition", "target_score"}, {"_max_sequences", 0}}));
  // Start-up's values first, then the run's.
  const std::vector<std::pair<std::string, json>> values{{"bomb_price", 100},
                                                         {"resource_hint", bridge->config().resource_hint_moves},
                                                         {"resource_hint", bridge->config().resource_hint_moves},
                                                         {"bomb_price", 100}};
  EXPECT_EQ(addon->values_set, values);
  // Registered anchors must match ANCHOR_IDS in content and order; a missing or repeated id fails
  // here.
  const std::vector<std::string> anchors(std::begin(WobbinOnboarding::ANCHOR_IDS), std::end(WobbinOnboarding::ANCHOR_IDS));
  EXPECT_EQ(addon->anchors, anchors);
}

TEST_F(BridgeRunTest, AWinningMoveEndsTheContextBeforeItsPlacementIsTold) {
  TileMap* b = start_level(1);
  ASSERT_NE(b, nullptr);
  // Level 1 allows two sequences, where the endless run above reported 0.
  EXPECT_EQ(addon->params_of("run_starting").front()["_max_sequences"], 2);
  set_up_winning_move();
  // Drops the records of the start and the set-up, so the journal below holds only what the
  // winning drop causes.
  addon->clear();

  drop_first_cell_at(0, WINNING_CELL);

  ASSERT_TRUE(b->run().level_complete);
  // The context ends first, so the placement that wins the level is told when the run's context is
  // already closed.
  const std::vector<std::string> want{"end run_ended:level_end", "notify piece_placed"};
  EXPECT_EQ(addon->journal, want);
  EXPECT_EQ(addon->params_of("piece_placed").front(),
            (json{{"slot", 0}, {"cleared", 1}, {"rows", 1}, {"cols", 0}, {"moves", 1}}));
  // The finished level covers the screen: the overlay stands aside.
  tree.step(1.0 / 60);
  EXPECT_TRUE(addon->suspended);
}

TEST_F(BridgeRunTest, APolicyRefusedDropLeavesTheBoardAndTheTrayAsTheyWere) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // Six of the nine cells of local row 4 are filled; the "three" in slot 0 would cover the other
  // three, columns 6 to 8.
  b->presets().ob_fill_cells({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}, 2);
  b->presets().ob_set_deal({{"three", 0, 2, {}}, {"single", 0, 5, {}}, {"o", 0, 7, {}}});
  const std::vector<std::string> board_before = draw_board(b->grid());
  const Tray tray_before = b->run().tray;
  // Only slot 0 may be used, and its drop must not clear a line.
  addon->present({{"drop", "free_no_clear"}, {"slots", {0}}});
  tree.step(1.0 / 60);

  // Would fill and clear board-local row 4.
  drop_first_cell_at(0, tile({6, 4}));

  ASSERT_EQ(addon->attempts.size(), 1u);
  // The refused drop is reported once as an attempt, with the slot it came from.
  EXPECT_EQ(addon->attempts[0], (std::pair<std::string, json>{"drop_rejected", {{"slot", 0}}}));
  EXPECT_EQ(draw_board(b->grid()), board_before);
  for (int i = 0; i < Tray::SLOTS; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b->run().tray.block_pieces[i], tray_before.block_pieces[i]);
    ASSERT_NE(probe().tray_picture(i), nullptr);
    EXPECT_TRUE(probe().tray_picture(i)->is_visible());
  }
  EXPECT_EQ(b->run().move_count, 0);
  EXPECT_FALSE(b->drag().dragging);
  // A refusal sounds like a piece going back to the tray: one "return" and no "drop".
  EXPECT_EQ(count("drop"), 0);
  EXPECT_EQ(count("return"), 1);
  EXPECT_EQ(addon->count("piece_placed"), 0);

  // A press on another slot is refused whole (no lift, no attempt).
  pointer.press(slot_centre(1));
  EXPECT_FALSE(b->drag().dragging);
  pointer.release(slot_centre(1));
  EXPECT_EQ(addon->attempts.size(), 1u);

  // The same drop once the step is over: placed and cleared.
  addon->stop_presenting();
  drop_first_cell_at(0, tile({6, 4}));
  EXPECT_FALSE(b->run().tray.has_piece(0));
  // Nothing else was on the board, so clearing the full row, 6 + 3 = 9 cells, leaves it empty.
  EXPECT_EQ(b->grid().filled_count(), 0);
  EXPECT_EQ(b->run().move_count, 1);
  EXPECT_EQ(addon->attempts.size(), 1u);
}

TEST_F(BridgeRunTest, TheVetoesJudgeOnlyTheAttachedBoard) {
  ASSERT_NE(open_game(), nullptr);
  board()->presets().ob_fill_cells({{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}, 2);
  board()->presets().ob_set_deal({{"three", 0, 2, {}}, {"single", 0, 5, {}}, {"o", 0, 7, {}}});
  // The strictest step: no slot, no tool and a locked bomb, so that a veto applied to the wrong
  // board would show at once.
  addon->present({{"drop", "free_no_clear"}, {"slots", json::array()}, {"tools", json::array()}});
  addon->gates[ToolGates::BOMB] = ToolGates::Gate::LOCKED;
  engine::Node stranger("Stranger");
  // An unrelated node and a null pointer both get a yes, and no attempt is recorded for either.
  for (engine::Node* other : {&stranger, static_cast<engine::Node*>(nullptr)}) {
    EXPECT_TRUE(bridge->allow_drop(other, 0, tile({6, 4})));
    EXPECT_TRUE(bridge->allow_input(other, engine::InputEvent::pointer_button({10, 10}, true)));
    EXPECT_TRUE(bridge->tool_press(other, "bomb"));
  }
  EXPECT_TRUE(addon->attempts.empty());
  // The same drop on the attached board is refused and counted, which shows that the step above
  // really was in force.
  EXPECT_FALSE(bridge->allow_drop(board(), 0, tile({6, 4})));
  EXPECT_EQ(addon->attempts.size(), 1u);
}

TEST_F(BridgeRunTest, ATargetDropMustCoverExactlyTheTargets) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  const std::vector<Vec2i> targets{{4, 4}, {5, 4}};
  // Slots 0 and 1 share the same two targets, but only the two-cell piece in slot 1 can cover
  // both.
  lay_out({{}, 3, WobbinOnboarding::NO_CELL, {{"single", 0, 1, targets}, {"two_h", 0, 2, targets}, {"o", 0, 3, {}}}});
  ASSERT_TRUE(bridge->preset_ok());

  // The single covers one of the two targets: a proper subset.
  addon->present({{"drop", "target"}, {"slots", {0}}});
  drop_first_cell_at(0, tile({4, 4}));
  EXPECT_EQ(b->grid().filled_count(), 0);
  ASSERT_EQ(addon->attempts.size(), 1u);
  EXPECT_EQ(addon->attempts[0].first, "drop_rejected");

  addon->present({{"drop", "target"}, {"slots", {1}}});
  // The target anchor spans both target cells, not just the first.
  EXPECT_EQ(bridge->anchor("board.target").rect, b->presets().ob_cells_screen_rect(targets));
  // Starting at column 5 the piece covers columns 5 and 6: one target is hit and column 4 is
  // missed, so it is refused.
  drop_first_cell_at(1, tile({5, 4}));
  EXPECT_EQ(b->grid().filled_count(), 0) << "beside the targets";
  drop_first_cell_at(1, tile({4, 4}));
  EXPECT_EQ(b->grid().filled_count(), 2);
  // One refusal for the single and one for the shifted piece; the accepted drop adds none.
  EXPECT_EQ(addon->attempts.size(), 2u);
  EXPECT_EQ(addon->params_of("piece_placed").back()["cleared"], 0) << "a laid-out preset leaves the count alone";
}

TEST_F(BridgeRunTest, AnUnusablePresetLetsEveryDropThroughAndCountsItAsAClear) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // The target cell is one the preset fills itself.
  lay_out({{{4, 4}}, 3, WobbinOnboarding::NO_CELL, {{"single", 0, 1, {{4, 4}}}, {"single", 0, 2, {}}, {"o", 0, 3, {}}}});
  ASSERT_TRUE(bridge->preset().has_value());
  // The preset is kept although it is unusable: preset() still has a value, and only preset_ok()
  // tells the two cases apart.
  EXPECT_FALSE(bridge->preset_ok());
  addon->present({{"drop", "target"}, {"slots", {0}}});
  // The hand points where the suggestion would.
  const AnchorInfo target = bridge->anchor("board.target");
  ASSERT_FALSE(target.empty());
  EXPECT_EQ(target.rect, bridge->anchor("board.suggest").rect);
  EXPECT_EQ(target.rect, b->presets().ob_cells_screen_rect(b->presets().ob_find_spot(0)));

  // Far from the target cell, yet accepted: with an unusable preset the target rule is not
  // applied, so the lesson cannot get stuck.
  drop_first_cell_at(0, tile({0, 0}));

  EXPECT_TRUE(addon->attempts.empty());
  ASSERT_EQ(addon->count("piece_placed"), 1);
  // Reported as 1 although no row was cleared, so a step that waits for a clear can still move on.
  EXPECT_EQ(addon->params_of("piece_placed")[0]["cleared"], 1);
  EXPECT_EQ(addon->params_of("piece_placed")[0]["rows"], 0);
}

TEST_F(BridgeRunTest, APresetFillsOnlyTheFreeNormalCells) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  // Local row 0 gets stone in column 1 and ice in columns 2 and 3; the next two lines crack the
  // ice in column 3 and fill column 4 with colour 6.
  b->_init_cell_types(json::array({json::array({1, 0})}), json::array({json::array({2, 0}), json::array({3, 0})}));
  b->_damage_ice(tile({3, 0}));
  b->presets().ob_fill_cells({{4, 0}}, 6);
  // Mixes free cells with blocked and occupied ones; column 9 lies outside the nine-column board.
  const std::vector<Vec2i> cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 0}};
  struct Case {
    const char* what;
    std::vector<Vec2i> targets;
    Vec2i bomb;
    bool usable;
  };
  // A target must be free once the preset has been laid, while the bomb needs a filled normal
  // cell, so the two rules are opposites.
  const Case cases[] = {
      {"targets on free cells", {{6, 0}}, WobbinOnboarding::NO_CELL, true},
      {"a target on stone", {{1, 0}}, WobbinOnboarding::NO_CELL, false},
      {"a target on cracked ice", {{3, 0}}, WobbinOnboarding::NO_CELL, false},
      {"a target the preset filled", {{5, 0}}, WobbinOnboarding::NO_CELL, false},
      {"the bomb on a filled cell", {}, {0, 0}, true},
      {"the bomb on an empty cell", {}, {7, 0}, false},
      {"the bomb on stone", {}, {1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lay_out({cells, 1, c.bomb, {{"single", 0, 0, c.targets}}});
    EXPECT_EQ(bridge->preset_ok(), c.usable);
    // Columns 0 and 5 take the preset's colour 1; stone, ice and cracked ice stay, column 4 keeps
    // its 6, and column 9 is ignored.
    EXPECT_EQ(draw_board(b->grid())[0], "1SIC61...");
    EXPECT_TRUE(b->run().tray.has_piece(0));
    // The deal names one piece, so the next slot ends up empty.
    EXPECT_FALSE(b->run().tray.has_piece(1));
  }
  // A preset that is not usable points the bomb at the first filled normal cell.
  addon->present({{"tools", {"bomb"}}, {"slots", json::array()}, {"bomb_cells", "target"}});
  // Column 7 is empty, so the preset is unusable and the anchor falls back to column 0; the next
  // preset names the filled column 4 and is followed.
  lay_out({{}, 3, {7, 0}, {}});
  EXPECT_EQ(bridge->anchor("board.bomb_target").rect, b->presets().ob_cells_screen_rect({{0, 0}}));
  lay_out({{}, 3, {4, 0}, {}});
  EXPECT_EQ(bridge->anchor("board.bomb_target").rect, b->presets().ob_cells_screen_rect({{4, 0}}));
  // A new run drops the preset.
  b->_on_restart_button_pressed();
  tree.advance(1.0);
  EXPECT_FALSE(bridge->preset().has_value());
  EXPECT_TRUE(bridge->anchor("board.target").empty());
}

TEST_F(BridgeRunTest, EachFrameHoldsTheBoardAndStandsTheOverlayAsideWhileSomethingCoversIt) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  auto frame = [this] { tree.step(1.0 / 60); };
  addon->present({{"free", true}}, true);
  frame();
  // The hold is copied to the board at each frame in both directions, so clearing the add-on's
  // flag releases the board on the next one.
  EXPECT_TRUE(b->_ob_paused);
  addon->pause = false;
  frame();
  EXPECT_FALSE(b->_ob_paused);
  EXPECT_FALSE(addon->suspended);

  // Also while the tree is paused under the popups.
  b->set_achievement_popup_active(true);
  tree.set_paused(true);
  frame();
  EXPECT_TRUE(addon->suspended);
  tree.set_paused(false);
  b->set_achievement_popup_active(false);
  frame();
  EXPECT_FALSE(addon->suspended);

  b->menu().open();
  frame();
  EXPECT_TRUE(addon->suspended);
  b->menu().close();
  // After the menu closes, half a second is allowed before the overlay must be back, where one
  // frame is enough for the popup above.
  tree.advance(0.5);
  EXPECT_FALSE(addon->suspended);

  pointer.press(slot_centre(0));
  frame();
  EXPECT_TRUE(b->drag().dragging);
  // While a piece is held the lesson's hand is hidden, and it may return one frame after the
  // release.
  EXPECT_TRUE(addon->hand_suppressed);
  pointer.release(slot_centre(0));
  frame();
  EXPECT_FALSE(addon->hand_suppressed);
}

TEST_F(BridgeRunTest, ABoardDirectlyUnderTheRootIsNeverAttached) {
  // Parented to the root itself and not to a game screen, which is the case the bridge must
  // ignore.
  auto* stray = tree.root()->add_child(std::make_unique<TileMap>());
  tree.step(1.0 / 60);
  EXPECT_EQ(bridge->attached_board(), nullptr);
  EXPECT_EQ(stray->tutorial(), nullptr);
  addon->clear();
  bridge->run_starting(stray, "endless", 0, "target_score");
  bridge->board_ready(stray);
  bridge->piece_placed(stray, {});
  bridge->run_ended(stray, "quit");
  bridge->buy_popup_opened(stray, "bomb");
  // A step that allows no slot is in force, so the press below would be refused if this board were
  // attached.
  addon->present({{"drop", "free_no_clear"}, {"slots", json::array()}});
  EXPECT_TRUE(bridge->allow_input(stray, engine::InputEvent::pointer_button({10, 10}, true)));
  EXPECT_TRUE(addon->journal.empty());
  EXPECT_EQ(bridge->play_ready_count(), 0);
  EXPECT_TRUE(bridge->anchor("slot.0").empty());
}

}  // namespace
}  // namespace wobbin::testing_board
