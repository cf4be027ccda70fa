/*
 * Runs one season's level map: it dresses the level buttons from the player's progress, scrolls
 * the camera along the road and hands a chosen level to the game screen. ready() finds the
 * template's elements by name and wires them; a task one frame later places the camera and records
 * the scales that stretching starts from. A press on a button or portal belongs to that control,
 * while any other press drags the map through scroll_, whose remaining motion process() plays out.
 * _is_transitioning is set once a level is accepted and then blocks pointer input, level taps and
 * back.
 */
#include "src/levels/level_select.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/render/camera_2d.h"
#include "engine/render/canvas_layer.h"
#include "engine/anim/canvas_props.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "engine/render/texture_library.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/art/level_map_art.h"
#include "src/audio/sounds.h"
#include "src/core/analytics_events.h"
#include "src/core/global.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/effects/particles.h"
#include "src/levels/dragon_portal.h"
#include "src/levels/level_data.h"
#include "src/levels/level_manager.h"
#include "src/levels/season_intro_panel.h"
#include "src/mascot/wobbin.h"

namespace wobbin {

using engine::Ease;
using engine::MouseFilter;
using engine::Trans;
using engine::Vec2;

namespace {
constexpr double kDegrees = M_PI / 180.0;
}

engine::Rect2 LevelSelect::_visible_rect() const {
  if (tree()) {
    if (const auto* router = engine::GuiRouter::find(*tree())) return router->visible_rect();
  }
  return {0, 0, 720, 1280};
}

// The order matters. _ignore_pointer() switches off the controls below the map, so it has to run
// before the level buttons and the back button are set to Stop. The first level is unlocked before
// the button states are read, and the portals are set up before the marker, which follows the
// forward one.
void LevelSelect::ready() {
  auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
  if (levels) levels->ensure_first_level_unlocked();

  camera_ = find_child_as<engine::Camera2D>("Camera2D", false);
  if (camera_) camera_->make_current();
  container_ = find_child_as<engine::CanvasItem>("LevelsContainer", false);
  bar_ = find_child_as<engine::ProgressBar>("SeasonBar");
  forward_ = find_child_as<DragonPortal>("DragonForward");
  backward_ = find_child_as<DragonPortal>("DragonBackward");
  marker_ = find_child_as<engine::CanvasItem>("blinking");
  intro_ = find_child_as<SeasonIntroPanel>("IntroPanel");

  start(_season_bar_sequence());
  _ignore_pointer(*this);
  _setup_level_nodes();
  if (auto* back = find_child_as<engine::TextureButton>("BackButton")) {
    back->set_mouse_filter(MouseFilter::Stop);
    back->pressed.connect(this, [this] { _on_back(); });
  }
  _setup_portals();
  if (intro_) intro_->show_if_pending();
  _update_marker();
  start(_after_first_frame());

  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_music();
  if (auto* global = singleton<Global>(this, GLOBAL)) global->register_back_handler(this, [this] { _on_back(); });
}

// The back handler captures this screen, so it must not outlive it. process() will not run again
// to notice that a scroll has ended, so the keep-awake is given back here.
void LevelSelect::exit_tree() {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->unregister_back_handler();
  awake_.release();
}

void LevelSelect::_ignore_pointer(engine::Node& node) {
  if (auto* c = dynamic_cast<engine::Control*>(&node)) c->set_mouse_filter(MouseFilter::Ignore);
  for (const auto& child : node.children()) _ignore_pointer(*child);
}

// Rebuilds nodes_ from the container's children named Level and a number. k counts within the
// season and n across seasons: with 50 levels a season, Level7 on season 2 is level 57. A child
// without Btn or Stars is logged and left out.
void LevelSelect::_setup_level_nodes() {
  nodes_.clear();
  if (!container_) return;
  auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
  auto open = [levels](int n) { return levels ? levels->is_level_unlocked(n) : n == 1; };
  int highest = 0;
  // The scan covers the slots of all seasons and does not stop at a gap, so highest is the last
  // open level anywhere. On season 1's map it can be 57, which has no button here.
  for (int n = 1; n <= Global::total_level_slots(); ++n) {
    if (open(n)) highest = n;
  }
  auto& art = engine::TextureLibrary::shared();
  for (const auto& child : container_->children()) {
    const std::string& name = child->name();
    if (name.rfind("Level", 0) != 0) continue;
    int k = 0;
    try {
      k = std::stoi(name.substr(5));
    } catch (...) {
      continue;
    }
    // Refuses what stoi lets through: Level07 and Level7b both parse as 7, but 7 does not print
    // back as their text.
    if (k < 1 || std::to_string(k) != name.substr(5)) continue;
    auto* node = dynamic_cast<engine::CanvasItem*>(child.get());
    const int n = k + level_offset();
    auto* btn = child->find_child_as<engine::TextureButton>("Btn");
    auto* stars = child->find_child("Stars");
    if (!node || !btn || !stars) {
      engine::log::warnf("Level%d: Btn یا Stars پیدا نشد", n);
      continue;
    }
    const bool is_open = open(n) && LevelData::get_level(n).has_value();
    switch (LevelMapRules::button_state(is_open, n, highest)) {
      case LevelButtonState::locked:
        // Locked buttons still take taps: the tap handler is the guard.
        btn->set_texture_normal(art.get(level_map_art::BTN_LOCKED));
        btn->set_texture_pressed(art.get(level_map_art::BTN_LOCKED));
        break;
      case LevelButtonState::current:
        btn->set_texture_normal(art.get(level_map_art::BTN_CURRENT));
        btn->set_texture_pressed(art.get(level_map_art::BTN_CURRENT_PRESSED));
        break;
      case LevelButtonState::open:
        btn->set_texture_normal(art.get(level_map_art::BTN_COMPLETED));
        btn->set_texture_pressed(art.get(level_map_art::BTN_COMPLETED_PRESSED));
        break;
    }
    btn->set_disabled(false);
    if (auto* label = btn->find_child_as<engine::Label>("NumLabel")) label->set_text(std::to_string(k));
    const int earned = levels ? levels->get_stars(n) : 0;
    int i = 0;
    for (const auto& star : stars->children()) {
      if (auto* s = dynamic_cast<engine::BaseButton*>(star.get())) {
        s->set_disabled(i >= earned);
        ++i;
      }
    }
    // The attached number doubles as a mark that the press is connected, so running this method
    // again does not connect it twice.
    if (!btn->attachments().has<int>()) {
      btn->attachments().set<int>(n);
      btn->pressed.connect(this, [this, n] { _on_level_pressed(n); });
    }
    btn->set_mouse_filter(MouseFilter::Stop);
    nodes_.push_back({n, node, btn});
  }
}

void LevelSelect::_setup_portals() {
  auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
  if (forward_) {
    const bool next = season < Global::season_count() && levels && levels->get_stars(level_offset() + 50) > 0;
    forward_->visibility_changed.connect(this, [this] {
      _update_marker();
      _cheer_portal_mascot();
    });
    forward_->set_has_next_season(next);
    _cheer_portal_mascot();
  }
  if (backward_) backward_->set_visible(season > 1);
}

void LevelSelect::_cheer_portal_mascot() {
  if (!forward_ || !forward_->is_visible()) return;
  if (auto* mascot = forward_->find_child_as<Wobbin>("Wobbin"); mascot && mascot->is_visible_in_tree()) {
    mascot->play_emotion("excited");
  }
}

void LevelSelect::_update_marker() {
  if (!marker_) return;
  const bool show = forward_ && forward_->is_visible();
  marker_->set_visible(show);
  if (show) _start_marker();
  // Hidden, its sway would keep the loop awake for nothing.
  if (!show && marker_tween_) marker_tween_->pause();
}

// The first call builds the tween and later ones only resume it, so the sway goes on from where it
// was paused and no second tween works on the same rotation and scale.
void LevelSelect::_start_marker() {
  if (marker_tween_) marker_tween_->play();
  if (marker_tween_ || !marker_) return;
  // One 3 s cycle: a sway of ±5° and a pulse to 1.1 and 0.9, then a rest.
  marker_tween_ = marker_->create_tween();
  marker_tween_->set_loops(0);
  marker_tween_->set_ambient(true);  // idle life: the loop's lower rate
  // In parallel all four steps start together, so the delays make the sequence: the scale reaches
  // 1.1 at 1 s and 0.9 at 2 s, while the second turn lasts from 1.5 s to 3 s and so sets the
  // length of the cycle.
  marker_tween_->set_parallel(true);
  marker_tween_->set_trans(Trans::Sine).set_ease(Ease::InOut);
  marker_tween_->tween_property(engine::prop::rotation(*marker_), 5 * kDegrees, 1.5);
  marker_tween_->tween_property(engine::prop::rotation(*marker_), -5 * kDegrees, 1.5).set_delay(1.5);
  marker_tween_->tween_property(engine::prop::scale(*marker_), Vec2(1.1, 1.1), 1.0);
  marker_tween_->tween_property(engine::prop::scale(*marker_), Vec2(0.9, 0.9), 1.0).set_delay(1.0);
}

// Turns the count of this season's open levels into a percentage and plays the bar through the
// steps LevelMapRules gives, pausing at each milestone not yet celebrated.
engine::Task<void> LevelSelect::_season_bar_sequence() {
  auto* cups = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME);
  if (!cups) co_return;
  auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
  int open = 0;
  for (int n = level_offset() + 1; n <= level_offset() + LevelMapRules::LEVELS_PER_SEASON; ++n) {
    if (levels && levels->is_level_unlocked(n)) ++open;
  }
  if (bar_) bar_->set_value(0);
  for (const auto& step : LevelMapRules::bar_steps(LevelMapRules::bar_percent(season, open))) {
    if (bar_) {
      if (step.seconds <= 0) {
        bar_->set_value(step.to);
      } else {
        bar_tween_ = bar_->create_tween();
        bar_tween_->tween_method<double>([bar = bar_](double v) { bar->set_value(v); }, step.from, step.to, step.seconds)
            .set_trans(Trans::Cubic)
            .set_ease(Ease::Out);
      }
    }
    if (step.seconds > 0) co_await engine::wait_seconds(step.seconds);
    if (!step.milestone) continue;
    const std::string key = std::to_string(season) + ":" + std::to_string(step.milestone);
    if ((cups = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME)) && cups->was_milestone_celebrated(key)) continue;
    co_await _celebrate(step.milestone);
    // Marked only once the celebration is over: leaving during it leaves the cup for next time.
    if ((cups = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME))) cups->mark_milestone_celebrated(key);
  }
}

