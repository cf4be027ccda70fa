// The number show of a placement.
#include "src/board/feedback/score_feedback.h"

#include <algorithm>
#include <utility>

#include "engine/anim/canvas_props.h"
#include "engine/core/random.h"
#include "engine/text/text_layout.h"
#include "src/board/board_nodes.h"
#include "src/board/level_hud_hooks.h"
#include "src/board/rules/score_feedback_rules.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/effects/particles.h"

namespace wobbin {

using engine::Color;
using engine::Vec2;
using engine::Vec2i;
namespace rules = score_feedback;

namespace {

bool in_level(TileMap& board) { return board.run().game_mode == GameMode::level; }

// The level HUD's displays, only in a level run.
LevelHudHooks* level_hud(TileMap& board) { return in_level(board) ? board.hud().level_hooks() : nullptr; }

// The score counter the numbers fly to: the endless HUD's label, else a label of that name.
engine::Label* score_label(TileMap& board) {
  // The endless HUD's own ref comes first; when it is empty, or the HUD is of another kind, the
  // search by name takes over.
  if (auto* endless = dynamic_cast<EndlessHud*>(&board.hud())) {
    if (auto* l = endless->score_label.get()) return l;
  }
  return dynamic_cast<engine::Label*>(board_nodes::below_named(board._get_active_hud_control(), "ScoreLabel"));
}

// A number given up before its flight would otherwise stay where it hangs.
void drop_label(const engine::Ref<engine::Label>& ref) {
  if (auto* l = ref.get()) l->queue_free();
}

// New texts go on the active HUD, else on the board.
engine::CanvasItem* text_parent(TileMap& board) {
  // settle looks for the flying numbers among this same node's children, so numbers must be made
  // under it.
  if (auto* root = board._get_active_hud_control()) return root;
  return &board;
}

}  // namespace

ScoreFeedback::ScoreFeedback(TileMap& board) : board_(board) {}

// Running tasks hold their own copy of this shared flag and read false from it after their next
// wait.
ScoreFeedback::~ScoreFeedback() { *alive_ = false; }

void ScoreFeedback::reset_for_run() {
  // Retires all running sequences and numbers: at their next check they stop without landing. That
  // is why the count can go straight to 0 with no late decrement to follow.
  ++generation_;
  in_flight_ = 0;
  _score_display_running = 0;
}

void ScoreFeedback::settle() {
  // What still flies is no longer what the counter waits for: it passes beneath whatever
  // panel now covers the play.
  for (const auto& child : text_parent(board_)->children()) {
    auto* label = dynamic_cast<engine::Label*>(child.get());
    if (label && label->name() == NUMBER_NAME) label->set_z_index(Z_INDEX_SETTLED);
  }
  // Brings the counter up without waiting for the numbers: with a score of 500 and 420 shown, 80
  // is added now. The generation stays the same, so numbers in the air fly on and still land.
  const int missing = board_.run().score - _score_display_running;
  if (missing <= 0) return;
  _bump_score_display(missing);
}

bool ScoreFeedback::_still_ours(const std::shared_ptr<bool>& alive, uint64_t generation) const {
  // The flag is tested first, because generation_ may be read only while the object lives.
  return *alive && generation == generation_;
}

void ScoreFeedback::_play_score_feedback_sequence(const MoveResult& r, std::function<void()> on_numbers_shown) {
  // The centre cross's flat bonus is outside the move's total: it is shown at once, never flies.
  _score_display_running = r.score - r.move_total;
  engine::start_task(&board_, _run_sequence(r, std::move(on_numbers_shown)));
}

// The result is taken by value, since the task outlives the call that started it.
engine::Task<void> ScoreFeedback::_run_sequence(MoveResult r, std::function<void()> on_numbers_shown) {
  // Both are copied before the first wait; a copy taken later could belong to the next run and
  // would pass the check.
  const std::shared_ptr<bool> alive = alive_;
  const uint64_t generation = generation_;

  const std::vector<Vec2> cells = _get_piece_cell_screen_positions(r.piece, r.anchor);
  // One part for each cell, in the order of the cells, so parts[i] belongs to cells[i].
  const std::vector<int> parts = rules::_distribute_value(r.placement_points, static_cast<int>(cells.size()));
  for (size_t i = 0; i < cells.size(); ++i) {
    // The first number comes at once and the wait falls only between two: four cells wait three
    // times.
    if (i > 0) {
      co_await engine::wait_seconds(CELL_SPAWN_STEP);
      if (!_still_ours(alive, generation)) co_return;
    }
    // Starts a task of its own and returns, so the sequence never waits for a number to land.
    _spawn_absorb_number("+" + std::to_string(parts[i]), cells[i], Color(1, 1, 1), CELL_FONT_SIZE, parts[i]);
  }
  co_await engine::wait_seconds(BONUS_PAUSE);
  if (!_still_ours(alive, generation)) co_return;

  const std::vector<rules::BonusNumber> bonuses = rules::bonus_numbers(r);
  if (!bonuses.empty()) {
    // Wide numbers ("X3 +120") part further than the usual gap so that none covers the next,
    // and a crowded row shrinks rather than run off the screen.
    double widest = 0;
    for (const rules::BonusNumber& b : bonuses) {
      // Measured at the full bonus size, before any shrinking; fit_row then settles the gap and
      // the font scale together.
      widest = std::max(widest, engine::TextLayout(b.text, number_style(b.color, BONUS_FONT_SIZE)).size().x);
    }
    const engine::Rect2 screen = board_nodes::visible_rect_of(board_);
    const int count = static_cast<int>(bonuses.size());
    const rules::RowFit fit = rules::fit_row(widest, count, screen.size.x, board_.view_scale());
    const std::vector<Vec2> slots =
        rules::_compute_row_slots(piece_center_screen(r), count, fit.gap, screen, board_.view_scale());
    for (size_t i = 0; i < bonuses.size(); ++i) {
      if (i > 0) {
        co_await engine::wait_seconds(BONUS_SPAWN_STEP);
        if (!_still_ours(alive, generation)) co_return;
      }
      const rules::BonusNumber& b = bonuses[i];
      spawn_number(b.text, slots[i], b.color, BONUS_FONT_SIZE, b.value, BONUS_HANG, fit.font_scale);
    }
    // One more step, so that the callback does not fall together with the last number's
    // appearance.
    co_await engine::wait_seconds(BONUS_SPAWN_STEP);
    if (!_still_ours(alive, generation)) co_return;
  }
  // Means that the numbers have been spawned, not that they have landed. A run reset in the
  // meantime leaves through a co_return above, and the callback is then not called. Without
  // bonuses it comes right after the pause.
  if (on_numbers_shown) on_numbers_shown();
}

engine::TextStyle ScoreFeedback::number_style(Color color, double font_size) const {
  const double vs = board_.view_scale();
  engine::TextStyle style;
  // Size, outline and shadow all grow with the view scale, so a number keeps its proportions. The
  // outline's width is worked out from the unscaled size and scaled afterwards.
  style.size = font_size * vs;
  style.bold = true;
  style.color = color;
  // Numbers and the "X": a left-to-right run whatever the HUD's direction.
  style.direction = engine::TextDirection::LeftToRight;
  style.align = engine::TextAlign::Center;
  style.outline = engine::TextOutline{rules::outline_width(font_size) * vs, rules::outline_color(color)};
  style.shadow = engine::TextShadow{{0, 3 * vs}, Color(0, 0, 0, 0.35)};
  return style;
}

void ScoreFeedback::_spawn_absorb_number(const std::string& text, Vec2 screen_point, Color color, double font_size,
                                         int value, double pre_travel_delay) {
  // Only the bonus row is ever shrunk, so the fit here is 1.
  spawn_number(text, screen_point, color, font_size, value, pre_travel_delay, 1.0);
}

void ScoreFeedback::spawn_number(const std::string& text, Vec2 screen_point, Color color, double font_size, int value,
                                 double pre_travel_delay, double fit) {
  auto* label = text_parent(board_)->make_child<engine::Label>(NUMBER_NAME, text);
  label->set_style(number_style(color, font_size * fit));
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  label->set_z_index(Z_INDEX);
  // Kept clear until _fly_number has its size and can place it a frame later; otherwise it would
  // flash in the wrong spot.
  label->set_opacity(0.0);
  label->set_scale({0.3, 0.3});
  // Counted before the task starts. Each number is taken off again by its _land, or all at once by
  // reset_for_run.
  ++in_flight_;
  // The size passed on is the one before the fit, so a shrunken row still gives off as many
  // sparks.
  engine::start_task(&board_, _fly_number(engine::Ref<engine::Label>(label), screen_point, color, font_size, value,
                                          pre_travel_delay));
}

// Pop, hang, flight, landing. The stages are timed by waits and not by the tweens' ends, so a
// label freed on the way cannot hold back its points: they are delivered unless the run was reset.
engine::Task<void> ScoreFeedback::_fly_number(engine::Ref<engine::Label> ref, Vec2 point, Color color,
                                              double font_size, int value, double pre_travel_delay) {
  const std::shared_ptr<bool> alive = alive_;
  const uint64_t generation = generation_;
  const double vs = board_.view_scale();

  // A frame for the label to take its size.
  co_await engine::next_frame();
  if (!_still_ours(alive, generation)) {
    drop_label(ref);
    co_return;
  }
  engine::Label* label = ref.get();
  // The label went away with the run still going: its points must reach the counter all the same,
  // only without the landing pulse.
  if (!label) {
    _land(value);
    co_return;
  }
  const Vec2 size = label->text_size();
  // By value: the flight's tween calls it and may outlive this task.
  auto to_parent = [ref, size](Vec2 screen) {
    // Turns a screen point into the label's top-left corner in its parent's space. For a size of
    // 80 by 40, a point that maps to (300, 200) gives (260, 180). The parent is asked at each
    // call, so a HUD that moves is followed.
    auto* l = ref.get();
    auto* p = l ? dynamic_cast<engine::CanvasItem*>(l->parent()) : nullptr;
    return (p ? p->to_local(screen) : screen) - size * 0.5;
  };
  label->set_size(size);
  // Scaling and turning go around the middle, which keeps the number centred on its point.
  label->set_pivot_offset(size * 0.5);
  label->set_position(to_parent(point));
  label->set_rotation(engine::deg_to_rad(engine::rng().randf_range(-10.0, 10.0)));
  // A negative delay shortens the hang, but never below zero.
  const double hang = std::max(0.0, HANG_TIME + pre_travel_delay);
  // A bonus number is a text on screen until its flight: the encouragement keeps off it,
  // at its resting place and at the size it breathes to.
  if (pre_travel_delay > 0) {
    const auto* parent = dynamic_cast<const engine::CanvasItem*>(label->parent());
    const double on_screen = parent ? parent->screen_transform().basis_xform({1, 0}).length() : 1.0;
    // The text size is in the parent's units and the reserved place in screen units, hence the
    // factor: under a parent scaled to 0.5, a label 100 wide covers 50, before the breathing is
    // added.
    const Vec2 held = size * (BREATHE_SCALE * on_screen);
    // Centred where the pop ends, not where it starts, and held until the flight begins.
    board_.effects()._encourage_reserve(engine::Rect2(point - Vec2(0, POP_RISE * vs) - held * 0.5, held),
                                        POP_TIME + hang);
  }

  // Pop.
  auto pop = label->create_tween();
  pop->set_parallel(true);
  pop->tween_property(engine::prop::opacity(*label), 1.0, 0.1).set_ease(engine::Ease::Out);
  pop->tween_property(engine::prop::rotation(*label), 0.0, POP_TIME)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  pop->tween_property(engine::prop::position(*label), to_parent(point - Vec2(0, POP_RISE * vs)), POP_TIME)
      .set_trans(engine::Trans::Cubic)
      .set_ease(engine::Ease::Out);
  // A tween of its own, since the two scale steps must follow one another while those of the pop
  // run side by side.
  auto grow = label->create_tween();
  grow->tween_property(engine::prop::scale(*label), Vec2(1.38, 1.38), 0.13)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
  grow->tween_property(engine::prop::scale(*label), Vec2(1.0, 1.0), 0.19)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  co_await engine::wait_seconds(POP_TIME);
  if (!_still_ours(alive, generation)) {
    drop_label(ref);
    co_return;
  }

  // Hang, breathing.
  if ((label = ref.get())) {
    auto breathe = label->create_tween();
    // The two halves fill the hang exactly, so the scale is back at 1 when the flight starts.
    breathe->tween_property(engine::prop::scale(*label), Vec2(BREATHE_SCALE, BREATHE_SCALE), hang / 2)
        .set_trans(engine::Trans::Sine);
    breathe->tween_property(engine::prop::scale(*label), Vec2(1.0, 1.0), hang / 2).set_trans(engine::Trans::Sine);
  }
  co_await engine::wait_seconds(hang);
  if (!_still_ours(alive, generation)) {
    drop_label(ref);
    co_return;
  }
  label = ref.get();
  if (!label) {
    _land(value);
    co_return;
  }

  // Flight.
  const Vec2 start = label->screen_transform().xform(size * 0.5);
  // Looked up only now, so the number heads for where the counter is at take-off.
  const Vec2 target = _get_absorb_target_pos();
  const Vec2 control = rules::flight_control_point(start, target, FLIGHT_RISE * vs);
  if (auto* particles = singleton<Particles>(&board_, PARTICLES_NAME)) {
    particles->magic_sparkle(start, rules::sparkle_color(color), rules::sparkle_count(font_size), 0.45);
  }
  auto flight = label->create_tween();
  flight->set_parallel(true);
  flight
      ->tween_method<double>(
          [ref, to_parent, start, control, target](double t) {
            // The ref is checked at each step, as the label may go while the tween still runs.
            if (auto* l = ref.get()) l->set_position(to_parent(rules::_quad_bezier(start, control, target, t)));
          },
          0.0, 1.0, FLIGHT_TIME)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::In);
  flight->tween_property(engine::prop::scale(*label), Vec2(0.25, 0.25), FLIGHT_TIME).set_ease(engine::Ease::In);
  // Fully visible for the first 0.15 s, then gone at 0.5 s.
  flight->tween_property(engine::prop::opacity(*label), 0.0, 0.35).set_ease(engine::Ease::In).set_delay(0.15);
  // Puts the freeing after the parallel steps; as one of them it could remove the number in
  // mid-flight.
  flight->chain();
  board_nodes::free_later(*flight, label);

