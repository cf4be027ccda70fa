/*
 * Moves the player's score, level, currency and progress between the local singletons and the
 * server. Pushes run one at a time: push_player_state starts run_pushes or queues a request behind
 * it, and push_once does the sending. Pulls go through get_player_data, which may push unsent
 * currency first, and pull_player_data, which merges the answer into Global and the sync
 * singletons. Both directions remember the session epoch before awaiting and drop an answer that
 * arrives under another one. A replacing pull that failed stays owed, and until it succeeds
 * push_once keeps the local coins and extra away from the account.
 */
#include "src/online/api.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "src/core/global.h"
#include "src/core/server_sync.h"
#include "src/core/singletons.h"
#include "src/online/game_manager.h"
#include "src/online/player_state_merge.h"

namespace wobbin {

namespace {

using nlohmann::json;

// The answer of a push or pull whose account changed while it was under way: it belonged
// to the old account and is dropped.
constexpr const char* kSessionChangedMessage = "session changed";

ApiResult session_changed() { return ApiResult::failure(kSessionChangedMessage); }

// Turns a value of another type into an empty object, so the server gets an object under each key
// that passes through here.
json object_or_empty(json value) { return value.is_object() ? std::move(value) : json::object(); }

}  // namespace

// Gives 0 without a game manager. Flows compare the value from before an await with the one after
// it to notice a change of account.
uint64_t Api::session_epoch() const {
  GameManager* gm = game_manager();
  return gm ? gm->session_epoch : 0;
}

// The owed replacement counts only for the epoch it was noted in: one noted in epoch 4 no longer
// holds once the epoch is 5.
bool Api::replace_pending() const { return replace_pending_ && replace_pending_epoch_ == session_epoch(); }

// Joins the queue while a push runs, otherwise starts one. Either way the caller waits until its
// own answer slot is filled, so the shared signal may wake it several times before it returns.
engine::Task<ApiResult> Api::push_player_state(bool skip_score, bool skip_extra) {
  PushRequest request{session_epoch(), skip_score, skip_extra, std::make_shared<std::optional<ApiResult>>()};
  // Copied before the request is moved away. The slot is shared, so it stays valid for whichever
  // of caller and runner finishes last.
  auto answer = request.answer;
  if (_is_pushing_state) {
    push_requests_.push_back(std::move(request));
    _push_queued = true;
  } else {
    _is_pushing_state = true;
    // Owned here rather than by the caller, so a caller freed half-way cannot leave the
    // running mark set and the folded callers waiting.
    engine::start_task(this, run_pushes(std::move(request)));
  }
  while (!answer->has_value()) co_await engine::wait_for(push_answers_ready_);
  co_return std::move(**answer);
}

// Runs the first push, then folds the requests queued meanwhile into follow-ups until the queue is
// empty or a cooldown begins. The first caller's answer is handed over only after the follow-ups.
engine::Task<void> Api::run_pushes(PushRequest first) {
  const ApiResult first_result = co_await push_once(first.skip_score, first.skip_extra);
  _last_push_result = first_result;
  _is_pushing_state = false;
  state_push_finished.emit();

  // Those who asked meanwhile get one more push, begun after they asked; it leaves out the
  // score or the extra only if every one of them did.
  while (!push_requests_.empty()) {
    if (now_ms() < _rate_limited_until_ms) {
      // The mark stays for the push after the cooldown; the callers hear of the cooldown now.
      for (PushRequest& r : push_requests_) {
        // Slots already filled are left alone, as a request kept in the queue may have been
        // answered in an earlier round.
        if (!r.answer->has_value()) *r.answer = ApiResult::rate_limited();
      }
      break;
    }
    const uint64_t epoch = session_epoch();
    std::vector<PushRequest> riders;
    // The queue is swapped for an empty one before the push, so requests arriving during the await
    // collect for the next round. Those from another epoch are answered without being sent.
    for (PushRequest& r : std::exchange(push_requests_, {})) {
      if (r.epoch == epoch) {
        riders.push_back(std::move(r));
      } else if (!r.answer->has_value()) {
        *r.answer = session_changed();
      }
    }
    _push_queued = false;
    if (riders.empty()) break;
    // With one rider skipping the score and another not, all_of gives false and the score is sent
    // for both.
    const bool skip_score = std::all_of(riders.begin(), riders.end(), [](const auto& r) { return r.skip_score; });
    const bool skip_extra = std::all_of(riders.begin(), riders.end(), [](const auto& r) { return r.skip_extra; });
    _is_pushing_state = true;
    const ApiResult result = co_await push_once(skip_score, skip_extra);
    for (PushRequest& r : riders) {
      if (!r.answer->has_value()) *r.answer = result;
    }
    _last_push_result = result;
    _is_pushing_state = false;
    state_push_finished.emit();
    push_answers_ready_.emit();
  }
  *first.answer = first_result;
  push_answers_ready_.emit();
}

// Sends the state once and returns the server's answer with a note of what was carried. It expects
// run_pushes to have set the running mark.
engine::Task<ApiResult> Api::push_once(bool skip_score, bool skip_extra) {
  const uint64_t epoch = session_epoch();
  Global* global = singleton<Global>(this, GLOBAL);
  if (!global) co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);

