/*
 * Runs the celebration popup as a chain of coroutines over a node tree whose parts are looked up
 * by name. build makes the tree, show_entry fills in the texts, picture and model path, and ready
 * hides the parts and starts _run. _run chooses between the flat icon and the 3D cup, plays the
 * entrance, waits and calls dismiss, which a tap may have called earlier. _exit then fades
 * everything, emits `finished` and frees the popup. The coroutines share `dismissing_`, which they
 * check after their waits, and process blends `halo_level_` into the breathing on every frame.
 */
#include "src/achievements/big_achievement_popup.h"

#include <cmath>
#include <string_view>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/render/material.h"
#include "engine/render/texture_library.h"
#include "engine/ui/base_button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_cup_stage.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_popup_texts.h"
#include "src/art/achievement_popup_art.h"
#include "src/audio/sounds.h"
#include "src/board/tile_map.h"
#include "src/core/singletons.h"
#include "src/effects/particles.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Color;
using engine::Control;
using engine::Vec2;
namespace art = achievement_popup_art;

namespace {

// The legend cups' texts stand on the dark vignette with no card: violet with a light rim.
const Color kLegendViolet{0.411, 0.275, 0.99, 1.0};
const Color kTitleRim{0.96, 0.949, 0.992, 1.0};
constexpr double kTitleRimWidth = 9.0;
constexpr double kDescRimWidth = 6.0;

// The middle of the control in screen units, with the scales and offsets of its parents applied.
// For a control scaled about its own centre the result does not depend on that scale.
Vec2 screen_centre_of(const Control& c) { return c.screen_transform().xform(c.size() * 0.5); }

}  // namespace

BigAchievementPopup::BigAchievementPopup() : AchievementPopupView("BigAchievementPopup") {}

BigAchievementPopup::~BigAchievementPopup() = default;

std::unique_ptr<BigAchievementPopup> BigAchievementPopup::build() {
  auto popup = std::make_unique<BigAchievementPopup>();
  // Made before the panel, so the card and its contents are drawn over the backdrop.
  auto* overlay = popup->make_child<engine::ColorRect>("OverLay", Color(0.06, 0.02, 0.16, 0.78));
  overlay->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  overlay->set_mouse_filter(engine::MouseFilter::Stop);

  auto* panel = screen_kit::picture(popup.get(), "Panel", art::BIG_PANEL, {{}, art::BIG_PANEL_SIZE});
  screen_kit::place_centred(panel, art::BIG_PANEL_SIZE);
  panel->set_ignore_texture_size(true);
  // The card keeps its taps: only the backdrop closes the popup.
  panel->set_mouse_filter(engine::MouseFilter::Stop);
  auto* host = screen_kit::add<Control>(panel, "IconHost", art::BIG_ICON_RECT);
  host->set_mouse_filter(engine::MouseFilter::Ignore);
  auto* icon = screen_kit::picture(host, "Icon", "assets/Achievements/Level.webp", {{}, art::BIG_ICON_RECT.size});
  icon->set_ignore_texture_size(true);
  icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  icon->set_mouse_filter(engine::MouseFilter::Ignore);
  icon->set_z_index(100);

  engine::TextStyle title = screen_kit::outlined(screen_kit::text_style(46, true, Color::hex(0xFFE27A)),
                                                 Color::hex(0x3A1A05), 0.09);
  title.align = engine::TextAlign::Center;
  title.wrap_width = art::BIG_TITLE_RECT.size.x;
  title.max_lines = 1;
  screen_kit::label(panel, "TitleLabel", "", art::BIG_TITLE_RECT, title)->set_mouse_filter(engine::MouseFilter::Ignore);
  engine::TextStyle desc = screen_kit::text_style(32, true, screen_kit::palette::kWhite);
  desc.align = engine::TextAlign::Center;
  desc.wrap_width = art::BIG_DESC_RECT.size.x;
  desc.max_lines = 3;
  desc.line_spacing = 6;
  desc.shadow = engine::TextShadow{{0, 2}, screen_kit::palette::kLabelShadow};
  screen_kit::label(panel, "DescLabel", "", art::BIG_DESC_RECT, desc)->set_mouse_filter(engine::MouseFilter::Ignore);

  auto* close = screen_kit::picture_button(panel, "CloseButton", art::CLOSE_BUTTON,
                                           {{-14, -14}, art::CLOSE_SIZE});
  close->set_mouse_filter(engine::MouseFilter::Stop);
  return popup;
}