  co_await engine::wait_seconds(FLIGHT_TIME);
  if (!_still_ours(alive, generation)) {
    drop_label(ref);
    co_return;
  }
  // The counter gets the points first, then the pulse marks their arrival.
  _land(value);
  _play_absorb_land_effect();
}

void ScoreFeedback::_land(int value) {
  // Held at zero, so a landing can never make the count negative.
  in_flight_ = std::max(0, in_flight_ - 1);
  _bump_score_display(value);
}

std::vector<Vec2> ScoreFeedback::_get_piece_cell_screen_positions(const ShapeCells& piece, Vec2i grid_pos) const {
  const engine::Transform2D to_screen = board_.screen_transform();
  std::vector<Vec2> out;
  out.reserve(piece.size());
  // Keeps the piece's own order, on which the matching of points to cells rests.
  for (Vec2i offset : piece) out.push_back(to_screen.xform(TileMap::map_to_local(grid_pos + offset)));
  return out;
}

Vec2 ScoreFeedback::_get_piece_world_center(const ShapeCells& piece, Vec2i grid_pos) const {
  // An empty piece has no front(), so the anchor cell's centre stands in.
  if (piece.empty()) return TileMap::map_to_local(grid_pos);
  Vec2i lo = piece.front(), hi = piece.front();
  for (Vec2i c : piece) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  // The middle of the bounding box, not the average of the cells: an L of (0,0), (0,1), (0,2) and
  // (1,2) gives the point halfway between (0,0) and (1,2). The result is in the board's local
  // space; piece_center_screen converts it.
  return (TileMap::map_to_local(grid_pos + lo) + TileMap::map_to_local(grid_pos + hi)) * 0.5;
}

