// The level HUD's set-up, its part as the board's HUD, and the panels it hands on.
#include "src/levels/hud_level.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/decibels.h"
#include "engine/core/log.h"
#include "engine/ui/h_slider.h"
#include "engine/ui/texture_button.h"
#include "src/audio/sounds.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/levels/hud_level_elements.h"
#include "src/levels/level_panel_kit.h"

namespace wobbin {

using engine::Control;

namespace {

// Gives an empty Ref for a null parent, a missing name or a node of another type. Look-ups can
// therefore be chained without checks in between, and every user of the result has to test it.
template <class T>
engine::Ref<T> ref_below(engine::Node* parent, const char* name, bool recursive = true) {
  return engine::Ref<T>(parent ? dynamic_cast<T*>(parent->find_child(name, recursive)) : nullptr);
}

// Takes null, so optional elements can be passed straight in.
void ignore_touches(Control* c) {
  if (!c) return;
  c->set_mouse_filter(engine::MouseFilter::Ignore);
}

}  // namespace

// The panels inside Elements receive this HUD while it is still being constructed. The elements
// are looked up later, by _find_elements.
HUDLevel::HUDLevel() : CanvasLayer(NAME, 1), e_(std::make_unique<Elements>(*this)) {}

// Defaulted here and not in the header, because the unique_ptr to Elements needs the complete type
// to delete it.
HUDLevel::~HUDLevel() = default;

// The cast is made at each call. Null means no board is bound, the node is gone or it is not a
// TileMap, so callers check every time.
TileMap* HUDLevel::tile_map() const { return dynamic_cast<TileMap*>(tile_map_.get()); }

void HUDLevel::_find_elements() {
  // _set_up, bind and show_intro all call this, and whichever comes first does the work. If
  // "Control" is missing, root_ stays empty and the next call searches again.
  if (root_) return;
  root_ = ref_below<Control>(this, "Control", false);
  Control* root = root_.get();
  Elements& e = *e_;
  e.overlay = ref_below<Control>(root, "OverLay", false);
  e.top_bar = ref_below<Control>(root, "Panel2", false);
  Control* top = e.top_bar.get();
  e.menu_button = ref_below<engine::BaseButton>(top, "MenuButton");
  e.coin_box = ref_below<Control>(top, "CoinBox");
  // The same child names occur in several boxes ("Resource" here and in the intro row, "Label",
  // "SoundIcon"), so each look-up starts from its own box and not from the root.
  engine::Node* resource_box = top ? top->find_child("BoxContainer2") : nullptr;
  e.resource = ref_below<engine::Label>(resource_box, "Resource");
  e.moves_icon = ref_below<Control>(resource_box, "MovesIcon");
  e.time_icon = ref_below<Control>(resource_box, "TimeIcon");
  e.slider = ref_below<engine::Range>(top, "FSlider");
  engine::Node* stars_box = top ? top->find_child("StarsBox") : nullptr;
  for (int i = 0; i < 3; ++i) {
    // Indices 0..2 map to the node names "Star1".."Star3"; the win panel below uses the same names
    // for its own stars.
    e.stars[i] = ref_below<Control>(stars_box, ("Star" + std::to_string(i + 1)).c_str());
  }
  // A second "Panel2", distinct from the top bar: this one sits in the stars box and is where the
  // flying score numbers land.
  e.landing = ref_below<Control>(stars_box, "Panel2");
  e.min_label = ref_below<engine::Label>(top, "Min");
  e.mid_label = ref_below<engine::Label>(top, "Mid");
  e.max_label = ref_below<engine::Label>(top, "Max");
  // The score box lies beside the root element, drawn under it.
  e.score_label = ref_below<engine::Label>(ref_below<engine::Node>(this, "ScoreBox", false).get(), "ScoreLabel");

  e.tool_bar = ref_below<Control>(root, "BigPanel", false);
  e.left = ref_below<engine::BaseButton>(e.tool_bar.get(), "LeftB");
  e.right = ref_below<engine::BaseButton>(e.tool_bar.get(), "RightB");
  e.bomb = ref_below<engine::BaseButton>(e.tool_bar.get(), "GranadeB");
  e.undo = ref_below<engine::BaseButton>(e.tool_bar.get(), "BackB");

  e.intro_panel = ref_below<Control>(root, "IntroPanel", false);
  Control* intro = e.intro_panel.get();
  e.intro_row = ref_below<Control>(intro, "Row");
  e.intro_target = ref_below<Control>(e.intro_row.get(), "Target");
  e.intro_resource = ref_below<Control>(e.intro_row.get(), "Resource");
  e.target_label = ref_below<engine::Label>(e.intro_target.get(), "TargetLabel");
  e.intro_resource_label = ref_below<engine::Label>(e.intro_resource.get(), "ResourceLabel");
  e.intro_time_icon = ref_below<Control>(e.intro_resource.get(), "Time");
  e.intro_move_icon = ref_below<Control>(e.intro_resource.get(), "Move");
  e.story_label = ref_below<engine::Label>(intro, "StoryLabel");
  e.level_badge = ref_below<Control>(intro, "LevelBadge");
  e.level_badge_label = ref_below<engine::Label>(e.level_badge.get(), "Label");

  e.menu_panel = ref_below<Control>(root, "MenuPanel", false);
  e.over_panel = ref_below<Control>(root, "OverPanel", false);
  e.win_panel = ref_below<Control>(root, "WinPanel", false);
  e.buy_popup = ref_below<Control>(root, "BuyToolPopup", false);
  // Both sound rows name their children alike, so only the parent tells them apart: SoundBox2
  // holds the music controls, SoundBox those for the effects.
  engine::Node* music_box = e.menu_panel ? e.menu_panel->find_child("SoundBox2") : nullptr;
  engine::Node* sfx_box = e.menu_panel ? e.menu_panel->find_child("SoundBox") : nullptr;
  e.music_icon = ref_below<engine::TextureButton>(music_box, "SoundIcon");
  e.music_slider = ref_below<engine::HSlider>(music_box, "SoundSlider");
  e.sfx_icon = ref_below<engine::TextureButton>(sfx_box, "SoundIcon");
  e.sfx_slider = ref_below<engine::HSlider>(sfx_box, "SoundSlider");
  for (int i = 0; i < 3; ++i) {
    e.win_stars[i] = ref_below<Control>(e.win_panel.get(), ("Star" + std::to_string(i + 1)).c_str());
  }
}

// ---------------------------------------------------------------------------------------
// Set-up

void HUDLevel::ready() { start(_set_up()); }

// Runs as a task because step 7 may wait a frame for the board. In that case the tools, the sound
// controls, the panels' set-up and the shop are wired only after that frame.
engine::Task<void> HUDLevel::_set_up() {
  _find_elements();
  Elements& e = *e_;
  Control* root = root_.get();
  // 1. The overlay under everything else.
  if (auto* overlay = e.overlay.get(); overlay && root) root->move_child(overlay, 0);
  // 2. The board, unless it has bound us already.
  if (!tile_map()) tile_map_ = engine::Ref<engine::Node>(get_node("../GameArea/MainTileMap"));
  // 3. Panels hidden, the overlay clear and letting touches through.
  for (auto* panel : {e.over_panel.get(), e.win_panel.get(), e.menu_panel.get(), e.intro_panel.get()}) {
    if (panel) panel->hide();
  }
  if (auto* overlay = e.overlay.get()) {
    overlay->hide();
    overlay->set_opacity(0.0);
    overlay->set_mouse_filter(engine::MouseFilter::Ignore);
  }
  // Below zero means that no value has been shown yet. update_resource_label then sees no
  // threshold as crossed on its first refresh.
  _previous_resource_value = -1.0;
  // 4. The timer that coalesces progress updates.
  if (!_update_timer) {
    // Made once. update_progress restarts it with every new score, and until it exists progress is
    // applied at once.
    _update_timer = make_child<engine::Timer>("ProgressUpdateTimer", PROGRESS_COALESCE, true);
    _update_timer->timeout.connect(this, [this] { _apply_progress_update(); });
  }
  // 5. The controls every panel disables.
  _background_nodes.clear();
  // The casts give the list one element type, Control*. This order is the one background_nodes()
  // hands out, with the two whole bars after their buttons.
  for (Control* c : {static_cast<Control*>(e.bomb.get()), static_cast<Control*>(e.undo.get()),
                     static_cast<Control*>(e.menu_button.get()), static_cast<Control*>(e.left.get()),
                     static_cast<Control*>(e.right.get()), e.tool_bar.get(), e.top_bar.get()}) {
    if (c) _background_nodes.push_back(c);
  }
  auto* global = singleton<Global>(this, GLOBAL);
  if (auto* button = e.menu_button.get()) {
    button->set_mouse_filter(engine::MouseFilter::Stop);
    if (global) global->add_button_hover_press(button);
  }
  // 6. The bar only shows.
  if (auto* slider = dynamic_cast<engine::HSlider*>(e.slider.get())) slider->set_editable(false);
  ignore_touches(e.slider.get());
  // 7. The board, a frame later at the latest.
  if (!tile_map()) {
    co_await engine::next_frame();
    tile_map_ = engine::Ref<engine::Node>(get_node("../GameArea/MainTileMap"));
    if (!tile_map()) engine::log::warn("[HUDLevel] MainTileMap not found — tool buttons will not function");
  }
  // 8. The tools to the board's handlers (the board may be gone at the press).
  auto tool = [this](void (ToolBar::*handler)()) {
    // The lambda keeps the handler but no board pointer; the board is looked up at each press, and
    // without one the press does nothing.
    return [this, handler] {
      if (TileMap* b = tile_map()) (b->tool_bar().*handler)();
    };
  };
  _connect(e.left.get(), tool(&ToolBar::_on_left_rotate_pressed));
  _connect(e.right.get(), tool(&ToolBar::_on_right_rotate_pressed));
  _connect(e.bomb.get(), tool(&ToolBar::_on_bomb_pressed));
  _connect(e.undo.get(), tool(&ToolBar::_on_back_pressed));
  // 9, 10. Sound controls; the menu's and the end panels' buttons are theirs.
  _setup_sound_controls();
  // Comes after _find_elements and after the sound controls, which have already connected their
  // two icons through _connect.
  e.menu.setup();
  e.end_panels.setup();
  // 11. Stars only show; the live ones start unlit.
  for (auto& star : e.win_stars) ignore_touches(star.get());
  for (auto& star : e.stars) {
    ignore_touches(star.get());
    // Disabled is the unlit look here; _update_stars enables a star once its share of the goal is
    // reached. Stars that are no buttons are passed over.
    if (auto* b = dynamic_cast<engine::BaseButton*>(star.get())) b->set_disabled(true);
  }
  // 12. The tool shop.
  e.shop._setup_buy_popup();
}

void HUDLevel::_connect(engine::BaseButton* button, std::function<void()> callback) {
  // One callback per button at most: a second connection would run the handler twice for one
  // press. A null button is skipped, so callers need not check, and a later callback for a known
  // button is dropped.
  if (!button || std::find(connected_.begin(), connected_.end(), button) != connected_.end()) return;
  connected_.push_back(button);
  button->pressed.connect(this, std::move(callback));
}

void HUDLevel::_setup_sound_controls() {
  Elements& e = *e_;
  auto* global = singleton<Global>(this, GLOBAL);
  if (!global) return;
  // The sliders take their saved values before value_changed is connected below, so this first
  // sync does not run the handler that sets volumes and saves.
  global->sync_sound_sliders(e.music_slider.get(), e.sfx_slider.get());
  struct Row {
    engine::TextureButton* icon;
    engine::HSlider* slider;
    bool music;
  };
  for (const Row& row : {Row{e.music_icon.get(), e.music_slider.get(), true}, Row{e.sfx_icon.get(), e.sfx_slider.get(), false}}) {
    if (row.icon) {
      global->add_button_animation(row.icon);
      // Stored before the first update_sound_icon call below, while the button still carries the
      // texture it came with.
      row.icon->set_meta("original_texture", row.icon->texture_normal());
      engine::HSlider* slider = row.slider;
      _connect(row.icon, [global, icon = row.icon, slider] {
        global->toggle_sound_button(icon, slider);
        global->update_sound_icon(icon, slider);
      });
      global->update_sound_icon(row.icon, slider);
    }
    // An icon without a slider is still wired above; only the slider's own signals are left out.
    if (!row.slider) continue;
    // The row is captured by value, since the list it comes from ends with the loop while the
    // handler lives on.
    row.slider->value_changed.connect(this, [this, global, row](double v) {
      if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) {
        // The slider value is taken as a percentage: 100 gives 1.0, which is 0 dB, and 50 gives
        // 0.5, about -6 dB.
        const double db = engine::linear_to_db(v / 100.0);
        row.music ? sounds->set_music_volume(db) : sounds->set_sfx_volume(db);
      }
      global->save_audio_settings();
      global->update_sound_icon(row.icon, row.slider);
    });
    // Every change already calls save_audio_settings; the end of a drag also calls
    // flush_audio_settings.
    row.slider->drag_ended.connect(this, [global](bool) { global->flush_audio_settings(); });
  }
}

