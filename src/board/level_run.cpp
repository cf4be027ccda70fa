// The level run on the board: win test, countdown, the level's end and its fallback popup.
#include "src/board/level_run.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "src/audio/sounds.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/rules/level_run_rules.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/level_selection.h"
#include "src/core/scene_switch.h"
#include "src/core/season_nav.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

namespace {

constexpr engine::Vec2 POPUP_SIZE{320, 280};

LevelSelection* levels_of(const engine::Node& board) { return singleton<LevelSelection>(&board, LEVELMANAGER_NAME); }

std::string stars_line(int stars) {
  std::string line = "ستاره: ";
  // Gives three signs in any case: 2 stars become "★★☆", and 0 or less gives three empty ones.
  for (int i = 0; i < 3; ++i) line += i < stars ? "★" : "☆";
  return line;
}

}  // namespace

int LevelRun::level_number() const {
  const auto& data = board_.run().current_level_data;
  // Zero means that no level is loaded or that its record has no number; _record_progress and
  // _show_end both test for a real level before using it.
  return data ? data->level_number : 0;
}

// Falls back to 0 while the board is outside a tree and has no clock to read.
int64_t LevelRun::_now_ms() const { return board_.tree() ? static_cast<int64_t>(board_.tree()->ticks_msec()) : 0; }

// ---------------------------------------------------------------------------------------
// Win test and countdown

bool LevelRun::_check_win_condition(const std::vector<int>& rows_cleared, const std::vector<int>& cols_cleared) {
  RunState& r = board_.run();
  // A finished level is turned away here, so clearing more lines cannot end it twice.
  if (!r.game_running || r.level_complete || r.game_mode != GameMode::level) return false;
  bool met = false;
  if (r.win_condition == WinCondition::color_rows) {
    met = r.check_color_goals_on_clear(board_.grid(), rows_cleared, cols_cleared);
    if (!r.color_goals.empty()) board_.hud().update_objective_label();
  } else {
    // Reaching the target exactly is enough: 500 points win a level with a target of 500.
    met = r.score >= r.level_target_score;
  }
  // The end is set in motion before returning, so a caller that gets true finds the run already
  // over.
  if (met) _trigger_level_complete(false);
  return met;
}

void LevelRun::process(double delta) {
  RunState& r = board_.run();
  // Held whenever the clock may run, also through pauses whose end happens mid-frame.
  const bool armed = r.countdown_active && !r.level_complete && r.game_mode == GameMode::level;
  // Compares the wanted state with the one held, so the hold changes when the clock is armed or
  // disarmed and not on each frame.
  if (armed != countdown_awake_.held()) {
    countdown_awake_ = armed && board_.tree() ? board_.tree()->keep_awake() : engine::KeepAwake();
  }
  // Pauses stop the time here but leave the screen hold above untouched.
  if (!armed || !r.game_running || board_._achievement_popup_up() || board_._ob_paused) return;
  r.time_remaining -= delta;
  if (r.time_remaining <= 0.0) {
    // A frame usually overshoots: 0.010 seconds left minus a delta of 0.016 gives -0.006, which
    // must not reach the labels or the log.
    r.time_remaining = 0.0;
    r.countdown_active = false;
    board_.hud().update_timer_label();
    // The lost panel's HUD reads the time that ran out, not its last second.
    board_.hud().update_resource_label();
    _trigger_level_complete(true);
    return;
  }
  board_.hud().update_timer_label();
  board_.hud().update_resource_label();
}

// ---------------------------------------------------------------------------------------
// The level's end

void LevelRun::_trigger_level_complete(bool timed_out) {
  RunState& r = board_.run();
  // The first end counts. A later call, from the clock or from a cleared line, changes nothing and
  // reports nothing.
  if (r.level_complete) return;
  // Notes which resource ran out. The timed_out flag also covers levels that are not played
  // against the clock, and those get "moves".
  if (timed_out) r._revive_bonus_kind = r.win_condition == WinCondition::timed_score ? "time" : "moves";
  // Called while level_complete is still false and the run is not yet marked as ended.
  board_._emit_run_ended("level_end");
  r.level_complete = true;
  r.game_running.end_run();
  r.countdown_active = false;
  board_.drag()._cancel_drag();

  const int n = level_number();
  // Running out does not have to mean zero stars; _show_end treats a timed-out level with stars as
  // a win.
  const int stars = LevelRunRules::end_stars(r.score, r.level_target_score, timed_out, r.win_condition);
  if (LevelRunRules::lightning_due(stars, r._lightning_start_ms, _now_ms())) board_.events.lightning_win.emit();
  // Progress is stored right away and not after the panel's delay, so leaving during that delay
  // loses nothing.
  _record_progress(n, stars);
  _report_level_run_end(n, stars, timed_out ? "timeout" : "objective", timed_out);
  // Runs as a task of the board, so this method returns before any panel appears.
  start_task(&board_, _show_end(n, stars, timed_out, false));
}

