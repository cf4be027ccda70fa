/*
 * Builds, fills and animates the small popup card. The child names given in the builder are the
 * link to everything else: the other methods look children up by those names and skip one that is
 * absent. On entering the tree the popup is laid over the screen, its panel is put in a small,
 * transparent starting pose and a coroutine is started. That coroutine then runs the popup to its
 * end: it brings the panel in, waits, takes it out, sends the signal and frees the node.
 */
#include "src/achievements/achievement_popup.h"

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_popup_texts.h"
#include "src/art/achievement_popup_art.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Color;
using engine::Control;
using engine::Vec2;
namespace art = achievement_popup_art;

namespace {
// Over the coin and best-score counters, leaving the score and the board in sight.
constexpr double kTopMargin = 12.0;
}  // namespace

AchievementPopup::AchievementPopup() : AchievementPopupView("AchievementPopup") {}

std::unique_ptr<AchievementPopup> AchievementPopup::build() {
  auto popup = std::make_unique<AchievementPopup>();
  auto* panel = screen_kit::picture(popup.get(), "Panel", art::SMALL_PANEL, {{}, art::SMALL_PANEL_SIZE});
  panel->set_ignore_texture_size(true);
  // The anchor is the middle of the top edge, so offsets of minus and plus half the width keep the
  // card centred at any screen width.
  panel->set_anchors_preset(engine::LayoutPreset::CenterTop);
  panel->set_offset(engine::Side::Left, -art::SMALL_PANEL_SIZE.x / 2);
  panel->set_offset(engine::Side::Right, art::SMALL_PANEL_SIZE.x / 2);
  panel->set_offset(engine::Side::Top, kTopMargin);
  panel->set_offset(engine::Side::Bottom, kTopMargin + art::SMALL_PANEL_SIZE.y);
  auto* icon = screen_kit::picture(panel, "Icon", "assets/Achievements/Level.webp", art::SMALL_ICON_RECT);
  icon->set_ignore_texture_size(true);
  icon->set_stretch_mode(engine::StretchMode::KeepAspectCentered);

  engine::TextStyle title = screen_kit::outlined(screen_kit::text_style(34, true, Color::hex(0xFFE27A)),
                                                 Color::hex(0x3A1A05), 0.09);
  // One line with an ellipsis: a title wider than its rect is cut short rather than wrapped onto a
  // second line.
  title.wrap_width = art::SMALL_TITLE_RECT.size.x;
  title.max_lines = 1;
  title.ellipsis = true;
  screen_kit::label(panel, "TitleLabel", "", art::SMALL_TITLE_RECT, title);
  engine::TextStyle desc = screen_kit::text_style(28, true, screen_kit::palette::kWhite);
  desc.wrap_width = art::SMALL_DESC_RECT.size.x;
  desc.max_lines = 1;
  desc.ellipsis = true;
  desc.shadow = engine::TextShadow{{0, 2}, screen_kit::palette::kLabelShadow};
  screen_kit::label(panel, "DescLabel", "", art::SMALL_DESC_RECT, desc);
  return popup;
}

// `current` matters only to a near hint: 8 against a requirement of 10 shows "8/10". An unlock
// shows the achievement's live description instead.
void AchievementPopup::setup(const AchievementDef& def, const AchievementTier& tier, bool is_near, int64_t current) {
  popup_texts::set_text(this, "TitleLabel", popup_texts::title_of(def, tier));
  popup_texts::set_text(this, "DescLabel",
                        is_near ? popup_texts::near_hint(current, tier.requirement) : def.description);
  popup_texts::set_picture(find_child_as<engine::TextureRect>("Icon"),
                           singleton<AchievementManager>(this, ACHIEVEMENTS_NAME), def, tier);
}

// The entry's `def` and `tier` must both be set, as they are dereferenced here.
void AchievementPopup::show_entry(const AchievementPopupEntry& entry) {
  setup(*entry.def, *entry.tier, entry.kind == AchievementPopupEntry::Kind::near, entry.value);
}

void AchievementPopup::ready() {
  // Play goes on beneath the card: every element lets the pointer through.
  set_mouse_filter(engine::MouseFilter::Ignore);
  for (const char* name : {"Panel", "Icon", "TitleLabel", "DescLabel"}) {
    if (auto* c = find_child_as<Control>(name)) c->set_mouse_filter(engine::MouseFilter::Ignore);
  }
  cover_screen();
  if (auto* sounds = singleton<Sounds>(this, SOUNDAUTOLOAD_NAME)) sounds->play_achievement_sound();
  if (auto* panel = find_child_as<Control>("Panel")) {
    // With the pivot at its centre the card grows and shrinks around its middle, not from a
    // corner.
    panel->set_pivot_offset(panel->size() * 0.5);
    panel->set_scale({0.8, 0.8});
    panel->set_opacity(0.0);
  }
  start(_run());
}

engine::Task<void> AchievementPopup::_run() {
  if (auto* panel = find_child_as<Control>("Panel")) {
    auto in = panel->create_tween();
    in->set_parallel(true);
    // The Back curve carries the scale a little past 1 before it settles, which gives the pop; the
    // opacity keeps a curve of its own.
    in->tween_property(engine::prop::scale(*panel), Vec2(1, 1), FADE_SECONDS)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
    in->tween_property(engine::prop::opacity(*panel), 1.0, FADE_SECONDS).set_ease(engine::Ease::Out);
    co_await engine::wait_for(in->finished);
    co_await engine::wait_seconds(DISPLAY_SECONDS);
    // Looked up afresh, because the panel may have gone during the waits and the earlier pointer
    // would then dangle.
    if ((panel = find_child_as<Control>("Panel"))) {
      auto out = panel->create_tween();
      out->set_parallel(true).set_ease(engine::Ease::In);
      out->tween_property(engine::prop::scale(*panel), Vec2(0.85, 0.85), FADE_SECONDS);
      out->tween_property(engine::prop::opacity(*panel), 0.0, FADE_SECONDS);
      co_await engine::wait_for(out->finished);
    }
  } else {
    // Without a panel the popup still lasts as long, 3.0 + 2 * 0.35 = 3.7 s, so whoever waits for
    // it keeps the same pace.
    co_await engine::wait_seconds(DISPLAY_SECONDS + 2 * FADE_SECONDS);
  }
  // Sent before the removal is asked for, so handlers still find the popup in place.
  finished.emit();
  queue_free();
}

}  // namespace wobbin