  const bool would_carry = !skip_extra && (global->server_data_confirmed || global->local_currency_tools_dirty);
  if (would_carry && replace_pending()) {
    // The replacement still owed is tried first, so that this push can carry the account's real
    // state. If it fails again, the push goes on without the extra.
    co_await pull_player_data(true, epoch);
    if (session_epoch() != epoch) co_return session_changed();
    global = singleton<Global>(this, GLOBAL);
    if (!global) co_return ApiResult::failure(ApiResult::NETWORK_ERROR_MESSAGE);
  }
  // Still not the account's state: its coins and extra must not reach the account.
  const PushCarried carried = replace_pending() ? PushCarried::none
                                                : push_extra_kind(skip_extra, global->server_data_confirmed,
                                                                  global->local_currency_tools_dirty);
  json extra = carried == PushCarried::full       ? build_extra()
               : carried == PushCarried::currency ? build_currency_extra()
                                                  : json::object();
  // Read before the await, to compare with the value afterwards. If it was 7 when sent and is 8 on
  // return, the currency changed on the way and stays marked unsent.
  const uint64_t serial = global->currency_serial;
  ApiResult result =
      co_await save_player_data(skip_score ? -1 : global->player_score, global->current_level, std::move(extra));
  if (session_epoch() != epoch) {
    engine::log::info("[API] The account changed during a push; its answer is dropped");
    co_return session_changed();
  }

  // Only what was sent is taken: a push without the coins, or one overtaken by a later
  // change of them, leaves them marked unsent.
  global = singleton<Global>(this, GLOBAL);
  if (global && is_accepted(result) && carried != PushCarried::none && global->local_currency_tools_dirty &&
      global->currency_serial == serial) {
    global->local_currency_tools_dirty = false;
    global->save_data();
  }
  // Screen time follows whether or not the save was accepted; an empty list costs no request.
  if (GameManager* gm = game_manager()) co_await save_screentime(gm->pending_sessions());
  result.carried = carried;
  co_return result;
}

// Unlike push_player_state, it does not join the queue of a running push but waits for it to end
// and then asks for its own.
engine::Task<ApiResult> Api::push_player_state_now(bool skip_score, bool skip_extra) {
  // Again after each push: a follow-up may have begun as the last one ended.
  while (_is_pushing_state) co_await engine::wait_for(state_push_finished);
  co_return co_await push_player_state(skip_score, skip_extra);
}

engine::Task<ApiResult> Api::save_player_data(int64_t high_score, int64_t level, nlohmann::json extra,
                                              bool include_empty_extra) {
  co_return co_await _put("/player/data", player_state_payload(high_score, level, extra, include_empty_extra), true);
}

// Sends all the keys even when a singleton is missing, with an empty object in its place.
nlohmann::json Api::build_extra() {
  json extra = build_currency_extra();
  auto* achievements = singleton<AchievementSync>(this, ACHIEVEMENTS_NAME);
  extra["achievements"] = achievements ? object_or_empty(achievements->server_achievements()) : json::object();
  extra["cabinet"] = achievements ? object_or_empty(achievements->server_cabinet()) : json::object();
  auto* levels = singleton<LevelProgressSync>(this, LEVELMANAGER_NAME);
  extra["levels"] = pushed_levels(levels ? levels->server_levels() : json::object());
  auto* onboarding = singleton<OnboardingStateExport>(this, WOBBIN_ONBOARDING_NAME);
  extra["onboarding"] = onboarding ? object_or_empty(onboarding->export_state()) : json::object();
  return extra;
}

