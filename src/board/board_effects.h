#pragma once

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
#include "src/board/rules/encourage_slots.h"
#include "src/board/rules/move_result.h"

namespace wobbin {

class TileMap;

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

  // Screen rectangles held by texts on screen, so new encouragement texts keep clear of them.
  EncourageSlots encourage_slots;
  void _encourage_reserve(const engine::Rect2& rect, double seconds);
  engine::Vec2 _encourage_place(engine::Vec2 desired, engine::Vec2 box, const engine::Rect2& bounds);
  bool _encourage_overlaps(engine::Vec2 center, engine::Vec2 box) const;
  // Seconds of the tree's clock.
  double _encourage_now() const;
  // The board's band of the screen, inside its outer tile centres.
  engine::Rect2 _get_safe_zone_rect() const;
  // Where encouragement texts may go: the screen's width less the margins, the safe zone's height.
  engine::Rect2 _encourage_bounds(engine::Vec2 vp_size) const;

 private:
  TileMap& board_;
  engine::TextStyle _custom_font;
  engine::TextStyle _encourage_font;
  engine::Ref<engine::AudioStreamPlayer> _ice_hit_player;
  engine::Ref<engine::AudioStreamPlayer> _ice_break_player;
};

}  // namespace wobbin
