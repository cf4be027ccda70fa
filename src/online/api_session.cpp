/*
 * Opens, renews and ends the player's session, for guests as well as full accounts. init_session
 * picks a step by the tokens GameManager holds, and a refused step falls back from refresh to
 * guest login to a new guest. GameManager owns the tokens and the session epoch; a flow that saves
 * new tokens first checks that the epoch has not moved since its request. logout sends what the
 * old account still owes, clears local state, then goes back to the device's guest or registers
 * one. is_syncing_account is held over logout and deep links, which keeps get_player_data from
 * pushing the wrong account's coins.
 */
#include "src/online/api.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/core/global.h"
#include "src/core/server_sync.h"
#include "src/core/singletons.h"
#include "src/online/game_manager.h"

namespace wobbin {

namespace {

using nlohmann::json;

// The `data` of an accepted auth answer, or null: an answer without `success` true or
// without a `data` object has failed.
const json* answer_data(const ApiResult& result) {
  if (!result.success()) return nullptr;
  auto it = result.dict.find("data");
  // Points into the result's own dictionary, so the result has to outlive the pointer and stay
  // unmodified.
  return it != result.dict.end() && it->is_object() ? &*it : nullptr;
}

// What a failed auth answer may tell the log: never a body, which could hold a token.
std::string failure_summary(const ApiResult& result) {
  json out = json::object();
  // A list of permitted keys: a field added to the answers later stays out of the log until it is
  // named here.
  for (const char* key : {"success", "message", "http_code", "_http_code"}) {
    if (auto it = result.dict.find(key); it != result.dict.end()) out[key] = *it;
  }
  return out.dump();
}

// The statuses that mean the guest token itself is refused. A 500 or 429 gives false and the token
// is kept.
bool dead_guest_code(int code) { return code == 401 || code == 403 || code == 404; }

}  // namespace

// Also true when the game manager is gone. After a false answer callers therefore use
// game_manager() without a null check.
bool Api::account_changed_since(uint64_t epoch, const char* flow) const {
  const GameManager* gm = game_manager();
  if (gm && gm->session_epoch == epoch) return false;
  engine::log::info(std::string("[API] ") + flow + ": the account changed while it ran; its answer is dropped");
  return true;
}

// Chooses by what is held: an access token is refreshed, else a guest token logs in, else a new
// guest is registered.
engine::Task<void> Api::init_session() {
  GameManager* gm = game_manager();
  if (!gm) co_return;
  if (gm->credentials_unavailable()) {
    engine::log::warn("[API] the credential store could not be read: the session is left as it is this run");
    co_return;
  }
  if (!gm->access_token.empty()) {
    co_await refresh_token();
  } else if (!gm->guest_token.empty()) {
    co_await guest_login();
  } else {
    co_await guest_register();
  }
}

// Creates a guest on the server under the local player name. A failed request is logged and leaves
// the session as it was.
engine::Task<void> Api::guest_register() {
  GameManager* gm = game_manager();
  if (!gm) co_return;
  // The held tokens are unknown, not absent: a new guest would orphan the player's account.
  if (gm->credentials_unavailable()) co_return;
  const Global* global = singleton<Global>(this, GLOBAL);
  const json body = {{"username", global ? global->player_username : gm->username},
                     {"game", GameManager::GAME_SLUG},
                     {"device", gm->device_info.to_json()},
                     {"extra", gm->initial_extra_data}};
  // Taken before the request, so a login finishing meanwhile is not overwritten by the new guest's
  // tokens.
  const uint64_t epoch = gm->session_epoch;
  const ApiResult result = co_await _post("/auth/guest", body);
  const json* data = answer_data(result);
  if (!data) {
    engine::log::error("Guest register failed: " + failure_summary(result));
    co_return;
  }
  if (account_changed_since(epoch, "guest register")) co_return;
  if (GameManager* now = game_manager()) now->save_auth(*data);
}

// Renews the session from the guest token. Only a 401, 403 or 404 gives the guest up and registers
// a new one; other failures leave the tokens for a later try.
engine::Task<void> Api::guest_login() {
  GameManager* gm = game_manager();
  if (!gm) co_return;
  const json body = {{"guest_token", gm->guest_token}, {"device", gm->device_info.to_json()}};
  const uint64_t epoch = gm->session_epoch;
  const ApiResult result = co_await _post("/auth/guest/login", body);
  if (account_changed_since(epoch, "guest login")) co_return;
  gm = game_manager();
  if (const json* data = answer_data(result)) {
    gm->save_auth(*data, GameManager::AuthAnswer::renewal);
    co_return;
  }
  // No connection, a 5xx or the cooldown: the token may still be good, so nothing changes.
  if (!dead_guest_code(result.http_code())) co_return;
  co_await register_new_guest();
}

engine::Task<void> Api::register_new_guest() {
  engine::log::info("[API] the guest token is no longer known to the server: a new guest is registered");
  // The dead tokens have to go first, or the next init_session would try them again if the
  // registration fails.
  if (GameManager* gm = game_manager()) gm->clear_auth();
  // Set before guest_register, which sends this name as the username.
  if (Global* global = singleton<Global>(this, GLOBAL)) global->player_username = global->_generate_username();
  co_await guest_register();
}

// Falls back one step at a time: guest_login moves on to register_new_guest by itself, and neither
// of them calls refresh_token, so the chain ends.
engine::Task<void> Api::renew_guest_without_refresh() {
  const GameManager* gm = game_manager();
  if (!gm) co_return;
  // The guest token outlives a refused refresh; only a dead one costs the guest.
  if (!gm->guest_token.empty()) {
    co_await guest_login();
  } else {
    co_await register_new_guest();
  }
}

// Trades the refresh token for new tokens. When that is refused, a guest falls back to the guest
// token, while a full account keeps its tokens and session_expired is emitted, since it must not
// turn into a guest silently.
engine::Task<void> Api::refresh_token() {
  GameManager* gm = game_manager();
  if (!gm) co_return;
  if (gm->refresh_token.empty()) {
    if (gm->is_guest) {
      co_await renew_guest_without_refresh();
      co_return;
    }
    // An account opened by a login callback has no refresh token of its own: it stays
    // unsynced until the next login rather than renew as somebody else.
    engine::log::warn("[API] this account has no refresh token: its session stays expired until the next login");
    gm->session_expired.emit();
    co_return;
  }
  const uint64_t epoch = gm->session_epoch;
  const json body = {{"refresh_token", gm->refresh_token}};
  const ApiResult result = co_await _post("/auth/refresh", body);
  if (account_changed_since(epoch, "token refresh")) co_return;
  gm = game_manager();
  if (const json* data = answer_data(result)) {
    gm->save_auth(*data, GameManager::AuthAnswer::renewal);
    co_return;
  }
  const int code = result.http_code();
  // Only a refusal counts: after a 503 or a lost connection the session stays as it is.
  if (code != 401 && code != 403) co_return;
  if (!gm->is_guest) {
    // The stale tokens stay: the next 401 tries again.
    gm->session_expired.emit();
    co_return;
  }
  co_await renew_guest_without_refresh();
}

// Takes over the account named by a deep link. Registering applies the tokens and stops there;
// logging in also replaces the local state with the account's and pushes afterwards. Empty
// arguments give an empty object, as a failed pull does.
engine::Task<nlohmann::json> Api::sync_account_session(std::string new_token, std::string new_username,
                                                       bool login_flow) {
  GameManager* gm = game_manager();
  if (new_token.empty() || new_username.empty() || !gm) co_return json::object();
  // Set before the new tokens are applied, so a get_player_data started meanwhile does not push
  // the old local coins into the new account.
  gm->is_syncing_account = true;
  if (!login_flow) {
    gm->apply_register_deeplink(new_username, new_token);
    gm->is_syncing_account = false;
    json registered = {{"registered", true}};
    co_return registered;
  }
  gm->apply_login_deeplink(new_username, new_token);
  json data = co_await get_player_data(true);
  if (GameManager* now = game_manager()) now->is_syncing_account = false;
  // Empty data means the pull brought nothing, so there is no account state to push back yet.
  if (!data.empty()) co_await push_player_state_now();
  co_return data;
}

// Empties the pending sessions before the account goes, by sending them or, after a refusal, by
// dropping them. The two counts are then reported through the player log.
engine::Task<void> Api::send_sessions_before_logout() {
  GameManager* gm = game_manager();
  if (!gm) co_return;
  // A copy, because save_screentime clears records from the game manager while the loop still
  // walks the list.
  const json pending = gm->pending_sessions();
  if (!pending.is_array() || pending.empty()) co_return;
  // In batches the endpoint takes whole, so none is left behind for the guest to send.
  size_t flushed = 0;
  size_t discarded = 0;
  // With a batch of 100, 250 records go as 0 to 100, 100 to 200 and 200 to 250; min keeps the last
  // one within the list.
  for (size_t from = 0; from < pending.size(); from += SCREENTIME_BATCH) {
    const size_t to = std::min(pending.size(), from + SCREENTIME_BATCH);
    const json batch(pending.begin() + static_cast<std::ptrdiff_t>(from),
                     pending.begin() + static_cast<std::ptrdiff_t>(to));
    // After one refusal no further batch is tried. If the second of those three fails, 100 records
    // count as flushed and 150 as discarded.
    if (discarded == 0) {
      const ApiResult sent = co_await save_screentime(batch);
      if (is_accepted(sent)) {
        flushed += batch.size();
        continue;
      }
    }
    // Refused: they belong to the account going away and must not reach the guest's.
    if (GameManager* now = game_manager()) now->clear_sent_sessions(batch);
    discarded += batch.size();
  }
  if (flushed > 0) {
    const json log = {{"event", "logout_sessions_flushed"}, {"count", flushed}};
    co_await engine::discard_result(send_player_log(log));
  }
  if (discarded > 0) {
    const json log = {{"event", "logout_sessions_discarded"}, {"count", discarded}};
    co_await engine::discard_result(send_player_log(log));
  }
}

// Ends the account's session and leaves the device with a guest whose progress starts over. The
// early returns after the mark is set happen only when the game manager is gone, so none of them
// leaves the mark standing.
engine::Task<void> Api::logout() {
  GameManager* gm = game_manager();
  if (!gm) co_return;
  // Held to the end, so no push or pull of the old or the new account runs in between.
  gm->is_syncing_account = true;

  // Has to come before the tokens are revoked and cleared, as these requests go out under the old
  // account.
  co_await send_sessions_before_logout();
  gm = game_manager();
  if (!gm) co_return;

  if (!gm->refresh_token.empty()) {
    // Its answer changes nothing here.
    const json body = {{"refresh_token", gm->refresh_token}};
    co_await engine::discard_result(_post("/auth/logout", body));
    gm = game_manager();
    if (!gm) co_return;
  }

  // Read out before clear_auth, because restore_device_guest needs both values after the session
  // has been cleared.
  const std::string device_guest_token = gm->guest_token;
  const std::string device_guest_name = gm->guest_username;
  gm->clear_auth();
  // A confirmed mark left over would let the next push_once carry the reset local values as if
  // they were the account's state.
  gm->set_server_data_confirmed(false);

  if (Global* global = singleton<Global>(this, GLOBAL)) {
    global->reset_progress();
    global->reset_avatar();
  }
  // Without a tree, or when the singleton does not implement LevelProgressSync, the pointer is
  // null and the reset is skipped.
  if (auto* levels = tree() ? dynamic_cast<LevelProgressSync*>(tree()->singleton(LEVELMANAGER_NAME)) : nullptr) {
    levels->reset_all_progress();
  }

  if (!device_guest_token.empty()) {
    // The server starts the guest's record over; the tokens come from the login below.
    const json body = {{"guest_token", device_guest_token}, {"device", gm->device_info.to_json()}, {"reset", true}};
    co_await engine::discard_result(_post("/auth/guest/login", body));
    gm = game_manager();
    if (!gm) co_return;
    // Puts the guest token back so that init_session below finds it and logs in with it.
    gm->restore_device_guest(device_guest_token, device_guest_name);
  } else {
    if (Global* global = singleton<Global>(this, GLOBAL)) global->player_username = global->_generate_username();
    co_await guest_register();
  }

  // Completes the guest login in the first case. In the second, it registers again if the attempt
  // above left no token.
  co_await init_session();
  gm = game_manager();
  if (!gm) co_return;
  if (gm->is_guest && gm->is_logged_in()) {
    // Sends score 0, level 1 and an empty extra, with the flag that keeps the empty extra in the
    // payload. Skipped unless a guest is logged in, so a full account is not wiped.
    const ApiResult reset = co_await save_player_data(0, 1, json::object(), true);
    if (!is_accepted(reset)) engine::log::error("Logout reset push failed: " + reset.dict.dump());
  }
  if (GameManager* now = game_manager()) now->is_syncing_account = false;
}

// Returns the server's answer in every case. When the account changed during the request the
// answer is returned but not applied, so success alone does not prove that the session switched.
engine::Task<ApiResult> Api::login(std::string username, std::string password) {
  GameManager* gm = game_manager();
  const uint64_t epoch = gm ? gm->session_epoch : 0;
  const json body = {{"username", username}, {"password", password}};
  ApiResult result = co_await _post("/auth/login", body);
  const json* data = answer_data(result);
  if (!data || account_changed_since(epoch, "login")) co_return result;
  // The pull runs only if save_auth returns true, and the caller resumes after it has ended. Its
  // outcome does not alter the login's answer.
  if (game_manager()->save_auth(*data, GameManager::AuthAnswer::login)) co_await engine::discard_result(get_player_data());
  co_return result;
}

namespace {

// An empty name leaves the key out altogether instead of sending an empty username.
json upgrade_body(json body, const std::string& new_username) {
  if (!new_username.empty()) body["username"] = new_username;
  return body;
}

}  // namespace

// Like the phone and Google variants, it only sends the request: the answer goes to the caller as
// it came and no tokens are stored here.
engine::Task<ApiResult> Api::upgrade_with_email(std::string email, std::string password, std::string new_username) {
  const json body = upgrade_body({{"method", "email"}, {"email", email}, {"password", password}}, new_username);
  co_return co_await _post("/auth/guest/upgrade", body, true);
}

engine::Task<ApiResult> Api::upgrade_with_phone(std::string phone, std::string code, std::string new_username) {
  const json body = upgrade_body({{"method", "phone"}, {"phone", phone}, {"code", code}}, new_username);
  co_return co_await _post("/auth/guest/upgrade", body, true);
}

engine::Task<ApiResult> Api::upgrade_with_google(std::string id_token, std::string new_username) {
  const json body = upgrade_body({{"method", "google"}, {"id_token", id_token}}, new_username);
  co_return co_await _post("/auth/guest/upgrade", body, true);
}

// Changes the name on the server first and locally only after success, so a rejected name does not
// show up in the game.
engine::Task<ApiResult> Api::change_username(std::string new_username) {
  GameManager* gm = game_manager();
  const uint64_t epoch = gm ? gm->session_epoch : 0;
  const json body = {{"username", new_username}};
  ApiResult result = co_await _put("/auth/username", body, true);
  if (!result.success() || account_changed_since(epoch, "name change")) co_return result;
  gm = game_manager();
  gm->username = new_username;
  // Built in the shape of an auth answer from the values already held, so the new name is stored
  // by the same path as a login while token, id and guest mark stay the same.
  gm->save_auth({{"access_token", gm->access_token},
                 {"user", {{"id", gm->user_id}, {"username", new_username}, {"is_guest", gm->is_guest}}}});
  co_return result;
}

}  // namespace wobbin
