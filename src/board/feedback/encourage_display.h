#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/ui/label.h"

namespace wobbin {

class TileMap;

// The encouragement texts over the board: three channels (tool, score, combo), each one
// label of the active HUD and a priority. A text below a channel's present priority is
// dropped; equal or higher takes the label over. Score and combo texts fly out from the
// placed piece and land where they cover no other text still on screen.
class EncourageDisplay {
 public:
  static constexpr double TOOL_HOLD_SEC = 2.0;
  static constexpr double BURST_HOLD_SEC = 1.6;

  explicit EncourageDisplay(TileMap& board);
  EncourageDisplay(const EncourageDisplay&) = delete;
  EncourageDisplay& operator=(const EncourageDisplay&) = delete;

  // Finds the three labels under the board's active HUD; a missing one leaves its channel mute.
  void bind();
  // Priorities back to 0, reserved places cleared.
  void reset_for_run();

  void _show_tool_encourage(const std::string& text, int priority = 10);
  void _show_score_encourage(const std::string& text, int priority, const std::vector<engine::Color>& colors,
                             bool with_particles = false, engine::Vec2 origin_screen = {-1, -1},
                             double angle_deg = 0, double delay = 0);
  void _show_combo_encourage(const std::string& text, int priority, const std::vector<engine::Color>& colors,
                             engine::Vec2 origin_screen = {-1, -1}, double angle_deg = 0, double delay = 0);

  int score_priority() const { return _encourage_score_priority; }
  int combo_priority() const { return _encourage_combo_priority; }
  int tool_priority() const { return _encourage_tool_priority; }

  engine::Label* tool_label() const { return _encourage_tool_label.get(); }
  engine::Label* score_label() const { return _encourage_score_label.get(); }
  engine::Label* combo_label() const { return _encourage_combo_label.get(); }

  bool _encourage_enabled = true;

  // Sizes `box` to `text` at the largest font size that fits `available_w` (-1: the screen
  // width less the margins).
  void _fit_encourage_box(engine::Control* box, engine::Label* label, const std::string& text,
                          double available_w = -1);
  void _apply_encourage_gradient(engine::Control* box, engine::Color base_color);
  void _set_label_font_color(engine::Label* label, engine::Color color);

 private:
  struct Channel;

  void _show_burst_channel(Channel& ch, const std::string& text, int priority, engine::Color color,
                           bool with_particles, engine::Vec2 origin_screen, double angle_deg, double delay);
  // Null when it gave up (label gone or no longer current).
  engine::Task<std::shared_ptr<engine::Tween>> _run_encourage_burst(
      engine::Ref<engine::Label> label, std::string text, engine::Color color, engine::Vec2 origin,
      double angle_deg, double delay, double hold, const std::function<bool()>& is_current);
  engine::Task<void> _score_or_combo_task(Channel* ch, int gen, std::string text, engine::Color color,
                                          bool with_particles, engine::Vec2 origin, double angle_deg, double delay);
  engine::Vec2 _screen_size() const;
  engine::Vec2 _label_screen_center(engine::Label* label) const;
  void _place_label_center(engine::Label* label, engine::Vec2 center_screen);

  TileMap& board_;
  // Callbacks and waits that outlive us check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::Ref<engine::Label> _encourage_tool_label, _encourage_score_label, _encourage_combo_label;
  std::shared_ptr<engine::Tween> _encourage_tool_tween, _encourage_score_tween, _encourage_combo_tween;
  int _encourage_tool_priority = 0, _encourage_score_priority = 0, _encourage_combo_priority = 0;
  int _encourage_score_gen = 0, _encourage_combo_gen = 0;

  struct Channel {
    engine::Ref<engine::Label>* label;
    std::shared_ptr<engine::Tween>* tween;
    int* priority;
    int* gen;
  };
  Channel score_ch_{&_encourage_score_label, &_encourage_score_tween, &_encourage_score_priority,
                    &_encourage_score_gen};
  Channel combo_ch_{&_encourage_combo_label, &_encourage_combo_tween, &_encourage_combo_priority,
                    &_encourage_combo_gen};
};

}  // namespace wobbin
