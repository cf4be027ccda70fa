/*
 * Shows the win or lost panel when a level ends and handles the buttons that lead away from it.
 * setup must run first, as it finds the two panels under the HUD, hides them and connects their
 * buttons. A win runs as a coroutine: it reports the level to the achievements, may wait for a big
 * cup's popup, then stops the board, fills and opens the panel and drops the stars. A loss does
 * its work in one go and can be undone by a revive. The buttons share the _left flag, so the level
 * is left once.
 */
#include "src/levels/level_end_panels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "src/achievements/achievement_manager.h"
#include "src/analytics/analytics.h"
#include "src/audio/sounds.h"
#include "src/board/tile_map.h"
#include "src/core/level_selection.h"
#include "src/core/singletons.h"
#include "src/effects/particles.h"
#include "src/levels/level_data.h"
#include "src/levels/level_panel_kit.h"
#include "src/levels/level_ways_on.h"

namespace wobbin {

using engine::Control;
using engine::Vec2;
namespace kit = level_panel_kit;
using kit::below;

namespace {

void set_label(const engine::Node* panel, const char* name, const std::string& text) {
  if (auto* label = below<engine::Label>(panel, name)) {
    label->set_text(text);
    label->show();
  }
}

engine::BaseButton* win_star(const engine::Node* panel, int index) {
  // Indexes count from 0 but the nodes are named from 1, so index 0 is "Star1".
  return below<engine::BaseButton>(panel, ("Star" + std::to_string(index + 1)).c_str());
}

// The board stops and lets go of any piece it holds. The run is marked ended, not held:
// a revive from the lost panel gives an ended run back, but never lifts an outside hold.
void stop_board(const engine::Node& hud) {
  if (TileMap* board = kit::board_of(hud)) {
    board->run().game_running.end_run();
    board->drag()._cancel_drag();
  }
}

bool is_big(const std::string& id) {
  return std::any_of(LevelEndPanels::_BIG_ACHIEVEMENT_IDS.begin(), LevelEndPanels::_BIG_ACHIEVEMENT_IDS.end(),
                     [&](const char* big) { return id == big; });
}

}  // namespace

void LevelEndPanels::setup() {
  win_panel = engine::Ref<Control>(below<Control>(&hud_, "WinPanel"));
  over_panel = engine::Ref<Control>(below<Control>(&hud_, "OverPanel"));
  for (Control* panel : {win_panel.get(), over_panel.get()}) {
    // A HUD may lack either panel; the other one is still set up.
    if (!panel) continue;
    panel->hide();
    if (auto* b = below<engine::BaseButton>(panel, "StartButton")) {
      b->pressed.connect(&hud_, [this] { _on_retry_pressed(); });
    }
    if (auto* b = below<engine::BaseButton>(panel, "MainB")) {
      b->pressed.connect(&hud_, [this] { _on_main_pressed(); });
    }
  }
  if (auto* b = below<engine::BaseButton>(win_panel.get(), "NextButton")) {
    b->pressed.connect(&hud_, [this] { _on_next_pressed(); });
  }
  for (int i = 0; i < 3; ++i) {
    if (auto* star = win_star(win_panel.get(), i)) {
      // The stars are buttons that only display a result, so they must not take clicks.
      star->set_mouse_filter(engine::MouseFilter::Ignore);
    }
  }
}

bool LevelEndPanels::is_win_open() const {
  auto* p = win_panel.get();
  return p && p->is_visible();
}

bool LevelEndPanels::is_lost_open() const {
  auto* p = over_panel.get();
  return p && p->is_visible();
}

// ---------------------------------------------------------------------------------------
// The win panel

void LevelEndPanels::show_win(int score, int level_num, int stars) {
  // Returns without waiting for the sequence to finish. While a big cup's popup is playing the
  // panel is still hidden, and is_win_open says false.
  hud_.start(show_win_async(score, level_num, stars));
}

engine::Task<void> LevelEndPanels::show_win_async(int score, int level_num, int stars) {
  auto* achievements = singleton<AchievementManager>(&hud_, ACHIEVEMENTS_NAME);
  bool big_cup = false;
  // A level record without a number is no level of the catalogue: it earns no cups.
  if (achievements && level_num >= 1 && level_num <= LevelData::TOTAL_LEVELS) {
    // The connection lasts just for the report, so only cups unlocked by this level count. It must
    // also be cut before the first wait, because the handler writes to a local variable by
    // reference.
    auto note = achievements->achievement_unlocked.connect(
        [&big_cup](const std::string& id, int, const AchievementTier&) { big_cup = big_cup || is_big(id); });
    achievements->report_level_completed(level_num, stars, LevelData::TOTAL_LEVELS);
    note.disconnect();
  }
  // Waits only if a popup is actually running, since otherwise no end of a sequence is due.
  if (big_cup && achievements && achievements->is_popup_busy()) co_await _wait_for_big_popups(achievements);

  Control* panel = win_panel.get();
  if (auto* analytics = singleton<Analytics>(&hud_, ANALYTICS_NAME)) analytics->open_panel("win_panel");
  stop_board(hud_);
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->duck_music();
  if (auto* label = below<engine::Label>(panel, "WinLabel")) label->show();
  set_label(panel, "MenuScoreLabel", std::to_string(score));
  set_label(panel, "LevelLabel", "مرحله " + std::to_string(level_num));
  for (int i = 0; i < 3; ++i) {
    if (auto* star = win_star(panel, i)) {
      // Puts every star back to its unearned, resting state. Disabled is the look of a star not
      // won: _animate_single_win_star enables each earned one as it starts to fall.
      star->set_disabled(true);
      star->set_scale({1, 1});
      star->set_rotation(0.0);
      star->set_opacity(1.0);
    }
  }
  if (auto* next = below<engine::BaseButton>(panel, "NextButton")) {
    auto* levels = singleton<LevelSelection>(&hud_, LEVELMANAGER_NAME);
    const int current = levels ? levels->current_level_number : level_num;
    // There is nothing after the last level: at 100, 101 is above TOTAL_LEVELS and the button is
    // disabled.
    next->set_disabled(current + 1 > LevelData::TOTAL_LEVELS);
  }
  kit::cover_play(hud_);
  kit::pop_panel(hud_, panel);
  co_await _animate_win_stars(stars);
}

// The big cup's popup is seen before the panel. The popup layer says when its sequence
// ends; a popup that never says so must not keep the panel away for good, so the wait
// also ends once the layer is found idle, or gone.
engine::Task<void> LevelEndPanels::_wait_for_big_popups(AchievementManager* achievements) {
  engine::Ref<AchievementManager> service(achievements);
  // The handler owns a share of the flag, so a signal arriving after this coroutine has ended
  // would still write to valid memory.
  auto finished = std::make_shared<bool>(false);
  auto connection = achievements->popup_sequence_finished.connect([finished] { *finished = true; });
  while (!*finished) {
    co_await engine::next_frame();
    // The service can be destroyed while this waits for a frame, so it is fetched through the
    // reference again each time instead of using the raw pointer.
    auto* live = service.get();
    if (!live || !live->is_popup_busy()) break;
  }
  connection.disconnect();
}

engine::Task<void> LevelEndPanels::_animate_win_stars(int stars) {
  co_await engine::wait_seconds(WIN_STAR_DELAY);
  // The player can leave the level while the stars are falling, so each wait in this method is
  // followed by this check before anything more is shown.
  if (!hud_.is_inside_tree()) co_return;
  const int count = std::clamp(stars, 0, 3);
  for (int i = 0; i < count; ++i) {
    // Started but not awaited: the next star follows after WIN_STAR_GAP whether or not this one
    // has landed.
    if (auto* star = win_star(win_panel.get(), i)) hud_.start(_animate_single_win_star(star, i));
    if (i + 1 < count) {
      co_await engine::wait_seconds(WIN_STAR_GAP);
      if (!hud_.is_inside_tree()) co_return;
    }
  }
  // Leaves time for the last star to land and finish its squash, which takes 0.08 + 0.15 = 0.23
  // seconds, before any confetti.
  co_await engine::wait_seconds(WIN_STAR_FALL + 0.25);
  if (!hud_.is_inside_tree()) co_return;
  if (count == 3) {
    if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_confetti_pop_sound();
    if (auto* particles = singleton<Particles>(&hud_, PARTICLES_NAME)) particles->confetti_rain(5, 300);
  }
}

engine::Task<void> LevelEndPanels::_animate_single_win_star(Control* star, int index) {
  // Guards against the star being freed during the wait below; the raw pointer is renewed from it
  // afterwards.
  engine::Ref<Control> ref(star);
  if (auto* button = dynamic_cast<engine::BaseButton*>(star)) button->set_disabled(false);
  // With the pivot at the centre the star shrinks and turns in place; otherwise it would swing
  // about another point.
  star->set_pivot_offset(star->size() * 0.5);
  // The fall begins at 2.6 times the size, invisible and tilted by 25 degrees, given in radians.
  // The tweens below bring all three back to rest.
  star->set_scale({2.6, 2.6});
  star->set_opacity(0.0);
  star->set_rotation(-25.0 * std::numbers::pi / 180.0);
  auto fall = star->create_tween();
  // Fade, shrink and turn run together; one after another they would outlast the wait that times
  // the landing.
  fall->set_parallel(true);
  fall->tween_property(engine::prop::opacity(*star), 1.0, 0.08);
  fall->tween_property(engine::prop::scale(*star), Vec2(1, 1), WIN_STAR_FALL)
      .set_trans(engine::Trans::Quad)
      .set_ease(engine::Ease::In);
  fall->tween_property(engine::prop::rotation(*star), 0.0, WIN_STAR_FALL)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  // Same length as the shrink, so the sound and particles come as the star reaches its normal
  // size.
  co_await engine::wait_seconds(WIN_STAR_FALL);
  star = ref.get();
  if (!star) co_return;
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->play_star_slam_sound(index);
  if (auto* particles = singleton<Particles>(&hud_, PARTICLES_NAME)) {
    // The particles are placed on the screen, so the star's own centre is first carried through
    // its transform.
    const Vec2 centre = star->screen_transform().xform(star->size() * 0.5);
    particles->stars(centre, 16, 1.2);
  }
  auto squash = star->create_tween();
  squash->tween_property(engine::prop::scale(*star), Vec2(1.25, 0.78), 0.08).set_ease(engine::Ease::Out);
  squash->tween_property(engine::prop::scale(*star), Vec2(1, 1), 0.15)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
}

// ---------------------------------------------------------------------------------------
// The lost panel

void LevelEndPanels::show_game_over(int score, int level_num, int /*best*/) {
  Control* panel = over_panel.get();
  stop_board(hud_);
  if (auto* sounds = singleton<Sounds>(&hud_, SOUNDAUTOLOAD_NAME)) sounds->duck_music();
  if (auto* label = below<engine::Label>(panel, "GameOverLabel")) label->show();
  set_label(panel, "MenuScoreLabel", std::to_string(score));
  set_label(panel, "Level", "مرحله " + std::to_string(level_num));
  kit::cover_play(hud_);
  if (auto* analytics = singleton<Analytics>(&hud_, ANALYTICS_NAME)) analytics->open_panel("lose_panel");
  kit::pop_panel(hud_, panel);
}

// Clears the lost panel away for a revive. The cover and the panel go over the same duration, and
// a caller that awaits this continues once the panel has finished shrinking.
engine::Task<void> LevelEndPanels::close_game_over_for_revive(double duration) {
  if (auto* analytics = singleton<Analytics>(&hud_, ANALYTICS_NAME)) analytics->close_panel("lose_panel", "revived");
  kit::uncover_play(hud_, duration);
  Control* panel = over_panel.get();
  // The cover is lifted before this check, so play is uncovered even if the lost panel was not
  // open.
  if (!panel || !panel->is_visible()) co_return;
  auto closed = std::make_shared<bool>(false);
  kit::shrink_panel(panel, duration, [closed] { *closed = true; });
  // A panel freed midway might never report that it has closed, so the wait below also ends when
  // this reference goes empty.
  engine::Ref<Control> ref(panel);
  while (!*closed && ref.get()) co_await engine::next_frame();
}

// ---------------------------------------------------------------------------------------
// The ways on

bool LevelEndPanels::_take_leave() {
  // The first caller gets true and later ones false. Retry and the map button share the flag, so a
  // double press, or one button right after the other, starts a single departure.
  if (_left) return false;
  _left = true;
  return true;
}

void LevelEndPanels::_on_retry_pressed() {
  if (_take_leave()) level_ways_on::retry(hud_);
}

void LevelEndPanels::_on_main_pressed() {
  if (_take_leave()) level_ways_on::back_to_map(hud_);
}

// Unlike the other two, this sets the flag from the result: if next_level returns false, the level
// has not been left and the buttons keep working.
void LevelEndPanels::_on_next_pressed() {
  // The first press has moved the current level on already: a second would skip one.
  if (!_left) _left = level_ways_on::next_level(hud_);
}

}  // namespace wobbin
