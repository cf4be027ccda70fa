// The level run's end on a board with stand-in services: stars, reasons, what is recorded
// and in which order, the lightning window, the calibration line, the panels, the popup
// pause, the countdown and the plain popup of a screen without a level HUD.
#include "src/board/level_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/canvas_layer.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/rules/level_run_rules.h"
#include "src/board/tile_map.h"
#include "src/core/level_selection.h"
#include "src/core/scene_switch.h"
#include "src/core/season_nav.h"
#include "src/core/singletons.h"
#include "src/levels/level_data.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using Journal = std::vector<std::string>;

// ---------------------------------------------------------------------------------------
// The rules

struct StarCase {
  // The score, the target it is measured against and the stars expected; most rows sit right at a
  // threshold or one point below it, such as 750 of 1000 for two stars and 749 for one.
  int score, target, stars;
};

// The last row pins the zero target: a score of 0 already meets a target of 0 and earns three
// stars, so the rule must not divide by the target or treat 0 as unreached.
TEST(LevelRunRulesTest, StarRuleTakesTheThresholdsAsReals) {
  const StarCase cases[] = {
      {1000, 1000, 3}, {999, 1000, 2}, {750, 1000, 2}, {749, 1000, 1}, {500, 1000, 1}, {499, 1000, 0},
      // 0.75 × 1001 is 750.75: 750 is still one star; 0.5 × 1001 is 500.5: 500 is none.
      {750, 1001, 1},  {751, 1001, 2}, {500, 1001, 0}, {501, 1001, 1}, {0, 0, 3},
  };
  for (const StarCase& c : cases) EXPECT_EQ(LevelRunRules::stars_for(c.score, c.target), c.stars) << c.score << "/" << c.target;
  // Colour goals met in time give at least one star; by time they do not.
  EXPECT_EQ(LevelRunRules::end_stars(10, 1000, false, WinCondition::color_rows), 1);
  // The same 10 of 1000 with only the timed-out flag turned on: the score alone is far below half
  // the target, so the star above came from the colour goals and is lost with the clock.
  EXPECT_EQ(LevelRunRules::end_stars(10, 1000, true, WinCondition::color_rows), 0);
  // Without colour goals there is no minimum star, so 10 of 1000 stays at none.
  EXPECT_EQ(LevelRunRules::end_stars(10, 1000, false, WinCondition::target_score), 0);
}

// The window is ten seconds with its end excluded: from 5000 to 14999 is 9999 ms and counts, to
// 15000 is 10000 ms and does not. The third row fails for having no star, the last for having no
// first move.
TEST(LevelRunRulesTest, LightningOnlyForAWinWithinTheWindowAfterAFirstMove) {
  struct Case {
    int stars;
    // Milliseconds on one clock. A first of 0 means that no move was made yet, so the last row is
    // refused although 0 to 100 would lie inside the window.
    int64_t first, now;
    bool due;
  } cases[] = {{1, 5000, 14999, true}, {1, 5000, 15000, false}, {0, 5000, 6000, false}, {3, 0, 100, false}};
  for (const Case& c : cases) EXPECT_EQ(LevelRunRules::lightning_due(c.stars, c.first, c.now), c.due) << c.now;
}

// Levels 50 and 100 end a season, and the flag says whether this is the level's first win. Being a
// multiple of 50 is not enough: 0 and 150 are refused as well.
TEST(LevelRunRulesTest, SeasonChangeOnlyOnAFirstWinOfASeasonsLastLevel) {
  EXPECT_TRUE(LevelRunRules::reserves_season(50, true));
  EXPECT_TRUE(LevelRunRules::reserves_season(100, true));
  EXPECT_FALSE(LevelRunRules::reserves_season(50, false));
  EXPECT_FALSE(LevelRunRules::reserves_season(49, true));
  // A record without its number ends as level 0, which is no season's end.
  EXPECT_FALSE(LevelRunRules::reserves_season(0, true));
  EXPECT_FALSE(LevelRunRules::reserves_season(150, true));
}

TEST(LevelRunRulesTest, ProgressPercentRoundsHalvesAwayFromZero) {
  // Half a percent goes up to 1; rounding halves to the even neighbour would give 0 here, and only
  // the next case, 1.5 to 2, would look the same under both rules.
  EXPECT_EQ(LevelRunRules::progress_pct(1, 200), 1);  // 0.5
  EXPECT_EQ(LevelRunRules::progress_pct(3, 200), 2);  // 1.5
  EXPECT_EQ(LevelRunRules::progress_pct(1500, 1000), 150);
  // A target of 0 is counted as 1, so 7 points come out as 700 percent and nothing is divided by
  // zero.
  EXPECT_EQ(LevelRunRules::progress_pct(7, 0), 700);
}