// Flies a copy of the milestone's cup to the middle of the view and back. The copy lives in the UI
// layer, so scrolling the map does not move it.
engine::Task<void> LevelSelect::_celebrate(int milestone) {
  auto* cup = find_child_as<engine::Control>("Milestone" + std::to_string(milestone));
  engine::TextureRect* picture = nullptr;
  if (cup) {
    for (const auto& c : cup->children()) {
      if ((picture = dynamic_cast<engine::TextureRect*>(c.get()))) break;
    }
  }
  auto* layer = find_child_as<engine::CanvasLayer>("UI", false);
  if (!cup || !picture || !picture->texture() || !layer) co_return;

  Vec2 size = picture->size();
  if (size.x <= 0 || size.y <= 0) size = {35, 40};
  const engine::Rect2 view = _visible_rect();
  const Vec2 home = picture->screen_transform().origin();
  auto* copy = layer->make_child<engine::TextureRect>("MilestoneCelebration", picture->texture());
  copy->set_ignore_texture_size(true);
  copy->set_mouse_filter(MouseFilter::Ignore);
  copy->set_size(size);
  copy->set_pivot_offset(size * 0.5);
  copy->set_position(home);
  _below_intro(copy);
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_win_sound();
  if (auto* particles = singleton<Particles>(this, PARTICLES_NAME)) particles->stars({-1, -1}, 18, 1.2);

  // Positions are top left corners, so half the size comes off: in a 720 by 1280 view a cup of 35
  // by 40 goes to (342.5, 620). The pivot in its middle lets it grow to 3.2 times without leaving
  // the centre.
  const Vec2 centre = view.position + view.size * 0.5 - size * 0.5;
  auto tween = copy->create_tween();
  tween->set_parallel(true);
  tween->tween_property(engine::prop::position(*copy), centre, 0.4).set_trans(Trans::Back).set_ease(Ease::Out);
  tween->tween_property(engine::prop::scale(*copy), Vec2(3.2, 3.2), 0.4).set_trans(Trans::Linear);
  // Each chain() waits for the steps before it: the flight ends at 0.4 s, the hold at 1.15 s, and
  // the way home, the shrinking and the fade run together until 1.5 s.
  tween->chain().tween_interval(0.75);
  tween->chain().tween_property(engine::prop::position(*copy), home, 0.35).set_trans(Trans::Quad).set_ease(Ease::In);
  tween->tween_property(engine::prop::scale(*copy), Vec2(1, 1), 0.35).set_trans(Trans::Quad).set_ease(Ease::In);
  tween->tween_property(engine::prop::opacity(*copy), 0.0, 0.35).set_trans(Trans::Quad).set_ease(Ease::In);
  tween->chain().tween_callback([copy] { copy->queue_free(); });
  co_await engine::wait_seconds(0.4 + 0.75 + 0.35);
}