// The variant for a tray that no longer fits: the caller supplies the stars, no lightning win is
// tested, and the last argument of _show_end sends it down the win panel's path.
void LevelRun::_trigger_level_complete_from_game_over(int stars) {
  RunState& r = board_.run();
  if (r.level_complete) return;
  // The game-over test has told the tutorial "no_moves"; the level's end follows it.
  board_._emit_run_ended("level_end");
  r.level_complete = true;
  r.game_running.end_run();
  r.countdown_active = false;
  board_.drag()._cancel_drag();

  const int n = level_number();
  _record_progress(n, stars);
  _report_level_run_end(n, stars, "no_moves_but_qualified", false);
  start_task(&board_, _show_end(n, stars, false, true));
}

void LevelRun::_record_progress(int n, int stars) {
  LevelSelection* levels = levels_of(board_);
  if (!levels) return;
  // A record without its number (level 0) or outside the catalogue records nothing: 0
  // would pass for a season's last level and count toward the cups.
  if (!LevelRunRules::is_real_level(n)) {
    engine::log::warnf("[TileMap] level end without a level number (%d): progress not recorded", n);
    return;
  }
  // Has to be read before complete_level stores the new result, or a first win could no longer be
  // told from a repeated one.
  const bool first_win = stars > 0 && levels->get_stars(n) == 0;
  // Taken before complete_level too, because the comparison afterwards shows whether coins were
  // paid.
  const int64_t coins_before = board_.store().coins();
  const bool opened_next = levels->complete_level(n, stars, board_.run().score);
  // A first win pays the level's coins: the coin label counts up to them.
  if (board_.store().coins() != coins_before) board_.hud().animate_coin_to(board_.store().coins());
  levels->current_level_data = board_.run().current_level_data;
  // The newly opened level comes first, then the one that opened it: finishing level 4 sends (5,
  // 4).
  if (opened_next) board_.events.level_unlocked.emit(n + 1, n);
  if (LevelRunRules::reserves_season(n, first_win)) {
    // Reserved on the condition above only, so the season change is prepared once the level's
    // result has been stored.
    if (auto* nav = singleton<SeasonTransitions>(&board_, LEVEL_SELECT_SEASON_NAV_NAME)) {
      nav->reserve_season_transition(Global::season_of_level(n));
    }
  }
}

void LevelRun::_report_level_run_end(int level_num, int stars, const std::string& reason, bool timed_out) {
  // The log line is written before listeners hear of the end, so it shows the run's values before
  // any of them can react.
  _print_calibration_log(level_num, stars, reason);
  const RunState& r = board_.run();
  board_.events.level_ended.emit({level_num, stars, reason, timed_out, r.score, r.level_target_score, r.move_count,
                                  board_.grid().board_fill_pct()});
}

void LevelRun::_print_calibration_log(int level_num, int stars, const std::string& reason) const {
  const RunState& r = board_.run();
  engine::log::info(LevelRunRules::calibration_line({level_num, r.win_condition, r.level_target_score, r.score,
                                                     r.move_count, r.level_max_moves, r.time_limit_seconds,
                                                     r.time_remaining, stars, reason}));
}

