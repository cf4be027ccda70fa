// What the lessons have the game do: lay a board out, show, lend and add tool uses, top
// the coins up to a tool's price, scroll and turn the trophy screen.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "src/achievements/achievement_scene.h"
#include "src/board/tile_map.h"
#include "src/core/analytics_events.h"
#include "src/core/analytics_tracker.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/addon/tutorial_sequence.h"
#include "src/onboarding/onboarding_analytics_sink.h"
#include "src/onboarding/screen_rects.h"
#include "src/onboarding/wobbin_onboarding.h"

namespace wobbin {

namespace {

using engine::Vec2i;

// A tool's uses on the board by its id; none for an id that names no tool.
std::optional<int64_t> uses_of(TileMap& b, const std::string& tool) {
  // None and zero mean different things to the callers: none makes them leave the board alone,
  // zero is a real count that may be raised.
  BoardStore& s = b.store();
  if (tool == "left") return s.rotate_left_uses();
  if (tool == "right") return s.rotate_right_uses();
  if (tool == "bomb") return s.bomb_uses();
  if (tool == "undo") return s.undo_uses();
  return std::nullopt;
}

// An id that matches no tool changes nothing. The value is only set here; saving and redrawing are
// left to the caller, mostly through commit_uses().
void set_uses(TileMap& b, const std::string& tool, int64_t value) {
  BoardStore& s = b.store();
  if (tool == "left") s.set_rotate_left_uses(value);
  if (tool == "right") s.set_rotate_right_uses(value);
  if (tool == "bomb") s.set_bomb_uses(value);
  if (tool == "undo") s.set_undo_uses(value);
}

// Saved, and the buttons take the new count at once.
void commit_uses(TileMap& b) {
  b.store()._save_tool_uses();
  b.tool_bar()._update_tool_buttons_state();
  b.tool_bar()._update_back_button_state();
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Empty pieces are kept, so "a::b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore has at least one element.
std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(at, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A whole number, or 0 for a text that is none.
int64_t count_of(const std::string& text) {
  const std::string t = trimmed(text);
  int64_t value = 0;
  // The number must use up the whole trimmed text: " 3 " gives 3, but "3x" and "+3" give 0, as
  // does a value too large for 64 bits. A negative number does come through, which is why tool.add
  // also checks the sign.
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc() && end == t.data() + t.size() ? value : 0;
}

}  // namespace

// Verbs that touch tool uses need an attached board and a known tool id, and otherwise leave the
// counts as they are. The step is not used; the sequence matters only to the preset.
void WobbinOnboarding::_on_command(const std::string& verb, const std::string& arg, const TutorialSequence* sequence,
                                   const TutorialStep*) {
  TileMap* b = tile_map();
  if (verb == "board.preset") {
    _lay_out_preset(sequence);
  } else if (verb == "tool.reveal") {
    const auto uses = b ? uses_of(*b, arg) : std::nullopt;
    // The count is only ever raised. With the default of 3, a tool with 1 use goes to 3 and one
    // with 5 keeps its 5.
    if (uses && *uses < config_.tool_reveal_count) {
      set_uses(*b, arg, config_.tool_reveal_count);
      // The buttons show it at their next refresh, under the reveal.
      b->store()._save_tool_uses();
    }
  } else if (verb == "tool.deplete") {
    if (b && uses_of(*b, arg)) {
      set_uses(*b, arg, 0);
      commit_uses(*b);
    }
  } else if (verb == "tool.lesson_give") {
    const auto uses = b ? uses_of(*b, arg) : std::nullopt;
    // A use is lent only when the player has none. With no board or an unknown tool nothing is
    // lent either, and that outcome is recorded just the same.
    const bool given = uses && *uses < 1;
    if (given) {
      set_uses(*b, arg, 1);
      commit_uses(*b);
    }
    lesson_given_[arg] = given;
    // The add-on learns the outcome under a name built from the tool id, such as
    // "bomb_lesson_grant", so it can tell a lent use from the player's own.
    if (auto* a = addon()) a->set_value(arg + "_lesson_grant", given);
  } else if (verb == "tool.lesson_take") {
    // Only a use that tool.lesson_give really lent is taken back, so a player who had uses of
    // their own loses none.
    if (!lesson_given_[arg]) return;
    // The mark is cleared before the board is looked at, so one loan is taken back at most once,
    // even when the command is repeated.
    lesson_given_[arg] = false;
    if (const auto uses = b ? uses_of(*b, arg) : std::nullopt) {
      // If the lesson already spent the lent use the count is 0, and the clamp keeps it from going
      // to -1.
      set_uses(*b, arg, std::max<int64_t>(0, *uses - 1));
      commit_uses(*b);
    }
  } else if (verb == "tool.add") {
    // The argument is a tool id and a count, such as "bomb:2"; pieces after the second are
    // ignored.
    const std::vector<std::string> parts = split(arg, ':');
    if (parts.size() < 2 || !b) return;
    const auto uses = uses_of(*b, parts[0]);
    const int64_t count = count_of(parts[1]);
    if (!uses || count <= 0) return;
    // Up to the cap, and never below a count already above it (the room is never
    // negative, and a huge count cannot overflow past it).
    const int64_t room = std::max<int64_t>(config_.tool_grant_cap, *uses) - *uses;
    // With a cap of 5, 4 uses and 3 asked for, the room is 1 and the result 5. With 7 uses the
    // room is 0, so the count stays at 7 and nothing is saved.
    const int64_t want = *uses + std::min(count, room);
    if (want == *uses) return;
    set_uses(*b, parts[0], want);
    commit_uses(*b);
  } else if (verb == "economy.ensure_coins") {
    _ensure_coins(arg);
  } else if (verb == "ach.scroll") {
    _scroll_trophies(arg);
  } else if (verb == "ach.focus_earned") {
    if (auto* screen = trophy_screen()) screen->ob_focus_placeable_cup();
  } else {
    engine::log::warnf("[WobbinOnboarding] دستورِ ناشناخته: %s:%s", verb.c_str(), arg.c_str());
  }
}

void WobbinOnboarding::_lay_out_preset(const TutorialSequence* sequence) {
  // The previous preset is replaced even when there is no board or no payload, and the flag drops
  // to false first. Anchors and lessons therefore can't go on using the targets of an earlier
  // layout.
  preset_ = sequence ? sequence->payload : std::nullopt;
  preset_ok_ = false;
  TileMap* b = tile_map();
  if (!preset_ || !b) return;
  BoardPresets& board = b->presets();
  std::vector<Vec2i> free;
  for (Vec2i cell : preset_->cells) {
    // Cells that are already taken are left as they are, so the layout adds to the board without
    // overwriting it.
    if (board.ob_is_free_cell(cell)) free.push_back(cell);
  }
  if (!free.empty()) board.ob_fill_cells(free, preset_->color_index);
  bool ok = true;
  // The targets are checked after the fill, against the board the pieces will actually meet. One
  // target that is not free, or a bomb target that is not a normal filled cell, marks the whole
  // preset as not laid out.
  for (const PresetPiece& piece : preset_->pieces) {
    for (Vec2i cell : piece.target_cells) ok = ok && board.ob_is_free_cell(cell);
  }
  if (preset_->bomb_target != NO_CELL && !board.ob_is_filled_normal(preset_->bomb_target)) ok = false;
  preset_ok_ = ok;
  // The pieces are dealt even when the check failed. The lesson then still has its tray, while the
  // "board.target" anchor falls back to a suggested spot.
  if (!preset_->pieces.empty()) board.ob_set_deal(preset_->pieces);
}

void WobbinOnboarding::_ensure_coins(const std::string& tool) {
  TileMap* b = tile_map();
  if (!b) return;
  const int64_t price = BoardPresets::ob_tool_price(tool);
  const int64_t before = b->store().coins();
  int64_t gift = 0;
  // The gift is just the shortfall: with a price of 100 and 30 coins it is 70, and the balance
  // becomes the price itself. With enough coins, or with gifts turned off, it stays 0 and the
  // store is not touched.
  if (config_.gift_enabled && before < price) {
    gift = price - before;
    b->store().set_coins(price);
    b->store()._save_coins();
    b->hud().animate_coin_to(price, 0.6);
    if (auto* analytics = singleton<AnalyticsTracker>(this, ANALYTICS_NAME)) {
      analytics->track(AnalyticsEvents::COINS_EARNED, {{"amount", gift}, {"source", "tutorial_gift"}, {"balance", price}});
    }
    if (sink_) sink_->gift(tool, gift, before);
  }
  // The context is filled in whether or not a gift was made, and `balance_before` is the balance
  // from before it. Without a board the function has already returned and the earlier context
  // stays.
  purchase_ctx_ = {{"tool", tool}, {"price", price}, {"balance_before", before}, {"gift", gift}};
}

void WobbinOnboarding::_scroll_trophies(const std::string& ids) {
  OnboardingManager* a = addon();
  AchievementScene* screen = trophy_screen();
  if (!a || !screen) return;
  std::optional<engine::Rect2> all;
  for (const std::string& piece : split(ids, ',')) {
    const std::string id = trimmed(piece);
    if (id.empty()) continue;
    // Ids are resolved through the add-on, so any anchor it can answer may be listed. Those
    // without a visible area are skipped, and the screen scrolls to the one box that encloses the
    // rest.
    const AnchorInfo info = a->resolve_anchor(id);
    if (!info.rect || !info.rect->has_area()) continue;
    all = all ? screen_rects::merged(*all, *info.rect) : *info.rect;
  }
  if (all && all->has_area()) screen->ob_scroll_to_rect(*all);
}

}  // namespace wobbin