// Climbs from the intro's overlay to the ancestor that is a sibling of item, then puts item at its
// index, which moves the cover one place up and so in front. With no intro, or no such ancestor,
// item stays where it is.
void LevelSelect::_below_intro(engine::CanvasItem* item) {
  // A cup may fly while the season intro animates in: the intro's overlay and panel stay on top.
  engine::Node* cover = intro_ ? intro_->overlay() : nullptr;
  while (cover && cover->parent() != item->parent()) cover = cover->parent();
  if (!cover) return;
  item->parent()->move_child(item, cover->index_in_parent());
}

// The frame lets the layout settle before global positions are read. The bases must be recorded
// before the first stretch, or the factor would become part of them.
engine::Task<void> LevelSelect::_after_first_frame() {
  co_await engine::next_frame();
  _setup_camera();
  _remember_stretch_bases();
  _apply_stretch();
}

void LevelSelect::_setup_camera() {
  if (!camera_) return;
  std::optional<double> top, bottom;
  if (auto* t = find_child_as<engine::CanvasItem>("TopBound")) top = t->global_position().y;
  if (auto* b = find_child_as<engine::CanvasItem>("BottomBound")) bottom = b->global_position().y;
  std::vector<double> ys;
  std::vector<LevelMapRules::MapNode> map_nodes;
  for (const auto& n : nodes_) {
    ys.push_back(n.node->global_position().y);
    map_nodes.push_back({n.level, n.node->global_position().y});
  }
  if (auto limits = LevelMapRules::camera_limits(top, bottom, ys, _visible_rect().size.y, camera_margin_top,
                                                 camera_margin_bottom)) {
    limits_ = limits;
  }
  auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
  const int current = levels ? levels->current_level_number : 0;
  auto open = [levels](int n) { return levels ? levels->is_level_unlocked(n) : n == 1; };
  if (auto y = LevelMapRules::camera_start(map_nodes, current, open)) {
    camera_->set_position({camera_->position().x, *y});
  }
  _move_camera(0);
}

