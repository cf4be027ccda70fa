/*
 * Runs the trophy screen's carousel, page scrolling and pointer routing, and fills its cups from
 * the achievement manager. Entry looks up the elements, connects them and restores the carousel
 * position; exit commits a pending shelf change and stores the position again. Manager signals
 * refill everything, while a turn changes the index, refills the carousel and then animates the
 * result. Pointer events go through press, motion and release, whose shared flags decide whether a
 * gesture carries a cup or moves the page. After a page drag, process() lets the page coast to a
 * stop.
 */
#include "src/achievements/achievement_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/render/texture_library.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_cabinet_slot.h"
#include "src/achievements/achievement_drag_cup.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievements_tutorial.h"
#include "src/achievements/cup_visual.h"
#include "src/audio/sounds.h"
#include "src/core/global.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/ui/screen_share.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;

const engine::Color AchievementScene::COL_ON{1, 1, 1, 1};
const engine::Color AchievementScene::COL_OFF{0.22, 0.2, 0.3, 0.92};
const engine::Color AchievementScene::CELL_GLOW_COLOR{1.0, 0.9, 0.35, 1.0};
const engine::Color AchievementScene::CENTER_GLOW_COLOR{0.4, 0.85, 1.0, 1.0};

namespace {

// C++'s % keeps the sign of the dividend, hence the second step: wrap(-1, 13) is (-1 + 13) % 13 =
// 12. `n` must be above 0, so callers rule out an empty collection first.
int wrap(int i, int n) { return ((i % n) + n) % n; }

engine::Label* label_in(const engine::Node* box, std::string_view name) {
  return box ? box->find_child_as<engine::Label>(name) : nullptr;
}

void set_text(const engine::Node* box, std::string_view name, const std::string& text) {
  if (auto* l = label_in(box, name)) l->set_text(text);
}

// A button missing from the template costs only its own action: a warning is logged and the screen
// still opens.
void wire(engine::Node* screen, std::string_view name, std::function<void()> action) {
  auto* button = screen->find_child_as<engine::BaseButton>(name);
  if (!button) {
    engine::log::warn("[AchievementScene] no " + std::string(name) + " in the template");
    return;
  }
  button->pressed.connect(screen, std::move(action));
}

}  // namespace

AchievementScene::AchievementScene() : Control("AchievementScene") {
  set_mouse_filter(engine::MouseFilter::Ignore);
}

// ---------------------------------------------------------------------------------------
// Entry and exit

void AchievementScene::ready() {
  mgr = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME);

  _scroll = find_child_as<engine::ScrollContainer>("Scroll");
  _page = _scroll ? _scroll->find_child_as<Control>("Page") : nullptr;
  _center = find_child_as<AchievementDragCup>("CenterBox");
  _center_cup = _center ? _center->find_child_as<engine::TextureRect>("Cup") : nullptr;
  _side_left = find_child_as<Control>("SideLeft");
  _side_right = find_child_as<Control>("SideRight");
  // The page moves by this screen's input alone.
  if (_scroll) _scroll->set_drag_scroll_enabled(false);

  wire(this, "LeftArrow", [this] { _prev(); });
  wire(this, "RightArrow", [this] { _next(); });
  wire(this, "ShareButton", [this] { _on_share(); });
  add_share_node(this);
  wire(this, "BackButton", [this] { _go_back(); });

  if (_side_left) {
    _side_left->set_mouse_filter(engine::MouseFilter::Pass);
    _side_left->gui_input.connect(this, [this](engine::InputEvent& e) { _side_input(e, _side_left, -1); });
  }
  if (_side_right) {
    _side_right->set_mouse_filter(engine::MouseFilter::Pass);
    _side_right->gui_input.connect(this, [this](engine::InputEvent& e) { _side_input(e, _side_right, +1); });
  }
  if (_center) _center->set_mouse_filter(engine::MouseFilter::Pass);

  _collect_slots();
  _build_slot_hints();
  _build_center_hint();

  // Either signal refills the whole screen, whichever achievement it names, so no cup is left
  // showing an old state.
  if (mgr) {
    mgr->achievement_progress_changed.connect(this, [this](const std::string&) { _refresh_all(); });
    mgr->achievement_unlocked.connect(this,
                                      [this](const std::string&, int, const AchievementTier&) { _refresh_all(); });
  }
  if (auto* global = singleton<Global>(this, GLOBAL)) global->register_back_handler(this, [this] { _go_back(); });

  // The stored index may be any 64-bit number. Half the int range leaves room for adding 1 or `n`
  // without overflow, and the refresh below wraps it into the collection.
  if (mgr) _index = static_cast<int>(std::clamp<int64_t>(mgr->get_carousel_index(), INT32_MIN / 2, INT32_MAX / 2));
  _refresh_all();

  // Told last, when the elements are connected and filled, because the tutorial works on the
  // finished screen.
  if (auto* tutorial = dynamic_cast<AchievementsTutorial*>(tree()->singleton(WOBBIN_ONBOARDING_NAME))) {
    tutorial->achievements_entered(this);
  }
}

