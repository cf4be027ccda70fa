#include "src/onboarding/addon/onboarding_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/easing.h"
#include "engine/core/scene_tree.h"
#include "engine/render/draw_context.h"
#include "engine/render/sprite.h"
#include "engine/render/texture_library.h"
#include "engine/render/viewport.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "src/art/onboarding_art.h"
#include "src/ui/screen_kit.h"
#include "src/ui/ui_kit.h"

namespace wobbin {

namespace {

using engine::Color;
using engine::Rect2;
using engine::Vec2;
namespace art = onboarding_art;

// Room kept from the visible area's edges, and between the bubble and what it avoids.
constexpr double kMargin = 20;
constexpr double kGap = 10;
// The bubble: its widest body, the text's room inside it, its smallest width.
constexpr double kBubbleMaxWidth = 600;
constexpr double kBubbleMinWidth = 260;
constexpr double kPadX = 34;
constexpr double kPadY = 24;
constexpr double kTextSize = 30;
// The tail's part below the body.
constexpr double kTailReach = 34;
// A bubble without an anchor: its middle this share down the visible area, between the
// menu's title and the mascot, over the board's upper rows.
constexpr double kTextOnlyAt = 0.36;
// The skip button sits on the body's corner, this far in from it.
constexpr double kSkipInset = 6;
constexpr double kSkipSide = 84;

// The glove a little smaller than drawn: about two and a half board cells tall.
constexpr double kHandScale = 0.85;

constexpr double kPopTime = 0.24;
constexpr double kPulsePeriod = 1.3;
constexpr double kTapPeriod = 1.25;
constexpr double kRippleTime = 0.45;
// The drag cue's beats, in seconds from the start of a cycle.
constexpr double kDragAppear = 0.3, kDragGrab = 0.45, kDragArrive = 1.65, kDragLetGo = 1.85, kDragFade = 2.25,
                 kDragEnd = 2.55, kDragPeriod = 2.7;

Rect2 grown(const Rect2& r, double by) { return {r.position - Vec2{by, by}, r.size + Vec2{2 * by, 2 * by}}; }
Rect2 merged(const Rect2& a, const Rect2& b) {
  const Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
  const Vec2 hi{std::max(a.end().x, b.end().x), std::max(a.end().y, b.end().y)};
  return {lo, hi - lo};
}
std::optional<Rect2> clipped(const Rect2& r, const Rect2& to) {
  const Vec2 lo{std::max(r.position.x, to.position.x), std::max(r.position.y, to.position.y)};
  const Vec2 hi{std::min(r.end().x, to.end().x), std::min(r.end().y, to.end().y)};
  if (hi.x <= lo.x || hi.y <= lo.y) return std::nullopt;
  return Rect2{lo, hi - lo};
}
double smooth(double t) { return engine::ease(engine::Trans::Sine, engine::Ease::InOut, t); }
// 0 → 1 over [a, b].
double span(double t, double a, double b) { return std::clamp((t - a) / (b - a), 0.0, 1.0); }

// A picture stretched as a 9-slice over a rect of its parent's units.
class SlicedPicture : public engine::CanvasItem {
 public:
  SlicedPicture(std::string name, double slice) : CanvasItem(std::move(name)), slice_(slice) {}
  void set_texture(std::shared_ptr<engine::Texture> texture) { texture_ = std::move(texture); }
  void set_rect(const Rect2& rect) { rect_ = rect; }
  Rect2 get_rect() const override { return rect_; }

 protected:
  void draw(engine::DrawContext& context) override {
    if (texture_) context.draw_nine_slice(*texture_, rect_, {slice_, slice_, slice_, slice_}, Color{}, false);
  }

 private:
  double slice_;
  std::shared_ptr<engine::Texture> texture_;
  Rect2 rect_;
};

// The bubble's body: its picture drawn around the control's rect, room for the shadow
// outside it. It takes no presses: a tap on the text reaches the screen below.
class BubbleBody : public engine::Control {
 public:
  BubbleBody() : Control("Bubble") { set_mouse_filter(engine::MouseFilter::Ignore); }
  void set_texture(std::shared_ptr<engine::Texture> texture) { texture_ = std::move(texture); }

 protected:
  void draw(engine::DrawContext& context) override {
    if (!texture_) return;
    const double s = art::BUBBLE_SLICE;
    context.draw_nine_slice(*texture_, grown(get_rect(), art::BUBBLE_PAD), {s, s, s, s});
  }

