// What the board shows and sounds around moves, tools and the revive.
#include <algorithm>

#include "engine/anim/canvas_props.h"
#include "engine/audio/audio_server.h"
#include "engine/render/texture_library.h"
#include "engine/render/viewport.h"
#include "engine/text/text_layout.h"
#include "engine/ui/gui_router.h"
#include "src/art/board_art.h"
#include "src/art/paint.h"
#include "src/audio/sounds.h"
#include "src/board/board_effects.h"
#include "src/board/board_nodes.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"

namespace wobbin {

using engine::Vec2;
using engine::Vec2i;

namespace {

using board_nodes::visible_rect_of;
using board_nodes::free_later;

constexpr const char* ICE_HIT_SOUND = "assets/Sounds/Hitice.wav";
constexpr const char* ICE_BREAK_SOUND = "assets/Sounds/Brokingice.wav";

}  // namespace

// Returns null when the atlas tile has no texture, so callers must check the result. The sprite is
// left at full size and opacity with no tween: whoever asks for the copy animates it and frees it.
engine::Sprite* BoardEffects::_cell_copy(Vec2i cell, Vec2i atlas, const char* name, int z) {
  auto texture = board_.tray_view_._get_texture_from_atlas(atlas);
  if (!texture) return nullptr;
  auto* sprite = board_.make_child<engine::Sprite>(name, texture);
  sprite->set_position(board_.map_to_local(cell));
  sprite->set_z_index(z);
  return sprite;
}

// The scale and the opacity run side by side over the same `seconds`, so the disc reaches its full
// size just as it becomes invisible.
void BoardEffects::_flash_disc(Vec2i cell, engine::Color color, double grow, double seconds) {
  auto* sprite = board_.make_child<engine::Sprite>("FlashDisc", ToolBar::_make_circle_texture(16, color));
  sprite->set_position(board_.map_to_local(cell));
  sprite->set_z_index(60);
  auto tween = sprite->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(grow, grow), seconds).set_ease(engine::Ease::Out);
  tween->tween_property(engine::prop::opacity(*sprite), 0.0, seconds).set_ease(engine::Ease::Out);
  // Ends the parallel group: the freeing step after it waits for both tweens. Without it the disc
  // would be freed while still growing.
  tween->chain();
  free_later(*tween, sprite);
}

// Works in screen units throughout: the board point goes through the board's screen transform,
// offsets are multiplied by the view scale, and positions turn into the parent's local space just
// before they reach the label.
void BoardEffects::_show_floating_text(const std::string& text, Vec2 board_point, engine::Color color) {
  auto* parent = board_._screen_layer_parent();
  const engine::Rect2 visible = visible_rect_of(board_);
  const double vs = board_.view_scale_;
  const Vec2 point = board_.screen_transform().xform(board_point);
  // The text is pushed towards the middle of the screen. With a visible width of 400 from 0 and a
  // view scale of 1, a point at x 100 gives 180, and one at x 300 gives 220.
  const bool left_half = point.x < visible.position.x + visible.size.x / 2;
  double x = point.x + (left_half ? 80 : -80) * vs;
  double y = point.y - 20 * vs;
  // The right limit keeps 100 units free because x is the label's left edge. std::clamp needs its
  // low bound not above its high one, which the inner max guarantees: at a visible width of 120
  // the limits would be 40 and 20, so the upper one is raised to 40.
  x = std::clamp(x, visible.position.x + 40 * vs, std::max(visible.position.x + 40 * vs, visible.end().x - 100 * vs));
  y = std::clamp(y, visible.position.y + 40 * vs, std::max(visible.position.y + 40 * vs, visible.end().y - 80 * vs));

  auto* label = parent->make_child<engine::Label>("FloatingText", text);
  engine::TextStyle style;
  style.size = 20 * vs;
  style.bold = true;
  style.color = color;
  style.direction = engine::TextDirection::LeftToRight;
  style.align = engine::TextAlign::Left;
  style.outline = engine::TextOutline{3 * vs, engine::Color(0.25, 0.02, 0.06, 0.9)};
  label->set_style(style);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  label->set_z_index(110);
  const Vec2 top_left = parent->to_local({x, y});
  label->set_position(top_left);
  auto tween = label->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*label), parent->to_local({x, y - 60 * vs}), 0.75)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  // The fade starts 0.25 s in and ends at 1.0 s, so the text hangs faintly at its top position for
  // the last quarter second after the 0.75 s rise. The label is freed after that.
  tween->tween_property(engine::prop::opacity(*label), 0.0, 0.75).set_ease(engine::Ease::In).set_delay(0.25);
  tween->chain();
  free_later(*tween, label);
}

