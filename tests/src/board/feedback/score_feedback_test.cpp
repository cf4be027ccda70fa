// The number show on a headless game screen: the cell and bonus numbers in their order and
// places, the encouragement's moment, the counter that never shows more than the score and
// ends on it, the numbers whose labels go early, and the level bar as the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "src/board/game_screen_fixture.h"
#include "src/board/feedback/board_feedback.h"
#include "src/board/board_nodes.h"
#include "src/board/feedback/encourage_display.h"
#include "src/board/feedback/score_feedback.h"
#include "src/board/rules/score_feedback_rules.h"
#include "src/levels/hud_level.h"
#include "src/levels/level_data.h"
#include "support/picture_window.h"

namespace wobbin::testing_board {
namespace {

using engine::Vec2;
using engine::Vec2i;

constexpr double FINE_STEP = 1.0 / 240.0;

class ScoreFeedbackTest : public GameScreenTest {
 protected:
  // The game's feedback plays the show on every move; until it is on the screen, this does.
  void play_on_moves(ScoreFeedback& show) {
    board()->events.move_made.connect(board(), [this, &show](const MoveResult& r) {
      show._play_score_feedback_sequence(r, [this] { ++numbers_shown; });
    });
  }

  // A four-cell square at tile (3, 7) worth 10, a row worth 20 and one colour row worth 60,
  // added to the run's score.
  MoveResult square_move(bool with_bonuses = true) {
    MoveResult r;
    r.piece = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    r.anchor = {3, 7};
    r.placement_points = 10;
    if (with_bonuses) {
      r.lines.rows = {8};
      r.row_points = 20;
      r.same_color_lines = {{true, 8, 2}};
      r.same_color_points = 60;
    }
    r.move_total = r.placement_points + r.row_points + r.same_color_points;
    board()->run().score += r.move_total;
    r.score = board()->run().score;
    return r;
  }

  std::vector<engine::Label*> numbers() const {
    std::vector<engine::Label*> out;
    for (const auto& n : board()->_get_active_hud_control()->children()) {
      if (auto* l = dynamic_cast<engine::Label*>(n.get()); l && l->name() == "AbsorbNumber") out.push_back(l);
    }
    return out;
  }
  static Vec2 centre_of(const engine::Label& l) { return l.screen_transform().xform(l.size() * 0.5); }

  int shown_score() const { return std::stoi(probe().text("BoxContainer5/ScoreLabel")); }

  // Frames of 1/60 s for `seconds`, the counter checked against the score after each.
  void run_checked(double seconds, const ScoreFeedback& show) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      tree.step(1.0 / 60);
      ASSERT_LE(shown_score(), board()->run().score) << "at " << tree.time();
      ASSERT_LE(show._score_display_running, board()->run().score) << "at " << tree.time();
    }
  }

  // A drop as the finger makes it, with no time given to the move after the release.
  void drop_checked(int slot, Vec2i cell, const ScoreFeedback& show) {
    pointer.press(slot_centre(slot));
    run_checked(0.25, show);
    const Vec2 over = pointer_for_first_cell(cell);
    pointer.move(over, true);
    pointer.move(over, true);
    pointer.release(over);
  }

  int numbers_shown = 0;
};