engine::Task<void> LevelRun::_show_end(int n, int stars, bool timed_out, bool stuck) {
  // Until the win panel makes its report, leaving makes it instead.
  unreported_win_.reset();
  // Remembers a win that has no report yet; flush_unreported_win sends it if the player leaves
  // first. Losses and levels without a real number are not kept.
  if (stars > 0 && LevelRunRules::is_real_level(n)) unreported_win_ = LevelWin{n, stars};
  // A restart during the wait begins another run. Comparing the serial afterwards keeps this
  // level's panel from opening over it.
  const uint64_t serial = board_._run_serial;
  co_await engine::wait_seconds(LevelRunRules::PANEL_DELAY);
  if (!board_._same_run(serial)) co_return;
  board_.events.level_outcome.emit(stars);

  RunState& r = board_.run();
  auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME);
  LevelHudHooks* hud = board_.hud().level_hooks();
  if (stuck) {
    // This path ends here with or without a panel; the fallback popup is left to the branches
    // below.
    if (!hud) co_return;
    if (sounds) {
      sounds->play_win_sound();
      sounds->duck_music();
    }
    // Cleared only when the HUD confirms its panel, since a refused call has made no report.
    if (hud->show_win(r.score, n, stars)) unreported_win_.reset();
    co_return;
  }
  // Only a level that ran out with no star counts as lost. One that ran out with a star goes on to
  // the win sound and the win panel.
  if (timed_out && stars == 0) {
    if (hud) {
      if (sounds) sounds->play_gameover_sound();
      if (hud->show_game_over(r.score, n, r.best_score)) {
        // Offered once the lost panel has opened, as the option belongs to that panel.
        board_.game_over_flow()._show_continue_option();
        co_return;
      }
    }
    // Reached when there is no level HUD or when it answers that it has no such panel.
    _show_level_complete_popup(true);
    co_return;
  }
  if (hud) {
    if (sounds) sounds->play_win_sound();
    if (hud->show_win(r.score, n, stars)) {
      unreported_win_.reset();
      co_return;
    }
  }
  _show_level_complete_popup(false);
}

void LevelRun::flush_unreported_win() {
  if (!unreported_win_) return;
  // Copied and cleared before the event goes out, so a listener that calls back in finds nothing
  // left and the win is reported once.
  const LevelWin win = *unreported_win_;
  unreported_win_.reset();
  board_.events.level_win_unreported.emit(win);
}

// ---------------------------------------------------------------------------------------
// The fallback popup

void LevelRun::_show_level_complete_popup(bool timed_out) {
  // A popup from an earlier end must go first, as popup_ can follow only one at a time.
  _close_popup();
  // This popup makes no cup report; the leaving report is the win panel's.
  unreported_win_.reset();
  const RunState& r = board_.run();
  engine::Node* parent = board_._get_active_hud_control();
  // Without an active HUD the popup hangs on the board itself, and its position is then worked out
  // in board cells below.
  if (!parent) parent = &board_;
  auto* popup = parent->make_child<engine::Panel>("LevelCompletePopup");
  if (dynamic_cast<engine::Control*>(parent)) {
    screen_kit::place_centred(popup, POPUP_SIZE);
  } else {
    popup->set_position(engine::Vec2(BoardGrid::COLS * BoardGrid::CELL_SIZE, 13 * BoardGrid::CELL_SIZE) * 0.5 -
                        POPUP_SIZE * 0.5);
    popup->set_size(POPUP_SIZE);
  }
  // Lifts it above its neighbours, and the mouse filter below keeps presses on the panel from
  // reaching what lies under it.
  popup->set_z_index(100);
  popup->set_mouse_filter(engine::MouseFilter::Stop);
  popup_ = engine::Ref<engine::Control>(popup);

  const bool colors = r.win_condition == WinCondition::color_rows;
  std::vector<std::pair<std::string, std::string>> lines;
  lines.push_back({"Title", timed_out ? "⏱ وقت تمام شد!" : "🎉 مرحله تکمیل شد!"});
  if (colors) {
    lines.push_back({"ColorGoals", r.level_complete && !timed_out ? "✅ تمام اهداف رنگی تکمیل شد"
                                                                    : "❌ اهداف رنگی کامل نشد"});
  }
  int stars = 0;
  if (!timed_out) {
    // With max_score twice the target these are the star rule's stars.
    const int t = r.current_level_data && r.current_level_data->target_score > 0 ? r.current_level_data->target_score : 1;
    // Done in whole numbers, with twice the score against three times the target standing for 1.5
    // times. A target of 1000 gives one star from 1000, two from 1500 and three from 2000.
    stars = r.score >= 2 * t ? 3 : r.score * 2 >= 3 * t ? 2 : r.score >= t ? 1 : 0;
    // A colour level is won by its goals, so even a low score shows at least one star.
    if (colors) stars = std::max(1, stars);
  }
  lines.push_back({"Stars", stars_line(stars)});
  lines.push_back({"Score", engine::log::format("امتیاز: %d", r.score)});

  const double line_h = 44;
  // Rows start at 18, 62, 106 and, with the colour row, 150. The last one ends at 194, above the
  // buttons that begin at 208.
  double y = 18;
  for (const auto& [name, text] : lines) {
    engine::TextStyle style = screen_kit::text_style(name == "Title" ? 26 : 20, name == "Title");
    style.align = engine::TextAlign::Center;
    screen_kit::label(popup, name, text, {10, y, POPUP_SIZE.x - 20, line_h}, style);
    y += line_h;
  }

  // Right to left: retry first on the right.
  struct Choice {
    const char* name;
    const char* text;
    void (LevelRun::*handler)();
  };
  const Choice choices[] = {{"RetryButton", "تلاش مجدد", &LevelRun::_on_retry_level_pressed},
                            {"NextButton", "مرحله بعد", &LevelRun::_on_next_level_pressed},
                            {"ListButton", "لیست مراحل", &LevelRun::_on_back_to_levels_from_popup}};
  const double w = 96, gap = 8, top = POPUP_SIZE.y - 72;
  for (int i = 0; i < 3; ++i) {
    auto* button = popup->make_child<engine::Button>(choices[i].name);
    button->set_text(choices[i].text);
    engine::TextStyle caption = screen_kit::text_style(17, true);
    caption.align = engine::TextAlign::Center;
    button->set_text_style(caption);
    // Counted from the right edge: the buttons start at x 214, 110 and 6, each 96 wide with 8
    // between them. A wider button or a longer row would run off the left side of the 320 wide
    // panel.
    button->set_position({POPUP_SIZE.x - 10 - (i + 1) * w - i * gap, top});
    button->set_size({w, 56});
    // Copied out of the array, which is gone once this method returns, while the connection lives
    // on with the button.
    auto handler = choices[i].handler;
    button->pressed.connect(popup, [this, handler] { (this->*handler)(); });
  }
  // Past the last level Next leads nowhere: it stays off, as on the win panel.
  const LevelSelection* levels = levels_of(board_);
  // The same number that _on_next_level_pressed starts from, so the button's state matches what a
  // press would do; the run's own level stands in when there is no selection.
  const int current = levels ? levels->current_level_number : level_number();
  if (auto* next = popup->find_child_as<engine::BaseButton>("NextButton")) {
    // The pending season is passed as false because only the answer none matters here.
    next->set_disabled(timed_out || LevelRunRules::next_level_route(current, false) == LevelRunRules::NextLevel::none);
  }
}