void HUDLevel::_connect_board_events(TileMap& board) {
  // A level start forgets the shown resource and its pulse; a new game's bar starts at 0.
  board.events.run_started.connect(this, [this](const RunStart&) {
    // Stopping the pulse also puts the label back to normal scale. With -1 stored, a level that
    // starts at or under the low mark can start the pulse again.
    _stop_continuous_pulse();
    _previous_resource_value = -1.0;
  });
  board.events.new_game.connect(this, [this] {
    // Goes through update_progress like any score, so the bar reaches 0 after the coalescing delay
    // and with the usual tween.
    if (TileMap* b = tile_map()) update_progress(0, b->run().level_target_score);
  });
}

// ---------------------------------------------------------------------------------------
// The board's HUD

void HUDLevel::bind() {
  // May run before _set_up, so it finds the elements and the board for itself; _set_up then keeps
  // the board bound here.
  _find_elements();
  TileMap* b = tile_map();
  if (!b) {
    b = dynamic_cast<TileMap*>(get_node("../GameArea/MainTileMap"));
    tile_map_ = engine::Ref<engine::Node>(b);
  }
  if (!b) return;
  // Built on the first bind that finds a board and kept from then on. The board's signals are
  // connected in the same step, so binding again cannot connect them twice.
  if (!board_labels_) {
    board_labels_ = std::make_unique<EndlessHud>(*b);
    _connect_board_events(*b);
  }
  board_labels_->bind();
  // These are copied from the inner HUD after each bind, because code that holds this HUD reads
  // them here and not in board_labels_.
  start_button = board_labels_->start_button;
  coin_label = board_labels_->coin_label;
  _overlay = board_labels_->_overlay;
}