void AchievementScene::exit_tree() {
  // A snap cut short: the cup the player saw land stays where it landed.
  if (_pending_commit) {
    // Moved out and cleared before the call, so the change cannot be made a second time while it
    // runs.
    auto commit = std::move(_pending_commit);
    _pending_commit = nullptr;
    commit(true);
  }
  _awake.release();
  if (mgr) mgr->set_carousel_index(_index);
  if (auto* global = singleton<Global>(this, GLOBAL)) global->unregister_back_handler();
}

// ---------------------------------------------------------------------------------------
// Filling

void AchievementScene::_refresh_all() {
  if (!mgr) return;
  _refresh_featured();
  _update_carousel();
  _refresh_cabinet();
}

// A picture that is not in the library leaves the cup's previous one in place; the earned or
// unearned tint is applied either way.
void AchievementScene::_set_cup(engine::TextureRect* cup, const std::string& id, bool earned) {
  if (!cup || !mgr) return;
  const std::string path = mgr->get_icon_path(id);
  auto& library = engine::TextureLibrary::shared();
  if (!path.empty() && library.has(path)) CupVisual::apply(cup, library.get(path));
  cup->set_modulate(earned ? COL_ON : COL_OFF);
}

void AchievementScene::_refresh_featured() {
  const auto featured = mgr->get_featured();
  // The row reads right to left: the first cup stands in the right box.
  const char* boxes[] = {"FeaturedR", "FeaturedL"};
  for (size_t i = 0; i < 2 && i < featured.size(); ++i) {
    const AchievementDef& def = *featured[i];
    auto* box = find_child(boxes[i]);
    if (!box) continue;
    _set_cup(box->find_child_as<engine::TextureRect>("Cup"), def.id, mgr->is_fully_unlocked(def.id));
    set_text(box, "Name", def.title);
    set_text(box, "Desc", mgr->get_display_description(def.id, true));
  }
}

std::string AchievementScene::_center_desc(const AchievementDef& def) const {
  const std::string mission = mgr->get_display_description(def.id, true);
  if (mgr->is_fully_unlocked(def.id)) return mission;
  // rfind with position 0 tests for a prefix. "rotate" at 14 with 20 as its next requirement reads
  // as the mission followed by "  (14/20)"; a fully unlocked cup shows the mission alone.
  if (def.category.rfind("progressive", 0) == 0 && def.id != "economical") {
    // Two 64-bit numbers take at most 20 characters each, so with the punctuation and the
    // terminator 46 bytes are enough.
    char bracket[64];
    std::snprintf(bracket, sizeof bracket, "  (%lld/%lld)", static_cast<long long>(mgr->get_progress_value(def.id)),
                  static_cast<long long>(AchievementCatalogue::_next_requirement(def)));
    return mission + bracket;
  }
  return mission;
}

void AchievementScene::_update_carousel() {
  if (!mgr) return;
  const auto collection = mgr->get_collection();
  const int n = static_cast<int>(collection.size());
  if (n == 0) return;
  // Wrapping is done here and stored, so an index restored from an earlier visit is valid before
  // anything is looked up with it.
  _index = wrap(_index, n);
  const AchievementDef& centre = *collection[static_cast<size_t>(_index)];
  // The neighbours wrap too: at index 0 of 13 the left side shows cup 12. With a single cup both
  // sides repeat the centre one.
  const struct {
    Control* side;
    const AchievementDef* def;
  } sides[] = {{_side_left, collection[static_cast<size_t>(wrap(_index - 1, n))]},
               {_side_right, collection[static_cast<size_t>(wrap(_index + 1, n))]}};
  for (const auto& s : sides) {
    if (!s.side) continue;
    _set_cup(s.side->find_child_as<engine::TextureRect>("Cup"), s.def->id, mgr->is_earned(s.def->id));
    set_text(s.side, "Name", s.def->title);
  }
  if (_center) {
    _set_cup(_center_cup, centre.id, mgr->is_earned(centre.id));
    set_text(_center, "Name", centre.title);
    set_text(_center, "Desc", _center_desc(centre));
    // The drag cup gets its id and permission at each refill, so they match the cup on display.
    _center->cup_id = centre.id;
    _center->can_drag = mgr->is_earned(centre.id);
  }
}