TEST(LevelRunRulesTest, CalibrationLineInItsExactForm) {
  // Filled by position: level, condition, target, score, moves used, move limit, time limit, time
  // remaining, stars, reason. The two times are neighbours of the same type, so swapping them
  // would compile and only the printed time_used would tell.
  LevelRunRules::Calibration moves{3, WinCondition::target_score, 2000, 1500, 12, 12, 0.0, 0.0, 2, "timeout"};
  EXPECT_EQ(LevelRunRules::calibration_line(moves),
            "[CALIB] level=3 win_condition=target_score target_score=2000 score=1500 moves_used=12 max_moves=12 "
            "time_used=0.0 time_limit=0.0 stars=2 reason=timeout");
  // A move level's remaining time counts for nothing, whatever it holds.
  moves.time_limit = 60.0;
  // A timed level would print 60.0 - 12.5 = 47.5 as its time used; the move level has to keep 0.0
  // while still printing the limit it was given.
  moves.time_remaining = 12.5;
  EXPECT_NE(LevelRunRules::calibration_line(moves).find("time_used=0.0 time_limit=60.0"), std::string::npos);
  // The time used is the limit less what remains, with one decimal: 90.0 - 17.56 = 72.44, printed
  // as 72.4.
  LevelRunRules::Calibration timed{7, WinCondition::timed_score, 900, 950, 20, 0, 90.0, 17.56, 3, "objective"};
  EXPECT_EQ(LevelRunRules::calibration_line(timed),
            "[CALIB] level=7 win_condition=timed_score target_score=900 score=950 moves_used=20 max_moves=0 "
            "time_used=72.4 time_limit=90.0 stars=3 reason=objective");
}

// The last level has to be tested before the season's end, because 100 is a multiple of 50 too:
// with a change pending it would otherwise lead to the season map instead of nowhere.
TEST(LevelRunRulesTest, NextLevelRouting) {
  using N = LevelRunRules::NextLevel;
  struct Case {
    int current;
    bool pending;
    N route;
  } cases[] = {
      {100, false, N::none},      {100, true, N::none},  // the last level leads nowhere
      {50, true, N::season_map},  {50, false, N::next},  // a season's last level shows a pending change
      {49, true, N::next},        {51, true, N::next},   {99, true, N::next}, {7, true, N::next},
      {37, false, N::next},       {99, false, N::next},
      // Level 0 (none chosen) is a multiple of the season length as well.
      {0, true, N::season_map},   {0, false, N::next},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelRunRules::next_level_route(c.current, c.pending), c.route) << c.current << " " << c.pending;
  }
}

TEST(LevelRunRulesTest, BoardFillRoundsToTheNearestPercent) {
  BoardGrid grid;
  // Fills the first `count` cells row by row, nine to a row, so index 40 lands in column 4 of row
  // 4. The grid is shared by the cases and is therefore emptied first.
  auto fill = [&grid](int count) {
    grid.clear_board();
    for (int i = 0; i < count; ++i) grid.set_tile(BoardGrid::to_tile({i % 9, i / 9}), BoardGrid::block_tile({0, 0}));
  };
  // Out of 81 cells, 40 are 49.4 percent and give 49, while 41 are 50.6 percent and give 51;
  // cutting off the fraction would make the latter 50.
  const std::pair<int, int> cases[] = {{0, 0}, {40, 49}, {41, 51}, {81, 100}};
  for (auto [cells, pct] : cases) {
    fill(cells);
    EXPECT_EQ(grid.board_fill_pct(), pct) << cells;
  }
}

// ---------------------------------------------------------------------------------------
// Stand-ins

class FakeLevels : public engine::Node, public LevelSelection {
 public:
  // The journal is borrowed, not owned. It has to outlive this node, which the fixture ensures by
  // declaring the journal before the tree.
  explicit FakeLevels(Journal* journal) : journal_(journal) {}
  // A level without an entry has 0 stars, which is how a level not yet won looks to the board.
  int get_stars(int n) const override {
    auto it = stars.find(n);
    return it == stars.end() ? 0 : it->second;
  }
  // Journals the call even with 0 stars, keeps the better star count and returns true only when
  // this win opens level n + 1 for the first time. What is opened is kept apart from the stars, so
  // a test that only presets `stars` still gets true from its next win.
  bool complete_level(int n, int s, int64_t score) override {
    journal_->push_back("complete_level " + std::to_string(n) + " " + std::to_string(s) + " " + std::to_string(score));
    const bool opened = s > 0 && !opened_levels.count(n + 1);
    if (s > 0) opened_levels.insert(n + 1);
    stars[n] = std::max(get_stars(n), s);
    return opened;
  }
  // Serves the real catalogue, so a level reached through Next carries its real record, whereas
  // `start` hands the board one made by the test.
  std::optional<LevelRecord> level_record(int n) const override { return LevelData::get_level(n); }

  std::map<int, int> stars;
  std::set<int> opened_levels;

 private:
  Journal* journal_;
};

// The reservation makes the change pending, as the maps do.
class FakeSeasonNav : public engine::Node, public SeasonTransitions {
 public:
  explicit FakeSeasonNav(Journal* journal) : journal_(journal) {}
  void reserve_season_transition(int season) override {
    journal_->push_back("reserve " + std::to_string(season));
    pending = true;
  }
  bool pending = false;

 private:
  Journal* journal_;
};

// Reads the flag through the navigation fake at each call instead of keeping a copy, so a test can
// change `nav->pending` after the reservation and the board sees the new value.
class FakePendingSeason : public engine::Node, public PendingSeason {
 public:
  explicit FakePendingSeason(const FakeSeasonNav* nav) : nav_(nav) {}
  bool is_pending() const override { return nav_->pending; }

 private:
  const FakeSeasonNav* nav_;
};

// Which screen the board asked for.
class RecordingSceneSwitch : public engine::Node, public SceneSwitch {
 public:
  // Only notes the request and changes no screen, so the board is still there to be examined
  // afterwards. The shared "go " prefix lets a test pick these entries out of the journal.
  explicit RecordingSceneSwitch(Journal* journal) : journal_(journal) {}
  void go_to_main_menu() override { journal_->push_back("go main_menu"); }
  void go_to_game() override { journal_->push_back("go game"); }
  void go_to_level_select(int season) override { journal_->push_back("go level_select " + std::to_string(season)); }
  void go_to_achievements() override { journal_->push_back("go achievements"); }
  void go_to_leaderboard() override { journal_->push_back("go leaderboard"); }