void BigAchievementPopup::setup(const AchievementDef& def, const AchievementTier& tier) {
  popup_texts::set_text(this, "TitleLabel", popup_texts::title_of(def, tier));
  popup_texts::set_text(this, "DescLabel", popup_texts::with_requirement(def.description, tier.requirement));
  auto* achievements = singleton<AchievementManager>(this, ACHIEVEMENTS_NAME);
  // Without the manager the path stays empty, and _run then takes the flat look. The path has to
  // be set before _run reads it, one frame after ready.
  if (achievements) model_path_ = achievements->get_3d_model_path(def.id);
  popup_texts::set_picture(find_child_as<engine::TextureRect>("Icon"), achievements, def, tier);
}

void BigAchievementPopup::show_entry(const AchievementPopupEntry& entry) {
  // A score tier's copy of the record carries its own description.
  AchievementDef def = *entry.def;
  def.description = entry.shown_description();
  setup(def, *entry.tier);
}

void BigAchievementPopup::ready() {
  set_mouse_filter(engine::MouseFilter::Stop);
  // Alone on its layer: its elements' own orders (the halo 5, the icon 100) sort it.
  cover_screen();
  // Kept as a handle because process needs the icon on every frame, and it reads as null once the
  // icon is gone.
  icon_ = engine::Ref<Control>(find_child_as<Control>("Icon"));
  if (auto* overlay = find_child_as<Control>("OverLay")) overlay->set_opacity(0.0);
  if (auto* panel = find_child_as<Control>("Panel")) {
    // Scaling about the middle makes the card grow in place from 0.4 instead of out of its top
    // left corner.
    panel->set_pivot_offset(panel->size() * 0.5);
    panel->set_scale({0.4, 0.4});
    panel->set_opacity(0.0);
  }
  // The board is on the game screen only; elsewhere no lock is taken.
  engine::Node* screen = tree() ? tree()->current_scene() : nullptr;
  if (screen && screen->name() == "Game") {
    board_ = engine::Ref<TileMap>(screen->get_node_as<TileMap>("GameArea/MainTileMap"));
  }
  awake_ = tree()->keep_awake();
  start(_run());
}

engine::Task<void> BigAchievementPopup::_run() {
  co_await engine::next_frame();
  // dismiss may already have been called during the frame just waited. Taking the board now would
  // come after _exit's release and hold it through the fade.
  if (TileMap* board = board_.get(); board && !dismissing_) {
    board->set_achievement_popup_active(true);
    board_held_ = true;
  }
  if (auto* close = find_child_as<engine::BaseButton>("CloseButton")) {
    close->pressed.connect(this, [this] { _on_tap(); });
  }
  if (auto* overlay = find_child_as<Control>("OverLay")) {
    overlay->gui_input.connect(this, [this](engine::InputEvent& event) {
      if (event.is_pointer_press()) _on_tap();
    });
    overlay->create_tween()
        ->tween_property(engine::prop::opacity(*overlay), 1.0, FADE_SECONDS)
        .set_ease(engine::Ease::Out);
  }
  // Runs beside this coroutine, so the two seconds before a tap counts include the entrance.
  start(_allow_dismiss_later());

  Control* panel = find_child_as<Control>("Panel");
  auto* icon = find_child_as<engine::TextureRect>("Icon");
  auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME);
  mode_ = Mode::flat;
  if (!model_path_.empty() && AchievementCupStage::model_exists(model_path_)) {
    auto glow = engine::TextureLibrary::shared().has(art::GLOW) ? engine::TextureLibrary::shared().get(art::GLOW)
                                                                : nullptr;
    // The stage can still come back null although the model exists; the mode then stays flat and
    // the icon is used after all.
    stage_ = AchievementCupStage::build(this, panel, icon, model_path_, glow);
    if (stage_) mode_ = Mode::cup_3d;
  }
  if (mode_ == Mode::cup_3d) {
    _choose_3d_look();
    if (sounds) {
      sounds->play_legend_fanfare_sound();
      sounds->play_encouragement_bg_sound();
    }
    if (auto* particles = singleton<Particles>(this, PARTICLES_NAME)) {
      particles->stars({-1, -1}, 26, 1.6);
      particles->confetti({-1, -1}, 44, 2.2);
    }
  } else {
    if (sounds) {
      sounds->play_achievement_big_sound();
      sounds->play_encouragement_bg_sound();
    }
    // The pivot below is taken from the icon's size, so an icon that has none yet gets one more
    // frame. It is looked up again afterwards, since the tree may have changed during the wait.
    if (icon && (icon->size().x <= 0 || icon->size().y <= 0)) {
      co_await engine::next_frame();
      icon = find_child_as<engine::TextureRect>("Icon");
    }
    if (icon) {
      icon->set_pivot_offset(icon->size() * 0.5);
      // The icon stays invisible while the card arrives; _icon_entrance brings it back to full
      // scale.
      icon->set_scale({0, 0});
    }
  }

  if (panel) {
    auto entrance = panel->create_tween();
    entrance->set_parallel(true);
    entrance->tween_property(engine::prop::scale(*panel), Vec2(1, 1), FADE_SECONDS)
        .set_trans(engine::Trans::Cubic)
        .set_ease(engine::Ease::Out);
    entrance->tween_property(engine::prop::opacity(*panel), 1.0, FADE_SECONDS).set_ease(engine::Ease::Out);
    co_await engine::wait_for(entrance->finished);
  }
  // Taps are not accepted this early, but dismiss is public and may have been called during the
  // entrance. _exit is then already at work, and nothing more should be started.
  if (dismissing_) co_return;
  if (mode_ == Mode::flat) {
    co_await _icon_entrance();
    // The halo comes after the icon's pop, and not at all once the exit has begun: _exit fades a
    // halo that exists when it starts, so a later one would be missed.
    if (!dismissing_) _build_halo();
  }
  // Counted from the end of the entrance. The flat look lasts about 0.5 + 0.12 + 0.5 + 5.5 = 6.62
  // s from the start of the card's fade, the 3D look about 0.5 + 6.5 = 7 s. If a tap closed the
  // popup meanwhile, the dismiss that follows does nothing.
  co_await engine::wait_seconds(mode_ == Mode::cup_3d ? DISPLAY_SECONDS_3D : DISPLAY_SECONDS);
  dismiss();
}