// ---------------------------------------------------------------------------------------
// Turning

void AchievementScene::_prev() { _turn(-1, true); }
void AchievementScene::_next() { _turn(+1, true); }

void AchievementScene::_turn(int dir, bool announce) {
  if (!mgr || mgr->get_collection().empty()) return;
  // A step past either end comes round: from 12 of 13, +1 gives 0.
  _index = wrap(_index + dir, static_cast<int>(mgr->get_collection().size()));
  _animate_switch(dir);
  if (!announce) return;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_carousel_swish_sound();
  tip_navigated.emit();
}

// The new cups are filled in before any motion, so the slide is decoration only. A turn during a
// running slide still changes the cups but does not restart the slide.
void AchievementScene::_animate_switch(int dir) {
  _update_carousel();
  if (_switching || !_center_cup) return;
  _switching = true;
  // The resting place is recorded once, before the first slide displaces the cup; otherwise an
  // offset could become the new rest position.
  if (!_cup_base_taken) {
    _cup_base_pos = _center_cup->position();
    _cup_base_taken = true;
  }
  // The refill has just set this alpha, so it is the value to fade back to: an unearned cup starts
  // at 0.35 * 0.92 = 0.322 and ends at 0.92.
  const double target = _center_cup->modulate().a;
  _center_cup->set_pivot_offset(_center_cup->size() * 0.5);
  // For +1 the cup starts 34 units to the right of its place and slides left into it; for -1 it
  // comes from the left.
  _center_cup->set_position(_cup_base_pos + Vec2{SLIDE_OFFSET * dir, 0});
  _center_cup->set_opacity(0.35 * target);
  _center_cup->set_scale({1, 1});
  if (_slide_tween) _slide_tween->kill();
  _slide_tween = create_tween();
  _slide_tween->set_parallel(true);
  _slide_tween->tween_property(engine::prop::position(*_center_cup), _cup_base_pos, SLIDE_TIME)
      .set_trans(engine::Trans::Cubic)
      .set_ease(engine::Ease::Out);
  _slide_tween->tween_property(engine::prop::opacity(*_center_cup), target, SLIDE_ALPHA_TIME)
      .set_ease(engine::Ease::Out);
  _slide_tween->finished.connect(this, [this] { _switching = false; });
  for (Control* side : {_side_left, _side_right}) {
    auto* cup = side ? side->find_child_as<engine::TextureRect>("Cup") : nullptr;
    if (!cup) continue;
    // Reading the alpha back is sound because the refill has reset it and the previous side fade,
    // shorter than the slide, has ended before a new slide may start.
    const double alpha = cup->modulate().a;
    cup->set_opacity(alpha * 0.5);
    create_tween()->tween_property(engine::prop::opacity(*cup), alpha, SIDE_FADE_TIME).set_trans(engine::Trans::Linear);
  }
}

void AchievementScene::_side_input(engine::InputEvent& event, Control* side, int dir) {
  if (event.type != engine::InputType::PointerButton || event.button != 1) return;
  // Measured on the screen: the page follows the finger, so a scroll leaves the point
  // under it unmoved in the picture's own units.
  const Vec2 at = side->screen_transform().xform(event.position);
  if (event.pressed) {
    _side_pressed = side;
    _side_press_pos = at;
    return;
  }
  // A release counts only if the press began on this same side; one that started elsewhere is
  // ignored.
  if (_side_pressed != side) return;
  _side_pressed = nullptr;
  // Up to 12 screen units of travel is a tap that turns the carousel; anything longer was a page
  // drag.
  if ((at - _side_press_pos).length() <= SIDE_TAP_DISTANCE) dir > 0 ? _next() : _prev();
}