 private:
  std::shared_ptr<engine::Texture> texture_;
};

enum class Side { Above, Below };

// The window's visible area in viewport units: the design frame and, on a wide or tall
// window, what shows around it.
Rect2 visible_area(const engine::Node& node) {
  const engine::GuiRouter* router = node.tree() ? engine::GuiRouter::find(*node.tree()) : nullptr;
  return router ? router->visible_rect() : Rect2{Vec2{}, engine::Viewport::kDesignSize};
}

}  // namespace

struct OnboardingOverlay::Parts {
  Look look;
  bool presenting = false;
  bool suspended = false;
  bool hand_suppressed = false;
  // Seconds since the step (or its return from a suspension) began.
  double time = 0.0;
  std::optional<Side> side;
  std::optional<Rect2> bubble_at;
  Vec2 bubble_size;
  // The visible width the text was wrapped for; a window of another shape wraps it again.
  double laid_for_width = 0.0;
  engine::KeepAwake awake;
  engine::Connection window_input;

  engine::CanvasItem* stage = nullptr;
  SlicedPicture* highlight = nullptr;
  engine::Sprite* ghost = nullptr;
  engine::Sprite* ripple = nullptr;
  BubbleBody* bubble = nullptr;
  engine::Sprite* tail = nullptr;
  engine::Label* text = nullptr;
  engine::TextureButton* skip = nullptr;
  engine::Sprite* hand = nullptr;
  std::optional<Rect2> target_rect;

  // The text's box decides the bubble's size: wrapped at the widest body the screen allows.
  void lay_out_text(const Rect2& vis) {
    laid_for_width = vis.size.x;
    const double over = look.skippable ? kSkipSide / 2 - kSkipInset : 0.0;
    const double widest = std::min(kBubbleMaxWidth, vis.size.x - 2 * kMargin - over);
    text->set_size({widest - 2 * kPadX, 10});
    text->set_text(look.text);
    const Vec2 box = text->text_size();
    const double width = std::clamp(box.x + 2 * kPadX + 4, kBubbleMinWidth, widest);
    bubble_size = {width, box.y + 2 * kPadY};
    text->set_position({kPadX, kPadY});
    text->set_size({width - 2 * kPadX, box.y});
    bubble->set_size(bubble_size);
    bubble->set_pivot_offset(bubble_size * 0.5);
  }

  void place_bubble_at(const Rect2& body, bool skip_on_top) {
    bubble_at = body;
    bubble->set_position(body.position);
    const double half = kSkipSide / 2;
    skip->set_position({kSkipInset - half, skip_on_top ? kSkipInset - half : body.size.y - kSkipInset - half});
  }

  // Puts the bubble beside `keep_clear`, on the side it has while that fits, and answers
  // the side taken; centred over `target` as far as the screen allows.
  Side place_bubble(const Rect2& keep_clear, const Rect2& target, const Rect2& vis) {
    const Vec2 size = bubble_size;
    const double over = look.skippable ? kSkipSide / 2 - kSkipInset : 0.0;
    const double lo = vis.position.y + kMargin, hi = vis.end().y - kMargin;
    auto top_for = [&](Side s) {
      return s == Side::Above ? keep_clear.position.y - kGap - kTailReach - size.y : keep_clear.end().y + kGap + kTailReach;
    };
    // The skip button sits on the corner away from the tail.
    auto fits = [&](Side s) { return s == Side::Above ? top_for(s) - over >= lo : top_for(s) + size.y + over <= hi; };
    const Side other = *side == Side::Above ? Side::Below : Side::Above;
    Side chosen = fits(*side) ? *side : fits(other) ? other : *side;
    double top = top_for(chosen);
    if (!fits(chosen)) {
      // No room either way: the roomier side, kept on screen even if it covers a little.
      chosen = keep_clear.position.y - lo >= hi - keep_clear.end().y ? Side::Above : Side::Below;
      top = std::clamp(top_for(chosen), lo + (chosen == Side::Above ? over : 0.0),
                       std::max(lo, hi - size.y - (chosen == Side::Below ? over : 0.0)));
    }
    const double left = std::clamp(target.center().x - size.x / 2, vis.position.x + kMargin + over,
                                   std::max(vis.position.x + kMargin + over, vis.end().x - kMargin - size.x));
    place_bubble_at({{left, top}, size}, chosen == Side::Above);
    return chosen;
  }