void HUDLevel::reset() {
  // Like the other forwards below, this does nothing until bind has created board_labels_.
  if (board_labels_) board_labels_->reset();
}

void HUDLevel::show_mode() {
  if (board_labels_) board_labels_->show_mode();
  TileMap* b = tile_map();
  // Without a board the level counts as untimed, so the moves icon is shown.
  const bool timed = b && b->run().win_condition == WinCondition::timed_score;
  if (auto* icon = e_->time_icon.get()) icon->set_visible(timed);
  if (auto* icon = e_->moves_icon.get()) icon->set_visible(!timed);
}

void HUDLevel::show_run_heading(const std::string& level_number, const std::string& target) {
  if (board_labels_) board_labels_->show_run_heading(level_number, target);
}

void HUDLevel::reset_shown_score() {
  if (board_labels_) board_labels_->reset_shown_score();
}

void HUDLevel::show_zero_score() {
  if (board_labels_) board_labels_->show_zero_score();
  // The level's own score box starts at zero against the goal, for example "0/300", besides the
  // zero the board's labels show.
  if (TileMap* b = tile_map()) update_score_display(0, b->run().level_target_score);
}

void HUDLevel::update_best_score_label() {
  if (board_labels_) board_labels_->update_best_score_label();
}

void HUDLevel::update_coin_label() {
  if (board_labels_) board_labels_->update_coin_label();
}