TEST_F(ScoreFeedbackTest, CellNumbersThenBonusesLargestFirstInARowThenTheEncouragement) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ScoreFeedback show(*b);
  const MoveResult r = square_move();
  const double start = tree.time();
  show._play_score_feedback_sequence(r, [this] { ++numbers_shown; });
  EXPECT_EQ(show._score_display_running, 0);

  // Four cells, 0.06 s apart, each over its cell: 10 split as 2, 2, 3, 3.
  tree.advance(0.2, FINE_STEP);
  std::vector<engine::Label*> cells = numbers();
  ASSERT_EQ(cells.size(), 4u);
  const std::vector<Vec2> points = show._get_piece_cell_screen_positions(r.piece, r.anchor);
  const char* texts[] = {"+2", "+2", "+3", "+3"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i]->text(), texts[i]) << i;
    EXPECT_NEAR(centre_of(*cells[i]).x, points[i].x, 0.5) << i;
    EXPECT_LE(centre_of(*cells[i]).y, points[i].y + 0.5) << i;
    EXPECT_GE(centre_of(*cells[i]).y, points[i].y - 14 * b->view_scale() - 0.5) << i;
    EXPECT_EQ(cells[i]->style().color, engine::Color(1, 1, 1));
  }

  // After 0.22 s more the bonuses, the colour row's 60 before the row's 20, in their slots.
  tree.advance(start + 0.6 - tree.time(), FINE_STEP);
  std::vector<engine::Label*> all = numbers();
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[4]->text(), "+60");
  EXPECT_EQ(all[5]->text(), "+20");
  EXPECT_EQ(all[4]->style().color, engine::Color(173 / 255.0, 1, 47 / 255.0));
  const std::vector<Vec2> slots =
      score_feedback::_compute_row_slots(show.piece_center_screen(r), 2, score_feedback::ROW_SLOT_GAP,
                                         board_nodes::visible_rect_of(*b), b->view_scale());
  EXPECT_NEAR(centre_of(*all[4]).x, slots[0].x, 0.5);
  EXPECT_NEAR(centre_of(*all[5]).x, slots[1].x, 0.5);
  EXPECT_EQ(numbers_shown, 0);

  // The encouragement 0.15 s after the last bonus.
  tree.advance(start + 0.69 - tree.time(), FINE_STEP);
  EXPECT_EQ(numbers_shown, 0);
  tree.advance(0.05, FINE_STEP);
  EXPECT_EQ(numbers_shown, 1);

  // A cell number lands about 0.82 s after its spawn, a bonus about 1.22 s after.
  tree.advance(start + 0.81 - tree.time(), FINE_STEP);
  EXPECT_EQ(show._score_display_running, 0);
  tree.advance(0.05, FINE_STEP);
  EXPECT_EQ(show._score_display_running, 2);
  tree.advance(start + 1.7 - tree.time(), FINE_STEP);
  EXPECT_EQ(show._score_display_running, 10 + 60);
  tree.advance(0.15, FINE_STEP);
  EXPECT_EQ(show._score_display_running, r.score);
  EXPECT_EQ(show.numbers_in_flight(), 0);
  // The counter's last count, and every label gone once its flight has ended.
  tree.advance(0.3);
  EXPECT_EQ(shown_score(), r.score);
  EXPECT_TRUE(numbers().empty());
  EXPECT_EQ(numbers_shown, 1);
}

TEST_F(ScoreFeedbackTest, WithoutBonusesTheEncouragementFollowsTheCellsAfterAPause) {
  ASSERT_NE(open_game(), nullptr);
  ScoreFeedback show(*board());
  const MoveResult r = square_move(false);
  const double start = tree.time();
  show._play_score_feedback_sequence(r, [this] { ++numbers_shown; });
  // The last cell at 0.18 s, then 0.22 s.
  tree.advance(0.39, FINE_STEP);
  EXPECT_EQ(numbers_shown, 0);
  tree.advance(start + 0.43 - tree.time(), FINE_STEP);
  EXPECT_EQ(numbers_shown, 1);
  EXPECT_EQ(numbers().size(), 4u);
  tree.advance(1.0);
  EXPECT_EQ(shown_score(), 10);
}

TEST_F(ScoreFeedbackTest, OverlappingMovesAndACentreCrossNeverShowMoreThanTheScoreAndEndOnIt) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ScoreFeedback show(*b);
  play_on_moves(show);
  fill_centre_cross(6);
  b->presets().ob_set_deal({{"three", 0, 1, {}}, {"single", 0, 6, {}}, {"o", 0, 2, {}}});

  // A plain three, then the centre cross while the three's numbers still fly.
  drop_checked(0, BoardGrid::to_tile({0, 1}), show);
  run_checked(0.3, show);
  ASSERT_EQ(b->run().score, 6);
  drop_checked(1, BoardGrid::to_tile({4, 4}), show);
  run_checked(0.2, show);
  ASSERT_EQ(b->run().score, 6 + 542);
  EXPECT_GT(show.numbers_in_flight(), 0);
  run_checked(2.5, show);
  EXPECT_EQ(show._score_display_running, 548);
  EXPECT_EQ(shown_score(), 548);
  EXPECT_EQ(show.numbers_in_flight(), 0);
  EXPECT_EQ(numbers_shown, 2);
}