  void place_text_only(const Rect2& vis) {
    const Vec2 size = bubble_size;
    const double over = look.skippable ? kSkipSide / 2 - kSkipInset : 0.0;
    const double left = std::max(vis.position.x + kMargin + over, vis.center().x - size.x / 2);
    const double top = std::max(vis.position.y + kMargin + over, vis.position.y + vis.size.y * kTextOnlyAt - size.y / 2);
    place_bubble_at({{left, top}, size}, true);
  }

  // The tail points from the bubble's edge facing the anchor at the anchor's middle.
  void place_tail(const Rect2& target) {
    if (!bubble_at) return;
    const Vec2 size = art::BUBBLE_TAIL_SIZE;
    const double room = art::BUBBLE_RADIUS + size.x / 2;
    const double x = std::clamp(target.center().x - bubble_at->position.x, room, std::max(room, bubble_size.x - room));
    if (side == Side::Above) {
      tail->set_position({x - size.x / 2, bubble_size.y - art::BUBBLE_TAIL_OVERLAP});
      tail->set_scale({1, 1});
    } else {
      tail->set_position({x - size.x / 2, art::BUBBLE_TAIL_OVERLAP});
      tail->set_scale({1, -1});
    }
  }

  void fetch_pictures() {
    auto& lib = engine::TextureLibrary::shared();
    highlight->set_texture(lib.get(art::HIGHLIGHT));
    ripple->set_texture(lib.get(art::TAP_RING));
    bubble->set_texture(lib.get(art::BUBBLE));
    tail->set_texture(lib.get(art::BUBBLE_TAIL));
    skip->set_texture_normal(lib.get(art::SKIP));
    hand->set_texture(lib.get(art::HAND));
  }
};

OnboardingOverlay::OnboardingOverlay() : CanvasLayer("OnboardingOverlay", LAYER), parts_(std::make_unique<Parts>()) {
  register_onboarding_art();
  set_process_mode(engine::ProcessMode::Always);
  Parts& p = *parts_;
  // A plain item under the layer: the controls below it are placed in the layer's units,
  // which are the anchors' screen units.
  p.stage = make_child<engine::CanvasItem>("Stage");
  p.highlight = p.stage->make_child<SlicedPicture>("Highlight", art::HIGHLIGHT_SLICE);
  p.ghost = p.stage->make_child<engine::Sprite>("Ghost");
  p.ripple = p.stage->make_child<engine::Sprite>("Ripple");
  p.bubble = p.stage->add_child(std::make_unique<BubbleBody>());
  p.tail = p.bubble->make_child<engine::Sprite>("Tail");
  p.tail->set_centered(false);
  engine::TextStyle style = screen_kit::text_style(kTextSize, true, screen_kit::palette::kInk);
  style.align = engine::TextAlign::Center;
  style.line_spacing = 4;
  p.text = p.bubble->make_child<engine::Label>("Text");
  p.text->set_style(style);
  p.text->set_autowrap(true);
  p.text->set_vertical_alignment(engine::VerticalAlignment::Center);
  p.text->set_mouse_filter(engine::MouseFilter::Ignore);
  p.skip = p.bubble->make_child<engine::TextureButton>("Skip");
  p.skip->set_ignore_texture_size(true);
  p.skip->set_size({kSkipSide, kSkipSide});
  p.skip->pressed.connect(this, [this] { skip_pressed.emit(); });
  UIKit::add_press_feedback(p.skip);
  p.hand = p.stage->make_child<engine::Sprite>("Hand");
  p.hand->set_centered(false);
  p.hand->set_pivot(art::HAND_TIP);
  p.fetch_pictures();
  p.stage->hide();
}

OnboardingOverlay::~OnboardingOverlay() = default;

void OnboardingOverlay::enter_tree() {
  parts_->window_input = tree()->window_input.connect(this, [this](engine::InputEvent& e) { on_window_input(e); });
}

void OnboardingOverlay::ready() { parts_->fetch_pictures(); }

void OnboardingOverlay::exit_tree() {
  parts_->window_input.disconnect();
  parts_->awake.release();
}

void OnboardingOverlay::present(Look look) {
  Parts& p = *parts_;
  p.look = std::move(look);
  p.presenting = true;
  p.time = 0.0;
  p.side.reset();
  p.bubble_at.reset();
  p.fetch_pictures();
  p.lay_out_text(visible_area(*this));
  p.skip->set_visible(p.look.skippable);
  update(0.0);
}

void OnboardingOverlay::clear() {
  Parts& p = *parts_;
  p.look = {};
  p.presenting = false;
  p.target_rect.reset();
  p.stage->hide();
  p.awake.release();
}

bool OnboardingOverlay::is_presenting() const { return parts_->presenting; }

void OnboardingOverlay::set_suspended(bool suspended) {
  Parts& p = *parts_;
  if (p.suspended == suspended) return;
  p.suspended = suspended;
  // Coming back, the bubble pops in again as if new.
  if (!suspended) p.time = 0.0;
  if (p.presenting) update(0.0);
}

void OnboardingOverlay::set_hand_suppressed(bool suppressed) {
  Parts& p = *parts_;
  if (p.hand_suppressed == suppressed) return;
  p.hand_suppressed = suppressed;
  if (p.presenting) update(0.0);
}

std::optional<Vec2> OnboardingOverlay::hand_tip() const {
  if (!hand_visible()) return std::nullopt;
  return parts_->hand->screen_transform().xform(art::HAND_TIP);
}

bool OnboardingOverlay::hand_visible() const { return parts_->stage->is_visible() && parts_->hand->is_visible(); }
bool OnboardingOverlay::highlight_visible() const {
  return parts_->stage->is_visible() && parts_->highlight->is_visible();
}
bool OnboardingOverlay::bubble_visible() const { return parts_->stage->is_visible() && parts_->bubble->is_visible(); }

std::optional<Rect2> OnboardingOverlay::highlight_rect() const {
  if (!highlight_visible()) return std::nullopt;
  return parts_->target_rect;
}

std::optional<Rect2> OnboardingOverlay::bubble_rect() const {
  if (!bubble_visible()) return std::nullopt;
  return parts_->bubble_at;
}

void OnboardingOverlay::process(double delta) {
  if (parts_->presenting) update(delta);
}

void OnboardingOverlay::on_window_input(engine::InputEvent& event) {
  Parts& p = *parts_;
  if (!event.is_pointer_press() || !p.presenting || p.suspended) return;
  // The skip button's own press is not a tap on the step.
  if (const engine::GuiRouter* router = tree() ? engine::GuiRouter::find(*tree()) : nullptr) {
    const engine::Control* hit = router->control_at(event.position);
    if (hit && (hit == p.skip || p.skip->is_ancestor_of(hit))) return;
  }
  tapped.emit();
}

void OnboardingOverlay::update(double delta) {
  Parts& p = *parts_;
  p.time += delta;
  const bool shown = p.presenting && !p.suspended;
  p.stage->set_visible(shown);
  if (!shown) {
    p.awake.release();
    return;
  }
  const Rect2 vis = visible_area(*this);
  if (vis.size.x != p.laid_for_width) {
    p.lay_out_text(vis);
    p.bubble_at.reset();
  }
  const AnchorInfo target = p.look.target ? p.look.target() : AnchorInfo{};
  const AnchorInfo from = p.look.from ? p.look.from() : AnchorInfo{};
  p.target_rect = target.rect;
  const bool has_target = target.rect.has_value();
  const bool drag = has_target && from.rect.has_value();
  const bool hand_on = has_target && !p.hand_suppressed;

  // The ring, breathing a little outwards and back.
  const double pulse = 0.5 - 0.5 * std::cos(2 * engine::PI * p.time / kPulsePeriod);
  p.highlight->set_visible(has_target);
  if (has_target) {
    p.highlight->set_rect(grown(*target.rect, art::HIGHLIGHT_INSET + 4 + 6 * pulse));
    p.highlight->set_opacity(0.72 + 0.28 * pulse);
  }

  // Where the finger touches: the middle of what of the anchor is on screen.
  auto touch_area = [&vis](const Rect2& r) { return clipped(r, vis).value_or(r); };
  const Rect2 target_area = has_target ? touch_area(*target.rect) : Rect2{};
  const Vec2 contact = target_area.center();
  const double reach = std::min(20.0, 0.4 * std::min(target_area.size.x, target_area.size.y));

  // The bubble keeps its side while it fits; it starts on the side away from the anchor's
  // half of the screen. The hand comes from the other side when there is room.
  Rect2 avoid = target_area;
  if (drag) avoid = merged(avoid, touch_area(*from.rect));
  if (has_target && !p.side) p.side = avoid.center().y > vis.center().y ? Side::Above : Side::Below;
  Vec2 flip{1, 1};
  Rect2 hand_box;
  auto orient = [&](Side side) {
    const Vec2 size = art::HAND_SIZE * kHandScale, tip = art::HAND_TIP * kHandScale;
    const double below = size.y - tip.y, right = size.x - tip.x;
    bool body_down = side == Side::Above;
    if (body_down && contact.y + below + reach > vis.end().y) body_down = false;
    if (!body_down && contact.y - below - reach < vis.position.y) body_down = true;
    flip = {contact.x + right > vis.end().x ? -1.0 : 1.0, body_down ? 1.0 : -1.0};
    const Vec2 lo{flip.x > 0 ? -tip.x : -right, flip.y > 0 ? -tip.y : -below};
    hand_box = grown(Rect2(contact + lo, size), reach);
  };
  if (has_target) {
    for (int pass = 0; pass < 2; ++pass) {
      orient(*p.side);
      const Rect2 keep_clear = hand_on ? merged(avoid, hand_box) : avoid;
      const Side chosen = p.place_bubble(keep_clear, target_area, vis);
      if (chosen == *p.side) break;
      p.side = chosen;
    }
  } else if (!p.bubble_at) {
    p.place_text_only(vis);
  }
  // A step without words shows no empty bubble.
  p.bubble->set_visible(!p.look.text.empty());
  p.tail->set_visible(has_target);
  if (has_target) p.place_tail(target_area);

  // The bubble pops in.
  const double pop = span(p.time, 0, kPopTime);
  p.bubble->set_scale(Vec2{1, 1} * (0.86 + 0.14 * engine::ease(engine::Trans::Back, engine::Ease::Out, pop)));
  p.bubble->set_opacity(smooth(pop * 1.5));

  // The hand: a tap cue at the anchor, or the drag from `from` over to it.
  p.hand->set_visible(hand_on);
  p.ghost->set_visible(false);
  p.ripple->set_visible(false);
  if (hand_on) {
    const Vec2 axis{art::HAND_AXIS.x * flip.x, art::HAND_AXIS.y * flip.y};
    Vec2 tip = contact;
    double squash = 1.0, alpha = span(p.time, 0, 0.2);
    double ripple = -1.0;
    if (!drag) {
      const double t = std::fmod(p.time, kTapPeriod);
      double lift = 0.0;
      if (t < 0.55) {
        lift = smooth(t / 0.55);
      } else if (t < 0.85) {
        const double u = span(t, 0.55, 0.85);
        lift = 1 - u * u;
      } else {
        squash = 1 - 0.07 * (1 - span(t, 0.85, 1.15));
        ripple = (t - 0.85) / kRippleTime;
      }
      tip = contact + axis * (reach * lift);
    } else {
      const double t = std::fmod(p.time, kDragPeriod);
      const Vec2 start = touch_area(*from.rect).center();
      const double moved = smooth(span(t, kDragGrab, kDragArrive));
      tip = engine::lerp(start, contact, moved);
      alpha = span(t, 0, kDragAppear) * (1 - span(t, kDragFade, kDragEnd));
      squash = t < kDragArrive ? 1 - 0.07 * span(t, kDragAppear, kDragGrab) : 0.93 + 0.07 * span(t, kDragArrive, kDragLetGo);
      if (t >= kDragArrive) ripple = (t - kDragArrive) / kRippleTime;
      // The piece rides under the finger, growing from its tray size to the board's.
      if (from.texture && from.texture->size().x > 0 && from.texture->size().y > 0) {
        const Vec2 size = from.texture->size();
        const double s0 = from.rect->size.x / size.x;
        const double s1 = std::min(target.rect->size.x / size.x, target.rect->size.y / size.y);
        const double seen = span(t, kDragAppear, kDragGrab) * (1 - span(t, kDragArrive, kDragLetGo));
        p.ghost->set_texture(from.texture);
        p.ghost->set_visible(seen > 0);
        p.ghost->set_position(tip);
        p.ghost->set_scale(Vec2{1, 1} * engine::lerp(s0, s1, moved));
        p.ghost->set_opacity(0.6 * seen);
      }
    }
    p.hand->set_position(tip - art::HAND_TIP);
    p.hand->set_scale(Vec2{flip.x, flip.y} * (squash * kHandScale));
    p.hand->set_opacity(alpha);
    if (ripple >= 0 && ripple < 1) {
      p.ripple->set_visible(true);
      p.ripple->set_position(contact);
      p.ripple->set_scale(Vec2{1, 1} * (0.35 + 0.85 * ripple));
      p.ripple->set_opacity(0.9 * (1 - ripple));
    }
  }

  // Frames are needed while anything moves: the hand, the ring, the bubble's pop.
  const bool moving = has_target || pop < 1.0;
  if (moving && !p.awake.held() && tree()) p.awake = tree()->keep_awake();
  if (!moving) p.awake.release();
}


}  // namespace wobbin