void HUDLevel::animate_score_to(int new_score, double duration) {
  if (board_labels_) board_labels_->animate_score_to(new_score, duration);
}

// The flying score numbers land on the bar's target, which pulses for each.
bool HUDLevel::progress_target(engine::Vec2& out) const {
  // With neither element there is no place to aim at: out is left as it was and false is returned.
  if (!e_->landing.get() && !e_->slider.get()) return false;
  out = get_progress_target_global_pos();
  return true;
}

bool HUDLevel::pulse_progress() {
  pulse_progress_slider();
  return true;
}

void HUDLevel::animate_coin_to(int64_t new_coins, double duration) {
  if (board_labels_) board_labels_->animate_coin_to(new_coins, duration);
}

void HUDLevel::animate_over_panel_labels(int final_score, int record_before_game, double duration) {
  if (board_labels_) board_labels_->animate_over_panel_labels(final_score, record_before_game, duration);
}

void HUDLevel::update_timer_label() {
  if (board_labels_) board_labels_->update_timer_label();
}

void HUDLevel::update_objective_label() {
  if (board_labels_) board_labels_->update_objective_label();
}

void HUDLevel::update_resource_label() {
  TileMap* b = tile_map();
  // Outside a level run the label is left alone. Otherwise the run's state goes to the
  // four-argument overload, which does the drawing and the pulses.
  if (!b || b->run().game_mode != GameMode::level) return;
  const RunState& run = b->run();
  update_resource_label(run.time_remaining, run.move_count, run.level_max_moves, run.win_condition);
}