// A number whose label is freed early still delivers its value, once.
TEST_F(ScoreFeedbackTest, ANumberWhoseLabelGoesEarlyStillDeliversItsValue) {
  struct Case {
    const char* when;
    double after;
  };
  const Case cases[] = {
      {"before its first frame", -1},
      {"during its pop", 0.2},
      {"during its hang", 0.4},
      {"in flight", 0.6},
  };
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  for (const Case& c : cases) {
    ScoreFeedback show(*b);
    show._score_display_running = b->run().score;
    b->run().score += 25;
    show._spawn_absorb_number("+25", {300, 700}, engine::Color(1, 1, 0), 22, 25);
    if (c.after >= 0) tree.advance(c.after);
    for (engine::Label* l : numbers()) l->parent()->remove_child(l);
    tree.advance(1.2);
    EXPECT_EQ(show._score_display_running, b->run().score) << c.when;
    EXPECT_EQ(show.numbers_in_flight(), 0) << c.when;
    EXPECT_EQ(shown_score(), b->run().score) << c.when;
  }
}

TEST_F(ScoreFeedbackTest, NumbersStopWithANewRunTheShowOrTheScreen) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  {
    // A new run: the old run's numbers give nothing.
    ScoreFeedback show(*b);
    show._play_score_feedback_sequence(square_move(), [this] { ++numbers_shown; });
    tree.advance(0.3);
    show.reset_for_run();
    tree.advance(2.0);
    EXPECT_EQ(show._score_display_running, 0);
    EXPECT_EQ(show.numbers_in_flight(), 0);
    EXPECT_EQ(numbers_shown, 0);
    // None of the given-up numbers stays on the screen.
    EXPECT_TRUE(numbers().empty());
  }
  {
    // The show itself goes while its numbers fly.
    auto show = std::make_unique<ScoreFeedback>(*b);
    show->_play_score_feedback_sequence(square_move(), [this] { ++numbers_shown; });
    tree.advance(0.3);
    show.reset();
    tree.advance(2.0);
    EXPECT_EQ(numbers_shown, 0);
    EXPECT_TRUE(numbers().empty());
  }
  // The screen goes while they fly: their tasks end with the board.
  ScoreFeedback show(*b);
  show._play_score_feedback_sequence(square_move(), [this] { ++numbers_shown; });
  tree.advance(0.5);
  tree.current_scene()->queue_free();
  tree.advance(2.0);
  EXPECT_EQ(numbers_shown, 0);
}

TEST_F(ScoreFeedbackTest, InALevelRunTheNumbersFlyToTheBarAndMoveIt) {
  auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
  levels->current_level_number = 1;
  levels->current_level_data = LevelData::get_level(1);
  ASSERT_NE(open_game(GameMode::level), nullptr);
  TileMap* b = board();
  ASSERT_TRUE(test::step_until(tree, [b] { return static_cast<bool>(b->run().game_running); }));
  tree.advance(1.0);
  auto* hud = dynamic_cast<HUDLevel*>(&b->hud());
  ASSERT_NE(hud, nullptr);
  ScoreFeedback show(*b);
  EXPECT_EQ(show._get_absorb_target_pos(), hud->get_progress_target_global_pos());

  const int target = b->run().level_target_score;
  ASSERT_GT(target, 0);
  b->run().score = target / 2 - 90;
  show._play_score_feedback_sequence(square_move(), [] {});
  // The bar's landing target pulses as the first number lands.
  auto* stars = hud->find_child("StarsBox", true);
  auto* landing = stars ? stars->find_child_as<engine::Control>("Panel2") : nullptr;
  ASSERT_NE(landing, nullptr);
  const int before = show._score_display_running;
  ASSERT_TRUE(test::step_until(tree, [&] { return show._score_display_running > before; }));
  tree.advance(0.05);
  EXPECT_GT(landing->scale().x, 1.05);
  tree.advance(2.5);
  EXPECT_EQ(show._score_display_running, target / 2);
  auto* bar = hud->find_child_as<engine::Range>("FSlider");
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->value(), 100.0 * (target / 2) / target, 1e-6);
  auto* score_box = hud->find_child_as<engine::Label>("ScoreLabel");
  ASSERT_NE(score_box, nullptr);
  EXPECT_EQ(score_box->text(), std::to_string(target / 2) + "/" + std::to_string(target));
}