void LevelRun::_close_popup() {
  // Queued and not deleted on the spot, since this is called from a press of one of the popup's
  // own buttons.
  if (auto* popup = popup_.get()) popup->queue_free();
  popup_.reset();
}

void LevelRun::_on_next_level_pressed() {
  _close_popup();
  board_.events.next_level_requested.emit();
  LevelSelection* levels = levels_of(board_);
  if (!levels) return;
  const int c = levels->current_level_number;
  const auto* pending = singleton<PendingSeason>(&board_, PENDING_NEXT_SEASON_NAME);
  // A pending season can turn the step to the next level into a visit to the season map, so it is
  // asked for at the moment of the press.
  switch (LevelRunRules::next_level_route(c, pending && pending->is_pending())) {
    case LevelRunRules::NextLevel::none:
      return;
    case LevelRunRules::NextLevel::season_map:
      // The level mode is dropped before the scene changes, and the map opens at the season of the
      // level just played.
      levels->game_mode = GameMode::none;
      if (auto* cache = singleton<SceneSwitch>(&board_, SCENE_CACHE)) cache->go_to_level_select(Global::season_of_level(c));
      return;
    case LevelRunRules::NextLevel::next:
      break;
  }
  // The selection moves on before the run starts, so number and record already name the new level.
  // Without a record for it no run is started.
  levels->current_level_number = c + 1;
  levels->current_level_data = levels->level_record(c + 1);
  if (levels->current_level_data) start_task(&board_, board_._start_level(*levels->current_level_data));
}

void LevelRun::_on_retry_level_pressed() {
  _close_popup();
  board_.events.restart_requested.emit();
  // Replays the record held by the run itself and not the selection's, so it is the level just
  // played.
  if (board_.run().current_level_data) start_task(&board_, board_._start_level(*board_.run().current_level_data));
}

void LevelRun::_on_back_to_levels_from_popup() {
  _close_popup();
  // Clears the mode first, then announces the state push, and only then leaves for the main menu.
  if (LevelSelection* levels = levels_of(board_)) levels->game_mode = GameMode::none;
  board_.events.state_push_wanted.emit();
  if (auto* cache = singleton<SceneSwitch>(&board_, SCENE_CACHE)) cache->go_to_main_menu();
}

}  // namespace wobbin
