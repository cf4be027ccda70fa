// The encouragement texts over the board: their boxes, colours and flights.
#include "src/board/feedback/encourage_display.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/canvas_props.h"
#include "engine/core/random.h"
#include "engine/text/text_layout.h"
#include "src/board/board_nodes.h"
#include "src/board/rules/encourage_slots.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/effects/particles.h"

namespace wobbin {

using engine::Color;
using engine::Rect2;
using engine::Vec2;

namespace {

constexpr double TOOL_POP_SEC = 0.2;
constexpr double TOOL_FADE_SEC = 0.3;
// Float, slam, squash and settle of a burst.
constexpr double BURST_FLOAT_SEC = 0.22, BURST_SLAM_SEC = 0.11, BURST_SQUASH_SEC = 0.08, BURST_SETTLE_SEC = 0.12;
// Comes to 0.53 s. The slot reservation counts on it, so a step added to the burst's tween must be
// added here as well.
constexpr double BURST_MOVE_SEC = BURST_FLOAT_SEC + BURST_SLAM_SEC + BURST_SQUASH_SEC + BURST_SETTLE_SEC;
constexpr double BURST_FADE_SEC = 0.3;
const Color TOOL_COLOR(1.0, 0.85, 0.2);
const Color SCORE_DEFAULT_COLOR(1.0, 0.84, 0.0);
const Color COMBO_DEFAULT_COLOR(1.0, 0.0, 1.0);

// Burst angles and tilts are given in degrees, while the cosine, the sine and the label's rotation
// take radians.
double radians(double deg) { return deg * std::numbers::pi / 180.0; }

// A one-line text's box in a style without rim or shadow.
Vec2 plain_size(const std::string& text, engine::TextStyle style, double px) {
  // The style is a copy, so stripping it here leaves the caller's rim and shadow alone.
  style.size = px;
  style.outline = {};
  style.shadow.reset();
  style.wrap_width = 0;
  return engine::TextLayout(text, style).size();
}

}  // namespace

EncourageDisplay::EncourageDisplay(TileMap& board) : board_(board) {}

// BoardFeedback calls this once, when it makes the board's parts and before it connects the events
// that show texts. The labels are found by name below the HUD root.
void EncourageDisplay::bind() {
  engine::Control* root = board_._get_active_hud_control();
  auto find = [root](const char* name) {
    return board_nodes::ref_of<engine::Label>(board_nodes::below_named(root, name));
  };
  _encourage_tool_label = find("EncourageToolLabel");
  _encourage_score_label = find("EncourageScoreLabel");
  _encourage_combo_label = find("EncourageComboLabel");
}

// Zero priorities let the new run's first text through, however strong the last one on show was.
void EncourageDisplay::reset_for_run() {
  _encourage_tool_priority = _encourage_score_priority = _encourage_combo_priority = 0;
  board_.effects().encourage_slots.clear();
}

Vec2 EncourageDisplay::_screen_size() const { return board_nodes::visible_rect_of(board_).size; }

// Needs the label's final size: a 200 by 40 label centred on (300, 100) gets its corner at (200,
// 80). Without a canvas parent, screen coordinates serve as local ones.
void EncourageDisplay::_place_label_center(engine::Label* label, Vec2 center_screen) {
  auto* parent = dynamic_cast<engine::CanvasItem*>(label->parent());
  const Vec2 local = parent ? parent->to_local(center_screen) : center_screen;
  label->set_position(local - label->size() * 0.5);
}

// The unscaled box's centre on screen.
Vec2 EncourageDisplay::_label_screen_center(engine::Label* label) const {
  auto* parent = dynamic_cast<engine::CanvasItem*>(label->parent());
  const Vec2 local = label->position() + label->size() * 0.5;
  return parent ? parent->screen_transform().xform(local) : local;
}

// Sets the text, finds a font size and box for it, and resizes the box about its old centre. Box
// and label may be the same node, as they are for both callers here.
void EncourageDisplay::_fit_encourage_box(engine::Control* box, engine::Label* label, const std::string& text,
                                          double available_w) {
  if (!box || !label) return;
  label->set_text(text);
  const double vs = board_.view_scale();
  engine::TextStyle style = label->style();
  style.bold = true;  // the display font's black weight
  style.align = engine::TextAlign::Center;
  style.wrap_width = 0;
  style.max_lines = 0;
  // fit_box gets its measurements through these two callbacks, which take the size in pixels and
  // ignore rim and shadow.
  const encourage::FittedBox fitted = encourage::fit_box(
      [&style](const std::string& t, double px) { return plain_size(t, style, px).x; },
      [&style, &text](double px) { return plain_size(text, style, px).y; }, text, available_w, _screen_size().x, vs);
  // The fitted font size comes back unscaled, so 40 at a view scale of 1.5 is drawn at 60; the
  // fitted box is used as it is.
  style.size = fitted.font_size * vs;
  // Our rim reaches half the stroke beyond the glyph.
  style.outline.width = ENCOURAGE_OUTLINE_SIZE / 2 * vs;
  label->set_style(style);
  label->set_vertical_alignment(engine::VerticalAlignment::Center);

  // Taken before any resize, since the new corner is worked out from it at the end.
  const Vec2 center = box->position() + box->size() * 0.5;
  // Too long for one line even at the least size: it breaks into lines rather than run off
  // the screen, and the box grows downward for them.
  const double text_w = fitted.size.x - ENCOURAGE_PAD_X * vs;
  // Half a pixel of slack keeps rounding from breaking a line that fits: 300.3 in a width of 300
  // stays whole.
  const bool wraps = plain_size(text, style, style.size).x > text_w + 0.5;
  label->set_autowrap(wraps);
  Vec2 size = fitted.size;
  if (wraps) {
    // The minimum left by an earlier text must go first, or it could hold the box wider than the
    // fit. The wrapped height is then read at the fitted width.
    box->set_custom_minimum_size({});
    box->set_size(size);
    size.y = std::max(size.y, label->text_size().y + ENCOURAGE_PAD_Y * vs);
  } else {
    // The label's own minimum may exceed the fit; the larger value wins on each axis.
    const Vec2 least = label->get_minimum_size();
    size = Vec2(std::max(size.x, least.x), std::max(size.y, least.y));
  }
  box->set_custom_minimum_size(size);
  box->set_size(size);
  box->set_position(center - size * 0.5);
  // With the pivot in the middle, the pop, squash and tilt leave the text's centre in place.
  box->set_pivot_offset(size * 0.5);
}

// Starts from the label's present style, so the font size set by _fit_encourage_box survives. The
// rim width repeats the value used there; change the two together.
void EncourageDisplay::_set_label_font_color(engine::Label* label, Color color) {
  if (!label) return;
  const double vs = board_.view_scale();
  engine::TextStyle style = label->style();
  style.color = encourage::vivid_color(color);
  style.outline.color = Color(1, 1, 1, 1);
  style.outline.width = ENCOURAGE_OUTLINE_SIZE / 2 * vs;
  style.shadow = engine::TextShadow{{0, 3 * vs}, Color(0, 0, 0, 0.45)};
  label->set_style(style);
}

void EncourageDisplay::_apply_encourage_gradient(engine::Control* box, Color base_color) {
  // Our labels carry no gradient material; with the switch off there is nothing to mix.
  (void)box;
  (void)base_color;
}

void EncourageDisplay::_show_tool_encourage(const std::string& text, int priority) {
  if (!_encourage_enabled) return;
  engine::Label* label = _encourage_tool_label.get();
  // An equal priority passes, so a second tool's text replaces the first at once instead of
  // waiting for it to fade.
  if (!label || priority < _encourage_tool_priority) return;
  _encourage_tool_priority = priority;
  // The old tween has to stop before the label is reused, or its last step would hide the new text
  // and zero its priority.
  if (_encourage_tool_tween) _encourage_tool_tween->kill();

  _fit_encourage_box(label, label, text);
  const Vec2 center = _label_screen_center(label);
  // Comes after the fit because it needs the new size, and books the rectangle for the text's
  // whole life: pop, hold and fade.
  board_.effects()._encourage_reserve(Rect2(center - label->size() * 0.5, label->size()),
                                      TOOL_POP_SEC + TOOL_HOLD_SEC + TOOL_FADE_SEC);
  _set_label_font_color(label, TOOL_COLOR);
  _apply_encourage_gradient(label, TOOL_COLOR);
  label->set_rotation(0);
  label->set_scale({0.7, 0.7});
  // Clear before it is shown, so the text does not appear at full strength for a frame before the
  // pop.
  label->set_opacity(0.0);
  label->show();

  auto tween = label->create_tween();
  tween->tween_property(engine::prop::opacity(*label), 1.0, TOOL_POP_SEC).set_ease(engine::Ease::Out);
  // Runs beside the fade-in; the Back curve carries the scale a little past 1 before it settles.
  tween->parallel()
      .tween_property(engine::prop::scale(*label), Vec2(1, 1), TOOL_POP_SEC)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  tween->tween_interval(TOOL_HOLD_SEC);
  tween->tween_property(engine::prop::opacity(*label), 0.0, TOOL_FADE_SEC).set_ease(engine::Ease::In);
  // The callback uses this, so it first checks a token that expires with the display. The label is
  // held by reference and looked up again, as it may be gone by then.
  std::weak_ptr<bool> alive = alive_;
  tween->tween_callback([this, alive, ref = _encourage_tool_label] {
    if (alive.expired()) return;
    if (auto* l = ref.get()) l->hide();
    _encourage_tool_priority = 0;
  });
  _encourage_tool_tween = tween;
}

void EncourageDisplay::_show_score_encourage(const std::string& text, int priority, const std::vector<Color>& colors,
                                             bool with_particles, Vec2 origin_screen, double angle_deg,
                                             double delay) {
  // randi_range includes both ends, hence the minus one: two colours give index 0 or 1. An empty
  // list must take the default, as it has no index to draw.
  const Color color = colors.empty() ? SCORE_DEFAULT_COLOR
                                     : colors[engine::rng().randi_range(0, static_cast<int64_t>(colors.size()) - 1)];
  _show_burst_channel(score_ch_, text, priority, color, with_particles, origin_screen, angle_deg, delay);
}

void EncourageDisplay::_show_combo_encourage(const std::string& text, int priority, const std::vector<Color>& colors,
                                             Vec2 origin_screen, double angle_deg, double delay) {
  const Color color = colors.empty() ? COMBO_DEFAULT_COLOR
                                     : colors[engine::rng().randi_range(0, static_cast<int64_t>(colors.size()) - 1)];
  _show_burst_channel(combo_ch_, text, priority, color, false, origin_screen, angle_deg, delay);
}

// The shared path of the score and combo texts. A refused text returns before the priority,
// generation or running tween is touched, so the text on show carries on undisturbed.
void EncourageDisplay::_show_burst_channel(Channel& ch, const std::string& text, int priority, Color color,
                                           bool with_particles, Vec2 origin_screen, double angle_deg,
                                           double delay) {
  if (!_encourage_enabled) return;
  if (!ch.label->get() || priority < *ch.priority) return;
  *ch.priority = priority;
  // Outdates whatever the channel started earlier. If text A holds generation 4 and B raises it to
  // 5, A's task finds the mismatch when it wakes and stops.
  const int gen = ++*ch.gen;
  // A text still waiting for its frame or delay has no tween here yet; the generation alone stops
  // that one.
  if (auto& tween = *ch.tween) {
    tween->kill();  // the older text freezes where it is
    tween.reset();
  }
  // The point (-1, -1) is the default argument and stands for no origin; the burst then starts
  // from the middle of the visible area.
  const Vec2 origin = origin_screen == Vec2(-1, -1) ? board_nodes::visible_rect_of(board_).center() : origin_screen;
  engine::start_task(&board_, _score_or_combo_task(&ch, gen, text, color, with_particles, origin, angle_deg, delay));
}

// Text, colour and origin are taken by value because the task outlives the call that started it.
engine::Task<void> EncourageDisplay::_score_or_combo_task(Channel* ch, int gen, std::string text, Color color,
                                                          bool with_particles, Vec2 origin, double angle_deg,
                                                          double delay) {
  std::weak_ptr<bool> alive = alive_;
  engine::Ref<engine::Label> label = *ch->label;
  // Named, not a temporary of the co_await: the compiler destroys such temporaries twice.
  const std::function<bool()> is_current = [alive, ch, gen] { return !alive.expired() && *ch->gen == gen; };
  auto tween = co_await _run_encourage_burst(label, text, color, origin, angle_deg, delay, BURST_HOLD_SEC, is_current);
  // The token is tested first: once the display is gone, the channel must not be read.
  if (alive.expired() || *ch->gen != gen) co_return;
  // No tween although this text is still current means its label has gone. The priority is
  // released so that it does not block later texts.
  if (!tween) {
    *ch->priority = 0;
    co_return;
  }
  *ch->tween = tween;
  // A text that reaches its end hides its label and frees the channel; one replaced meanwhile
  // leaves both to its successor.
  tween->finished.connect([alive, ch, gen, label] {
    if (alive.expired() || *ch->gen != gen) return;
    if (auto* l = label.get()) l->hide();
    *ch->priority = 0;
  });
  // Reached after the burst's delay, so the confetti flies from the origin as the text sets off,
  // and not at all for a replaced text.
  if (with_particles) {
    if (auto* particles = singleton<Particles>(&board_, PARTICLES_NAME)) particles->confetti(origin);
  }
}

// Prepares the label, waits for layout and delay, then returns the running tween without awaiting
// its end. Null means the display or label has gone or a newer text has taken over.
engine::Task<std::shared_ptr<engine::Tween>> EncourageDisplay::_run_encourage_burst(
    engine::Ref<engine::Label> label_ref, std::string text, Color color, Vec2 origin, double angle_deg,
    double delay, double hold, const std::function<bool()>& is_current) {
  std::weak_ptr<bool> alive = alive_;
  engine::Label* label = label_ref.get();
  if (!label) co_return nullptr;
  _fit_encourage_box(label, label, text);
  _set_label_font_color(label, color);
  _apply_encourage_gradient(label, color);
  // Shown for its layout but still clear: the frame drawn while the box takes its size
  // would flash the text where the last one stood.
  label->set_opacity(0.0);
  // An earlier burst may have been stopped halfway, so its stretch and tilt are undone before
  // layout.
  label->set_scale({1, 1});
  label->set_rotation(0);
  label->show();

  co_await engine::next_frame();  // the box takes its new size
  // Anything may have changed during the wait, so the label is fetched afresh and the generation
  // checked before either is used.
  if (alive.expired() || !(label = label_ref.get()) || !is_current()) co_return nullptr;

  engine::Random& rng = engine::rng();
  const double vs = board_.view_scale();
  const double dist = rng.randf_range(60.0, 140.0) * vs;
  // Angle 0 and distance 100 from (300, 400) ask for (400, 400). This is only a wish;
  // _encourage_place returns the centre really used.
  const Vec2 raw = origin + Vec2(std::cos(radians(angle_deg)), std::sin(radians(angle_deg))) * dist;
  const Vec2 box = label->size();
  BoardEffects& effects = board_.effects();
  const Vec2 target = effects._encourage_place(raw, box, effects._encourage_bounds(_screen_size()));
  // Booked before the delay is waited out, so the other channel can take it into account when
  // placing its text. The delay is therefore part of the duration.
  effects._encourage_reserve(Rect2(target - box * 0.5, box), delay + BURST_MOVE_SEC + hold + BURST_FADE_SEC);

  auto* parent = dynamic_cast<engine::CanvasItem*>(label->parent());
  auto local_top_left = [parent, box](Vec2 screen_center) {
    return (parent ? parent->to_local(screen_center) : screen_center) - box * 0.5;
  };
  const Vec2 start = origin, end = target;
  // Lifts the path into an arc: from (100, 500) to (200, 400) at scale 1 the midpoint is (155,
  // 390), above the end, so the slam comes down onto it.
  const Vec2 mid = start + (end - start) * 0.55 - Vec2(0, 55 * vs);
  label->set_position(local_top_left(start));
  label->set_scale({0.35, 0.35});
  label->set_opacity(0.0);
  label->set_rotation(radians(rng.randf_range(-10.0, 10.0)));
  label->show();

  // The label waits at its start, small and clear. Without a delay there is no second pause and
  // the flight begins at once.
  if (delay > 0) {
    co_await engine::wait_seconds(delay);
    if (alive.expired() || !(label = label_ref.get()) || !is_current()) co_return nullptr;
  }

  using engine::Ease;
  using engine::Trans;
  namespace prop = engine::prop;
  // Made only after the last wait, so a text replaced earlier leaves no tween behind. Plain steps
  // follow one another; parallel ones join the step before.
  auto tween = label->create_tween();
  // Float out of the piece.
  tween->tween_property(prop::position(*label), local_top_left(mid), BURST_FLOAT_SEC)
      .set_trans(Trans::Quad)
      .set_ease(Ease::Out);
  tween->parallel()
      .tween_property(prop::scale(*label), Vec2(1.15, 1.15), BURST_FLOAT_SEC)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
  // Takes 0.121 s, so the text is fully opaque a little past the middle of the float.
  tween->parallel().tween_property(prop::opacity(*label), 1.0, BURST_FLOAT_SEC * 0.55).set_ease(Ease::Out);
  tween->parallel()
      .tween_property(prop::rotation(*label), radians(rng.randf_range(-6.0, 6.0)), BURST_FLOAT_SEC)
      .set_ease(Ease::Out);
  // Slam into place.
  tween->tween_property(prop::position(*label), local_top_left(end), BURST_SLAM_SEC)
      .set_trans(Trans::Quad)
      .set_ease(Ease::In);
  // Wide and flat at the moment of landing; the next step swings to narrow and tall before the
  // scale returns to 1.
  tween->parallel()
      .tween_property(prop::scale(*label), Vec2(1.35, 0.65), BURST_SLAM_SEC)
      .set_trans(Trans::Quad)
      .set_ease(Ease::In);
  // Ends the random tilt, so the text stands level while it is held.
  tween->parallel().tween_property(prop::rotation(*label), 0.0, BURST_SLAM_SEC).set_ease(Ease::In);
  // Squash, settle, hold, fade.
  tween->tween_property(prop::scale(*label), Vec2(0.85, 1.18), BURST_SQUASH_SEC)
      .set_trans(Trans::Quad)
      .set_ease(Ease::Out);
  tween->tween_property(prop::scale(*label), Vec2(1, 1), BURST_SETTLE_SEC)
      .set_trans(Trans::Back)
      .set_ease(Ease::Out);
  tween->tween_interval(hold);
  tween->tween_property(prop::opacity(*label), 0.0, BURST_FADE_SEC).set_ease(Ease::In);
  // The caller stores the tween in its channel, where the next text can stop it, and hides the
  // label when it finishes.
  co_return tween;
}

}  // namespace wobbin
