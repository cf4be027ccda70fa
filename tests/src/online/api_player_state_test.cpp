// The player-state push and pull: on the manual clock over the scripted client, and over
// real HTTP against the loopback game server.
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/unix_clock.h"
#include "engine/io/json.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "src/core/global.h"
#include "src/core/server_sync.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"
#include "support/game_harness.h"
#include "support/task_slots.h"
#include "support/game_test_server.h"

namespace wobbin {
namespace {

using engine::FakeHttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using nlohmann::json;
using test::GameTestServer;
using Reply = test::TestServer::Reply;

// The scripted routes are written with the path part, "/api/player/data", while calls() cuts this
// whole base off, so the call lists read "PUT /player/data".
constexpr const char* kBase = "https://games.example.org/api";

// The level progress as the client reaches it; keeps what it was handed.
class LevelsProbe : public engine::Node, public LevelProgressSync {
 public:
  LevelsProbe() : Node(LEVELMANAGER_NAME) {}
  // What a push reads its level entries from; a test fills it in raw form, including entries that
  // a push must leave out.
  json server_levels() const override { return levels; }
  void apply_server_progress(const json& given, bool replace_local) override {
    // The flag is kept beside the data so that a test can tell a merging pull (false) from a
    // replacing one (true).
    applied.push_back({given, replace_local});
  }
  void reset_all_progress() override {}

  // An object rather than null, so a world that sets no levels pushes "levels" as {}.
  json levels = json::object();
  std::vector<std::pair<json, bool>> applied;
};

// Stands in for the achievements service in both directions: a push reads `earned` and `cabinet`
// from it, and a pull hands it the two parts in one call, kept as one pair in `applied`.
class AchievementsProbe : public engine::Node, public AchievementSync {
 public:
  AchievementsProbe() : Node(ACHIEVEMENTS_NAME) {}
  json server_achievements() const override { return earned; }
  json server_cabinet() const override { return cabinet; }
  void apply_server_state(const json& achievements, const json& shelf) override {
    applied.push_back({achievements, shelf});
  }

  json earned = json::object();
  json cabinet = json::object();
  std::vector<std::pair<json, json>> applied;
};

// Not part of StateWorld: a test that wants tutorial state adds it. Without it a full extra still
// has "onboarding", as an empty object.
class OnboardingProbe : public engine::Node, public OnboardingStateExport {
 public:
  OnboardingProbe() : Node(WOBBIN_ONBOARDING_NAME) {}
  json export_state() const override { return state; }
  json state = json::object();
};

// Global, a GameManager on `base`, the client itself (with its real pushes) and the
// stand-ins of the services whose state it carries.
struct StateWorld {
  explicit StateWorld(const std::string& base) {
    // The tree takes ownership of each node and hands back a raw pointer, so these pointers are
    // good only as long as `tree` lives.
    global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
    ::setenv("WOBBIN_API_BASE", base.c_str(), 1);
    // The base URL goes through the environment, which must be set while the GameManager is built
    // and added. It is removed straight afterwards, because the environment belongs to the whole
    // process and would leak into other tests.
    gm = tree.add_singleton(std::make_unique<GameManager>(std::make_shared<engine::ManualUnixClock>(1'700'000'000.0),
                                                         std::make_unique<engine::MemoryCredentialStore>()),
                            GAME_MANAGER);
    ::unsetenv("WOBBIN_API_BASE");
    api = tree.add_singleton(std::make_unique<Api>(), API_NAME);
    // Added under the name of the real service, which is how the client comes to talk to the probe
    // instead.
    levels = tree.add_singleton(std::make_unique<LevelsProbe>(), LEVELMANAGER_NAME);
    achievements = tree.add_singleton(std::make_unique<AchievementsProbe>(), ACHIEVEMENTS_NAME);
  }

  // Starts a task without waiting for it. The shared slot stays empty until the task has finished,
  // so a test can have several calls open at once and see which are done.
  template <class T>
  std::shared_ptr<std::optional<T>> start(engine::Task<T> task) {
    return test::start_kept(tree.root(), std::move(task));
  }

  // Coins 40, tools 1/2/0/3, best score 120, level 7.
  void set_local_state() {
    // The fields are written directly, not through set_coins or set_tool_uses, so this does not
    // raise the unsent mark. A test that needs the mark calls a setter afterwards or sets the flag
    // itself.
    global->coins = 40;
    global->rotate_left_uses = 1;
    global->rotate_right_uses = 2;
    global->bomb_uses = 0;
    global->undo_uses = 3;
    global->player_score = 120;
    global->current_level = 7;
  }

  // Declared ahead of the tree, so it is made before the nodes and destroyed after them.
  test::DataFolder data;
  engine::SceneTree tree;
  Global* global = nullptr;
  GameManager* gm = nullptr;
  Api* api = nullptr;
  LevelsProbe* levels = nullptr;
  AchievementsProbe* achievements = nullptr;
};

// The tool uses of set_local_state under the names they have in a request: left 1, right 2, bomb
// 0, undo 3. The two must be changed together.
const json kTools = {{"left", 1}, {"right", 2}, {"bomb", 0}, {"undo", 3}};

// A body that does not parse gives null, which then fails the caller's comparison instead of
// stopping the test here.
json body_of(const HttpRequest& request) { return engine::parse_json(request.body).value_or(json()); }

// The scripted client on the manual clock.
struct FakeWorld : StateWorld {
  FakeWorld() : StateWorld(kBase) {
    fake = tree.add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
    // A token set by hand in place of a login; it shows up in the requests as "Bearer T".
    gm->access_token = "T";
  }

