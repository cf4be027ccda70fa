// The lessons as shipped: they read, name only the bridge's anchors, verbs and events,
// never arm the bomb without bomb cells, and each preset works on an empty board.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "src/board/rules/shapes.h"
#include "src/onboarding/addon/tutorial_sequence.h"

namespace wobbin {
namespace {

using engine::Vec2i;

// The empty name is in the set because a step may leave out its anchor or its "from". A lesson
// that uses a new anchor needs it added here, and the same holds for the verbs and events below.
const std::set<std::string> ANCHORS = {"",
                                       "slot.0",
                                       "slot.1",
                                       "slot.2",
                                       "board.target",
                                       "board.bomb_target",
                                       "board.suggest",
                                       "achievements.shelf",
                                       "achievements.shelf_empty"};
const std::set<std::string> VERBS = {"board.preset",    "tool.reveal",          "tool.deplete",
                                     "tool.lesson_give", "tool.lesson_take",    "tool.add",
                                     "economy.ensure_coins", "ach.scroll",      "ach.focus_earned"};
// What the bridge sends, and the overlay's tap.
const std::set<std::string> EVENTS = {"screen_entered", "menu_ready",      "achievements_ready", "ach_navigated",
                                      "ach_cup_placed", "mode_selected",   "run_starting",       "play_ready",
                                      "intro_finished", "piece_placed",    "tool_armed",         "tool_used",
                                      "buy_popup_opened", "tool_purchased", "buy_popup_closed",  "tap"};

// Read once, at first use, and kept for the whole run, so the references handed out by both
// overloads stay valid across tests.
const std::vector<TutorialSequence>& shipped() {
  static const std::vector<TutorialSequence> seqs = builtin_tutorial_sequences();
  return seqs;
}

// An unknown id records a failure and then falls back to the first lesson, so the caller still
// gets a usable reference and the test can go on.
const TutorialSequence& shipped(const std::string& id) {
  const auto& seqs = shipped();
  const auto it = std::find_if(seqs.begin(), seqs.end(), [&](const TutorialSequence& s) { return s.id == id; });
  EXPECT_NE(it, seqs.end()) << id;
  return it == seqs.end() ? seqs.front() : *it;
}

// A 9x9 board of the tutorial's board-local cells.
struct Board {
  // Row first, then column: a cell c is filled[c.y][c.x]. The braces start the board empty.
  std::array<std::array<bool, 9>, 9> filled{};