void BoardEffects::set_up() {
  // The fonts: the game's regular and black weights of its one Persian family.
  _custom_font.size = 20;
  _custom_font.bold = false;
  _encourage_font.size = 28;
  _encourage_font.bold = true;

  // The ice players, on "SFX" when the bus exists; a missing sound leaves them silent.
  auto* server = engine::AudioServer::find(&board_);
  const std::string bus = server && server->get_bus_index("SFX") >= 0 ? "SFX" : "Master";
  auto make_player = [&](const char* name, const char* sound) {
    auto* player = board_.make_child<engine::AudioStreamPlayer>(name);
    player->set_bus(bus);
    if (server && server->library().has(sound)) player->set_stream(server->library().get(sound));
    return engine::Ref<engine::AudioStreamPlayer>(player);
  };
  _ice_hit_player = make_player("IceHitPlayer", ICE_HIT_SOUND);
  _ice_break_player = make_player("IceBreakPlayer", ICE_BREAK_SOUND);
}

// The ice players sound at the effects volume, which the buses do not carry.
static void play_at_sfx_volume(engine::Node& board, engine::AudioStreamPlayer* player) {
  // The player is null until set_up has run, and has no stream when the library lacks the sound.
  // Both cases end here quietly.
  if (!player || !player->stream()) return;
  // The volume is read at each play, so a changed setting takes effect with the next sound.
  // Without the service the player keeps the volume it had.
  if (auto* sounds = singleton<Sounds>(&board, SOUNDAUTOLOAD_NAME)) player->set_volume_db(sounds->get_sfx_volume_db());
  player->play();
}

void BoardEffects::_play_ice_hit_sound() { play_at_sfx_volume(board_, _ice_hit_player.get()); }

void BoardEffects::_play_ice_break_sound() { play_at_sfx_volume(board_, _ice_break_player.get()); }

// Each cell gets its own sprite and its own sequential tween: wait, shrink to nothing, free.
// `order` staggers them by 10 ms, so a cell with order 7 starts shrinking at 0.07 s and is gone at
// 0.17 s. Cells without a texture are skipped.
void BoardEffects::_show_fade_pictures(const std::vector<FadeCell>& fades) {
  for (const FadeCell& f : fades) {
    auto texture = board_.tray_view_._get_texture_from_atlas(f.atlas);
    if (!texture) continue;
    auto* sprite = board_.make_child<engine::Sprite>("FadeCell", texture);
    sprite->set_position(board_.map_to_local(f.cell));
    sprite->set_scale({0.85, 0.85});
    sprite->set_z_index(50);
    auto tween = sprite->create_tween();
    tween->tween_interval(f.order * 0.01);
    tween->tween_property(engine::prop::scale(*sprite), Vec2(0, 0), 0.1)
        .set_trans(engine::Trans::Quad)
        .set_ease(engine::Ease::In);
    // Captures a Ref and tests it rather than holding a bare pointer, because the callback runs
    // long after this function has returned.
    tween->tween_callback([ref = engine::Ref<engine::Sprite>(sprite)] {
      if (auto* s = ref.get()) s->queue_free();
    });
  }
}

void BoardEffects::_show_flash(Vec2i cell) {
  auto texture = engine::TextureLibrary::shared().get(board_art::FLASH);
  if (!texture) return;
  auto* sprite = board_.make_child<engine::Sprite>("FillFlash", texture);
  sprite->set_position(board_.map_to_local(cell));
  sprite->set_scale({0.3, 0.3});
  // Above the fading cells at 50, so a flash covers the copies shrinking beneath it.
  sprite->set_z_index(60);
  auto tween = sprite->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::scale(*sprite), Vec2(2.2, 2.2), 0.3);
  tween->tween_property(engine::prop::opacity(*sprite), 0.0, 0.3);
  tween->chain().tween_callback([ref = engine::Ref<engine::Sprite>(sprite)] {
    if (auto* s = ref.get()) s->queue_free();
  });
}

// Names are matched exactly and an unknown one does nothing, so a new sound needs its own branch
// here.
void BoardEffects::_safe_play_sound(const std::string& sound_name) {
  auto* sounds = singleton<Sounds>(&board_, SOUNDAUTOLOAD_NAME);
  if (!sounds) return;
  if (sound_name == "drop") {
    sounds->play_drop_sound();
  } else if (sound_name == "wrong") {
    sounds->play_wrong_sound();
  } else if (sound_name == "clean") {
    sounds->play_clean_sound();
  }
}