// Holds just the coins and tool uses, for a push that must not carry the other progress. Without
// Global the object is empty.
nlohmann::json Api::build_currency_extra() {
  Global* global = singleton<Global>(this, GLOBAL);
  if (!global) return json::object();
  json tools = json::object();
  for (const auto& [tool, uses] : global->tool_uses()) tools[tool] = uses;
  return {{"coins", global->coins}, {"tool_uses", std::move(tools)}};
}

engine::Task<nlohmann::json> Api::get_player_data(bool replace_local) {
  const uint64_t epoch = session_epoch();
  // A replacing pull throws the local coins away, so they are not pushed into the account
  // first; one still owed replaces instead of merging.
  const bool replace = replace_local || replace_pending();
  Global* global = singleton<Global>(this, GLOBAL);
  GameManager* gm = game_manager();
  // Unsent coins go up before the merge reads the server's copy. This is skipped while an account
  // is being synced, since the local coins may belong to the previous one.
  if (!replace && global && global->local_currency_tools_dirty && !(gm && gm->is_syncing_account)) {
    co_await push_player_state(false, false);
    if (session_epoch() != epoch) co_return json::object();
  }
  co_return co_await pull_player_data(replace, epoch);
}

// Fetches the account's data and writes it into the local singletons, returning the server's
// object as received. A failure or a change of account returns an empty object and leaves local
// state alone.
engine::Task<nlohmann::json> Api::pull_player_data(bool replace_local, uint64_t epoch) {
  const ApiResult result = co_await _http_get(std::string("/player/data?game=") + GameManager::GAME_SLUG, true);
  if (session_epoch() != epoch) {
    engine::log::info("[API] The account changed during a pull; its answer is dropped");
    co_return json::object();
  }
  auto data = result.dict.find("data");
  Global* global = singleton<Global>(this, GLOBAL);
  if (!result.success() || data == result.dict.end() || !data->is_object() || !global) {
    // Noted so that the next pull in this epoch replaces too, instead of merging another account's
    // leftovers.
    if (replace_local) {
      replace_pending_ = true;
      replace_pending_epoch_ = epoch;
    }
    co_return json::object();
  }

  const LocalPlayerState local{global->player_score,   global->current_level, global->player_username,
                               global->coins,          global->tool_uses(),   global->local_currency_tools_dirty};
  const PlayerMerge merge = merge_player_data(local, *data, replace_local);
  {
    Global::SaveBatch batch(global);
    global->player_score = merge.state.score;
    global->current_level = merge.state.level;
    global->player_username = merge.state.username;
    if (merge.take_coins) global->set_coins(merge.state.coins, false);
    if (merge.take_tools) global->set_tool_uses(merge.state.tool_uses, false);
    // Assigned after the coins and tools, so the mark ends up as the merge decided whatever the
    // setters did.
    global->local_currency_tools_dirty = merge.state.currency_dirty;
    if (merge.levels) {
      if (auto* levels = singleton<LevelProgressSync>(this, LEVELMANAGER_NAME)) {
        levels->apply_server_progress(*merge.levels, replace_local);
      }
    }
    if (merge.achievements) {
      if (auto* achievements = singleton<AchievementSync>(this, ACHIEVEMENTS_NAME)) {
        // The cabinet is read whenever achievements are present, so merge_player_data has to fill
        // the two together.
        achievements->apply_server_state(*merge.achievements, *merge.cabinet);
      }
    }
    global->save_data();
  }
  if (GameManager* gm = game_manager()) {
    gm->set_server_data_confirmed(true);
  } else {
    global->server_data_confirmed = true;
  }
  // Cleared only once a replacing pull has been applied in full; the early returns above leave it
  // owed.
  if (replace_local) replace_pending_ = false;
  co_return *data;
}

}  // namespace wobbin