  bool free_at(const std::vector<Vec2i>& cells) const {
    // The bounds are tested before the lookup, so cells off the board count as not free and are
    // not read. An empty list is free, which lets pieces without targets pass the preset test.
    return std::all_of(cells.begin(), cells.end(), [&](Vec2i c) {
      return c.x >= 0 && c.x < 9 && c.y >= 0 && c.y < 9 && !filled[c.y][c.x];
    });
  }
  // Fills the cells and clears full lines as a move does; the lines cleared.
  int place(const std::vector<Vec2i>& cells) {
    // Does not ask whether the cells are free or on the board, so check them with free_at first.
    for (Vec2i c : cells) filled[c.y][c.x] = true;
    // Full lines are collected before any is cleared. A full row 3 crossing a full column 4 shares
    // the cell {4, 3}; clearing the row at once would leave the column incomplete and count one
    // line, not two.
    std::vector<int> rows, cols;
    for (int i = 0; i < 9; ++i) {
      bool row = true, col = true;
      for (int j = 0; j < 9; ++j) {
        row = row && filled[i][j];
        col = col && filled[j][i];
      }
      if (row) rows.push_back(i);
      if (col) cols.push_back(i);
    }
    for (int r : rows) filled[r].fill(false);
    for (int c : cols) {
      for (auto& row : filled) row[c] = false;
    }
    return static_cast<int>(rows.size() + cols.size());
  }
};

// Extra turns are added to the piece's own rotation and wrapped into 0..3, also for negative ones:
// rotation 0 with -1 turns gives -1 % 4 = -1, then 3. An unknown shape records a failure and gives
// no cells, which covering then refuses.
std::vector<Vec2i> piece_cells(const PresetPiece& p, int turns = 0) {
  static const Shapes shapes;
  for (const ShapeDef& d : shapes.get_shape_defs()) {
    if (d.name == p.shape) return d.shape->at(((p.rotation + turns) % 4 + 4) % 4);
  }
  ADD_FAILURE() << "no shape " << p.shape;
  return {};
}

// Whether some placement of the cells covers exactly `targets`.
bool covering(const std::vector<Vec2i>& cells, const std::vector<Vec2i>& targets) {
  if (cells.empty() || cells.size() != targets.size()) return false;
  // Compared as sets, so the order in which cells are listed does not matter.
  const std::set<Vec2i> want(targets.begin(), targets.end());
  // Shifts of up to 8 either way join any two cells of a 9x9 board. Cells {0, 0}, {1, 0} match
  // targets {4, 3}, {5, 3} at dx 4 and dy 3.
  for (int dy = -8; dy <= 8; ++dy) {
    for (int dx = -8; dx <= 8; ++dx) {
      std::set<Vec2i> at;
      for (Vec2i c : cells) at.insert(c + Vec2i{dx, dy});
      if (at == want) return true;
    }
  }
  return false;
}

// Tries the piece only as it is dealt, without turning it, and relies on free_at to reject shifts
// that push it over an edge.
bool fits_somewhere(const Board& board, const std::vector<Vec2i>& cells) {
  for (int dy = 0; dy < 9; ++dy) {
    for (int dx = 0; dx < 9; ++dx) {
      std::vector<Vec2i> at;
      for (Vec2i c : cells) at.push_back(c + Vec2i{dx, dy});
      if (board.free_at(at)) return true;
    }
  }
  return false;
}

// Fills the cells without clearing lines, unlike place, so the board is exactly what the preset
// lists.
Board laid_out(const BoardPreset& preset) {
  Board b;
  for (Vec2i c : preset.cells) b.filled[c.y][c.x] = true;
  return b;
}

TEST(TutorialSequencesData, TheLessonsReadInTheirOrder) {
  std::vector<std::string> ids;
  for (const auto& s : shipped()) ids.push_back(s.id);
  // Compares the whole list, so adding, removing or moving a lesson means changing it here too.
  EXPECT_EQ(ids, (std::vector<std::string>{"menu_greeting", "first_move", "level_resources", "lesson_rotate",
                                           "lesson_bomb", "lesson_undo", "achievements_tour"}));
}

TEST(TutorialSequencesData, StepsUseOnlyTheBridgesAnchorsVerbsAndEvents) {
  for (const auto& s : shipped()) {
    EXPECT_TRUE(EVENTS.contains(s.trigger.event)) << s.id;
    // Gathers the commands of the lesson and of its steps, at start and at finish, so one loop can
    // check them all.
    std::vector<TutorialCommand> commands = s.on_start;
    commands.insert(commands.end(), s.on_finish.begin(), s.on_finish.end());
    for (const auto& st : s.steps) {
      SCOPED_TRACE(s.id + "/" + st.id);
      EXPECT_TRUE(ANCHORS.contains(st.anchor)) << st.anchor;
      EXPECT_TRUE(ANCHORS.contains(st.from)) << st.from;
      for (const auto& e : st.until) EXPECT_TRUE(EVENTS.contains(e)) << e;
      commands.insert(commands.end(), st.on_start.begin(), st.on_start.end());
      commands.insert(commands.end(), st.on_finish.begin(), st.on_finish.end());
    }
    for (const auto& c : commands) {
      EXPECT_TRUE(VERBS.contains(c.verb)) << s.id << ": " << c.verb;
      // Our lessons scroll to one anchor at a time.
      if (c.verb == "ach.scroll") {
        EXPECT_TRUE(ANCHORS.contains(c.argument)) << c.argument;
      }
    }
    // A lesson that lays out a board has a board to lay out.
    const bool presets = std::any_of(s.on_start.begin(), s.on_start.end(),
                                     [](const TutorialCommand& c) { return c.verb == "board.preset"; });
    // Holds both ways: a preset command needs a payload, and a payload needs the command among the
    // lesson's own start commands; one placed in a step does not count.
    EXPECT_EQ(presets, s.payload.has_value()) << s.id;
  }
}

TEST(TutorialSequencesData, EveryStepThatAllowsTheBombSaysWhichCellsItMayHit) {
  int bomb_steps = 0;
  for (const auto& s : shipped()) {
    for (const auto& st : s.steps) {
      const auto tools = st.policy.value("tools", nlohmann::json::array());
      if (std::find(tools.begin(), tools.end(), "bomb") == tools.end()) continue;
      ++bomb_steps;
      EXPECT_TRUE(st.policy.contains("bomb_cells")) << s.id << "/" << st.id;
    }
  }
  // Keeps the loop from passing on nothing: were the "tools" key renamed, every step would be
  // skipped and the check above would not run. A new lesson step that allows the bomb raises this
  // number.
  EXPECT_EQ(bomb_steps, 2);
}

TEST(TutorialSequencesData, EachPresetWorksOnAnEmptyBoard) {
  for (const auto& s : shipped()) {
    if (!s.payload) continue;
    SCOPED_TRACE(s.id);
    const BoardPreset& p = *s.payload;
    const Board board = laid_out(p);
    if (p.bomb_target != Vec2i{-1, -1}) {
      // The bomb has to be aimed at a cell the preset fills.
      EXPECT_TRUE(board.filled[p.bomb_target.y][p.bomb_target.x]);
    }
    // One piece for each slot, 0 to 2, and a piece's index is its slot number.
    ASSERT_LE(p.pieces.size(), 3u);
    for (size_t i = 0; i < p.pieces.size(); ++i) {
      const PresetPiece& piece = p.pieces[i];
      SCOPED_TRACE("slot " + std::to_string(i));
      EXPECT_TRUE(board.free_at(piece.target_cells));
      // Separate from the targets: also a piece without any must have somewhere to go on the
      // laid-out board.
      EXPECT_TRUE(fits_somewhere(board, piece_cells(piece)));
      // The rotate lesson's piece is checked on its own below.
      if (!piece.target_cells.empty() && s.id != "lesson_rotate") {
        EXPECT_TRUE(covering(piece_cells(piece), piece.target_cells));
      }
    }
    // A "target" step's slot has targets to drop on.
    for (const auto& st : s.steps) {
      if (st.policy.value("drop", "") != "target") continue;
      // A "target" step must list its slots, and the first of them is the one looked up among the
      // pieces.
      const int slot = st.policy["slots"][0].get<int>();
      ASSERT_LT(slot, static_cast<int>(p.pieces.size())) << st.id;
      EXPECT_FALSE(p.pieces[slot].target_cells.empty()) << st.id;
    }
  }
}

TEST(TutorialSequencesData, TheRotatePieceFitsItsTargetsOnlyAfterOneTurnEitherWay) {
  const PresetPiece& piece = shipped("lesson_rotate").payload->pieces.at(0);
  // Without this the lesson would be pointless, as the piece could be dropped unturned. Both
  // directions are then checked because the player may press either rotate button.
  EXPECT_FALSE(covering(piece_cells(piece), piece.target_cells));
  EXPECT_TRUE(covering(piece_cells(piece, 1), piece.target_cells));
  EXPECT_TRUE(covering(piece_cells(piece, -1), piece.target_cells));
}

TEST(TutorialSequencesData, TheFirstPieceClearsNothingAndTheSecondClearsALine) {
  const BoardPreset& p = *shipped("first_move").payload;
  // One board carries through both moves, so the second piece is judged on what the first one left
  // behind.
  Board board = laid_out(p);
  EXPECT_EQ(board.place(p.pieces.at(0).target_cells), 0);
  // Stops here if a target is taken, since place would fill it regardless and the count of lines
  // would mean nothing.
  ASSERT_TRUE(board.free_at(p.pieces.at(1).target_cells));
  EXPECT_GE(board.place(p.pieces.at(1).target_cells), 1);
}

}  // namespace
}  // namespace wobbin
