/*
 * Turns a finished move or a used tool into praise text, sound and a mascot cue. A move comes in
 * two calls: set_move_facts stores what _encourage_on_score later joins with its arguments, so a
 * missed first call would judge the move by older facts. The chooser then decides, and the
 * decision is carried out here through the display, the cues and the sounds. Tools skip the
 * decision and draw straight from the chooser's shuffle bags, which reset_for_run empties for
 * both.
 */
#include "src/board/feedback/board_encourage.h"

#include "engine/core/random.h"
#include "src/audio/sounds.h"
#include "src/board/feedback/encourage_display.h"
#include "src/board/feedback/mascot_cues.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"

namespace wobbin {

BoardEncourage::BoardEncourage(TileMap& board, EncourageDisplay& display, MascotCues& cues)
    : board_(board), display_(display), cues_(cues) {}

void BoardEncourage::reset_for_run() {
  chooser_.reset_for_run(board_.run().best_score);
  _last_move_fill_ratio = 0.0;
  _last_move_perfect_clear = false;
  _move_count = 0;
}

void BoardEncourage::set_move_facts(const MoveResult& r) {
  _last_move_fill_ratio = r.fill_ratio;
  _last_move_perfect_clear = r.perfect_clear;
  _move_count = r.move_count;
}

void BoardEncourage::_encourage_on_score(int total_cleared, int bonus_color_rows, int combo_count_now,
                                         int move_score, bool is_first_move, int current_score, int best_score_val,
                                         engine::Vec2 origin_screen) {
  EncourageMove m;
  m.total_cleared = total_cleared;
  m.bonus_color_rows = bonus_color_rows;
  m.combo_count_now = combo_count_now;
  m.move_score = move_score;
  m.is_first_move = is_first_move;
  m.current_score = current_score;
  m.best_score_val = best_score_val;
  m.fill_ratio = _last_move_fill_ratio;
  m.perfect_clear = _last_move_perfect_clear;
  m.move_count = _move_count;
  m.level_run = board_.run().game_mode == GameMode::level;
  // The board's flag stays up until an encouragement has heard it.
  chooser_._pending_row_col_combo_sound = board_.run()._pending_row_col_combo_sound;
  // The priority is read before this move's text goes up: the chooser compares it with a plain
  // clear's to tell whether the channel will take that text, and starts the cooldown only then.
  const EncourageDecision d = chooser_.choose(m, display_.score_priority(), engine::rng());
  // choose lowers just its own copy, so without this line the next move would hear the cross
  // accent again.
  board_.run()._pending_row_col_combo_sound = false;

  // Without a Sounds node the accents are skipped and the texts still go out.
  Sounds* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME);
  if (sounds && d.play_confetti_pop) sounds->play_confetti_pop_sound();
  if (sounds && d.play_record_break) sounds->play_record_break();

  if (d.best) {
    display_._show_score_encourage(d.best->text, d.best->priority, d.best->colors, d.best->particles, origin_screen,
                                   d.score_angle, d.score_delay);
    // Whether or not the channel took the text.
    cues_.on_talk();
  }
  if (d.combo) {
    display_._show_combo_encourage(d.combo->text, d.combo->priority, d.combo->colors, origin_screen, d.combo_angle,
                                   d.combo_delay);
  }
  if (!d.sound_key.empty()) _play_encourage_sound(d.sound_key);
}

// The text leaves its bag before the display has judged the priority, so a refused one is used up
// too.
void BoardEncourage::_show_tool_text(const char* bag, const EncourageTexts::List& list) {
  display_._show_tool_encourage(chooser_._next_from_bag(bag, list, engine::rng()), TOOL_TEXT_PRIORITY);
}

// Both rotations draw from the bag tool_rotate, so turning left and then right repeats no text
// within a pass.
void BoardEncourage::_encourage_on_left_rotate() { _show_tool_text("tool_rotate", ENCOURAGE_TEXTS().ROTATE_MESSAGES); }

void BoardEncourage::_encourage_on_right_rotate() {
  _show_tool_text("tool_rotate", ENCOURAGE_TEXTS().ROTATE_MESSAGES);
}

void BoardEncourage::_encourage_on_bomb() {
  cues_.on_bomb();
  _show_tool_text("tool_bomb", ENCOURAGE_TEXTS().BOMB_MESSAGES);
}

void BoardEncourage::_encourage_on_undo() {
  cues_.on_undo();
  _show_tool_text("tool_undo", ENCOURAGE_TEXTS().UNDO_MESSAGES);
}

// Some keys share a sound: line3 plays as a combo of 3 and line4 as a combo of 4.
void BoardEncourage::_play_encourage_sound(const std::string& key) {
  Sounds* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME);
  if (!sounds) return;
  if (key == "rainbow") {
    sounds->play_encourage_rainbow();
  } else if (key == "combo_lines") {
    sounds->play_oneshot_xy_sound();
  } else if (key == "line4" || key == "combo4") {
    sounds->play_encourage_combo(4);
  } else if (key == "combo5") {
    sounds->play_encourage_combo(5);
  } else if (key == "combo3" || key == "line3") {
    sounds->play_encourage_combo(3);
  } else if (key == "combo2") {
    sounds->play_encourage_combo(2);
  } else if (key == "line2") {
    sounds->play_encourage_line(2);
  } else if (key == "line1") {
    sounds->play_encourage_line(1);
  }
}

}  // namespace wobbin
