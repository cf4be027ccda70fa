/*
 * Turns calls from the game into requests to single server endpoints, and the answers into values
 * a caller can read. A coroutine here typically builds a path or JSON body, awaits _http_get, _put
 * or _post, then hands back the ApiResult or reduces it to plain JSON through the readers of
 * api_answer.h. Input that needs no request, such as empty data or a missing login, is answered on
 * the spot with a record of the same shape. GameManager supplies the game slug, the login state
 * and the sessions to clear. A debug build adds a round trip that resets the player's state and
 * reads it back.
 */
#include "src/online/api.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "src/online/api_answer.h"
#include "src/online/game_manager.h"

#if WOBBIN_DEBUG_BUILD
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#endif

namespace wobbin {

namespace {

// Opens the query string, so callers add further parameters with "&". The slug goes in unescaped
// and has to be fit for a URL as it stands.
std::string game_query() { return std::string("?game=") + GameManager::GAME_SLUG; }

// Wraps an answer made here without a request, so callers handle it just like one from the server.
ApiResult record(const nlohmann::json& dict) {
  ApiResult r;
  r.dict = dict;
  return r;
}

// The server keeps codes in upper case; players type them any way, blanks included.
std::string normalised_code(const std::string& code) {
  const size_t first = code.find_first_not_of(" \t\n\r\v\f");
  if (first == std::string::npos) return "";
  // The length is last minus first plus one: in "  ab12 " first is 2 and last is 5, so four
  // characters are kept. Blanks inside the code stay.
  std::string out = code.substr(first, code.find_last_not_of(" \t\n\r\v\f") - first + 1);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    // Bytes from 0x80 up are parts of multi-byte UTF-8 characters and pass unchanged. The
    // parameter is an unsigned char because toupper is undefined for negative values other than
    // EOF.
    return c < 0x80 ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
  });
  return out;
}

}  // namespace

// Sends at most one batch and clears it from the game manager once it is accepted. With a limit of
// 100, a list of 250 sends its first 100 records. Anything that is not an array counts as nothing
// to send and succeeds without a request.
engine::Task<ApiResult> Api::save_screentime(nlohmann::json sessions) {
  nlohmann::json copy = sessions.is_array() ? sessions : nlohmann::json::array();
  if (copy.empty()) {
    const nlohmann::json ok = {{"success", true}};
    co_return record(ok);
  }
  // A long offline spell can pile up many records: one batch per push keeps each request
  // small, and the rest stay pending for the pushes after it.
  if (copy.size() > static_cast<size_t>(SCREENTIME_BATCH)) copy.erase(copy.begin() + SCREENTIME_BATCH, copy.end());
  const nlohmann::json body = {{"game", GameManager::GAME_SLUG}, {"extra", copy}};
  ApiResult result = co_await _put("/player/screentime", body, true);
  if (is_accepted(result)) {
    // Passes the batch that was sent, not the current pending list, so sessions recorded during
    // the await are not cleared unsent.
    if (GameManager* gm = game_manager()) gm->clear_sent_sessions(copy);
    // Written in so that success() agrees with is_accepted when an accepted answer carried no such
    // key.
    result.dict["success"] = true;
  }
  co_return result;
}

engine::Task<ApiResult> Api::send_player_log(nlohmann::json log_data) {
  if (!log_data.is_object() || log_data.empty()) {
    const nlohmann::json none = {{"success", true}, {"message", "no data to send"}};
    co_return record(none);
  }
  const nlohmann::json body = {{"game", GameManager::GAME_SLUG}, {"extra", log_data}};
  ApiResult result = co_await _put("/player/playerTrace", body, true);
  engine::log::info("[PlayerLog] Result: " + engine::dump_json(result.dict));
  co_return result;
}

// Gives {needs_update, url} whatever the answer was. Without a game manager the request goes out
// with version 0.
engine::Task<nlohmann::json> Api::get_Version_data() {
  GameManager* gm = game_manager();
  const std::string endpoint =
      "/player/uptodate" + game_query() + "&version=" + std::to_string(gm ? gm->APP_VERSION : 0);
  engine::log::info("[VersionCheck] Endpoint: " + endpoint);
  const ApiResult result = co_await _http_get(endpoint, true);
  engine::log::info("[VersionCheck] Result: " + engine::dump_json(result.dict));

  const VersionAnswer answer = read_version_answer(result);
  // Only the logging differs by kind; the return below is the same for all three, and a failure
  // keeps needs_update false.
  switch (answer.kind) {
    case VersionAnswer::Kind::ServerError: {
      const std::string message = result.message();
      engine::log::warn("[VersionCheck] Server returned error: " + (message.empty() ? "unknown" : message));
      break;
    }
    case VersionAnswer::Kind::DataNotObject: {
      auto data = result.dict.find("data");
      engine::log::warn("[VersionCheck] 'data' is not a Dictionary: " +
                        (data == result.dict.end() ? std::string("null") : engine::dump_json(*data)));
      break;
    }
    case VersionAnswer::Kind::Read:
      engine::log::infof("[VersionCheck] needs_update=%s, url=%s", answer.needs_update ? "true" : "false",
                         answer.url.c_str());
      break;
  }
  co_return answer.info();
}

engine::Task<ApiResult> Api::get_player_avatar() { co_return co_await _http_get("/player/avatar", true); }