void LevelSelect::_move_camera(double dy) {
  if (!camera_) return;
  double y = camera_->position().y + dy;
  if (limits_) y = std::clamp(y, limits_->min_y, limits_->max_y);
  camera_->set_position({camera_->position().x, y});
  // Hit tests this frame see the new place before the renderer does.
  camera_->update_scroll(_visible_rect());
}

// Records the scale and x that _apply_stretch() starts from. This is only right while nothing is
// stretched: taken after a stretch of 1.5, the next one would make 2.25.
void LevelSelect::_remember_stretch_bases() {
  backgrounds_.clear();
  if (auto* layer = find_child("Background", false)) {
    for (const auto& c : layer->children()) {
      auto* item = dynamic_cast<engine::CanvasItem*>(c.get());
      // The portals sit in the same layer but are left out by their name, so a wide window does
      // not widen them.
      if (!item || c->name().rfind("Dragon", 0) == 0) continue;
      backgrounds_.push_back({item, item->scale().x, item->position().x});
    }
  }
  if (container_) container_base_ = {container_, container_->scale().x, container_->position().x};
  node_bases_.clear();
  for (const auto& n : nodes_) node_bases_.push_back({n.node, n.node->scale().x, n.node->position().x});
  stretch_ready_ = true;
}

// Works from the recorded bases and not from the current scale, so repeated resizes do not add up.
// Vertical scales and positions are kept, so the levels stay at the heights the camera was set up
// for.
void LevelSelect::_apply_stretch() {
  if (!stretch_ready_) return;
  const engine::Rect2 view = _visible_rect();
  stretch_for_ = view.size;
  stretch_ = LevelMapRules::stretch_factor(view.size.x, 1.0, bg_safe_half_width, bg_max_factor);
  for (const auto& b : backgrounds_) b.item->set_scale({b.scale_x * stretch_, b.item->scale().y});
  if (container_) {
    const double camera_x = camera_ ? camera_->position().x : 360.0;
    // With a factor of 1.5 and base scales of 1 the container gets 1.5 and each level node 0.667,
    // which leaves the buttons at 1.
    container_->set_scale({container_base_.scale_x * stretch_, container_->scale().y});
    container_->set_position(
        {LevelMapRules::stretched_container_x(camera_x, stretch_, container_base_.x), container_->position().y});
    // A wide window is common on the desktop: the stretch moves the buttons apart along
    // the road but leaves each button, its number and its stars round.
    for (const auto& b : node_bases_) b.item->set_scale({b.scale_x / stretch_, b.item->scale().y});
  }
}