// ---------------------------------------------------------------------------------------
// Panels

bool HUDLevel::show_win(int score, int level_number, int stars) {
  // Applied before the panel opens: a score that came within the last 0.05 seconds would otherwise
  // light its star too late.
  _flush_progress_update();
  e_->end_panels.show_win(score, level_number, stars);
  return true;
}

bool HUDLevel::show_game_over(int score, int level_number, int best_score) {
  _flush_progress_update();
  e_->end_panels.show_game_over(score, level_number, best_score);
  return true;
}

bool HUDLevel::close_game_over_for_revive(double duration) {
  // Started but not awaited, so true is returned while the panel may still be closing.
  start_task(this, e_->end_panels.close_game_over_for_revive(duration));
  return true;
}

bool HUDLevel::open_buy_tool_popup(Tool tool, int64_t coins) { return e_->shop.open_buy_tool_popup(tool, coins); }

bool HUDLevel::is_menu_open() const { return e_ && e_->menu.is_open(); }

// The menu serves resume, retry and the way back to the map; only the next button belongs to the
// end panels.
void HUDLevel::_on_menu_pressed() { e_->menu._on_menu_pressed(); }
void HUDLevel::_on_resume_pressed() { e_->menu._on_resume_pressed(); }
void HUDLevel::_on_retry_pressed() { e_->menu._on_retry_pressed(); }
void HUDLevel::_on_next_pressed() { e_->end_panels._on_next_pressed(); }
void HUDLevel::_on_back_to_map_pressed() { e_->menu._on_main_pressed(); }

}  // namespace wobbin