// Returns an array when the server's data is a list, otherwise an object, which is empty after a
// failure. Callers have to accept both shapes. Limit and page are sent as given, with no range
// check here.
engine::Task<nlohmann::json> Api::get_leaderboard(int limit, int page) {
  const std::string endpoint =
      "/leaderboard" + game_query() + "&limit=" + std::to_string(limit) + "&page=" + std::to_string(page);
  const ApiResult result = co_await _http_get(endpoint, false);
  // The leaderboard reads a list of entries as well as an object holding one.
  const auto data = result.dict.find("data");
  if (result.success() && data != result.dict.end() && data->is_array()) co_return *data;
  co_return answer_data_object(result);
}

engine::Task<nlohmann::json> Api::get_my_rank() {
  co_return answer_data_object(co_await _http_get("/leaderboard/me" + game_query(), true));
}

engine::Task<nlohmann::json> Api::get_my_referral_code() {
  co_return answer_data_object(co_await _http_get("/referral/my-code" + game_query(), true));
}

// Needs a login: without one the caller gets a failure whose message asks the player to log in
// first, and nothing is sent.
engine::Task<ApiResult> Api::apply_referral_code(std::string code) {
  GameManager* gm = game_manager();
  if (!gm || !gm->is_logged_in()) {
    const nlohmann::json refusal = {{"success", false}, {"message", "ابتدا لاگین کن"}};
    co_return record(refusal);
  }
  // A code typed as " ab12 " goes out as "AB12".
  const nlohmann::json body = {{"code", normalised_code(code)}};
  co_return co_await _post("/referral/apply", body, true);
}

// A missing login and a failed request both give an empty array, so a caller cannot tell either
// from having no referrals.
engine::Task<nlohmann::json> Api::get_my_referrals() {
  GameManager* gm = game_manager();
  if (!gm || !gm->is_logged_in()) co_return nlohmann::json::array();
  const ApiResult result = co_await _http_get("/referral/list", true);
  if (!result.success()) co_return nlohmann::json::array();
  co_return engine::json_array(engine::json_object(result.dict, "data"), "referrals");
}

engine::Task<nlohmann::json> Api::check_popup() {
  const ApiResult result = co_await _http_get("/popup" + game_query(), false);
  engine::log::info("[Popup] Result: " + engine::dump_json(result.dict));
  co_return read_popup_answer(result);
}

// An empty id is refused here, because the click could not be tied to a popup.
engine::Task<ApiResult> Api::mark_popup_clicked(std::string popup_id) {
  if (popup_id.empty()) {
    const nlohmann::json refusal = {{"success", false}, {"message", "no popup_id"}};
    co_return record(refusal);
  }
  GameManager* gm = game_manager();
  const nlohmann::json payload = {
      {"game", GameManager::GAME_SLUG}, {"popup_id", popup_id}, {"username", gm ? gm->username : ""}};
  engine::log::info("[Popup] Click payload: " + engine::dump_json(payload));
  co_return co_await _post("/popup/click", payload, true);
}

#if WOBBIN_DEBUG_BUILD
// Zeroes score and coins locally, pushes them, then pulls to see what the server kept. It works on
// the real account and does not put the old values back. The button doubles as the status display;
// if it goes away, the flow carries on without it.
engine::Task<void> Api::test_reset_and_verify(engine::Button* button) {
  // The button belongs to a screen that may go while the flow waits.
  const engine::Ref<engine::Button> shown(button);
  auto show = [&shown](const char* text) {
    if (engine::Button* b = shown.get()) b->set_text(text);
  };
  auto enable = [&shown](bool on) {
    if (engine::Button* b = shown.get()) b->set_disabled(!on);
  };
  auto* global = singleton<Global>(this, GLOBAL);
  if (!global) co_return;

  enable(false);
  engine::log::infof("[BEFORE] score=%lld, coins=%lld", static_cast<long long>(global->player_score),
                     static_cast<long long>(global->coins));
  show("📊 دیدن امتیاز فعلی...");
  co_await engine::next_frame();

  show("🔄 صفر کردن محلی...");
  co_await engine::next_frame();
  // Looked up again because the singleton may have gone during the frames awaited above.
  if ((global = singleton<Global>(this, GLOBAL)) == nullptr) co_return;
  global->player_score = 0;
  global->set_coins(0);

  show("📤 ارسال به سرور...");
  co_await engine::next_frame();
  const ApiResult pushed = co_await push_player_state();
  if (!pushed.success()) {
    show("❌ خطا! دوباره تلاش کن");
    enable(true);
    co_return;
  }

  co_await engine::next_frame();
  show("📥 دریافت از سرور...");
  co_await engine::next_frame();
  // The pull returns the server's own data, not the merged local state, so the checks below see
  // what the server stored.
  const nlohmann::json pulled = co_await get_player_data();
  // The default of -1 keeps a missing value from passing as a successful reset to 0.
  const int64_t high_score = engine::json_int(pulled, "high_score", -1);
  const int64_t coins = engine::json_int(engine::json_object(pulled, "extra"), "coins", -1);
  // A high_score of 0 with coins 50 lands in the second branch; an empty answer reads as -1 and -1
  // and lands in the last.
  if (high_score == 0 && coins == 0) {
    show("✅ سرور صفر کرد!");
  } else if (high_score == 0) {
    show("⚠️ high_score صفر ولی coins نه");
  } else {
    show("❌ high_score ریست نشد");
  }
  enable(true);
}
#endif

}  // namespace wobbin