// ---------------------------------------------------------------------------------------
// The page and the pointer

void AchievementScene::input(engine::InputEvent& event) {
  // Only the first pointer is followed, so a second finger cannot disturb the drag state.
  if (event.pointer_index != 0) return;
  if (event.type == engine::InputType::PointerButton) {
    if (event.button != 1) return;
    event.pressed ? _press(event.position) : _release(event.position);
  } else if (event.type == engine::InputType::PointerMotion) {
    _motion(event.position);
  }
}

void AchievementScene::_press(Vec2 p) {
  // While a cup is in flight no shelf cell is offered, so a press there can fall through to
  // scrolling the page.
  const int cell = _flying ? -1 : _slot_at_point(p, true);
  if (_on_center_cup(p) && _can_pick_center()) {
    // A source of -1 stands for the carousel cup; 0 and above is a shelf cell.
    _arm(-1, p);
  } else if (cell >= 0 && !_dropping && !_cup_dragging) {
    _arm(cell, p);
  } else if (_scroll && _screen_rect(_scroll).has_point(p)) {
    _scroll_drag = true;
    _scroll_last_y = p.y;
    // Starts from the container's real position, and zeroing the velocity lets a touch stop a
    // coasting page.
    _scroll_pos = _scroll->scroll_vertical();
    _scroll_vel = 0.0;
    _hold_awake(false);
  }
}

void AchievementScene::_release(Vec2 p) {
  if (_cup_dragging) {
    // A shelf cup that was pressed but never moved past the drag threshold was tapped, and the
    // next branch sends it back from its cell.
    _finish_cup_drag(p);
  } else if (_cup_armed && _drag_source_cell >= 0) {
    const int cell = _drag_source_cell;
    // The gesture is closed before the return starts, so the cup no longer counts as armed while
    // it is handled.
    _cup_armed = false;
    _drag_source_cell = -1;
    _return_cup_from_slot(cell);
  }
  _cup_armed = false;
  _scroll_drag = false;
  _inertia_clock = 0.0;
  // Staying awake is needed only if the last movement was fast enough to coast.
  _hold_awake(std::abs(_scroll_vel) >= INERTIA_STOP);
}

void AchievementScene::_motion(Vec2 p) {
  if (_cup_dragging) {
    _drag_pointer_pos = p;
    _move_clone(p);
    _update_drag_hover(p);
    return;
  }
  if (_cup_armed) {
    // Below 10 units nothing moves at all: the armed cup holds the gesture, so the page does not
    // scroll under it.
    if ((p - _cup_press_pos).length() > DRAG_START_DISTANCE) _start_cup_drag(p);
    return;
  }
  if (!_scroll_drag || !_scroll) return;
  const double dy = p.y - _scroll_last_y;
  _scroll_last_y = p.y;
  _set_scroll(_scroll_pos - dy);
  // The last event's travel becomes the speed per inertia step. A finger moving up 12 gives dy =
  // -12, so the page scrolls on by 12 and the velocity is +12.
  _scroll_vel = -dy;
}

double AchievementScene::_scroll_max() const { return _scroll ? std::max(0.0, _scroll->max_scroll()) : 0.0; }

void AchievementScene::_set_scroll(double pos) {
  // A NaN would pass through the clamp and stay in _scroll_pos, spoiling every later step.
  if (!std::isfinite(pos)) return;
  _scroll_pos = std::clamp(pos, 0.0, _scroll_max());
  // The container gets whole units while _scroll_pos keeps the fraction, so slow steps such as 0.6
  // add up instead of being rounded away.
  if (_scroll) _scroll->set_scroll_vertical(std::round(_scroll_pos));
}

void AchievementScene::_ob_set_scroll(double pos) { _set_scroll(pos); }

void AchievementScene::process(double delta) {
  // During a cup drag the page moves only by the edge scrolling; inertia waits.
  if (_cup_dragging) {
    _auto_scroll_while_dragging(delta);
    return;
  }
  _step_inertia(delta);
}

