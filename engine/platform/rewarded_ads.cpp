/*
 * Runs a rewarded advert as a small state machine and, on the desktop, shows a countdown card in
 * place of a real advert. load() and show() move the state and call the subclass's start hook; the
 * answer returns through a report call, which moves the state again and emits the signal. On the
 * desktop the load is a timed task and the show is a StandInAdvert child, whose `finished` leads
 * to report_closed(). The card counts down in process() and ends through finish(), whether its
 * time ran out or it was closed early.
 */
#include "engine/platform/rewarded_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/task.h"
#include "engine/text/digits.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"

namespace engine {

// ---- RewardedAd ----

bool RewardedAd::load() {
  if (state_ != State::Idle) return false;
  // Set before the hook, because start_load() may answer from inside itself, as the desktop's does
  // outside the tree, and a report counts only in Loading. load() still returns true in that case;
  // the failure comes by signal.
  state_ = State::Loading;
  start_load();
  return true;
}

bool RewardedAd::show() {
  if (state_ != State::Loaded) return false;
  // Set before the hook for the same reason: a close reported from inside start_show() must find
  // Showing.
  state_ = State::Showing;
  start_show();
  return true;
}

bool RewardedAd::report_loaded() {
  if (state_ != State::Loading) return false;
  state_ = State::Loaded;
  loaded.emit();
  return true;
}

bool RewardedAd::report_load_failed(std::string error) {
  if (state_ != State::Loading) return false;
  // A failure has no state of its own, so load() can be called again straight away.
  state_ = State::Idle;
  failed_to_load.emit(std::move(error));
  return true;
}

bool RewardedAd::report_closed(bool rewarded) {
  if (state_ != State::Showing) return false;
  state_ = State::Idle;
  closed.emit(rewarded);
  return true;
}

// ---- StandInAdvert ----

namespace {

// The card's look: a bright, friendly advert in the colours of a casual game.
const Color kDim{0.03, 0.02, 0.10, 0.82};
const Color kCardFill = Color::hex(0xFFF9F2);
const Color kCardRim = Color::hex(0x7854DB);
const Color kInk = Color::hex(0x2A1C54);
const Color kArtFill = Color::hex(0x5B3FD9);
const Color kBadgeFill = Color::hex(0xFF9E2E);
const Color kRingRim = Color::hex(0x43C76B);
// The children's positions in build() are fixed numbers laid out for this size; a change here
// needs them changed too.
const Vec2 kCardSize{560, 720};

constexpr const char* kBadgeText = "تبلیغ";
constexpr const char* kHeadline = "یک بازی رنگارنگ تازه!";
constexpr const char* kTagline = "همین حالا امتحانش کن";
constexpr const char* kHint = "تا آخر ببین تا جایزه بگیری";

StyleBox box(const Color& fill, double radius) {
  StyleBox s;
  s.bg_color = fill;
  s.corner_radius = radius;
  return s;
}

TextStyle text(double size, bool bold, const Color& color) {
  TextStyle t;
  t.size = size;
  t.bold = bold;
  t.color = color;
  t.align = TextAlign::Center;
  return t;
}

// Returns the control in its own type, so a child can be made, placed and kept in one expression.
template <class T>
T* place(T* control, Vec2 position, Vec2 size) {
  control->set_position(position);
  control->set_size(size);
  return control;
}

Label* centred_label(Control* parent, const char* name, const char* content, const TextStyle& style,
                     Vec2 position, Vec2 size) {
  auto* label = place(parent->make_child<Label>(name, content), position, size);
  label->set_style(style);
  label->set_vertical_alignment(VerticalAlignment::Center);
  return label;
}

}  // namespace

// A negative time becomes 0, and such a card finishes with the reward on its first process().
// left_ starts from total_, so total_ must stay declared before it.
StandInAdvert::StandInAdvert(double seconds)
    : CanvasLayer("AdvertStandIn", kLayer), total_(std::max(seconds, 0.0)), left_(total_) {
  set_process_mode(ProcessMode::Always);
  build();
}

// Runs in the constructor, so the card is complete before ready() or process() can touch root_,
// countdown_ and progress_.
void StandInAdvert::build() {
  root_ = make_child<Control>("Root");
  root_->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  root_->set_mouse_filter(MouseFilter::Stop);
  auto* dim = root_->make_child<ColorRect>("Dim", kDim);
  dim->set_anchors_and_offsets_preset(LayoutPreset::FullRect);

  auto* card = root_->make_child<Panel>("Card");
  StyleBox card_style = box(kCardFill, 36);
  card_style.border_width = 4;
  card_style.border_color = kCardRim;
  card_style.shadow_size = 28;
  card_style.shadow_color = Color(0, 0, 0, 0.35);
  card_style.shadow_offset = {0, 10};
  card->set_style(card_style);
  card->set_anchors_preset(LayoutPreset::Center);
  // The anchors sit at the centre, so the offsets are half the size each way: -280 to 280 across
  // and -360 to 360 down.
  card->set_offset(Side::Left, -kCardSize.x / 2);
  card->set_offset(Side::Top, -kCardSize.y / 2);
  card->set_offset(Side::Right, kCardSize.x / 2);
  card->set_offset(Side::Bottom, kCardSize.y / 2);
  card->set_size(kCardSize);

  // The picture of the advertised game: a purple stage with candy confetti.
  auto* art = place(card->make_child<Panel>("Art"), {40, 120}, {480, 300});
  StyleBox art_style = box(kArtFill, 28);
  art_style.border_width = 3;
  art_style.border_color = Color::hex(0x4A30B8);
  art->set_style(art_style);
  struct Dot { Vec2 at; double size; unsigned colour; };
  for (const Dot& d : {Dot{{36, 30}, 34, 0xFF5C7A}, Dot{{400, 40}, 26, 0xFFD23F}, Dot{{70, 226}, 22, 0x4CD9A0},
                       Dot{{392, 214}, 40, 0x3FB8FF}, Dot{{220, 22}, 16, 0xFFFFFF}, Dot{{300, 252}, 18, 0xFF9E2E}}) {
    auto* dot = place(art->make_child<Panel>("Confetti"), d.at, {d.size, d.size});
    // A radius of half the side makes the square panel a circle: 17 for the dot of 34.
    dot->set_style(box(Color::hex(d.colour), d.size / 2));
    dot->set_mouse_filter(MouseFilter::Ignore);
  }
  TextStyle headline = text(38, true, Color(1, 1, 1, 1));
  headline.shadow = TextShadow{{0, 3}, Color(0.1, 0.05, 0.3, 0.5)};
  centred_label(art, "Headline", kHeadline, headline, {20, 80}, {440, 70});
  centred_label(art, "Tagline", kTagline, text(28, false, Color(1, 1, 1, 0.9)), {20, 158}, {440, 50});

  auto* badge = place(card->make_child<Panel>("Badge"), {420, 34}, {108, 48});
  badge->set_style(box(kBadgeFill, 24));
  badge->set_mouse_filter(MouseFilter::Ignore);
  centred_label(badge, "BadgeLabel", kBadgeText, text(24, true, Color(1, 1, 1, 1)), {0, 0}, {108, 48});

  auto* close = place(card->make_child<Button>("CloseB", "×"), {26, 24}, {76, 76});
  StyleBox face = box(Color::hex(0xECE6FA), 38);
  face.shadow_color = Color::hex(0xC9BCEB);
  face.shadow_offset = {0, 4};
  StyleBox hover = face;
  hover.bg_color = Color::hex(0xF4F0FD);
  StyleBox pressed = face;
  pressed.bg_color = Color::hex(0xDCD2F5);
  // The shadow shrinks from 4 to 1, so the button looks pushed in.
  pressed.shadow_offset = {0, 1};
  close->set_style(BaseButton::DrawMode::Normal, face);
  close->set_style(BaseButton::DrawMode::Hover, hover);
  close->set_style(BaseButton::DrawMode::Pressed, pressed);
  TextStyle cross = text(44, true, kInk);
  cross.direction = TextDirection::LeftToRight;
  close->set_text_style(cross);
  close->pressed.connect(this, [this] { finish(false); });

  auto* ring = place(card->make_child<Panel>("CountdownRing"), {215, 440}, {130, 130});
  StyleBox ring_style = box(Color(1, 1, 1, 1), 65);
  ring_style.border_width = 8;
  ring_style.border_color = kRingRim;
  ring->set_style(ring_style);
  countdown_ = centred_label(ring, "Countdown", "", text(56, true, kInk), {0, 0}, {130, 130});

  progress_ = place(card->make_child<ProgressBar>("Progress"), {60, 596}, {440, 26});
  progress_->set_min(0.0);
  // The range matches the fraction that show_seconds() sets.
  progress_->set_max(1.0);
  progress_->set_step(0.0);
  progress_->set_mouse_filter(MouseFilter::Ignore);

  centred_label(card, "Hint", kHint, text(26, false, kInk), {30, 640}, {500, 50});
  // The countdown label was made empty; this gives it and the bar their first values before a
  // frame has passed.
  show_seconds();
}

// Starts the card fully transparent; process() then raises the alpha, reaching 0.5 after 0.1 s and
// 1 after kFadeSeconds. The countdown already runs during the fade.
void StandInAdvert::ready() {
  if (root_) {
    Color m = root_->modulate();
    m.a = 0.0;
    root_->set_modulate(m);
  }
}

void StandInAdvert::process(double delta) {
  if (done_) return;
  shown_for_ += delta;
  if (root_) {
    Color m = root_->modulate();
    m.a = std::min(1.0, shown_for_ / kFadeSeconds);
    root_->set_modulate(m);
  }
  left_ = std::max(0.0, left_ - delta);
  show_seconds();
  if (left_ <= 0.0) finish(true);
}

void StandInAdvert::show_seconds() {
  // With 5 s in total and 2 s left the bar stands at 1 - 2/5 = 0.6. A total of 0 shows a full bar
  // instead of dividing by zero.
  if (progress_) progress_->set_value(total_ > 0.0 ? 1.0 - left_ / total_ : 1.0);
  // Rounded up, so 4.2 s left reads 5, and 0 appears only when the time is over.
  const int whole = static_cast<int>(std::ceil(left_));
  // The text is set only when the whole number changes. shown_whole_ starts at -1, which no
  // countdown value equals, so the first call gets through.
  if (whole == shown_whole_ || !countdown_) return;
  shown_whole_ = whole;
  countdown_->set_text(to_persian_digits(std::to_string(whole)));
}

// The first ending wins. done_ is set before the signal goes, so a receiver that calls
// close_early() does not cause a second `finished`. Emitting after queue_free() relies on the node
// being freed later, not inside that call.
void StandInAdvert::finish(bool rewarded) {
  if (done_) return;
  done_ = true;
  set_process(false);
  queue_free();
  finished.emit(rewarded);
}

// ---- DesktopRewardedAd ----

DesktopRewardedAd::DesktopRewardedAd(const RewardedAds& plugin, double load_seconds, double advert_seconds)
    : RewardedAd("RewardedAd"), plugin_(plugin), load_seconds_(load_seconds), advert_seconds_(advert_seconds) {}

// The cast holds because start_show() alone sets advert_, and always to a StandInAdvert.
StandInAdvert* DesktopRewardedAd::advert() const { return static_cast<StandInAdvert*>(advert_.get()); }

void DesktopRewardedAd::start_load() {
  if (!is_inside_tree()) {
    report_load_failed("the advert is not in the tree");
    return;
  }
  // The object comes in as a parameter, not a capture: a coroutine keeps its parameters in its own
  // frame, while captures would die with this temporary lambda.
  start([](DesktopRewardedAd* self) -> Task<void> {
    co_await wait_seconds(self->load_seconds_);
    // Both ids are checked after the pause, so ones set while the load is under way still count.
    if (!self->plugin_.is_configured()) {
      self->report_load_failed("the plug-in has no application id");
    } else if (self->placement_id().empty()) {
      self->report_load_failed("the advert has no placement id");
    } else {
      self->report_loaded();
    }
  }(this));
}

void DesktopRewardedAd::start_show() {
  auto* advert = make_child<StandInAdvert>(advert_seconds_);
  advert_ = advert->handle();
  // Passes the card's result on as the advert's own. report_closed() returns the state to Idle
  // before it emits, so a receiver can load the next advert from its handler.
  advert->finished.connect(this, [this](bool rewarded) {
    log::infof("[AdStandIn] advert closed, watched to the end: %s", rewarded ? "yes" : "no");
    report_closed(rewarded);
  });
}

// ---- DesktopRewardedAds ----

RewardedAd* DesktopRewardedAds::create_rewarded_ad() {
  // The advert keeps a reference to this plug-in and asks it for the application id at each load,
  // so configure() may come after the advert is made.
  return make_child<DesktopRewardedAd>(*this, load_seconds_, advert_seconds_);
}

// ---- ScriptedRewardedAds ----

RewardedAd* ScriptedRewardedAds::create_rewarded_ad() {
  // ad() follows the newest advert only; one made earlier remains a child but is no longer reached
  // through it.
  ad_ = make_child<ScriptedRewardedAd>();
  ++ads_made_;
  return ad_;
}

}  // namespace engine
