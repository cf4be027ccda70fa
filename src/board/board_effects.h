#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"
#include "engine/text/text_style.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "src/board/move_result.h"

namespace wobbin {

class TileMap;

// The three encouragement channels (tool, score, combo) of the HUD and what they remember
// within a run; a new run starts them afresh.
struct EncourageState {
  static constexpr int SCORE_TIER1_MAX = 1500;
  static constexpr int SCORE_TIER2_MAX = 4000;
  static constexpr int PLAIN_CLEAR_COOLDOWN = 3;
  static constexpr double RESCUE_FILL_RATIO = 0.7;
  static constexpr int RESCUE_COOLDOWN_MOVES = 5;
  static constexpr double WOBBIN_TALK_SEC = 0.9;

  void reset_for_run();

  bool _encourage_enabled = true;
  engine::Ref<engine::Label> _encourage_tool_label, _encourage_score_label, _encourage_combo_label;
  engine::Ref<engine::Control> _encourage_tool_container, _encourage_score_container, _encourage_combo_container;
  std::shared_ptr<engine::Tween> _encourage_tool_tween, _encourage_score_tween, _encourage_combo_tween;
  int _encourage_tool_priority = 0, _encourage_score_priority = 0, _encourage_combo_priority = 0;
  int _encourage_score_gen = 0, _encourage_combo_gen = 0;
  std::map<std::string, std::vector<std::string>> _encourage_shuffle_bags;
  int _score_display_running = 0;
  bool _record_broken_this_game = false;
  bool _near_record_shown_this_game = false;
  int _last_thousand_milestone_shown = 0;
  int _plain_clear_skip_counter = 0;
  int _last_rescue_move = -999;
};

// What the board shows and sounds around a move, a tool and the revive: cells fading out,
// flashes, copies of a cell's tile, the rising and the centre texts, and the short sounds.
// Pictures go on the board, or in screen space on the active HUD's root.
class BoardEffects {
 public:
  static constexpr const char* CENTER_CROSS_TEXT = "⚡ یه تیر و دو نشون! +300 ⚡";

  explicit BoardEffects(TileMap& board) : board_(board) {}
  BoardEffects(const BoardEffects&) = delete;
  BoardEffects& operator=(const BoardEffects&) = delete;

  // The fonts and the ice players, children of the board; its set-up, once.
  void set_up();

  // A copy of a cell's atlas tile over the cell, above the board's tiles.
  engine::Sprite* _cell_copy(engine::Vec2i cell, engine::Vec2i atlas, const char* name, int z);
  // A disc over a cell that grows to `grow` and fades out over `seconds`.
  void _flash_disc(engine::Vec2i cell, engine::Color color, double grow, double seconds);
  void _show_flash(engine::Vec2i cell);
  void _show_fade_pictures(const std::vector<FadeCell>& fades);
  // A rising, fading text at a board point (white unless told).
  void _show_floating_text(const std::string& text, engine::Vec2 board_point,
                           engine::Color color = engine::Color(1, 1, 1, 1));
  void _show_center_combo_text(const std::string& text, engine::Color col = engine::Color(1.0, 0.84, 0.0));
  // "drop", "wrong" or "clean"; silent without the sound service.
  void _safe_play_sound(const std::string& sound_name);
  void _play_ice_hit_sound();
  void _play_ice_break_sound();

  EncourageState encourage;

 private:
  TileMap& board_;
  engine::TextStyle _custom_font;
  engine::TextStyle _encourage_font;
  engine::Ref<engine::AudioStreamPlayer> _ice_hit_player;
  engine::Ref<engine::AudioStreamPlayer> _ice_break_player;
};

}  // namespace wobbin