void BoardEffects::_show_center_combo_text(const std::string& text, engine::Color col) {
  auto* parent = board_._screen_layer_parent();
  const engine::Rect2 visible = visible_rect_of(board_);
  const double vs = board_.view_scale_, margin = ENCOURAGE_SCREEN_MARGIN * vs;
  const Vec2 anchor = board_.screen_transform().xform(board_.map_to_local({4, 8}));

  engine::TextStyle style;
  style.bold = true;
  style.color = col;
  style.align = engine::TextAlign::Center;
  style.outline = engine::TextOutline{5 * vs, paint::darker(col, 0.55)};
  style.shadow = engine::TextShadow{{0, 3 * vs}, engine::Color(0, 0, 0, 0.35)};
  // Design sizes from 28 down, one at a time, until the text fits between the margins.
  const double design_size = encourage::fit_font_size(
      [&style](const std::string& t, double px) {
        engine::TextStyle s = style;
        s.size = px;
        return engine::TextLayout(t, s).size().x;
      },
      text, visible.size.x - 2 * margin, vs, 28, ENCOURAGE_FONT_MIN);
  // The fitted size is in design units; the view scale is applied here, once.
  const double size = design_size * vs;
  style.size = size;
  auto* label = parent->make_child<engine::Label>("CenterComboText");
  label->set_z_index(120);
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  label->set_style(style);
  label->set_text(text);
  // The width is measured after the style and text are set, as it depends on both, and is kept at
  // 1 or more.
  const double w = std::max(1.0, label->text_size().x);
  // Centres the text on the anchor, then keeps it between the margins. With an anchor at 200,
  // width 120, margin 10 and a view from 0 to 400, left is 140 within 10 to 270. A text too wide
  // for the view starts at the left margin.
  const double left = std::clamp(anchor.x - w / 2, visible.position.x + margin,
                                 std::max(visible.position.x + margin, visible.end().x - w - margin));
  const double top = anchor.y - 100 * vs;
  label->set_size({w, size * 1.4});
  label->set_position(parent->to_local({left, top}));
  // Holds the label's starting rectangle, in screen units, for 2.0 s: the length of the rise
  // below. Change the two together.
  _encourage_reserve(engine::Rect2(left, top, w, size * 1.4), 2.0);

  auto tween = label->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*label), parent->to_local({left, anchor.y - 130 * vs}), 2.0)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  // Fully opaque for 1.5 s, then faded over the last 0.5 s, ending together with the rise.
  tween->tween_property(engine::prop::opacity(*label), 0.0, 0.5).set_delay(1.5);
  tween->chain().tween_callback([ref = engine::Ref<engine::Label>(label)] {
    if (auto* l = ref.get()) l->queue_free();
  });
}

// Milliseconds to seconds, so 2500 ticks give 2.5. Reads 0 while the board is outside the tree.
// Reserving and placing both take their time from here, which keeps them on one clock.
double BoardEffects::_encourage_now() const {
  return board_.tree() ? static_cast<double>(board_.tree()->ticks_msec()) / 1000.0 : 0.0;
}

void BoardEffects::_encourage_reserve(const engine::Rect2& rect, double seconds) {
  encourage_slots.reserve(rect, seconds, _encourage_now());
}

Vec2 BoardEffects::_encourage_place(Vec2 desired, Vec2 box, const engine::Rect2& bounds) {
  // Set before every placement, since the gap is in screen units and follows the current view
  // scale.
  encourage_slots.set_gap(ENCOURAGE_GAP_Y * board_.view_scale_);
  return encourage_slots.place(desired, box, bounds, _encourage_now());
}

bool BoardEffects::_encourage_overlaps(Vec2 center, Vec2 box) const { return encourage_slots.overlaps(center, box); }

// Spans the centres of cells (0, 4) to (9, 13), ten columns by ten rows. Computed afresh on each
// call, so it follows the board's position and scale.
engine::Rect2 BoardEffects::_get_safe_zone_rect() const {
  const engine::Transform2D to_screen = board_.screen_transform();
  return encourage::safe_zone(to_screen.xform(board_.map_to_local({0, 4})),
                              to_screen.xform(board_.map_to_local({9, 13})),
                              ENCOURAGE_SAFE_INSET * board_.view_scale_);
}

engine::Rect2 BoardEffects::_encourage_bounds(Vec2 vp_size) const {
  // Takes the size from the caller but the origin from the visible rectangle, so a view that does
  // not start at zero keeps its offset.
  const engine::Rect2 visible(visible_rect_of(board_).position, vp_size);
  return encourage::bounds(visible, _get_safe_zone_rect(), ENCOURAGE_SCREEN_MARGIN * board_.view_scale_);
}

}  // namespace wobbin
