/*
 * Builds the tutorial settings in layers: the struct's own initialisers come first, and JSON
 * values are laid over them key by key. load() looks its path up among the built-in resources,
 * from_text() parses the text found there, and from_json() hands each key to the helper for its
 * kind. When the text is absent or does not parse, the result is a plain default struct, so
 * callers need no error path. Nothing is cached, so each load() parses again.
 */
#include "src/onboarding/wobbin_onboarding_config.h"

#include <algorithm>
#include <cmath>

#include "engine/io/json.h"

namespace wobbin {

namespace {

// The settings resource as it ships: every tunable at its default, so a designer sees
// what may be changed. A field taken out keeps the default all the same.
constexpr std::string_view CONFIG_RESOURCE = R"({
  "max_sequences_per_level_run": 2,
  "menu_ready_delay": 0.8,
  "gift_enabled": true,
  "tool_reveal_count": 3,
  "tool_grant_cap": 5,
  "locked_modulate": [0.42, 0.42, 0.5, 0.8],
  "lock_texture": "",
  "lock_badge_size": 26,
  "locked_tool_text": "این ابزار با پیشرفت توی بازی باز می‌شه",
  "resource_hint_moves": "تعدادِ حرکت‌هات. قبل از اینکه تموم بشه، به هدف برس.",
  "resource_hint_time": "زمانت. قبل از اینکه تموم بشه، به هدف برس.",
  "sync_to_server": true
}
)";

// Only a JSON integer is accepted: 3 is taken, while 3.0 and "3" leave the field as it was.
void take_int(const nlohmann::json& r, const char* key, int& field) {
  const auto it = r.find(key);
  if (it != r.end() && it->is_number_integer()) field = it->get<int>();
}

// Whole numbers are accepted here too, so 1 works as 1.0. The finite check matters for JSON built
// in code, which can hold NaN or infinity although JSON text can't.
void take_real(const nlohmann::json& r, const char* key, double& field) {
  const auto it = r.find(key);
  if (it != r.end() && it->is_number() && std::isfinite(it->get<double>())) field = it->get<double>();
}

void take_bool(const nlohmann::json& r, const char* key, bool& field) {
  const auto it = r.find(key);
  if (it != r.end() && it->is_boolean()) field = it->get<bool>();
}

void take_text(const nlohmann::json& r, const char* key, std::string& field) {
  const auto it = r.find(key);
  if (it != r.end() && it->is_string()) field = it->get<std::string>();
}

// [r, g, b] or [r, g, b, a], each a number.
void take_color(const nlohmann::json& r, const char* key, engine::Color& field) {
  const auto it = r.find(key);
  if (it == r.end() || !it->is_array() || it->size() < 3 || it->size() > 4) return;
  // The colour is taken whole or not at all: one component that is no number keeps the entire
  // default, so no mix of old and new channels can arise.
  if (!std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); })) return;
  const auto& c = *it;
  // Without a fourth number the alpha is 1.0, so [1, 0, 0] is an opaque red rather than one with
  // the default's alpha.
  field = {c[0].get<double>(), c[1].get<double>(), c[2].get<double>(), c.size() == 4 ? c[3].get<double>() : 1.0};
}

}  // namespace

WobbinOnboardingConfig WobbinOnboardingConfig::from_json(const nlohmann::json& resource) {
  WobbinOnboardingConfig c;
  if (!resource.is_object()) return c;
  take_int(resource, "max_sequences_per_level_run", c.max_sequences_per_level_run);
  take_real(resource, "menu_ready_delay", c.menu_ready_delay);
  take_bool(resource, "gift_enabled", c.gift_enabled);
  take_int(resource, "tool_reveal_count", c.tool_reveal_count);
  take_int(resource, "tool_grant_cap", c.tool_grant_cap);
  take_color(resource, "locked_modulate", c.locked_modulate);
  take_text(resource, "lock_texture", c.lock_texture);
  take_int(resource, "lock_badge_size", c.lock_badge_size);
  take_text(resource, "locked_tool_text", c.locked_tool_text);
  take_text(resource, "resource_hint_moves", c.resource_hint_moves);
  take_text(resource, "resource_hint_time", c.resource_hint_time);
  take_bool(resource, "sync_to_server", c.sync_to_server);
  return c;
}

WobbinOnboardingConfig WobbinOnboardingConfig::from_text(std::optional<std::string_view> text) {
  if (!text) return {};
  const auto value = engine::parse_json(*text);
  return value ? from_json(*value) : WobbinOnboardingConfig{};
}

WobbinOnboardingConfig WobbinOnboardingConfig::load() { return from_text(builtin_resource(CONFIG_PATH)); }

// The returned view points at a constant that lives as long as the program, so it may be kept
// without copying. The path must match exactly.
std::optional<std::string_view> WobbinOnboardingConfig::builtin_resource(std::string_view path) {
  if (path == CONFIG_PATH) return CONFIG_RESOURCE;
  return std::nullopt;
}

}  // namespace wobbin