// The coast is counted in steps of a fixed 60 Hz clock, so it slows alike at any frame rate.
void AchievementScene::_step_inertia(double delta) {
  if (_scroll_drag || std::abs(_scroll_vel) < INERTIA_STOP) {
    _inertia_clock = 0.0;
    _hold_awake(false);
    return;
  }
  _inertia_clock += std::max(0.0, delta);
  const double step = 1.0 / INERTIA_HZ;
  // The small tolerance lets a frame of almost exactly 1/60 s count as a full step. A 1/30 s frame
  // runs two steps. From a velocity of 10 the page moves 10, 9, 8.1 and so on, stopping after 27
  // steps, about 94 units on.
  while (_inertia_clock + 1e-9 >= step && std::abs(_scroll_vel) >= INERTIA_STOP) {
    _inertia_clock -= step;
    _set_scroll(_scroll_pos + _scroll_vel);
    _scroll_vel *= INERTIA_FRICTION;
  }
  const bool moving = std::abs(_scroll_vel) >= INERTIA_STOP;
  // Asks for a frame when the next step is due, counting the time already gathered in the clock.
  if (moving && tree()) tree()->request_frame_at(tree()->time() + step - _inertia_clock);
  _hold_awake(moving);
}

void AchievementScene::_hold_awake(bool moving) {
  // The held() check keeps a single hold, however often this is called while moving.
  if (moving && !_awake.held() && tree()) _awake = tree()->keep_awake();
  if (!moving) _awake.release();
}

void AchievementScene::ob_scroll_to_rect(const engine::Rect2& grect) {
  if (!_scroll || !_page || !grect.has_area()) return;
  const double view_h = _scroll->size().y;
  const double page_top = _screen_rect(_page).position.y;
  // The page's top moves with the scroll, so the difference is a position within the page,
  // whatever the current scroll.
  const double y = grect.position.y - page_top;
  // In a view 1000 high, a rectangle at 1500 of height 200 is centred: 1500 + 100 - 500 = 1100.
  // One of height 950 is too tall for that, so its top goes 120 below the view's edge, at 1380.
  double wanted = grect.size.y <= 0.9 * view_h ? y + grect.size.y / 2 - view_h / 2 : y - 0.12 * view_h;
  wanted = std::clamp(wanted, 0.0, _scroll_max());
  const double from = _scroll->scroll_vertical();
  if (std::abs(wanted - from) < 2.0) return;
  // Leftover inertia would pull against the tween.
  _scroll_vel = 0.0;
  _hold_awake(false);
  auto tween = create_tween();
  // Going through _set_scroll keeps _scroll_pos in step with the animation.
  tween->tween_method<double>([this](double v) { _ob_set_scroll(v); }, from, wanted, OB_SCROLL_TIME)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::Out);
}

void AchievementScene::ob_focus_placeable_cup() {
  // Nothing turns if the centre cup can already be picked up.
  if (!mgr || _can_pick_center()) return;
  const auto collection = mgr->get_collection();
  for (size_t i = 0; i < collection.size(); ++i) {
    const std::string& id = collection[i]->id;
    if (!mgr->is_earned(id) || _on_shelf(id)) continue;
    const int old = _index;
    _index = static_cast<int>(i);
    // The direction compares plain indices, not the shorter way round, and affects only the side
    // the cup slides in from.
    _animate_switch(_index >= old ? +1 : -1);
    return;
  }
}

int AchievementScene::_collection_index(const std::string& id) const {
  if (!mgr) return -1;
  const auto collection = mgr->get_collection();
  for (size_t i = 0; i < collection.size(); ++i) {
    if (collection[i]->id == id) return static_cast<int>(i);
  }
  return -1;
}

bool AchievementScene::_on_shelf(const std::string& id) const {
  if (!mgr) return false;
  for (const auto& [cell, held] : mgr->get_cabinet()) {
    if (held == id) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Leaving

void AchievementScene::_go_back() {
  if (!tree()) return;
  // The tutorial may use up the back action for itself, in which case the screen stays.
  if (auto* tutorial = dynamic_cast<AchievementsTutorial*>(tree()->singleton(WOBBIN_ONBOARDING_NAME));
      tutorial && tutorial->consume_back()) {
    return;
  }
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) {
    cache->go_to_main_menu();
    return;
  }
  // Without the scene switch the menu is loaded from its template directly, and a failed load
  // leaves the player here with a warning logged.
  if (auto menu = engine::SceneTemplates::shared().load(SceneSwitch::PATH_MAIN_MENU)) {
    engine::change_scene(*tree(), *menu);
  } else {
    engine::log::warn("[AchievementScene] no main menu to go back to");
  }
}

}  // namespace wobbin
