/*
 * Names the analytics categories, events, screens and run results as compile-time text, and
 * declares a table that ties each event to a category. A sender passes an event constant, and
 * category_of turns that same text into one of the CAT_ values. The constants are const char
 * pointers, so == between two of them compares addresses; compare through std::string_view to
 * compare the text.
 */
#pragma once

#include <array>
#include <string_view>

namespace wobbin {

// The analytics vocabulary of the whole game. The names reach the server as they stand,
// so every sender takes them from here and never spells one of its own.
struct AnalyticsEvents {
  // The possible answers of category_of. CAT_OTHER doubles as its fallback, so a misspelt event
  // name still gets a category instead of an error and is easy to miss.
  static constexpr const char* CAT_APP = "app";
  static constexpr const char* CAT_NAV = "nav";
  static constexpr const char* CAT_RUN = "run";
  static constexpr const char* CAT_PROGRESS = "progress";
  static constexpr const char* CAT_ECONOMY = "economy";
  static constexpr const char* CAT_SETTINGS = "settings";
  static constexpr const char* CAT_ACCOUNT = "account";
  static constexpr const char* CAT_ONBOARDING = "onboarding";
  static constexpr const char* CAT_OTHER = "other";

  // Event names, 40 from here to ONBOARDING_COMPLETE, the same number as the size of CATEGORY.
  // Adding or removing one means changing the table and its size along with it.
  static constexpr const char* APP_OPEN = "app_open";
  static constexpr const char* APP_BACKGROUND = "app_background";
  static constexpr const char* APP_FOREGROUND = "app_foreground";
  static constexpr const char* APP_EXIT = "app_exit";
  static constexpr const char* SESSION_END = "session_end";
  static constexpr const char* CRASH_RECOVERED = "crash_recovered";
  static constexpr const char* BOOT_STEP = "boot_step";
  static constexpr const char* UPDATE_GATE = "update_gate";
  static constexpr const char* API_ERROR = "api_error";
  static constexpr const char* SCREEN_VIEW = "screen_view";
  static constexpr const char* PANEL_OPEN = "panel_open";
  static constexpr const char* PANEL_CLOSE = "panel_close";
  static constexpr const char* RUN_START = "run_start";
  static constexpr const char* RUN_END = "run_end";
  static constexpr const char* RUN_PAUSE = "run_pause";
  static constexpr const char* RUN_RESUME = "run_resume";
  static constexpr const char* LEVEL_COMPLETE = "level_complete";
  static constexpr const char* LEVEL_FAIL = "level_fail";
  static constexpr const char* LEVEL_UNLOCKED = "level_unlocked";
  // The text is longer than the constant's name: searching received data for "achievement" alone
  // as a full event name finds nothing.
  static constexpr const char* ACHIEVEMENT = "achievement_unlocked";
  static constexpr const char* CABINET_CHANGED = "cabinet_changed";
  static constexpr const char* COINS_EARNED = "coins_earned";
  static constexpr const char* COINS_SPENT = "coins_spent";
  static constexpr const char* PURCHASE_POPUP = "purchase_popup";
  static constexpr const char* SETTING_CHANGED = "setting_changed";
  static constexpr const char* AUTH = "auth";
  static constexpr const char* LEADERBOARD_VIEW = "leaderboard_view";
  static constexpr const char* REFERRAL_APPLY = "referral_apply";
  static constexpr const char* SHARE = "share";
  static constexpr const char* TUTORIAL_SEQUENCE_START = "tutorial_sequence_start";
  static constexpr const char* TUTORIAL_SEQUENCE_END = "tutorial_sequence_end";
  static constexpr const char* TUTORIAL_STEP_SHOWN = "tutorial_step_shown";
  static constexpr const char* TUTORIAL_STEP_DONE = "tutorial_step_done";
  static constexpr const char* TUTORIAL_SKIPPED = "tutorial_skipped";
  static constexpr const char* TUTORIAL_ATTEMPT = "tutorial_attempt";
  // The sent text ends in "_tap", which the constant's name leaves out.
  static constexpr const char* TUTORIAL_LOCKED_TOOL = "tutorial_locked_tool_tap";
  static constexpr const char* TOOL_UNLOCKED = "tool_unlocked";
  static constexpr const char* TUTORIAL_PURCHASE_PROMPT = "tutorial_purchase_prompt";
  static constexpr const char* TUTORIAL_GIFT = "tutorial_gift";
  static constexpr const char* ONBOARDING_COMPLETE = "onboarding_complete";

  // Screen names are values, not events. They have no place in CATEGORY, so category_of("game")
  // gives CAT_OTHER.
  static constexpr const char* SCREEN_LOADING = "loading";
  static constexpr const char* SCREEN_MAIN_MENU = "main_menu";
  static constexpr const char* SCREEN_LEVEL_SELECT = "level_select";
  static constexpr const char* SCREEN_GAME = "game";
  static constexpr const char* SCREEN_ACHIEVEMENTS = "achievements";
  static constexpr const char* SCREEN_LEADERBOARD = "leaderboard";

  // Outcomes of a run, also values and not events. A loss has two texts, one for no moves and one
  // for the timeout, so counting losses means adding both.
  static constexpr const char* RESULT_WIN = "win";
  static constexpr const char* RESULT_LOSE_NO_MOVES = "lose_no_moves";
  static constexpr const char* RESULT_LOSE_TIMEOUT = "lose_timeout";
  // Sent as "quit_to_menu", not as "quit".
  static constexpr const char* RESULT_QUIT = "quit_to_menu";
  static constexpr const char* RESULT_RESTART = "restart";
  static constexpr const char* RESULT_ABANDON_BG = "abandon_bg";
  static constexpr const char* RESULT_ABANDON_CRASH = "abandon_crash";

  // One table row. Both pointers are borrowed, so they must point at text that lives as long as
  // the program, as the literals above do.
  struct Entry {
    const char* name;
    const char* category;
  };
  // Every event name with its category, in catalogue order.
  static const std::array<Entry, 40> CATEGORY;

  // The category of a known name; CAT_OTHER for anything else (case counts).
  static std::string_view category_of(std::string_view event_name);
};

}  // namespace wobbin