engine::Task<void> BigAchievementPopup::_allow_dismiss_later() {
  co_await engine::wait_seconds(MIN_VISIBLE_BEFORE_DISMISS);
  dismiss_allowed_ = true;
}

engine::Task<void> BigAchievementPopup::_icon_entrance() {
  co_await engine::wait_seconds(0.12);
  auto* icon = find_child_as<engine::TextureRect>("Icon");
  if (auto* particles = singleton<Particles>(this, PARTICLES_NAME)) {
    if (auto* panel = find_child_as<Control>("Panel")) {
      // The middle of the card's upper edge, 6 units down, in screen units.
      const Vec2 top = panel->screen_transform().xform({panel->size().x * 0.5, 6.0});
      particles->award_burst(top, 50, 2.2);
      particles->confetti(top, 55, 2.6);
    }
    if (icon) {
      // The icon is still at scale zero here, but its pivot is its centre, so this point is
      // already where it will appear.
      const Vec2 centre = screen_centre_of(*icon);
      particles->stars(centre, 22, 1.3);
      particles->glints(centre, 12, 1.4);
    }
  }
  if (!icon) co_return;
  auto pop = icon->create_tween();
  // The Back curve overshoots full size a little before it settles, which gives the pop its
  // bounce.
  pop->tween_property(engine::prop::scale(*icon), Vec2(1, 1), 0.5)
      .set_trans(engine::Trans::Back)
      .set_ease(engine::Ease::Out);
  co_await engine::wait_for(pop->finished);
}

void BigAchievementPopup::_build_halo() {
  auto* icon = find_child_as<engine::TextureRect>("Icon");
  auto& library = engine::TextureLibrary::shared();
  // An existing halo is kept, and without an icon or the glow picture the popup goes on without
  // one.
  if (halo_ || !icon || !library.has(art::GLOW)) return;
  auto glow = library.get(art::GLOW);
  if (!glow) return;
  // In the popup's own units, so the card's scaling at the exit leaves it where it is.
  const Vec2 centre = to_local(screen_centre_of(*icon));
  // An icon 200 wide gets a halo 480 wide; half of that is taken off the centre below to find its
  // corner.
  const Vec2 size = icon->size() * HALO_SCALE;
  halo_ = make_child<engine::TextureRect>("Halo", glow);
  halo_->set_mouse_filter(engine::MouseFilter::Ignore);
  halo_->set_ignore_texture_size(true);
  halo_->set_stretch_mode(engine::StretchMode::KeepAspectCentered);
  halo_->set_position(centre - size * 0.5);
  halo_->set_size(size);
  halo_->set_z_index(5);
  // The glow is meant several times brighter than its picture: its light is added to the
  // card's instead of laid over it.
  auto additive = engine::Material::make();
  additive->set_blend_mode(engine::BlendMode::Add);
  halo_->set_material(additive);
  halo_->set_opacity(0.0);
  // Animates the level and not the opacity itself, because process writes the opacity on every
  // frame and would overwrite it.
  halo_->create_tween()
      ->tween_method<double>([this](double v) { halo_level_ = v; }, 0.0, 1.0, 0.6)
      .set_ease(engine::Ease::Out);
}