void LevelSelect::process(double delta) {
  if (stretch_ready_ && _visible_rect().size != stretch_for_) _apply_stretch();
  const double dy = scroll_.step(delta);
  if (dy != 0) _move_camera(dy);
  const bool moving = scroll_.dragging() || scroll_.moving();
  if (moving && !awake_.held() && tree()) awake_ = tree()->keep_awake();
  if (!moving) awake_.release();
}

// Takes the point back through each button's screen transform, so the camera's scroll and the
// stretch are already accounted for. Locked buttons count too, since they answer a tap with a
// shake; hidden ones do not.
bool LevelSelect::_press_on_control(Vec2 point) const {
  for (const auto& n : nodes_) {
    if (!n.button->is_visible_in_tree()) continue;
    const auto inverse = n.button->screen_transform().affine_inverse();
    if (n.button->get_rect().has_point(inverse.xform(point))) return true;
  }
  for (const DragonPortal* p : {forward_, backward_}) {
    if (p && p->_is_point_in_hit_zone(point)) return true;
  }
  return false;
}

void LevelSelect::input(engine::InputEvent& e) {
  if (_is_transitioning || !e.is_pointer() || e.is_touch) return;
  const double now = tree() ? tree()->time() : 0.0;
  switch (e.type) {
    case engine::InputType::PointerButton:
      if (e.button != 1) return;
      if (e.pressed) {
        // Decides who owns the whole gesture: a press that began on a button or portal does not
        // drag the map, even when the pointer slides off it.
        press_on_button_ = _press_on_control(e.position);
        if (!press_on_button_) scroll_.press(e.position.y, now);
      } else if (press_on_button_) {
        press_on_button_ = false;
      } else {
        scroll_.release(now);
      }
      break;
    case engine::InputType::PointerMotion:
      if (scroll_.dragging()) _move_camera(scroll_.motion(e.position.y, now));
      break;
    case engine::InputType::PointerWheel:
      scroll_.wheel(e.wheel.y);
      break;
    default:
      break;
  }
}