// An encouragement that would land on a bonus number still showing is moved off it; once
// the number has flown, its place is free again.
TEST_F(ScoreFeedbackTest, AnEncouragementKeepsOffTheBonusRowWhileItShows) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ScoreFeedback show(*b);
  BoardFeedbackParts* parts = BoardFeedback::parts_of(*b);
  ASSERT_NE(parts, nullptr);
  EncourageDisplay& display = *parts->display;
  const double vs = b->view_scale();
  const Vec2 at = show.piece_center_screen(square_move(false));
  // Aimed from the left along the row: the burst's raw target lies within 40 of the number.
  const Vec2 origin = at - Vec2(100 * vs, ScoreFeedback::POP_RISE * vs);
  auto box_of = [](const engine::Control& c) {
    const engine::Transform2D m = c.screen_transform();
    const Vec2 p = m.xform({0, 0}), q = m.xform(c.size());
    const Vec2 lo(std::min(p.x, q.x), std::min(p.y, q.y)), hi(std::max(p.x, q.x), std::max(p.y, q.y));
    return engine::Rect2(lo, hi - lo);
  };
  auto overlap = [](const engine::Rect2& a, const engine::Rect2& c) {
    return a.position.x < c.end().x && c.position.x < a.end().x && a.position.y < c.end().y &&
           c.position.y < a.end().y;
  };

  b->run().score += 120;
  show._spawn_absorb_number("X2 +120", at, engine::Color(1, 1, 0), ScoreFeedback::BONUS_FONT_SIZE, 120,
                            ScoreFeedback::BONUS_HANG);
  tree.advance(0.15, FINE_STEP);
  display._show_score_encourage("عالی بود", 30, {}, false, origin, 0);
  tree.advance(0.6, FINE_STEP);  // landed; the number still hangs
  std::vector<engine::Label*> shown = numbers();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_GT(shown[0]->modulate().a, 0.9);
  const engine::Rect2 number = box_of(*shown[0]), text = box_of(*display.score_label());
  EXPECT_FALSE(overlap(number, text)) << "number y " << number.position.y << " text y " << text.position.y;

  // Flown: the next text may land where the number was.
  tree.advance(2.5);
  EXPECT_TRUE(numbers().empty());
  display._show_score_encourage("آفرین", 30, {}, false, origin, 0);
  tree.advance(0.6, FINE_STEP);
  EXPECT_NEAR(box_of(*display.score_label()).center().y, at.y - ScoreFeedback::POP_RISE * vs, 1.0);
}

// The flying numbers' rim stays thin beside their glyphs, so the digits stay open and the
// numbers do not run together into dark blobs.
TEST_F(ScoreFeedbackTest, NumbersHaveAThinRimScaledToTheirSize) {
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ScoreFeedback show(*b);
  const double vs = b->view_scale();
  show._spawn_absorb_number("+3", {300, 700}, engine::Color(1, 1, 1), ScoreFeedback::CELL_FONT_SIZE, 0);
  show._spawn_absorb_number("X2 +20", {400, 700}, engine::Color(1, 1, 0), ScoreFeedback::BONUS_FONT_SIZE, 0, 0.4);
  std::vector<engine::Label*> shown = numbers();
  ASSERT_EQ(shown.size(), 2u);
  for (engine::Label* l : shown) {
    const engine::TextStyle& style = l->style();
    EXPECT_GE(style.outline.width, 2.0 * vs) << l->text();
    EXPECT_LE(style.outline.width, style.size * 0.125) << l->text();
  }
  EXPECT_LT(shown[0]->style().outline.width, shown[1]->style().outline.width);
}

