#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"

namespace wobbin {

// The tutorial bridge's tunables. The game carries a settings resource at CONFIG_PATH
// (JSON built in); each field it names overrides that default, the others stay. A
// resource that is missing or not an object gives the defaults, without a message.
struct WobbinOnboardingConfig {
  static constexpr const char* CONFIG_PATH = "Scripts/Onboarding/wobbin_onboarding_config";

  int max_sequences_per_level_run = 2;
  double menu_ready_delay = 0.8;
  bool gift_enabled = true;
  int tool_reveal_count = 3;
  int tool_grant_cap = 5;
  // Look
  engine::Color locked_modulate{0.42, 0.42, 0.5, 0.8};
  // An asset path; empty draws the padlock.
  std::string lock_texture;
  int lock_badge_size = 26;
  // Text
  std::string locked_tool_text = "این ابزار با پیشرفت توی بازی باز می‌شه";
  std::string resource_hint_moves = "تعدادِ حرکت‌هات. قبل از اینکه تموم بشه، به هدف برس.";
  std::string resource_hint_time = "زمانت. قبل از اینکه تموم بشه، به هدف برس.";
  // Server
  bool sync_to_server = true;

  // The defaults with the fields of `resource` laid over them; a field of a kind that
  // does not fit keeps its default.
  static WobbinOnboardingConfig from_json(const nlohmann::json& resource);
  // The text of a resource, or none.
  static WobbinOnboardingConfig from_text(std::optional<std::string_view> text);
  // The game's own resource at CONFIG_PATH.
  static WobbinOnboardingConfig load();
  // The built-in JSON at `path`; none for a path the game does not carry.
  static std::optional<std::string_view> builtin_resource(std::string_view path);
};

}  // namespace wobbin
