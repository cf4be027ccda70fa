#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/core/task.h"
#include "engine/text/text_style.h"
#include "engine/ui/label.h"
#include "src/board/rules/move_result.h"
#include "src/board/rules/shape_def.h"

namespace wobbin {

class TileMap;

// The number show of a placement: every cell's points pop up over its cell, then each
// kind of bonus in a row over the piece, and every number flies along a curve into the
// score counter (the level bar in a level run), which counts up as each one lands.
//
// Each number is its own task on the board, so it ends with the board's screen. Its value
// is delivered by the task, never by the label's animation: a label freed early (its HUD
// rebuilt, a test clearing the layer) still gives its points, so the counter always ends
// on the score. A new run drops what the last one still had in the air.
class ScoreFeedback {
 public:
  static constexpr double CELL_SPAWN_STEP = 0.06;
  static constexpr double BONUS_PAUSE = 0.22;
  static constexpr double BONUS_SPAWN_STEP = 0.15;
  static constexpr double BONUS_HANG = 0.4;
  static constexpr double CELL_FONT_SIZE = 20;
  static constexpr double BONUS_FONT_SIZE = 22;
  // The number's own phases: the pop, the least hang, the flight.
  static constexpr double POP_TIME = 0.32;
  static constexpr double HANG_TIME = 0.1;
  static constexpr double FLIGHT_TIME = 0.4;
  static constexpr double FLIGHT_RISE = 70;
  static constexpr double POP_RISE = 14;
  static constexpr double BREATHE_SCALE = 1.08;
  static constexpr int Z_INDEX = 115;
  // Settled numbers still drawn lie under the HUD's panels and their dimming.
  static constexpr int Z_INDEX_SETTLED = -1;
  static constexpr const char* NUMBER_NAME = "AbsorbNumber";

  explicit ScoreFeedback(TileMap& board);
  ~ScoreFeedback();
  ScoreFeedback(const ScoreFeedback&) = delete;
  ScoreFeedback& operator=(const ScoreFeedback&) = delete;

  // A new run: the display from 0; numbers still flying from the last run give nothing.
  void reset_for_run();
  // The run is left or a panel covers it: what is still in the air is delivered at once,
  // so the counter and those who hear it have the score's last points, and the numbers
  // still drawn pass beneath the panel.
  void settle();

  // The show of move `r`, started without waiting; `on_numbers_shown` runs once the last
  // number is out (the move's encouragement).
  void _play_score_feedback_sequence(const MoveResult& r, std::function<void()> on_numbers_shown);

  // One flying number at a screen point; `value` is added to the display when it lands.
  void _spawn_absorb_number(const std::string& text, engine::Vec2 screen_point, engine::Color color,
                            double font_size, int value, double pre_travel_delay = 0.0);

  std::vector<engine::Vec2> _get_piece_cell_screen_positions(const ShapeCells& piece, engine::Vec2i grid_pos) const;
  // Board-local centre of the rectangle the piece covers.
  engine::Vec2 _get_piece_world_center(const ShapeCells& piece, engine::Vec2i grid_pos) const;
  engine::Vec2 piece_center_screen(const MoveResult& r) const;
  engine::Vec2 _get_absorb_target_pos() const;
  void _bump_score_display(int added_value);
  void _play_absorb_land_effect();

  // The score as the numbers have delivered it; never above the run's score.
  int _score_display_running = 0;
  // Numbers spawned this run whose value has not been delivered yet.
  int numbers_in_flight() const { return in_flight_; }

 private:
  engine::Task<void> _run_sequence(MoveResult r, std::function<void()> on_numbers_shown);
  engine::Task<void> _fly_number(engine::Ref<engine::Label> label, engine::Vec2 point, engine::Color color,
                                 double font_size, int value, double pre_travel_delay);
  // The number's task may still go on: the show, the board and the run it began in remain.
  // A number whose font is `fit` of font_size (a crowded bonus row); its sparks go by font_size.
  void spawn_number(const std::string& text, engine::Vec2 screen_point, engine::Color color, double font_size,
                    int value, double pre_travel_delay, double fit);
  engine::TextStyle number_style(engine::Color color, double font_size) const;
  bool _still_ours(const std::shared_ptr<bool>& alive, uint64_t generation) const;
  void _land(int value);

  TileMap& board_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint64_t generation_ = 0;
  int in_flight_ = 0;
  std::shared_ptr<engine::Tween> land_tween_;
};

}  // namespace wobbin