void BigAchievementPopup::process(double delta) {
  t_ += delta;
  // The 3D look has its icon hidden and no halo, so nothing breathes; the clock above still runs
  // for elapsed().
  if (mode_ == Mode::cup_3d) return;
  // Swings between 0 and 1 over 3.4 s, starting at 0.5. At t_ = 0.85 it is 1 and a fully faded-in
  // halo has opacity 0.85; at t_ = 2.55 it is 0 and the halo falls to 0.2, while the icon dips
  // just to 0.94.
  const double k = 0.5 + 0.5 * std::sin(2.0 * M_PI * t_ / BREATH_PERIOD_SEC);
  if (Control* icon = icon_.get()) {
    icon->set_modulate(Color(1, 1, 1, BREATH_ICON_ALPHA_MIN + (BREATH_ICON_ALPHA_MAX - BREATH_ICON_ALPHA_MIN) * k));
  }
  if (halo_) {
    halo_->set_opacity(halo_level_ *
                       (BREATH_HALO_ALPHA_MIN + (BREATH_HALO_ALPHA_MAX - BREATH_HALO_ALPHA_MIN) * k));
  }
}

void BigAchievementPopup::_choose_3d_look() {
  if (auto* close = find_child_as<Control>("CloseButton")) close->hide();
  if (auto* icon = find_child_as<Control>("Icon")) icon->hide();
  // The cup turns on the vignette, without its card.
  if (auto* panel = find_child_as<engine::TextureRect>("Panel")) panel->set_texture(nullptr);
  const struct {
    const char* name;
    Color rim;
    double width;
  } looks[] = {{"TitleLabel", kTitleRim, kTitleRimWidth}, {"DescLabel", Color(1, 1, 1, 1), kDescRimWidth}};
  for (const auto& look : looks) {
    auto* label = find_child_as<engine::Label>(look.name);
    if (!label) continue;
    // Starts from the label's present style, so the size, wrapping and line limit set in build
    // stay. The shadow goes, as the light rim now sets the letters off.
    engine::TextStyle style = label->style();
    style.color = kLegendViolet;
    style.outline = engine::TextOutline{look.width, look.rim};
    style.shadow.reset();
    label->set_style(style);
  }
}

void BigAchievementPopup::_on_tap() {
  // Checking `dismissing_` here as well keeps a second tap from playing the close sound again
  // during the fade.
  if (!dismiss_allowed_ || dismissing_) return;
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_menu_close_sound();
  dismiss();
}

// Does not look at `dismiss_allowed_`: that limit holds for taps, while the timer in _run and
// outside callers can close the popup at any moment. The flag is set before _exit starts, so the
// exit runs once.
void BigAchievementPopup::dismiss() {
  if (dismissing_) return;
  dismissing_ = true;
  start(_exit());
}

engine::Task<void> BigAchievementPopup::_exit() {
  // The board plays again during the fade.
  _release_board();
  auto out = create_tween();
  out->set_parallel(true).set_ease(engine::Ease::In);
  bool any = false;
  if (auto* panel = find_child_as<Control>("Panel")) {
    out->tween_property(engine::prop::scale(*panel), Vec2(0.85, 0.85), FADE_SECONDS);
    out->tween_property(engine::prop::opacity(*panel), 0.0, FADE_SECONDS);
    any = true;
  }
  if (auto* overlay = find_child_as<Control>("OverLay")) {
    out->tween_property(engine::prop::opacity(*overlay), 0.0, FADE_SECONDS);
    any = true;
  }
  if (Control* vignette = stage_ ? stage_->vignette() : nullptr) {
    out->tween_property(engine::prop::opacity(*vignette), 0.0, FADE_SECONDS);
  }
  if (halo_) {
    // Lowers the level, since process keeps writing the halo's opacity during the fade. It starts
    // from the level reached so far, which may be below 1.
    out->tween_method<double>([this](double v) { halo_level_ = v; }, halo_level_, 0.0, FADE_SECONDS);
  }
  if (any) {
    co_await engine::wait_for(out->finished);
  } else {
    // With neither panel nor backdrop to animate, the same time passes by the clock, so `finished`
    // does not depend on a tween that may be empty.
    co_await engine::wait_seconds(FADE_SECONDS);
  }
  // Sent before the popup is queued for removal, so listeners can still use it.
  finished.emit();
  queue_free();
}

void BigAchievementPopup::_release_board() {
  // Called from both _exit and exit_tree; the flag lets the first call release the board and turns
  // the second into nothing. It also leaves alone a board this popup never held.
  if (!board_held_) return;
  board_held_ = false;
  if (TileMap* board = board_.get()) board->set_achievement_popup_active(false);
}

void BigAchievementPopup::exit_tree() {
  // Taken off the layer before its exit ended (or freed): the board must not stay held.
  _release_board();
  // Ends the hold taken in ready, however the popup left the tree.
  awake_.release();
}

}  // namespace wobbin