  // Starts the task and steps the tree until it has finished. A task that never finishes fails the
  // expectation and yields a default T, so the test goes on with an empty result.
  template <class T>
  T run(engine::Task<T> task) {
    auto slot = start(std::move(task));
    settle(std::vector{slot});
    EXPECT_TRUE(slot->has_value());
    return slot->value_or(T{});
  }
  // Steps the tree until each slot is filled or the frames run out. 400 frames of 0.05 s are 20 s
  // of tree time, enough for several 1 s pushes in a row. Running out is not reported here, so
  // callers check the slots themselves.
  template <class Slots>
  void settle(const Slots& slots, int frames = 400) {
    auto done = [&] {
      for (const auto& s : slots) {
        if (!s->has_value()) return false;
      }
      return true;
    };
    // The condition is tested before each step, so slots that are already filled cost no frame.
    for (int i = 0; i < frames && !done(); ++i) tree.step(0.05);
  }
  // The PUT bodies of "/player/data", in order.
  std::vector<json> pushes() const {
    std::vector<json> out;
    for (const auto& r : fake->requests_to("PUT", "/api/player/data")) out.push_back(body_of(r));
    return out;
  }
  // Method and path of all requests in order, with the query kept: a pull reads "GET
  // /player/data?game=wobbin".
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    for (const auto& r : fake->requests()) out.push_back(r.method + " " + r.url.substr(std::string(kBase).size()));
    return out;
  }
  // Each push answered with its number, after `delay` s.
  void number_the_pushes(double delay) {
    // The counter sits behind a shared pointer so that copies of the handler count together. Each
    // call of this method starts a new counter, so the first push after it is answered with 1
    // again.
    auto count = std::make_shared<int>(0);
    fake->on(
        "PUT", "/api/player/data",
        [count](const HttpRequest&) {
          return HttpResponse::answer(200, json{{"success", true}, {"n", ++*count}}.dump());
        },
        delay);
  }

