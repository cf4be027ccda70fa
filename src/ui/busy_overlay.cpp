/*
 * Shows a waiting layer over a parent while an asynchronous job runs, and hands the outcome back
 * as a BusyResult. run() adds the overlay to the parent and starts the job beside its own wait;
 * the two meet in a shared state whose signal ends the wait on a value or on the overlay leaving
 * the tree. Meanwhile process() passes the running time to the spinner, which turns it into an
 * angle. At the end run() holds the overlay for the minimum time, fades it and frees it.
 */
#include "src/ui/busy_overlay.h"

#include <cmath>
#include <memory>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/render/draw_context.h"
#include "engine/render/picture.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "src/art/paint.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;

namespace {

constexpr int kOverlayLayer = 110;
constexpr double kLineWidth = 5.0;

// One stroke through `points` points of a circle, from `from` over `span` radians.
void stroke_arc(cairo_t* cr, Vec2 c, double r, double from, double span, int points) {
  for (int i = 0; i < points; ++i) {
    // Dividing by points - 1 puts the last point exactly at from + span, so the 32-point ring
    // closes on its first point; points must be at least 2.
    double a = from + span * i / (points - 1);
    double x = c.x + r * std::cos(a), y = c.y + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_set_line_width(cr, kLineWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  cairo_stroke(cr);
}

}  // namespace

// The angle wraps at a full turn: at t = 2 the arc has made 1.8 turns and starts at 0.8 of a turn,
// about 5.03 radians.
double BusySpinner::arc_start() const { return std::fmod(2 * M_PI * 0.9 * t, 2 * M_PI); }

void BusySpinner::draw(engine::DrawContext& context) {
  const double scale = context.pixel_scale();
  const Vec2 s = size();
  const Vec2 c = s * 0.5;
  // The inset of 4 leaves room for half the line width, 2.5: a 120 by 120 spinner gets r = 56 and
  // paints out to 58.5 of its 60.
  const double r = std::min(s.x, s.y) / 2 - 4;
  if (r <= 0) return;
  if (!ring_ || scale != built_scale_ || s != built_size_) {
    built_scale_ = scale;
    built_size_ = s;
    engine::Picture ring(s, scale);
    cairo_set_source_rgba(ring.cr(), accent.r, accent.g, accent.b, 0.18);
    stroke_arc(ring.cr(), c, r, 0, 2 * M_PI, 32);
    ring_ = engine::Texture::from_picture(ring);
    // The old arc has the former size or scale, so dropping it forces a new texture below even
    // when t has not changed.
    arc_.reset();
  }
  // The arc is drawn again whenever it has turned.
  if (!arc_ || arc_t_ != t) {
    arc_t_ = t;
    engine::Picture arc(s, scale);
    paint::set_color(arc.cr(), accent);
    stroke_arc(arc.cr(), c, r, arc_start(), 2 * M_PI * 0.3, 24);
    if (arc_) {
      arc_->set_picture(arc);
    } else {
      arc_ = engine::Texture::from_picture(arc);
    }
  }
  context.draw_texture_rect(*ring_, get_rect());
  context.draw_texture_rect(*arc_, get_rect());
}

BusyOverlay::BusyOverlay() : CanvasLayer("BusyOverlay", kOverlayLayer) {}

std::unique_ptr<BusyOverlay> BusyOverlay::build() {
  auto overlay = std::make_unique<BusyOverlay>();
  auto* root = overlay->make_child<engine::ColorRect>("Root", engine::Color(0.06, 0.03, 0.16, 0.72));
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  auto* card = root->make_child<engine::ColorRect>("Card", engine::Color(1, 1, 1, 0));
  card->set_size({400, 260});
  card->set_anchors_and_offsets_preset(engine::LayoutPreset::Center);
  card->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* spinner = card->make_child<BusySpinner>("Spinner");
  spinner->set_position({140, 10});
  spinner->set_size({120, 120});
  spinner->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* label = card->make_child<engine::Label>("Message");
  engine::TextStyle style = screen_kit::text_style(32, true, screen_kit::palette::kWhite);
  style.align = engine::TextAlign::Center;
  style.shadow = engine::TextShadow{{0, 2}, engine::Color(0, 0, 0, 0.4)};
  label->set_style(style);
  label->set_position({0, 160});
  label->set_size({400, 60});
  label->set_mouse_filter(engine::MouseFilter::Ignore);
  return overlay;
}

void BusyOverlay::ready() {
  add_to_group(ModalBack::GROUP);
  if (auto* root = find_child_as<Control>("Root")) {
    root->set_mouse_filter(engine::MouseFilter::Stop);
    engine::Color m = root->modulate();
    m.a = 0.0;
    root->set_modulate(m);
    create_tween()->tween_property(engine::prop::opacity(*root), 1.0, 0.15);
  }
  // The label gets its text only here, so message must be set before the overlay enters the tree,
  // as run() does.
  if (auto* label = find_child_as<engine::Label>("Message")) label->set_text(message);
  if (auto* spinner = find_child_as<BusySpinner>("Spinner")) spinner->accent = accent_color;
}

void BusyOverlay::process(double delta) {
  if (!spinning_awake_.held()) spinning_awake_ = tree()->keep_awake();
  t += delta;
  if (auto* spinner = find_child_as<BusySpinner>("Spinner")) spinner->t = t;
}

engine::Task<BusyResult> BusyOverlay::run(engine::Node* parent, Job task, std::string message, double timeout,
                                          double min_visible) {
  if (!parent || !parent->tree()) co_return BusyResult{};
  engine::SceneTree* tree = parent->tree();
  std::unique_ptr<engine::Node> made;
  if (auto scene = engine::SceneTemplates::shared().load(SCENE_PATH)) made = scene->instantiate();
  if (!dynamic_cast<BusyOverlay*>(made.get())) {
    engine::log::error("[BusyOverlay] the template '" + std::string(SCENE_PATH) + "' is not a busy overlay");
    co_return BusyResult{};
  }
  auto* overlay = static_cast<BusyOverlay*>(made.get());
  overlay->message = std::move(message);
  parent->add_child(std::move(made));
  // The overlay can be freed with its parent during a wait below, so after a co_await it is
  // reached through this handle and not the raw pointer.
  engine::Ref<engine::Node> alive = overlay->handle();

  struct State {
    bool answered = false;
    BusyResult answer;
    engine::Signal<> arrived;
  };
  auto state = std::make_shared<State>();
  const double started = tree->time();

  // The task runs beside the wait under the parent: a late value lands in the state
  // only while nobody has answered, and goes with the parent.
  if (task) {
    // Job and state are parameters, not captures: a coroutine keeps its parameters in its frame,
    // while captures would die with this temporary lambda at the end of the statement.
    parent->start([](Job job, std::shared_ptr<State> st) -> engine::Task<void> {
      std::any value = co_await job();
      if (st->answered) co_return;
      st->answered = true;
      st->answer = BusyResult{true, false, std::move(value)};
      st->arrived.emit();
    }(std::move(task), state));
  }
  overlay->tree_exiting.connect([state] { state->arrived.emit(); });

  // A job that finished without suspending has already emitted arrived; waiting now would miss it
  // and last until the time-out.
  if (!state->answered) co_await engine::wait_for(state->arrived, timeout);
  if (!state->answered) {
    state->answered = true;
    state->answer = BusyResult{false, alive.get() != nullptr, {}};
  }
  if (!alive.get()) co_return state->answer;

  double shown = tree->time() - started;
  // A job done after 0.2 s with min_visible 0.5 waits another 0.3 s; one that took longer than
  // min_visible goes straight to the fade.
  if (shown < min_visible) co_await engine::wait_seconds(min_visible - shown);
  if (auto* still = dynamic_cast<BusyOverlay*>(alive.get())) {
    if (auto* root = still->find_child_as<Control>("Root")) {
      auto tween = still->create_tween();
      tween->tween_property(engine::prop::opacity(*root), 0.0, 0.15);
      // The 0.5 s limit keeps the caller from hanging if the 0.15 s fade does not report its end.
      co_await engine::wait_for(tween->finished, 0.5);
    }
    if (auto* gone = alive.get()) gone->queue_free();
  }
  co_return state->answer;
}

}  // namespace wobbin