 private:
  Journal* journal_;
};

// The level HUD as the board sees it: its panels answer when `has_panels`.
class FakeLevelHud : public engine::CanvasLayer, public LevelHudHooks {
 public:
  explicit FakeLevelHud(Journal* journal) : CanvasLayer("HUDL"), journal_(journal) {
    auto* root = make_child<engine::Control>("Control");
    root->set_size({720, 1280});
  }
  // Returning false without a journal entry tells the board that there is no panel, and it then
  // shows its own plain popup.
  bool show_win(int score, int n, int stars) override {
    if (!has_panels) return false;
    journal_->push_back("show_win " + std::to_string(score) + " " + std::to_string(n) + " " + std::to_string(stars));
    return true;
  }
  // The answer works as in show_win. The end table matches this entry only up to the level number,
  // so the best score at its end is written down but not compared there.
  bool show_game_over(int score, int n, int best) override {
    if (!has_panels) return false;
    journal_->push_back("show_game_over " + std::to_string(score) + " " + std::to_string(n) + " " + std::to_string(best));
    return true;
  }
  // Has to be set before the pause after the level's end runs out, since it is read when the board
  // asks for a panel.
  bool has_panels = true;

 private:
  Journal* journal_;
};

// A board on a screen with the level HUD, the services standing in, on the manual clock.
class LevelRunBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    levels = tree.add_singleton(std::make_unique<FakeLevels>(&journal), LEVELMANAGER_NAME);
    levels->game_mode = GameMode::level;
    // Registered before the pending-season service, whose constructor takes this pointer.
    nav = tree.add_singleton(std::make_unique<FakeSeasonNav>(&journal), LEVEL_SELECT_SEASON_NAV_NAME);
    tree.add_singleton(std::make_unique<FakePendingSeason>(nav), PENDING_NEXT_SEASON_NAME);
    auto recording_analytics = test::recording<test::RecordingAnalytics>();
    recording_analytics->share(&journal, "", {"track", "run_end", "entry"});
    analytics = tree.add_singleton(std::move(recording_analytics), ANALYTICS_NAME);
    tree.add_singleton(test::recording<test::RecordingAchievements>({"special", "level_completed"}, &journal),
                       ACHIEVEMENTS_NAME);
    // The last argument is put before each entry, which is why the tests look for "sound win" and
    // not for "win".
    tree.add_singleton(test::recording<test::RecordingSounds>({"win", "gameover", "duck"}, &journal, "sound "),
                       SOUNDAUTOLOAD_NAME);
    tree.add_singleton(std::make_unique<RecordingSceneSwitch>(&journal), SCENE_CACHE);

    // The screen is put together first and joins the root as a whole, so the HUD is already beside
    // the board when the board enters the tree.
    auto screen = std::make_unique<engine::Node>("Game");
    auto* area = screen->make_child<engine::CanvasItem>("GameArea");
    board = area->add_child(std::make_unique<TileMap>());
    hud = screen->add_child(std::make_unique<FakeLevelHud>(&journal));
    screen_ = tree.root()->add_child(std::move(screen));
    tree.step(0.0);
    // Puts the board's own event into the same journal as the service calls, so that one list
    // shows the order between them.
    board->events.run_ended.connect(board, [this](const RunEnd& end) { journal.push_back("run_ended " + end.reason); });
  }

  // The goal for three stars goes into max_score; target_score holds only half of it. With the
  // default of 1000 the board measures against 1000: a score of 600 earns one star, where a goal
  // of 500 would have given three.
  static LevelRecord move_level(int n = 3, int target = 1000, int moves = 12) {
    LevelRecord r;
    r.level_number = n;
    r.win_condition = WinCondition::target_score;
    r.target_score = target / 2;
    r.max_score = target;
    r.max_moves = moves;
    r.time_limit_seconds = 0;
    return r;
  }
  // The same record with a move limit of 0, so the clock is the limit that counts.
  static LevelRecord timed_level(int n = 4, int target = 1000, int seconds = 90) {
    LevelRecord r = move_level(n, target, 0);
    r.win_condition = WinCondition::timed_score;
    r.time_limit_seconds = seconds;
    return r;
  }

  // Starting is a task, and the step lets it run before the test goes on. The journal is then
  // emptied so that it holds only what follows; the log, the stars and the opened levels stay,
  // which matters to tests that start several times.
  void start(const LevelRecord& record) {
    start_task(board, board->_start_level(record));
    tree.step(0.0);
    journal.clear();
  }

  // Compares whole entries, whereas `at` takes a prefix: at("complete_level 4") would also find an
  // entry for level 40.
  bool has(const std::string& entry) const { return std::find(journal.begin(), journal.end(), entry) != journal.end(); }
  // Index of the first entry that starts with `prefix`, or -1.
  int at(const std::string& prefix) const {
    for (size_t i = 0; i < journal.size(); ++i) {
      if (journal[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  // Members are destroyed in reverse order, so the data folder is still there while the tree takes
  // down the board and the services.
  test::DataFolder data;
  // Before the tree: a board leaving the tree at its end still reports into it.
  Journal journal;
  engine::SceneTree tree;
  test::LogCapture log;
  FakeLevels* levels = nullptr;
  FakeSeasonNav* nav = nullptr;
  test::RecordingAnalytics* analytics = nullptr;
  TileMap* board = nullptr;
  FakeLevelHud* hud = nullptr;
  // The tree owns the screen, and with it the board and the HUD. After queue_free and one step
  // none of the three pointers may be used; the tests that leave the screen look only at the
  // journal from then on.
  engine::Node* screen_ = nullptr;
};

// The end table: how a level ends by its last move or its clock, at these scores.
struct EndCase {
  const char* name;
  bool timed;
  int score;  // of T = 1000
  int stars;
  // The analytics event expected, then the result named in the run_end entry, then the start of
  // the HUD's journal entry.
  const char* track;
  const char* result;
  const char* panel;
};

// GoogleTest finds this by its name and argument type and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LevelEndTableTest : public LevelRunBoardTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LevelEndTableTest, EndsWithItsStarsReportAndPanel) {
  const EndCase& c = GetParam();
  start(c.timed ? timed_level(4) : move_level(4));
  const int n = 4;
  board->run().score = c.score;
  board->run().move_count = 12;
  // True means that the moves or the time ran out. The stars still come from the score, so this
  // same call ends as a win with half the target and as a loss below it.
  board->level_run()._trigger_level_complete(true);

  EXPECT_TRUE(board->run().level_complete);
  EXPECT_FALSE(board->run().game_running);
  // The kind of continue bonus follows the limit that ran out. It is set for the one-star ends of
  // the table too, not only for the losses.
  EXPECT_EQ(board->run()._revive_bonus_kind, c.timed ? "time" : "moves");
  // complete_level is called also with 0 stars, so the best score is kept.
  EXPECT_TRUE(has("complete_level 4 " + std::to_string(c.stars) + " " + std::to_string(c.score)));
  EXPECT_TRUE(has(std::string("track ") + c.track));
  EXPECT_EQ(at(std::string("run_end ") + c.result) >= 0, true) << ::testing::PrintToString(journal);
  // Compares the whole payload, so another field added to this entry would fail here.
  EXPECT_EQ(analytics->last(std::string("run_end ") + c.result), (nlohmann::json{{"moves", 12}}));
  EXPECT_EQ(analytics->last(c.track)["reason"], "timeout");
  EXPECT_EQ(analytics->last(c.track)["stars"], c.stars);
  EXPECT_EQ(analytics->run["stars"], c.stars);
  EXPECT_EQ(analytics->run["timed_out"], true);
  EXPECT_EQ(log.count_containing("[CALIB] level=4 "), 1);
  EXPECT_EQ(log.count_containing("reason=timeout"), 1);

  // No panel before the 0.6 s pause.
  tree.advance(0.55);
  EXPECT_EQ(at("show_"), -1);
  // Together 0.65 s, just past the pause; the check above was made at 0.55 s, just before its end.
  tree.advance(0.1);
  EXPECT_GE(at(std::string(c.panel) + " " + std::to_string(c.score) + " " + std::to_string(n)), 0)
      << ::testing::PrintToString(journal);
  EXPECT_EQ(has("sound gameover"), c.stars == 0);
  // The lost panel brings the continue option with it.
  EXPECT_EQ(log.count_containing("[REVIVE] ad option"), c.stars == 0 ? 1 : 0);
}

// For each limit one end with a star and one without. The timed pair sits on the edge itself: 500
// of 1000 wins and 499 loses. The names become part of the test names, where GoogleTest takes no
// dot, hence 0_6T.
INSTANTIATE_TEST_SUITE_P(
    Ends, LevelEndTableTest,
    ::testing::Values(EndCase{"moves_at_0_6T", false, 600, 1, "level_complete", "win", "show_win"},
                      EndCase{"moves_at_0_4T", false, 400, 0, "level_fail", "lose_timeout", "show_game_over"},
                      EndCase{"time_at_0_5T", true, 500, 1, "level_complete", "win", "show_win"},
                      EndCase{"time_one_below_0_5T", true, 499, 0, "level_fail", "lose_timeout", "show_game_over"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(LevelRunBoardTest, ReachingTheGoalOnTheLastMoveEndsByTheObjective) {
  start(move_level(5));
  board->run().score = 1000;
  // Twelve moves are also the record's limit, so goal and limit fall on the same move and the
  // order of the two calls decides the reason.
  board->run().move_count = 12;
  // Does more than test: with the goal reached it ends the level itself and returns true. The
  // second ending then adds no calibration line, and no continue bonus is set.
  EXPECT_TRUE(board->level_run()._check_win_condition({}, {}));
  // The move limit that follows finds the level complete.
  board->level_run()._trigger_level_complete(true);
  EXPECT_EQ(analytics->last("level_complete")["reason"], "objective");
  EXPECT_EQ(analytics->last("level_complete")["stars"], 3);
  EXPECT_EQ(log.count_containing("[CALIB]"), 1);
  EXPECT_TRUE(board->run()._revive_bonus_kind.empty());
}

TEST_F(LevelRunBoardTest, WinTestWaitsForARunningLevel) {
  start(move_level(5));
  // Twice the goal, so only the pause can be what holds the win back.
  board->run().score = 2000;
  board->run().game_running.pause(RunPause::menu);
  EXPECT_FALSE(board->level_run()._check_win_condition({}, {}));
  board->run().game_running.resume(RunPause::menu);
  // One point short of the goal with the run going again: now it is the score that refuses.
  board->run().score = 999;
  EXPECT_FALSE(board->level_run()._check_win_condition({}, {}));
  EXPECT_FALSE(board->run().level_complete);
}

TEST_F(LevelRunBoardTest, EndRecordsInOrder) {
  start(move_level(50));
  board->run().score = 1000;
  // The extra millisecond keeps the value from being 0, which would count as no first move. Two
  // seconds later the win is well inside the ten-second window.
  board->run()._lightning_start_ms = static_cast<int64_t>(tree.ticks_msec()) + 1;
  tree.advance(2.0);
  board->level_run()._trigger_level_complete(false);
  const std::vector<std::string> order{"run_ended level_end", "special lightning", "complete_level 50 3 1000",
                                       "track level_unlocked", "reserve 1", "run_end win", "track level_complete"};
  // Starting at -1 makes a missing entry fail too: `at` returns -1 for it, which is not greater
  // than the last index.
  int last = -1;
  for (const std::string& step : order) {
    const int i = at(step);
    EXPECT_GT(i, last) << step << " in " << ::testing::PrintToString(journal);
    last = i;
  }
  EXPECT_EQ(analytics->last("level_unlocked"), (nlohmann::json{{"level", 51}, {"from", 50}}));
  EXPECT_TRUE(levels->current_level_data.has_value());
}

TEST_F(LevelRunBoardTest, ALaterWinOfASeasonsLastLevelReservesNothing) {
  // Only the stars are preset, so complete_level still returns true for opening level 51. That
  // nothing is reserved shows that a first win must not be judged by that return value.
  levels->stars[50] = 1;
  start(move_level(50));
  board->run().score = 1000;
  board->level_run()._trigger_level_complete(false);
  EXPECT_EQ(at("reserve"), -1);
  EXPECT_TRUE(has("complete_level 50 3 1000"));
}

TEST_F(LevelRunBoardTest, LightningWindow) {
  struct Case {
    int64_t after_ms;
    int score;
    bool stuck;
    bool lightning;
  } cases[] = {{9999, 1000, false, true}, {10000, 1000, false, false}, {1000, 100, false, false}, {1000, 1000, true, false}};
  for (const Case& c : cases) {
    start(move_level(6));
    // Moves the clock past the longest interval in the table, so that subtracting up to 10000 ms
    // leaves a start above 0; a start of 0 would mean no first move.
    tree.advance(11.0);
    // The first placement `after_ms` before the end, on the board's millisecond clock.
    board->run()._lightning_start_ms = static_cast<int64_t>(tree.ticks_msec()) - c.after_ms;
    board->run().score = c.score;
    // The last case has full stars after one second and would earn the lightning on the ordinary
    // path; ending through a stuck board is what denies it.
    if (c.stuck) {
      board->level_run()._trigger_level_complete_from_game_over(3);
    } else {
      board->level_run()._trigger_level_complete(c.score < 1000);
    }
    EXPECT_EQ(has("special lightning"), c.lightning) << c.after_ms << " " << c.score << " " << c.stuck;
    // Lets the 0.6 s pause and the panel pass before the next case starts on the same board.
    tree.advance(1.0);
  }
}

TEST_F(LevelRunBoardTest, ALevelOutsideTheCatalogueRecordsNoProgressButIsReported) {
  // 0 is what a record without its number ends as.
  for (int n : {0, 101}) {
    start(move_level(n));
    board->run().score = 1000;
    log.lines.clear();
    board->level_run()._trigger_level_complete(false);
    EXPECT_EQ(at("complete_level"), -1) << n;
    EXPECT_EQ(at("reserve"), -1) << n;
    EXPECT_EQ(log.count_containing("[CALIB] level=" + std::to_string(n) + " "), 1) << n;
    EXPECT_EQ(analytics->last("level_complete")["level"], n);
    tree.advance(0.7);
  }
  // Leaving finds nothing unreported: such a level counts toward no cup.
  start(move_level(0));
  board->run().score = 1000;
  board->level_run()._trigger_level_complete(false);
  // Leaves during the pause before the panel, the moment at which a win of a level in the
  // catalogue is reported by the board itself.
  screen_->queue_free();
  tree.step(0.0);
  EXPECT_EQ(at("level_completed"), -1);
}

TEST_F(LevelRunBoardTest, StuckWinRecordsAndShowsTheWinWithoutLightning) {
  start(timed_level(8));
  board->run().score = 800;
  // On a timed level a timeout would write "time", so finding "moves" afterwards proves that the
  // stuck ending leaves the value alone.
  board->run()._revive_bonus_kind = "moves";
  board->level_run()._trigger_level_complete_from_game_over(2);
  EXPECT_TRUE(has("complete_level 8 2 800"));
  EXPECT_EQ(analytics->last("level_complete")["reason"], "no_moves_but_qualified");
  EXPECT_EQ(analytics->run["timed_out"], false);
  EXPECT_EQ(board->run()._revive_bonus_kind, "moves");
  EXPECT_FALSE(board->run().countdown_active);
  tree.advance(0.61);
  // Checked on its own because `at` gives -1 for a missing entry, and the comparison on the next
  // line would then pass with the duck alone.
  EXPECT_GE(at("sound win"), 0);
  EXPECT_GT(at("sound duck"), at("sound win"));
  EXPECT_GT(at("show_win 800 8 2"), at("sound duck"));
}

TEST_F(LevelRunBoardTest, AStuckLevelRunEndsByItsScore) {
  struct Case {
    int score;
    const char* calib;
    bool recorded;
  } cases[] = {{400, "stars=0 reason=no_moves", false}, {500, "stars=1 reason=no_moves_but_qualified", true}};
  for (const Case& c : cases) {
    start(move_level(4));
    // All 81 cells are filled, so none of the three dealt pieces has room and the game-over flow
    // finds the board stuck. The score then decides: 400 of 1000 loses, 500 wins with one star.
    std::vector<engine::Vec2i> all;
    for (int r = 0; r < 9; ++r) {
      for (int col = 0; col < 9; ++col) all.push_back({col, r});
    }
    board->presets().ob_fill_cells(all, 2);
    board->presets().ob_set_deal({{"o", 0, 1, {}}, {"o", 0, 2, {}}, {"o", 0, 3, {}}});
    board->run().score = c.score;
    // Both cases use level 4 and expect exactly one line, so the first case's line has to go
    // before the second is counted.
    log.lines.clear();
    start_task(board, board->game_over_flow()._check_and_handle_game_over());
    tree.advance(4.0);
    EXPECT_EQ(log.count_containing("[CALIB] level=4 win_condition=target_score target_score=1000"), 1) << c.score;
    EXPECT_EQ(log.count_containing(c.calib), 1) << c.score;
    // A stuck loss leaves the level's progress as it was.
    EXPECT_EQ(at("complete_level 4") >= 0, c.recorded) << c.score;
  }
}

TEST_F(LevelRunBoardTest, OneRunEndsOnce) {
  start(move_level(9));
  board->run().score = 1000;
  board->level_run()._trigger_level_complete(false);
  // The later calls differ in timeout and stars on purpose: whichever ending comes first stands,
  // and the others must not record again.
  board->level_run()._trigger_level_complete(true);
  board->level_run()._trigger_level_complete_from_game_over(3);
  int ends = 0;
  for (const auto& e : journal) ends += e.rfind("complete_level", 0) == 0 ? 1 : 0;
  EXPECT_EQ(ends, 1);
}

TEST_F(LevelRunBoardTest, LeavingInThePauseBeforeTheWinPanelReportsTheWin) {
  start(move_level(12));
  board->run().score = 800;
  board->level_run()._trigger_level_complete(false);
  // Halfway through the 0.6 s pause: the win is recorded, but neither the panel nor the board has
  // reported it for the achievements.
  tree.advance(0.3);
  EXPECT_EQ(at("level_completed"), -1);
  // The node goes during the next step, and the board makes the report as it leaves the tree. The
  // 2 in the entry is the star count of 800 points out of 1000.
  screen_->queue_free();
  tree.step(0.0);
  EXPECT_TRUE(has("level_completed 12 2 100")) << ::testing::PrintToString(journal);
  EXPECT_EQ(at("show_win"), -1);
}

// Once the HUD has accepted the panel, the report belongs to the panel. The fake panel makes none,
// so any entry here would come from the board and would be a second report in the real game.
TEST_F(LevelRunBoardTest, TheWinPanelMakesTheReportSoLeavingAfterItDoesNot) {
  start(move_level(12));
  board->run().score = 800;
  board->level_run()._trigger_level_complete(false);
  tree.advance(0.7);
  ASSERT_GE(at("show_win"), 0);
  screen_->queue_free();
  tree.step(0.0);
  EXPECT_EQ(at("level_completed"), -1);
}

TEST_F(LevelRunBoardTest, ARestartInThePauseReportsTheWinAndShowsNoPanel) {
  start(move_level(12));
  board->run().score = 1000;
  board->level_run()._trigger_level_complete(false);
  tree.advance(0.2);
  board->_on_restart_button_pressed();
  // Runs past the moment at which the panel would have opened, so a pause that survived the
  // restart would show itself here.
  tree.advance(1.0);
  EXPECT_TRUE(has("level_completed 12 3 100"));
  EXPECT_EQ(at("show_win"), -1);
}

// ---------------------------------------------------------------------------------------
// The countdown and the popup pause

// Runs the tree as the real loop does: frames while something wants them, else a sleep to
// the next deadline.
void run_sleeping_loop(engine::SceneTree& tree, double seconds, int* frames = nullptr) {
  const double end = tree.time() + seconds;
  // The small tolerance ends the loop when the added steps stop a rounding error short of the end.
  while (tree.time() < end - 1e-9) {
    double dt = tree.wants_frames() ? 1.0 / 60 : std::min(tree.next_deadline(), end) - tree.time();
    // The lower bound keeps time moving when a deadline is already due and the difference is zero
    // or negative; without it the loop could hang. The cap is applied last so that a step does not
    // pass the end, even when less than 1e-4 is left.
    dt = std::min(std::max(dt, 1e-4), end - tree.time());
    tree.step(dt);
    if (frames) ++*frames;
  }
}

TEST_F(LevelRunBoardTest, CountdownRunsOutOnTimeOnTheSleepingLoop) {
  start(timed_level(4, 1000, 3));
  ASSERT_TRUE(board->run().countdown_active);
  int frames = 0;
  run_sleeping_loop(tree, 2.9, &frames);
  // The running clock keeps the loop awake: it counts frame by frame, not in one sleep.
  EXPECT_TRUE(tree.wants_frames());
  // 2.9 s at 60 frames a second are about 174 steps. The loose bound only has to tell that from
  // the few steps of a loop that slept until a deadline.
  EXPECT_GT(frames, 100);
  EXPECT_FALSE(board->run().level_complete);
  EXPECT_NEAR(board->run().time_remaining, 0.1, 0.02);
  run_sleeping_loop(tree, 0.2);
  EXPECT_TRUE(board->run().level_complete);
  // Exactly zero, not the small negative rest of the frame in which the clock ran out.
  EXPECT_EQ(board->run().time_remaining, 0.0);
  EXPECT_FALSE(board->run().countdown_active);
  EXPECT_EQ(analytics->last("level_fail")["reason"], "timeout");
  // Once ended the clock lets the loop sleep again.
  run_sleeping_loop(tree, 1.0);
  EXPECT_FALSE(tree.wants_frames());
}

TEST_F(LevelRunBoardTest, CountdownHoldsForTheMenuPopupsAndTheTutorial) {
  start(timed_level(4, 1000, 30));
  tree.advance(1.0);
  const double left = board->run().time_remaining;
  // Two separate holds are tried one after the other, the run's pause and the board's
  // `_ob_paused`. Each lasts a second, and the clock must not lose any of the two.
  board->run().game_running.pause(RunPause::menu);
  tree.advance(1.0);
  board->run().game_running.resume(RunPause::menu);
  board->_ob_paused = true;
  tree.advance(1.0);
  board->_ob_paused = false;
  EXPECT_NEAR(board->run().time_remaining, left, 1e-9);
  tree.advance(0.5);
  EXPECT_NEAR(board->run().time_remaining, left - 0.5, 1e-6);
}

TEST_F(LevelRunBoardTest, TwoOverlappingPopupsHoldTheRunUntilBothGo) {
  start(timed_level(4, 1000, 30));
  // Popups are counted, not flagged: two are opened, so the first dismissal below must leave the
  // run held and only the second lets it go.
  board->set_achievement_popup_active(true);
  board->set_achievement_popup_active(true);
  const double left = board->run().time_remaining;
  board->set_achievement_popup_active(false);
  tree.advance(1.0);
  EXPECT_FALSE(board->run().game_running);
  EXPECT_TRUE(board->_achievement_popup_up());
  EXPECT_NEAR(board->run().time_remaining, left, 1e-9);
  board->set_achievement_popup_active(false);
  EXPECT_TRUE(board->run().game_running);
  EXPECT_TRUE(board->run().countdown_active);
  EXPECT_FALSE(board->_achievement_popup_up());
  // A dismissal without its popup changes nothing.
  board->set_achievement_popup_active(false);
  EXPECT_TRUE(board->run().game_running);
}

// A move level has no countdown, so closing the popup must put back the state from before it and
// not simply switch the clock on.
TEST_F(LevelRunBoardTest, APopupWhileTheCountdownWasOffLeavesItOff) {
  start(move_level(4));
  board->set_achievement_popup_active(true);
  board->set_achievement_popup_active(false);
  EXPECT_FALSE(board->run().countdown_active);
  EXPECT_TRUE(board->run().game_running);
}

TEST_F(LevelRunBoardTest, APopupOverTheLostPanelLeavesTheBoardStopped) {
  start(timed_level(4, 1000, 30));
  board->run().score = 100;
  board->level_run()._trigger_level_complete(true);
  tree.advance(0.7);
  // The level has already ended, so the dismissal must not set the run or the clock going again
  // behind the lost panel.
  board->set_achievement_popup_active(true);
  board->set_achievement_popup_active(false);
  EXPECT_FALSE(board->run().game_running);
  EXPECT_FALSE(board->run().countdown_active);
  EXPECT_TRUE(board->run().level_complete);
}

TEST_F(LevelRunBoardTest, APopupSpanningTheIntrosEndKeepsTheBoardHeld) {
  start(timed_level(4, 1000, 30));
  board->run().game_running.pause(RunPause::intro);
  board->set_achievement_popup_active(true);
  // Each reason holds the run by itself: ending the intro lifts only the intro's hold, and the
  // popup's keeps the clock at 30 s for the next second.
  board->run().game_running.resume(RunPause::intro);
  tree.advance(1.0);
  EXPECT_FALSE(board->run().game_running);
  EXPECT_NEAR(board->run().time_remaining, 30.0, 1e-9);
  board->set_achievement_popup_active(false);
  EXPECT_TRUE(board->run().game_running);
  tree.advance(1.0);
  EXPECT_NEAR(board->run().time_remaining, 29.0, 1e-6);
}

// ---------------------------------------------------------------------------------------
// The plain popup of a screen without a level HUD

TEST_F(LevelRunBoardTest, WithoutTheLevelHudsPanelsThePlainPopupShows) {
  hud->has_panels = false;
  start(move_level(7));
  board->run().score = 760;
  board->level_run()._trigger_level_complete(false);
  tree.advance(0.7);
  auto* popup = board->level_run().level_complete_popup();
  ASSERT_NE(popup, nullptr);
  // A dash stands for a label that is not there, which lets the colour-goal line below be checked
  // as absent on a level without such goals.
  auto text = [popup](const char* name) {
    auto* l = popup->find_child_as<engine::Label>(name);
    return l ? std::string(l->text()) : std::string("-");
  };
  EXPECT_EQ(text("Title"), "🎉 مرحله تکمیل شد!");
  // 760 of 1000 lies between three quarters and the whole target, hence two stars.
  EXPECT_EQ(text("Stars"), "ستاره: ★★☆");
  EXPECT_EQ(text("Score"), "امتیاز: 760");
  EXPECT_EQ(text("ColorGoals"), "-");
  auto* next = popup->find_child_as<engine::BaseButton>("NextButton");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->is_disabled());
}

TEST_F(LevelRunBoardTest, ThePlainPopupsNextIsOffWhenTimedOutAndAtTheLastLevel) {
  hud->has_panels = false;
  // Two different reasons for the disabled button: level 7 runs out with no star, while level 100
  // is won with three but has no level after it.
  for (int level : {7, 100}) {
    // The selected number is separate from the record given to `start`, and the next level is
    // counted from the selection, so the two have to agree.
    levels->current_level_number = level;
    start(move_level(level));
    board->run().score = level == 7 ? 100 : 1000;
    board->level_run()._trigger_level_complete(level == 7);
    tree.advance(0.7);
    auto* popup = board->level_run().level_complete_popup();
    ASSERT_NE(popup, nullptr) << level;
    if (level == 7) {
      EXPECT_EQ(std::string(popup->find_child_as<engine::Label>("Title")->text()), "⏱ وقت تمام شد!");
      EXPECT_EQ(std::string(popup->find_child_as<engine::Label>("Stars")->text()), "ستاره: ☆☆☆");
    }
    EXPECT_TRUE(popup->find_child_as<engine::BaseButton>("NextButton")->is_disabled()) << level;
  }
}

TEST_F(LevelRunBoardTest, ThePlainPopupsNextStartsTheNextLevelOnTheSameBoard) {
  hud->has_panels = false;
  levels->current_level_number = 7;
  start(move_level(7));
  board->run().score = 1000;
  board->level_run()._trigger_level_complete(false);
  tree.advance(0.7);
  // Calls the handler directly. It moves the selection from 7 to 8, takes that record from the
  // catalogue and starts it on this board, without asking for another screen.
  board->level_run()._on_next_level_pressed();
  tree.advance(0.5);
  EXPECT_EQ(board->level_run().level_complete_popup(), nullptr);
  EXPECT_EQ(levels->current_level_number, 8);
  ASSERT_TRUE(board->run().current_level_data.has_value());
  EXPECT_EQ(board->run().current_level_data->level_number, 8);
  EXPECT_FALSE(board->run().level_complete);
  EXPECT_TRUE(has("entry next_level"));
}

// The last level of a season: with the change pending, Next opens the map of the season
// just finished (whose end the map then shows); without it, the next level starts here.
TEST_F(LevelRunBoardTest, ThePlainPopupsNextAfterASeasonsEndOpensThatSeasonsMapWhenAChangeIsPending) {
  for (const bool pending : {true, false}) {
    SCOPED_TRACE(pending ? "pending" : "not pending");
    hud->has_panels = false;
    levels->game_mode = GameMode::level;
    levels->current_level_number = 50;
    // The first pass leaves three stars on level 50 and the mode at none. Without this reset the
    // second pass would not be a first win and would reserve nothing.
    levels->stars.clear();
    start(move_level(50));
    board->run().score = 1000;
    board->level_run()._trigger_level_complete(false);
    ASSERT_TRUE(nav->pending);
    // Overrides what the win has just reserved, and does so before the popup opens, so the whole
    // popup sees one value.
    nav->pending = pending;
    tree.advance(0.7);
    auto* popup = board->level_run().level_complete_popup();
    ASSERT_NE(popup, nullptr);
    // Leaves only what the press causes; the entries of the level's end are dropped.
    journal.clear();
    // Goes through the button's signal, so the connection from the button to the handler is tested
    // as well.
    popup->find_child_as<engine::BaseButton>("NextButton")->pressed.emit();
    tree.advance(0.5);

    EXPECT_EQ(board->level_run().level_complete_popup(), nullptr);
    Journal screens;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(screens),
                 [](const std::string& e) { return e.rfind("go ", 0) == 0; });
    if (pending) {
      EXPECT_EQ(screens, Journal{"go level_select 1"});
      // Leaving for the map clears the game mode but keeps the number at 50; counting on to 51
      // happens only where the next level starts on the board.
      EXPECT_EQ(levels->game_mode, GameMode::none);
      EXPECT_EQ(levels->current_level_number, 50);
      EXPECT_TRUE(board->run().level_complete) << "no level starts on the board";
    } else {
      EXPECT_TRUE(screens.empty());
      EXPECT_EQ(levels->game_mode, GameMode::level);
      EXPECT_EQ(levels->current_level_number, 51);
      ASSERT_TRUE(board->run().current_level_data.has_value());
      EXPECT_EQ(board->run().current_level_data->level_number, 51);
    }
  }
}

TEST_F(LevelRunBoardTest, ThePlainPopupsRetryRestartsTheSameLevel) {
  hud->has_panels = false;
  start(move_level(7));
  board->run().score = 100;
  board->level_run()._trigger_level_complete(true);
  tree.advance(0.7);
  board->level_run()._on_retry_level_pressed();
  tree.advance(0.5);
  EXPECT_FALSE(board->run().level_complete);
  // The retry is a fresh run of the same record: the 100 points are gone and the level number
  // stays at 7.
  EXPECT_EQ(board->run().score, 0);
  EXPECT_EQ(board->run().current_level_data->level_number, 7);
  EXPECT_TRUE(has("entry retry"));
}

}  // namespace
}  // namespace wobbin