// The show drawn by the software renderer over a real board, for a look by eye: a combo's
// centre cross with its cell number in flight, the bonus row popping and the centre text.
class ScoreFeedbackPictureTest : public ScoreFeedbackTest {
 protected:
  void TearDown() override { window_.close(); }
  void play_combo(int width, int height);
  test::PictureWindow window_{tree};
};

TEST_F(ScoreFeedbackPictureTest, AComboWithItsFlyingNumbersAndTheCentreTextAt1080x1920) { play_combo(1080, 1920); }

// The numbers at the design size, where their rims are fewest pixels.
TEST_F(ScoreFeedbackPictureTest, AComboWithItsFlyingNumbersAndTheCentreTextAt720x1280) { play_combo(720, 1280); }

void ScoreFeedbackPictureTest::play_combo(int width, int height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  ASSERT_NO_FATAL_FAILURE(window_.open("score feedback", width, height));
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  ScoreFeedback show(*b);
  // The game's own show, once the screen has one; else this one.
  if (!tree.current_scene()->find_child("BoardFeedback", true)) play_on_moves(show);
  fill_centre_cross(6);
  b->presets().ob_fill_cells({{0, 0}, {1, 0}, {0, 1}, {7, 7}, {8, 7}, {8, 8}, {2, 7}, {6, 1}}, 2);
  b->presets().ob_set_deal({{"single", 0, 6, {}}, {"three", 0, 1, {}}, {"o", 0, 3, {}}});
  b->run().score = 1180;
  b->run().combo_count = 2;
  b->hud().animate_score_to(1180, 0.01);
  tree.advance(0.5);

  drop_checked(0, BoardGrid::to_tile({4, 4}), show);
  // The cell number popping over its cell, the first bonus with it.
  tree.advance(0.12 + 0.3);
  test::save_picture(window_.frame(), "board", "score_feedback_pop_" + size + ".png");
  tree.advance(0.42);
  const engine::Image shot = window_.frame();
  test::save_picture(shot, "board", "score_feedback_combo_" + size + ".png");

  // Every number and the centre text lie wholly on the screen.
  const engine::Rect2 screen = board_nodes::visible_rect_of(*b);
  std::vector<engine::Label*> texts = numbers();
  ASSERT_GE(texts.size(), 4u);
  auto* centre = b->_get_active_hud_control()->find_child_as<engine::Label>("CenterComboText");
  ASSERT_NE(centre, nullptr);
  texts.push_back(centre);
  for (engine::Label* l : texts) {
    const engine::Transform2D m = l->screen_transform();
    const Vec2 a = m.xform({0, 0}), z = m.xform(l->size());
    EXPECT_GE(std::min(a.x, z.x), screen.position.x) << l->text();
    EXPECT_LE(std::max(a.x, z.x), screen.end().x) << l->text();
  }
  // The bonus row's numbers, at rest, keep clear of each other.
  std::vector<engine::Rect2> row;
  for (engine::Label* l : numbers()) {
    const bool placed = l->modulate().a > 0;
    if (placed && l->style().color != engine::Color(1, 1, 1)) row.push_back(engine::Rect2(l->position(), l->size()));
  }
  ASSERT_GE(row.size(), 3u);
  std::sort(row.begin(), row.end(), [](const engine::Rect2& p, const engine::Rect2& q) { return p.position.x < q.position.x; });
  for (size_t i = 1; i < row.size(); ++i) EXPECT_LE(row[i - 1].end().x, row[i].position.x) << i;
}

}  // namespace
}  // namespace wobbin::testing_board