// The guard for all level buttons, locked ones included. The sound plays even for a refused tap; a
// level opens only when it is unlocked and has a record, and otherwise its button shakes and the
// manager's choice stays as it was.
void LevelSelect::_on_level_pressed(int level) {
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_button_press_sound();
  if (_is_transitioning) return;
  auto* levels = singleton<LevelManager>(this, LEVELMANAGER_NAME);
  const auto record = LevelData::get_level(level);
  const bool open = levels && levels->is_level_unlocked(level);
  if (!open || !record) {
    if (!open && record) {
      if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) {
        analytics->track(AnalyticsEvents::SCREEN_VIEW, {{"screen", AnalyticsEvents::SCREEN_LEVEL_SELECT}, {"action", "locked_level_tap"}, {"level", level}});
      }
    }
    for (const auto& n : nodes_) {
      if (n.level == level) _shake(n.button);
    }
    return;
  }
  _is_transitioning = true;
  // levels cannot be null here, since open is false without it. The game screen is loaded by its
  // path alone, so the choice travels in the manager.
  levels->current_level_number = level;
  levels->current_level_data = record;
  levels->game_mode = GameMode::level;
  start(_start_level(level));
}

void LevelSelect::_shake(engine::TextureButton* button) {
  if (!button) return;
  // The resting x is stored at the first shake and reused. Read anew by a tap in mid-shake, a
  // button 8 to the right of its place would take that as home and stay there.
  if (!button->attachments().has<double>()) button->attachments().set<double>(button->position().x);
  const double home = *button->attachments().get<double>();
  button->set_position({home, button->position().y});
  auto tween = button->create_tween();
  const double y = button->position().y;
  for (double dx : LevelMapRules::SHAKE_OFFSETS) {
    tween->tween_property(engine::prop::position(*button), Vec2(home + dx, y), LevelMapRules::SHAKE_STEP);
  }
  tween->tween_property(engine::prop::position(*button), Vec2(home, y), LevelMapRules::SHAKE_HOME);
}

engine::Task<void> LevelSelect::_start_level(int) {
  // The portal's mascot cheers the choice first, when there is one to see.
  if (forward_) {
    if (auto* mascot = forward_->find_child_as<Wobbin>("Wobbin"); mascot && mascot->is_visible_in_tree()) {
      mascot->play_emotion("happy", 0.2);
      co_await engine::wait_seconds(HAPPY_WAIT);
    }
  }
  _open_game_screen();
}

void LevelSelect::_open_game_screen() {
  if (auto* analytics = singleton<Analytics>(this, ANALYTICS_NAME)) analytics->enter_screen(AnalyticsEvents::SCREEN_GAME);
  // Straight to the game screen, not through SceneCache: no menu-open sound.
  if (!tree()) return;
  if (auto scene = engine::SceneTemplates::shared().load(SceneSwitch::PATH_GAME)) engine::change_scene(*tree(), *scene);
}

// Serves both the back button and the registered back handler. An open intro takes the first back
// and only the next one leaves the map.
void LevelSelect::_on_back() {
  if (_is_transitioning) return;
  if (intro_ && intro_->is_visible()) {
    intro_->hide_panel();
    return;
  }
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_main_menu();
}

}  // namespace wobbin