  FakeHttpClient* fake = nullptr;
};

// Tells which push a caller got its answer from. An unfinished slot or an answer without a number
// gives null, which equals no number, so the comparison fails without reading an empty optional.
json answer_n(const std::shared_ptr<std::optional<ApiResult>>& slot) {
  return slot->has_value() ? (*slot)->dict.value("n", json()) : json();
}

// Checks the body for each state of the two flags. With the server's state seen the full extra
// goes out; with just unsent coins, only coins and tool uses; with neither, no extra. skip_extra
// overrides both flags, and skip_score drops the score alone.
TEST(ApiPlayerStatePayload, CarriesWhatTheSyncStateAllows) {
  // One entry for each rule. Level 1 has stars but no claim flag, 2 has neither stars nor claim, 3
  // is locked in spite of its 3 stars, 4 is claimed with 0 stars, 5 has no "unlocked", and 6 is
  // not an object.
  const json levels_given = {
      {"1", {{"stars", 2}, {"best_score", 900}, {"unlocked", true}}},
      {"2", {{"stars", 0}, {"best_score", 0}, {"unlocked", true}}},
      {"3", {{"stars", 3}, {"best_score", 500}, {"unlocked", false}, {"reward_claimed", true}}},
      {"4", {{"stars", 0}, {"best_score", 10}, {"unlocked", true}, {"reward_claimed", true}}},
      {"5", {{"stars", 1}}},
      {"6", "not an entry"},
  };
  // Only entries marked unlocked go out, so 3, 5 and 6 are gone. "reward_claimed" is filled in
  // where it was absent: true for level 1 with its 2 stars, false for level 2 with none. Level 4
  // keeps the true it had.
  const json levels_pushed = {
      {"1", {{"stars", 2}, {"best_score", 900}, {"unlocked", true}, {"reward_claimed", true}}},
      {"2", {{"stars", 0}, {"best_score", 0}, {"unlocked", true}, {"reward_claimed", false}}},
      {"4", {{"stars", 0}, {"best_score", 10}, {"unlocked", true}, {"reward_claimed", true}}},
  };
  // What may be sent before the server's state was seen: the unsent coins and tools, but no
  // levels, achievements or cabinet, which could overwrite progress this client does not know of.
  const json currency = {{"coins", 40}, {"tool_uses", kTools}};
  // "onboarding" is expected even though no tutorial node exists in this world; it is then an
  // empty object.
  const json full = {{"achievements", {{"rotate", 2}}},
                     {"cabinet", {{"0", "rotate"}}},
                     {"coins", 40},
                     {"tool_uses", kTools},
                     {"levels", levels_pushed},
                     {"onboarding", json::object()}};
  struct Case {
    const char* name;
    bool confirmed, dirty, skip_score, skip_extra;
    json body;
    // The part of the extra that the result says the push carried. It must agree with the body,
    // since a later decision to clear the unsent mark depends on what was sent.
    PushCarried carried;
  } cases[] = {
      {"nothing seen, nothing unsent", false, false, false, false,
       {{"game", "wobbin"}, {"score", 120}, {"level", 7}}, PushCarried::none},
      {"unsent coins", false, true, false, false,
       {{"game", "wobbin"}, {"score", 120}, {"level", 7}, {"extra", currency}}, PushCarried::currency},
      {"server seen", true, false, false, false,
       {{"game", "wobbin"}, {"score", 120}, {"level", 7}, {"extra", full}}, PushCarried::full},
      {"server seen, coins unsent", true, true, false, false,
       {{"game", "wobbin"}, {"score", 120}, {"level", 7}, {"extra", full}}, PushCarried::full},
      {"level mode pause", true, false, true, false, {{"game", "wobbin"}, {"level", 7}, {"extra", full}},
       PushCarried::full},
      {"extra skipped", true, true, false, true, {{"game", "wobbin"}, {"score", 120}, {"level", 7}},
       PushCarried::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so flags and recorded requests do not carry over.
    FakeWorld w;
    w.fake->on("PUT", "/api/player/data", HttpResponse::answer(200, R"({"success":true})"));
    w.set_local_state();
    w.levels->levels = levels_given;
    w.achievements->earned = {{"rotate", 2}};
    w.achievements->cabinet = {{"0", "rotate"}};
    w.global->server_data_confirmed = c.confirmed;
    w.global->local_currency_tools_dirty = c.dirty;
    const ApiResult result = w.run(w.api->push_player_state(c.skip_score, c.skip_extra));
    EXPECT_TRUE(result.success());
    EXPECT_EQ(result.carried, c.carried);
    ASSERT_EQ(w.pushes().size(), 1u);
    // The whole body is compared, so a key that should have been left out fails the test as much
    // as a missing one.
    EXPECT_EQ(w.pushes()[0], c.body);
    EXPECT_EQ(w.fake->requests_to("PUT", "/api/player/data")[0].headers,
              (engine::HttpHeaders{{"Content-Type", "application/json"}, {"Authorization", "Bearer T"}}));
  }
}

TEST(ApiPlayerStatePayload, TheTutorialStateGoesWithTheFullExtraWhenTheBridgeHasOne) {
  FakeWorld w;
  auto* onboarding = w.tree.add_singleton(std::make_unique<OnboardingProbe>(), WOBBIN_ONBOARDING_NAME);
  onboarding->state = {{"step", "tools"}, {"done", {"intro"}}};
  EXPECT_EQ(w.api->build_extra()["onboarding"], onboarding->state);
  // Tutorial state that is not an object is replaced by an empty object, so the server does not
  // get an array under "onboarding".
  onboarding->state = json::array();
  EXPECT_EQ(w.api->build_extra()["onboarding"], json::object());
  // The logout's explicitly empty extra is sent as one.
  w.fake->on("PUT", "/api/player/data", HttpResponse::answer(200, R"({"success":true})"));
  // An empty extra given on purpose must differ from no extra: the body has the key with {} in it.
  w.run(w.api->save_player_data(0, 1, json::object(), true));
  EXPECT_EQ(w.pushes().back(), (json{{"game", "wobbin"}, {"score", 0}, {"level", 1}, {"extra", json::object()}}));
}

// Pushes asked for while one is under way are folded: they send nothing themselves but wait for a
// single follow-up push. Here push 1 answers the first caller and push 2 answers the other three.
TEST(ApiPlayerStatePush, ThreeAskedDuringOneGiveOneMorePushWhoseResultTheyAllGet) {
  FakeWorld w;
  w.number_the_pushes(1.0);
  w.global->server_data_confirmed = true;
  auto first = w.start(w.api->push_player_state(false, true));
  // One frame gets the first push under way. Its answer takes 1 s, so the calls below find it
  // still running.
  w.tree.step(0.05);
  ASSERT_TRUE(w.api->_is_pushing_state);
  std::vector<std::shared_ptr<std::optional<ApiResult>>> folded = {
      w.start(w.api->push_player_state()), w.start(w.api->push_player_state(true, false)),
      w.start(w.api->push_player_state())};
  w.settle(std::vector{first, folded[0], folded[1], folded[2]});
  ASSERT_EQ(w.pushes().size(), 2u);
  EXPECT_EQ(answer_n(first), 1);
  for (const auto& slot : folded) {
    EXPECT_EQ(answer_n(slot), 2);
    ASSERT_TRUE(slot->has_value());
    EXPECT_EQ((*slot)->carried, PushCarried::full);
  }
  // The first caller keeps the result of its own push, which went without the extra; the
  // follow-up's result does not replace it.
  EXPECT_EQ((*first)->carried, PushCarried::none);
  EXPECT_FALSE(w.api->_is_pushing_state);
  // Both flags must be down once the follow-up is answered, or the next push would wait for one
  // that is not running or cause an extra one.
  EXPECT_FALSE(w.api->_push_queued);
  EXPECT_EQ(w.api->_last_push_result.dict.value("n", 0), 2);
}

// The push that follows leaves out the score or the extra only when every caller folded
// into it did: a boot push without the extra does not take a later caller's extra away.
TEST(ApiPlayerStatePush, TheFollowUpLeavesOutOnlyWhatEveryFoldedCallerLeftOut) {
  // Each case folds its callers into one running push and gives the keys expected in the
  // follow-up. With {true, true} and {true, false} both skip the score but only one skips the
  // extra, so the follow-up has the extra and no score.
  struct Case {
    const char* name;
    std::vector<std::pair<bool, bool>> folded;  // skip_score, skip_extra
    bool score, extra;
  } cases[] = {
      {"one full", {{false, false}}, true, true},
      {"one without extra", {{false, true}}, true, false},
      {"without extra, then full", {{false, true}, {false, false}}, true, true},
      {"no score, one with extra", {{true, true}, {true, false}}, false, true},
      {"neither, twice", {{true, true}, {true, true}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld w;
    w.number_the_pushes(1.0);
    w.global->server_data_confirmed = true;
    // The running push has the score and no extra, so pushes[0] is the same in each case and just
    // pushes[1] depends on the folded callers.
    auto boot = w.start(w.api->push_player_state(false, true));
    w.tree.step(0.05);
    std::vector<std::shared_ptr<std::optional<ApiResult>>> slots = {boot};
    for (auto [skip_score, skip_extra] : c.folded) slots.push_back(w.start(w.api->push_player_state(skip_score, skip_extra)));
    w.settle(slots);
    const std::vector<json> pushes = w.pushes();
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_FALSE(pushes[0].contains("extra"));
    EXPECT_EQ(pushes[1].contains("score"), c.score);
    EXPECT_EQ(pushes[1].contains("extra"), c.extra);
  }
}

// push_player_state_now does not join the follow-up. It waits until the running push and its
// follow-up are over and then sends a push with its own flags, so three callers give three pushes.
TEST(ApiPlayerStatePush, AskingAgainWaitsForThePushUnderWayThenPushesItsOwn) {
  FakeWorld w;
  w.number_the_pushes(1.0);
  auto running = w.start(w.api->push_player_state(true, true));
  w.tree.step(0.05);
  auto folded = w.start(w.api->push_player_state(true, true));
  // Its flags differ from those of the other two on purpose: had it been folded, the second push
  // would have had a score.
  auto now = w.start(w.api->push_player_state_now(false, false));
  w.settle(std::vector{running, folded, now});
  // The folded one's follow-up, then push_player_state_now's own after it.
  EXPECT_EQ(answer_n(running), 1);
  EXPECT_EQ(answer_n(folded), 2);
  EXPECT_EQ(answer_n(now), 3);
  ASSERT_EQ(w.pushes().size(), 3u);
  // The follow-up leaves out the score, as its one folded caller asked, and the third push has it,
  // as push_player_state_now asked.
  EXPECT_FALSE(w.pushes()[1].contains("score"));
  EXPECT_TRUE(w.pushes()[2].contains("score"));
}

// A 429 starts a cooldown. The folded caller is not left waiting for it: it gets the rate-limited
// result at once, while the wish for one more push is kept in _push_queued.
TEST(ApiPlayerStatePush, DuringTheCooldownTheFoldedCallersHearItAndTheMarkWaitsForTheNextPush) {
  FakeWorld w;
  w.fake->on("PUT", "/api/player/data", HttpResponse::answer(429, "{}"), 1.0);
  auto first = w.start(w.api->push_player_state());
  w.tree.step(0.05);
  auto folded = w.start(w.api->push_player_state());
  w.settle(std::vector{first, folded});
  ASSERT_TRUE(folded->has_value());
  EXPECT_EQ((*folded)->dict, ApiResult::rate_limited().dict);
  EXPECT_EQ((*first)->dict, ApiResult::rate_limited().dict);
  // Only the refused push went out; the follow-up was not sent into the cooldown.
  EXPECT_EQ(w.pushes().size(), 1u);
  EXPECT_TRUE(w.api->_push_queued);

  // The cooldown's retry pushes, and the held mark adds one more push after it.
  w.number_the_pushes(0.0);
  // 800 frames of 0.05 s, 40 s of tree time, to get past the cooldown and both pushes that come
  // after it.
  for (int i = 0; i < 40 * 20; ++i) w.tree.step(0.05);
  // The refused push, the retry and the one held back. The numbering began after the refusal, so
  // the retry was answered with 1 and the last push with 2.
  EXPECT_EQ(w.pushes().size(), 3u);
  EXPECT_FALSE(w.api->_push_queued);
  EXPECT_EQ(w.api->_last_push_result.dict.value("n", 0), 2);
}

// A push clears the unsent mark only when the server took the coins and tool uses as
// they still are: a change made while it was under way stays marked.
TEST(ApiPlayerStatePush, ClearsTheUnsentMarkOnlyForWhatItCarried) {
  struct Case {
    const char* name;
    int status;
    bool skip_extra;
    // Runs while the push is waiting for its answer; null leaves the state alone.
    void (*during)(Global*);
    bool dirty_after;
  } cases[] = {
      {"accepted", 200, false, nullptr, false},
      {"coins changed meanwhile", 200, false, [](Global* g) { g->set_coins(g->coins + 5); }, true},
      {"tools changed meanwhile", 200, false, [](Global* g) { g->set_tool_uses(json{{"bomb", 1}}); }, true},
      {"set to the same value meanwhile", 200, false, [](Global* g) { g->set_coins(g->coins); }, true},
      {"refused", 500, false, nullptr, true},
      {"coins not carried", 200, true, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld w;
    w.fake->on("PUT", "/api/player/data", HttpResponse::answer(c.status, R"({"success":true})"), 1.0);
    w.set_local_state();
    // Raises the unsent mark, which the direct writes of set_local_state do not.
    w.global->set_coins(41);
    ASSERT_TRUE(w.global->local_currency_tools_dirty);
    auto push = w.start(w.api->push_player_state(false, c.skip_extra));
    // The push has to be under way before the change is made; otherwise it would carry the new
    // value and could rightly clear the mark.
    w.tree.step(0.05);
    if (c.during) c.during(w.global);
    w.settle(std::vector{push});
    ASSERT_TRUE(push->has_value());
    EXPECT_EQ(w.global->local_currency_tools_dirty, c.dirty_after);
    // And so it stays on disk.
    Global reloaded;
    // A second Global outside the tree reads the saved data, so this sees what was written and not
    // what is in memory. A mark lost on disk would make a restart forget that coins are still
    // unsent.
    reloaded.load_data();
    EXPECT_EQ(reloaded.local_currency_tools_dirty, c.dirty_after);
  }
}

// The screen time goes out in a request of its own after the state push, even when that push got a
// 500.
TEST(ApiPlayerStatePush, SendsTheUnsentScreenTimeAfterwardsWhateverItsAnswer) {
  FakeWorld w;
  w.fake->on("PUT", "/api/player/data", HttpResponse::answer(500, ""));
  w.fake->on("PUT", "/api/player/screentime", HttpResponse::answer(200, R"({"success":true})"));
  ASSERT_NE(w.gm->session_tracker, nullptr);
  w.gm->start_session();
  w.gm->end_session();
  // Copied before the push, because an accepted upload empties the pending sessions and there
  // would be nothing left to compare with.
  const json pending = w.gm->pending_sessions();
  ASSERT_FALSE(pending.empty());
  const ApiResult result = w.run(w.api->push_player_state());
  // The caller gets the answer of the state push; the screen time's success does not hide the 500.
  EXPECT_EQ(result.dict, (json{{"success", false}, {"http_code", 500}}));
  EXPECT_EQ(w.calls(), (std::vector<std::string>{"PUT /player/data", "PUT /player/screentime"}));
  EXPECT_EQ(body_of(w.fake->requests().back())["extra"], pending);
  EXPECT_FALSE(w.gm->has_pending_sessions());
}

// The account changes while a pull is waiting for its answer. That answer belongs to the old
// account, so applying any of it would mix one player's progress into another's.
TEST(ApiPlayerStateEpoch, APullAnsweredAfterAnAccountChangeChangesNothing) {
  FakeWorld w;
  w.set_local_state();
  // The values are above the local ones, so even a merge would take them over, and a reply applied
  // by mistake shows in both modes.
  const json data = {{"high_score", 900},
                     {"level", 30},
                     {"username", "account_a"},
                     {"extra",
                      {{"coins", 999},
                       {"tool_uses", {{"bomb", 9}}},
                       {"levels", {{"1", {{"stars", 3}, {"unlocked", true}}}}},
                       {"achievements", {{"rotate", 3}}}}}};
  w.fake->on("GET", "/api/player/data", HttpResponse::answer(200, json{{"success", true}, {"data", data}}.dump()),
             1.0);
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace);
    auto pull = w.start(w.api->get_player_data(replace));
    w.tree.step(0.05);
    // Signing out is what makes the pull stale. The answer takes 1 s and only one frame has
    // passed, so it is still open here.
    w.gm->clear_auth();
    w.settle(std::vector{pull});
    ASSERT_TRUE(pull->has_value());
    // The caller gets the same empty object as after a failed pull, not the old account's data.
    EXPECT_EQ(**pull, json::object());
    EXPECT_EQ(w.global->player_score, 120);
    EXPECT_EQ(w.global->current_level, 7);
    EXPECT_EQ(w.global->coins, 40);
    EXPECT_EQ(w.global->bomb_uses, 0);
    EXPECT_EQ(w.global->player_username, "test");
    EXPECT_FALSE(w.global->server_data_confirmed);
    EXPECT_TRUE(w.levels->applied.empty());
    EXPECT_TRUE(w.achievements->applied.empty());
  }
  // Nor is a dropped replacing pull owed to the next account: its pushes pull nothing first.
  w.fake->on("PUT", "/api/player/data", HttpResponse::answer(200, R"({"success":true})"));
  // Unsent coins make the push want to carry an extra, which is when an owed replacing pull would
  // be fetched first. A GET in the list below would show that the debt outlived its account.
  w.global->set_coins(41);
  w.fake->clear_requests();
  w.run(w.api->push_player_state());
  EXPECT_EQ(w.calls(), std::vector<std::string>{"PUT /player/data"});
}

// The old account has a push under way and a folded caller when the account changes, and the new
// account then asks for a push as well. Both old callers must be turned down, and the new one gets
// a follow-up of its own.
TEST(ApiPlayerStateEpoch, APushAnsweredAfterAnAccountChangeIsDroppedWithTheOldAccountsFollowUp) {
  FakeWorld w;
  w.number_the_pushes(1.0);
  w.set_local_state();
  w.global->set_coins(41);
  auto old_push = w.start(w.api->push_player_state());
  w.tree.step(0.05);
  auto old_folded = w.start(w.api->push_player_state());
  w.gm->clear_auth();
  w.gm->access_token = "B";
  // Asked while the old account's push is still open, so the new caller is folded too. It leaves
  // out score and extra, while the old folded caller wanted both.
  auto new_folded = w.start(w.api->push_player_state(true, true));
  w.settle(std::vector{old_push, old_folded, new_folded});
  ASSERT_TRUE(old_push->has_value() && old_folded->has_value() && new_folded->has_value());
  EXPECT_FALSE((*old_push)->success());
  EXPECT_FALSE(Api::is_accepted(**old_push));
  EXPECT_FALSE(Api::is_accepted(**old_folded));
  EXPECT_EQ(answer_n(new_folded), 2);
  // The old account's answer cleared nothing; the follow-up is the new caller's alone.
  EXPECT_TRUE(w.global->local_currency_tools_dirty);
  const std::vector<json> pushes = w.pushes();
  ASSERT_EQ(pushes.size(), 2u);
  // Neither score nor extra: had the old caller's wish still counted, both would be here and the
  // old account's values would go out with the new account's token.
  EXPECT_EQ(pushes[1], (json{{"game", "wobbin"}, {"level", 7}}));
  // The follow-up is signed with the token in force when it is sent, not the one from when the
  // first push began.
  EXPECT_EQ(w.fake->requests_to("PUT", "/api/player/data")[1].headers.back().second, "Bearer B");
}

// After a replacing pull failed the local state is still the old one: before a push may
// carry coins, tool uses or the extra, the account's state is pulled again, replacing.
TEST(ApiPlayerStateReplace, AFailedReplacingPullIsPulledAgainBeforeAnyPushCarriesCurrency) {
  // The account's values are below the local ones, score 10 against 120 and coins 7 against 41, so
  // only a replacing pull brings them in; a merge would keep the local side.
  const json account = {{"high_score", 10},
                        {"level", 2},
                        {"username", "account_a"},
                        {"extra", {{"coins", 7}, {"tool_uses", {{"left", 0}, {"right", 0}, {"bomb", 0}, {"undo", 0}}}}}};
  struct Case {
    const char* name;
    bool second_pull_ok;
    // The first GET is the pull that fails; the second is made by the push itself before it sends
    // anything.
    std::vector<std::string> calls;
    // Once the pull works, the push sends back what was just pulled, with the full extra. If it
    // fails again, the score and level still go out but the 41 coins do not, since they may belong
    // to another account.
    json pushed;
    int64_t coins;
    bool dirty;
  } cases[] = {
      {"pulled this time",
       true,
       {"GET /player/data?game=wobbin", "GET /player/data?game=wobbin", "PUT /player/data"},
       {{"game", "wobbin"},
        {"score", 10},
        {"level", 2},
        {"extra",
         {{"coins", 7},
          {"tool_uses", {{"left", 0}, {"right", 0}, {"bomb", 0}, {"undo", 0}}},
          {"achievements", json::object()},
          {"cabinet", json::object()},
          {"levels", json::object()},
          {"onboarding", json::object()}}}},
       7,
       false},
      {"failed again",
       false,
       {"GET /player/data?game=wobbin", "GET /player/data?game=wobbin", "PUT /player/data"},
       {{"game", "wobbin"}, {"score", 120}, {"level", 7}},
       41,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWorld w;
    w.fake->on("PUT", "/api/player/data", HttpResponse::answer(200, R"({"success":true})"));
    w.fake->on("GET", "/api/player/data", HttpResponse::answer(500, ""));
    w.set_local_state();
    w.global->set_coins(41);  // the guest's, unsent
    // The pull runs as it would in an account switch; the flag is lowered again before the push.
    w.gm->is_syncing_account = true;
    EXPECT_EQ(w.run(w.api->get_player_data(true)), json::object());
    w.gm->is_syncing_account = false;
    EXPECT_EQ(w.global->coins, 41);

    if (c.second_pull_ok) {
      // Scripting the same route again changes the answer, so this GET works where the first got a
      // 500.
      w.fake->on("GET", "/api/player/data", HttpResponse::answer(200, json{{"success", true}, {"data", account}}.dump()));
    }
    const ApiResult result = w.run(w.api->push_player_state());
    EXPECT_EQ(w.calls(), c.calls);
    ASSERT_FALSE(w.pushes().empty());
    EXPECT_EQ(w.pushes().back(), c.pushed);
    EXPECT_EQ(w.global->coins, c.coins);
    // Replacing drops the unsent mark together with the coins it stood for. While the replacement
    // is still owed, coins and mark both stay.
    EXPECT_EQ(w.global->local_currency_tools_dirty, c.dirty);
    EXPECT_EQ(result.carried, c.second_pull_ok ? PushCarried::full : PushCarried::none);
  }
}

// A merging pull normally pushes unsent coins first. While a replacement is owed it must not, or
// the old account's 41 coins would reach the new one; it skips the push and replaces.
TEST(ApiPlayerStateReplace, AMergingPullWhileAReplacementIsOwedReplacesWithoutPushingFirst) {
  FakeWorld w;
  w.fake->on("PUT", "/api/player/data", HttpResponse::answer(200, R"({"success":true})"));
  w.fake->on("GET", "/api/player/data", HttpResponse::answer(503, ""));
  w.set_local_state();
  w.global->set_coins(41);
  w.gm->is_syncing_account = true;
  w.run(w.api->get_player_data(true));
  w.gm->is_syncing_account = false;
  const json account = {{"high_score", 10}, {"level", 2}, {"extra", {{"coins", 7}, {"levels", {{"1", {{"stars", 1}}}}}}}};
  w.fake->on("GET", "/api/player/data", HttpResponse::answer(200, json{{"success", true}, {"data", account}}.dump()));
  EXPECT_EQ(w.run(w.api->get_player_data()), account);
  EXPECT_EQ(w.calls(), (std::vector<std::string>{"GET /player/data?game=wobbin", "GET /player/data?game=wobbin"}));
  // 10 is below the local 120, so this shows that the pull replaced although the caller asked for
  // a merge.
  EXPECT_EQ(w.global->player_score, 10);
  EXPECT_EQ(w.global->coins, 7);
  EXPECT_FALSE(w.global->local_currency_tools_dirty);
  ASSERT_EQ(w.levels->applied.size(), 1u);
  EXPECT_TRUE(w.levels->applied[0].second);
  // Owed no more: the next merging pull merges.
  w.run(w.api->get_player_data());
  // The debt is paid by one successful pull. If it stayed, each later merge would throw away local
  // progress.
  ASSERT_EQ(w.levels->applied.size(), 2u);
  EXPECT_FALSE(w.levels->applied[1].second);
}

// --- over real HTTP ---

using Clock = std::chrono::steady_clock;
// An upper bound in real time for one wait, not a delay: the stepping ends as soon as the answers
// are there.
constexpr auto WALL_LIMIT = std::chrono::seconds(10);

// The game server outlives the client, so it is made first. The client holds a
// registered guest's session.
struct HttpWorld {
  // Builds the client on the server's address and registers a guest, so the tests start with a
  // valid session. `world` is made before the body runs, and `api` and `global` are shortcuts into
  // it.
  explicit HttpWorld(GameTestServer& server) : server(server), world(std::make_unique<StateWorld>(server.api_base())) {
    world->tree.add_singleton(std::make_unique<engine::CurlHttpClient>(), HTTP_CLIENT_NAME);
    api = world->api;
    global = world->global;
    const ApiResult reg = run(api->_post("/auth/guest", {{"username", "player_1"}, {"game", "wobbin"}}));
    const json& data = engine::json_object(reg.dict, "data");
    world->gm->access_token = engine::json_text(data, "access_token");
    // A missing id becomes 0 and is caught just below. It is an EXPECT because a fatal ASSERT
    // cannot be used in a constructor, so a test goes on even when the registration failed.
    user_id = static_cast<int>(engine::json_int(engine::json_object(data, "user"), "id", 0));
    EXPECT_NE(user_id, 0);
  }

  template <class T>
  T run(engine::Task<T> task) {
    auto slot = world->start(std::move(task));
    settle(std::vector{slot});
    return slot->value_or(T{});
  }
  // Like the scripted world's settle, but bounded by real time because the replies come over a
  // socket. A timeout is reported here, and the result lets a caller stop before it reads an empty
  // slot.
  template <class Slots>
  bool settle(const Slots& slots) {
    auto done = [&] {
      for (const auto& s : slots) {
        if (!s->has_value()) return false;
      }
      return true;
    };
    EXPECT_TRUE(test::frames_until(world->tree, done, WALL_LIMIT));
    return done();
  }
  // Changes the account on the server behind the client's back. The user is copied, edited and put
  // back whole, so fields not named here keep their values. The user must exist.
  void store(int high_score, int level, const std::string& username, json extra) {
    GameTestServer::User u = *server.user(user_id);
    u.high_score = high_score;
    u.level = level;
    u.username = username;
    u.extra = std::move(extra);
    server.set_user(u);
  }
  // A copy taken at the time of the call; call it again to see what a later push stored.
  GameTestServer::User stored() const { return *server.user(user_id); }

  GameTestServer& server;
  std::unique_ptr<StateWorld> world;
  Api* api = nullptr;
  Global* global = nullptr;
  int user_id = 0;
};

class ApiPlayerStateHttp : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so a server that did not start
  // gives one clear error instead of a row of timeouts.
  void SetUp() override { ASSERT_TRUE(game.running()); }
  // Lives in the fixture, while each HttpWorld is a local of the test body, so the client is gone
  // before the server is.
  GameTestServer game;
};

TEST_F(ApiPlayerStateHttp, ThreePushesAskedDuringOneGiveOneMorePut) {
  HttpWorld w(game);
  w.world->set_local_state();
  w.global->server_data_confirmed = true;
  // Slows the answer down so that the boot push is still open when the other three are asked for.
  game.set_player_data_delay(0.3);
  auto boot = w.world->start(w.api->push_player_state(false, true));
  w.world->tree.step(1.0 / 60.0);
  ASSERT_TRUE(w.api->_is_pushing_state);
  // Changed after the boot push began and before the follow-up does. The server ending up with 55
  // shows that the follow-up reads the state when it starts.
  w.global->coins = 55;
  std::vector<std::shared_ptr<std::optional<ApiResult>>> slots = {
      boot, w.world->start(w.api->push_player_state()), w.world->start(w.api->push_player_state()),
      w.world->start(w.api->push_player_state(true, false))};
  ASSERT_TRUE(w.settle(slots));
  EXPECT_EQ(game.server().count("PUT", "/api/player/data"), 2);
  for (const auto& slot : slots) EXPECT_TRUE(Api::is_accepted(**slot));
  // Starts at 1 because slot 0 is the boot push, which left the extra out.
  for (size_t i = 1; i < slots.size(); ++i) EXPECT_EQ((*slots[i])->carried, PushCarried::full);
  // The follow-up carried the extra the boot push left out, as it was when it began.
  EXPECT_EQ(w.stored().extra.value("coins", 0), 55);
  EXPECT_EQ(w.stored().extra["tool_uses"], kTools);
  EXPECT_EQ(w.stored().high_score, 120);
}

TEST_F(ApiPlayerStateHttp, APullMergesOrReplacesFieldByField) {
  // Locally: best score 500, level 9, name "player_local", 20 coins, tools 1/2/2/3.
  const json local_tools = {{"left", 1}, {"right", 2}, {"bomb", 2}, {"undo", 3}};
  // The local tools with only the bomb changed: a server that names one tool must not reset the
  // other three.
  const json bomb_0 = {{"left", 1}, {"right", 2}, {"bomb", 0}, {"undo", 3}};
  // In a merge the higher score, level and coins win; a replacing pull takes the server's, even 0.
  // Tool uses follow the server in both modes, tool by tool: with left 9, undo 0 and hammer 5,
  // left and undo change, right and bomb stay, and the unknown hammer is dropped. Unsent coins and
  // tools survive a merge but not a replacement.
  struct Case {
    const char* name;
    bool replace;
    bool dirty;
    int server_score, server_level;
    const char* server_name;
    json extra;
    int64_t score, level;
    // An empty name and the texts "null" and "<null>" do not count as names, so the local one
    // stays, even when replacing.
    const char* name_after;
    int64_t coins;
    json tools;
    bool dirty_after;
  } cases[] = {
      {"lower score, merged", false, false, 300, 4, "Sara", {}, 500, 9, "Sara", 20, local_tools, false},
      {"lower score, replaced", true, false, 300, 4, "Sara", {}, 300, 4, "Sara", 20, local_tools, false},
      {"higher score, merged", false, false, 800, 12, "Sara", {}, 800, 12, "Sara", 20, local_tools, false},
      {"name null", false, false, 0, 0, "null", {}, 500, 9, "player_local", 20, local_tools, false},
      {"name <null>", true, false, 0, 0, "<null>", {}, 0, 0, "player_local", 20, local_tools, false},
      {"name empty", false, false, 0, 0, "", {}, 500, 9, "player_local", 20, local_tools, false},
      {"only bomb, 0", false, false, 0, 0, "Sara", {{"tool_uses", {{"bomb", 0}}}}, 500, 9, "Sara", 20, bomb_0, false},
      {"only bomb, 0, replaced", true, false, 0, 0, "Sara", {{"tool_uses", {{"bomb", 0}}}}, 0, 0, "Sara", 20, bomb_0,
       false},
      {"tools up and down", false, false, 0, 0, "Sara", {{"tool_uses", {{"left", 9}, {"undo", 0}, {"hammer", 5}}}},
       500, 9, "Sara", 20, {{"left", 9}, {"right", 2}, {"bomb", 2}, {"undo", 0}}, false},
      {"more coins", false, false, 0, 0, "Sara", {{"coins", 50}}, 500, 9, "Sara", 50, local_tools, false},
      {"fewer coins, merged", false, false, 0, 0, "Sara", {{"coins", 10}}, 500, 9, "Sara", 20, local_tools, false},
      {"fewer coins, replaced", true, false, 0, 0, "Sara", {{"coins", 10}}, 0, 0, "Sara", 10, local_tools, false},
      {"unsent coins, merged", false, true, 0, 0, "Sara", {{"coins", 50}, {"tool_uses", {{"bomb", 0}}}}, 500, 9,
       "Sara", 20, local_tools, true},
      {"unsent coins, replaced", true, true, 0, 0, "Sara", {{"coins", 10}, {"tool_uses", {{"bomb", 0}}}}, 0, 0,
       "Sara", 10, bomb_0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpWorld w(game);
    w.global->player_score = 500;
    w.global->current_level = 9;
    w.global->player_username = "player_local";
    w.global->coins = 20;
    // Sets the tools and the unsent mark together, as the case wants them.
    w.global->set_tool_uses(local_tools, c.dirty);
    // A case written with {} holds a null json, which is stored as an empty object so that the
    // account has a well-formed extra.
    w.store(c.server_score, c.server_level, c.server_name, c.extra.is_null() ? json::object() : c.extra);
    // Unsent coins would be pushed ahead of a merging pull; during an account switch they
    // are not, so the merge meets what the server held.
    w.world->gm->is_syncing_account = c.dirty && !c.replace;
    const json data = w.run(w.api->get_player_data(c.replace));
    // The caller gets the server's data untouched, even a name like "null" that the client itself
    // did not take over.
    EXPECT_EQ(data.value("username", ""), c.server_name);
    EXPECT_EQ(w.global->player_score, c.score);
    EXPECT_EQ(w.global->current_level, c.level);
    EXPECT_EQ(w.global->player_username, c.name_after);
    EXPECT_EQ(w.global->coins, c.coins);
    json tools = json::object();
    for (const auto& [tool, uses] : w.global->tool_uses()) tools[tool] = uses;
    EXPECT_EQ(tools, c.tools);
    EXPECT_EQ(w.global->local_currency_tools_dirty, c.dirty_after);
    EXPECT_TRUE(w.global->server_data_confirmed);
    // The server is shared by the cases, so this covers them all so far. It includes the replacing
    // pull with unsent coins, which must not push them into the account it is about to read.
    EXPECT_EQ(game.server().count("PUT", "/api/player/data"), 0);
  }
}

TEST_F(ApiPlayerStateHttp, LevelsAndCupsAreHandedOnAsTheServerSentThem) {
  HttpWorld w(game);
  const json levels = {{"1", {{"stars", 3}, {"best_score", 700}, {"unlocked", true}, {"reward_claimed", true}}}};
  w.store(0, 0, "player_1", {{"levels", levels}, {"cabinet", {{"0", "rotate"}}}, {"onboarding", {{"step", 1}}}});
  // The merging pull runs first, so applied[0] carries false and applied[1] true.
  for (bool replace : {false, true}) w.run(w.api->get_player_data(replace));
  ASSERT_EQ(w.world->levels->applied.size(), 2u);
  EXPECT_EQ(w.world->levels->applied[0], std::make_pair(levels, false));
  EXPECT_EQ(w.world->levels->applied[1], std::make_pair(levels, true));
  ASSERT_EQ(w.world->achievements->applied.size(), 2u);
  // The account has a cabinet but no achievements; the missing part arrives as an empty object,
  // not as null.
  EXPECT_EQ(w.world->achievements->applied[0], std::make_pair(json::object(), json{{"0", "rotate"}}));

  // Neither sent: neither merge runs.
  w.store(0, 0, "player_1", {{"levels", json::array()}, {"coins", 3}});
  // An array where the levels object should be counts as not sent, so the counts below stay at 2.
  w.run(w.api->get_player_data());
  EXPECT_EQ(w.world->levels->applied.size(), 2u);
  EXPECT_EQ(w.world->achievements->applied.size(), 2u);
}

// A merging pull sends unsent coins before it reads, so that the answer already contains them. A
// refused push does not stop the pull; it only means that the local coins and tools are kept.
TEST_F(ApiPlayerStateHttp, APullWithUnsentCoinsPushesThemFirst) {
  for (bool push_ok : {true, false}) {
    SCOPED_TRACE(push_ok);
    // The server outlives the loop's first world, so its recorded requests are cleared before the
    // second.
    game.server().clear_requests();
    HttpWorld w(game);
    w.world->set_local_state();
    w.global->set_coins(20);
    const json levels = {{"2", {{"stars", 1}, {"unlocked", true}}}};
    w.store(900, 3, "player_1", {{"coins", 80}, {"tool_uses", {{"bomb", 3}}}, {"levels", levels}});
    if (!push_ok) game.server().script("PUT", "/api/player/data", Reply::json(500, ""));
    w.run(w.api->get_player_data());

    std::vector<std::string> order;
    for (const auto& r : game.server().requests()) {
      // Keeps only the player routes, because registering the guest leaves a request of its own in
      // the list.
      if (r.path.starts_with("/api/player/")) order.push_back(r.method + " " + r.path);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"PUT /api/player/data", "GET /api/player/data"}));
    // The rest is merged either way (an accepted push stored the local best score).
    EXPECT_EQ(w.global->player_score, push_ok ? 120 : 900);
    // The levels come back in both cases: the push ahead of the pull carries just coins and tool
    // uses, since the server's state has not been seen yet.
    ASSERT_EQ(w.world->levels->applied.size(), 1u);
    EXPECT_TRUE(w.global->server_data_confirmed);
    if (push_ok) {
      // The server took the local coins, so that is what came back.
      EXPECT_EQ(w.global->coins, 20);
      EXPECT_EQ(w.stored().extra.value("coins", 0), 20);
      EXPECT_FALSE(w.global->local_currency_tools_dirty);
    } else {
      // Unsent coins and tools win until the server takes them.
      EXPECT_EQ(w.global->coins, 20);
      // The server holds bomb 3, which a merge would normally take; the unsent local 0 wins as
      // long as the mark is up.
      EXPECT_EQ(w.global->bomb_uses, 0);
      EXPECT_TRUE(w.global->local_currency_tools_dirty);
      // The refused push changed nothing on the server, so the 20 local coins are still owed and
      // the mark above is what gets them sent later.
      EXPECT_EQ(w.stored().extra.value("coins", 0), 80);
    }
  }
}

}  // namespace
}  // namespace wobbin