Vec2 ScoreFeedback::piece_center_screen(const MoveResult& r) const {
  return board_.screen_transform().xform(_get_piece_world_center(r.piece, r.anchor));
}

Vec2 ScoreFeedback::_get_absorb_target_pos() const {
  // The level's progress bar comes first, then the middle of the score label, then that of the
  // screen, so a flight always has a target.
  if (auto* hud = level_hud(board_)) {
    Vec2 at;
    if (hud->progress_target(at)) return at;
  }
  if (auto* label = score_label(board_)) return label->screen_transform().xform(label->size() * 0.5);
  return board_nodes::visible_rect_of(board_).center();
}

void ScoreFeedback::_bump_score_display(int added_value) {
  _score_display_running = rules::deliver(_score_display_running, added_value, board_.run().score);
  const int target = board_.run().level_target_score;
  // When the level HUD's update_progress returns false, the call falls through to the HUD's own
  // score animation.
  if (auto* hud = level_hud(board_); hud && hud->update_progress(_score_display_running, target)) {
    // The level's score box follows the bar; the endless counter is not on its HUD.
    hud->update_score_display(_score_display_running, target);
    return;
  }
  board_.hud().animate_score_to(_score_display_running, 0.25);
}

void ScoreFeedback::_play_absorb_land_effect() {
  if (auto* hud = level_hud(board_); hud && hud->pulse_progress()) return;
  engine::Label* label = score_label(board_);
  if (!label) return;
  // Numbers can land in quick succession; an older pulse left running would pull at the same
  // scale.
  if (land_tween_) land_tween_->kill();
  // Set at each landing, because the label's size may have changed along with its text.
  label->set_pivot_offset(label->size() * 0.5);
  land_tween_ = label->create_tween();
  land_tween_->tween_property(engine::prop::scale(*label), Vec2(1.18, 1.18), 0.08).set_ease(engine::Ease::Out);
  land_tween_->tween_property(engine::prop::scale(*label), Vec2(1.0, 1.0), 0.12).set_ease(engine::Ease::In);
}

}  // namespace wobbin
