// The upload of the analytics queue to the server, on the manual clocks over the scripted
// HTTP client.
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/analytics/analytics_fixture.h"
#include "engine/net/fake_http_client.h"
#include "engine/platform/credential_store.h"
#include "src/core/global.h"
#include "src/online/api.h"
#include "src/online/game_manager.h"

namespace wobbin::testing_analytics {
namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;

constexpr const char* kBase = "https://games.example.org/api";
constexpr const char* kTracePath = "/api/player/playerTrace";

// Opens the trigger, so a test can pull it once per step.
class OpenAnalytics : public Analytics {
 public:
  using Analytics::Analytics;
  using Analytics::try_send;
};

// The service with a logged-in account and the server client behind it. Each answer of
// the server comes from `answers` in turn (the last one repeats), after `answer_delay`.
class AnalyticsUpload : public AnalyticsTest {
 protected:
  void SetUp() override {
    tree->add_singleton(std::make_unique<Global>(), GLOBAL);
    ::setenv("WOBBIN_API_BASE", kBase, 1);
    gm = tree->add_singleton(std::make_unique<GameManager>(clock, std::make_unique<engine::MemoryCredentialStore>()),
                             GAME_MANAGER);
    ::unsetenv("WOBBIN_API_BASE");
    gm->access_token = "access-1";
    gm->device_info.device_id = "dev-42";
    fake = tree->add_singleton(std::make_unique<FakeHttpClient>(), HTTP_CLIENT_NAME);
    api = tree->add_singleton(std::make_unique<Api>(), API_NAME);
    fake->on(
        "PUT", kTracePath,
        [this](const engine::HttpRequest&) {
          const size_t i = std::min(answered++, answers.size() - 1);
          return answers[i];
        },
        answer_delay);
    upload = tree->add_singleton(std::make_unique<OpenAnalytics>(clock), ANALYTICS_NAME);
    analytics = upload;
  }

  // `n` events of the current session straight into the queue.
  void queue_events(int n, const std::string& name = "probe") {
    std::vector<json> events;
    for (int i = 0; i < n; ++i) {
      events.push_back({{"sid", analytics->session_id()}, {"sst", analytics->session_start()}, {"s", 1000 + i},
                        {"n", name}, {"p", {{"i", i}}}});
    }
    analytics->queue()->append_events(events);
  }
  // One trigger, then frames until its answer came.
  void trigger() {
    upload->try_send();
    for (int i = 0; i < 10 && upload->sending(); ++i) tree->step(answer_delay + 0.05);
    ASSERT_FALSE(upload->sending());
  }
  int uploads() const { return static_cast<int>(fake->requests_to("PUT", kTracePath).size()); }
  json envelope(size_t i) const {
    const auto sent = fake->requests_to("PUT", kTracePath);
    if (i >= sent.size()) return json();
    return json::parse(sent[i].body, nullptr, false)["extra"];
  }
  int64_t wait_left() const { return upload->retry_after() - clock->now(); }

  static HttpResponse accepted() { return HttpResponse::answer(200, R"({"success":true})"); }

  GameManager* gm = nullptr;
  Api* api = nullptr;
  FakeHttpClient* fake = nullptr;
  OpenAnalytics* upload = nullptr;
  std::vector<HttpResponse> answers = {accepted()};
  size_t answered = 0;
  double answer_delay = 0.0;
};

// A server that takes three seconds to answer.
class SlowUpload : public AnalyticsUpload {
 protected:
  SlowUpload() { answer_delay = 3.0; }
};

// Failures of every kind back off 30, 60, 120, ... 600 s; only a `success` true accepts,
// even where the server client would count a 2xx that said nothing as taken.
TEST_F(AnalyticsUpload, FailuresBackOffExponentiallyUpToTenMinutes) {
  answers = {HttpResponse::answer(200, R"({"success":false})"),  // says no
             HttpResponse::answer(200, R"({"message":"ok"})"),   // says nothing
             FakeHttpClient::refused(),                          // no answer
             HttpResponse::answer(500, "")};
  queue_events(5);
  const int queued = analytics->queue()->size();
  std::vector<int64_t> waits;
  for (int failure = 0; failure < 8; ++failure) {
    // The fourth: the server client's own cooldown after a 429, nothing sent.
    const bool cooling = failure == 3;
    if (cooling) api->_rate_limited_until_ms = static_cast<int64_t>(tree->time() * 1000) + 30'000;
    trigger();
    if (cooling) api->_rate_limited_until_ms = 0;
    waits.push_back(wait_left());
    // Before the retry time nothing goes, whatever asks.
    clock->advance(double(wait_left() - 1));
    trigger();
    clock->advance(1);
  }
  EXPECT_EQ(waits, (std::vector<int64_t>{30, 60, 120, 240, 480, 600, 600, 600}));
  EXPECT_EQ(uploads(), 7);
  EXPECT_EQ(analytics->queue()->size(), queued) << "nothing leaves the queue on a failure";

  answers.push_back(accepted());
  answered = answers.size() - 1;
  trigger();
  EXPECT_EQ(analytics->queue()->size(), 0);
  EXPECT_EQ(upload->retry_step(), 0);
  EXPECT_EQ(upload->retry_after(), 0);
}

TEST_F(AnalyticsUpload, ARetryTimeLeftFarAheadByAClockSetBackIsDropped) {
  answers = {HttpResponse::answer(500, "")};
  queue_events(3);
  for (int failure = 0; failure < 6; ++failure) {
    trigger();
    clock->advance(double(wait_left()));
  }
  trigger();
  ASSERT_EQ(wait_left(), 600);
  // At most the longest wait ahead: it holds.
  trigger();
  EXPECT_EQ(uploads(), 7);

  clock->advance(-3600);
  ASSERT_EQ(wait_left(), 4200);
  trigger();
  EXPECT_EQ(uploads(), 8) << "a wait of 70 minutes is no back-off of ours";
  EXPECT_EQ(wait_left(), 600) << "the failure backs off anew from the new now";
}

TEST_F(AnalyticsUpload, LoggedOutNothingIsSentAndNoBackOffHoldsTheFirstUploadAfterTheLogin) {
  gm->access_token.clear();
  queue_events(4);
  for (int i = 0; i < 3; ++i) trigger();
  // Real triggers too: the minute's tick and a trip to the background.
  for (int i = 0; i < 12; ++i) pass(Analytics::TICK_SEC);
  to_background();
  to_foreground();
  EXPECT_EQ(uploads(), 0);
  EXPECT_EQ(upload->retry_after(), 0);
  EXPECT_EQ(upload->retry_step(), 0);

  gm->access_token = "access-2";
  trigger();
  EXPECT_EQ(uploads(), 1);
  EXPECT_EQ(analytics->queue()->size(), 0);
}

TEST_F(AnalyticsUpload, OneBatchPerTriggerOldestFirst) {
  queue_events(299);  // with the session's APP_OPEN, 300
  ASSERT_EQ(analytics->queue()->size(), 300);
  std::vector<size_t> sizes;
  for (int i = 0; i < 3; ++i) {
    trigger();
    size_t n = 0;
    const json sent = envelope(i);
    for (const json& session : sent["sessions"]) n += session["events"].size();
    sizes.push_back(n);
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{120, 120, 60}));
  EXPECT_EQ(envelope(0)["sessions"][0]["events"][0]["n"], "app_open");
  EXPECT_EQ(envelope(1)["sessions"][0]["events"][0]["s"], 1000 + 119);
  EXPECT_EQ(analytics->queue()->size(), 0);
}

// The batch is read, the answer awaited: what is tracked meanwhile joins the tail, stays
// queued, and starts no second upload.
TEST_F(SlowUpload, EventsTrackedDuringTheUploadStayQueued) {
  queue_events(9, "before");
  upload->try_send();
  ASSERT_TRUE(upload->sending());
  for (size_t i = 0; i < Analytics::FLUSH_EVENT_COUNT; ++i) analytics->track("during");  // moves them into the queue
  ASSERT_EQ(analytics->queue()->size(), 10 + 30);
  to_background();  // another trigger while the first waits
  to_foreground();
  tree->step(answer_delay + 0.1);
  ASSERT_FALSE(upload->sending());
  EXPECT_EQ(uploads(), 1);

  const std::vector<json> left = analytics->queue()->peek(1000);
  ASSERT_EQ(left.size(), 30u + 1);  // and the trip's APP_BACKGROUND
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(left[i]["n"], "during") << i;
}

// The envelope reports the drops it knew of; drops made while it waited are told next time.
TEST_F(SlowUpload, AnAcceptedUploadTakesOffOnlyTheDropsItReported) {
  gm->access_token.clear();
  queue_events(AnalyticsQueue::MAX_EVENTS + 4);  // 5 oldest dropped, APP_OPEN among them
  ASSERT_EQ(analytics->queue()->dropped(), 5);
  gm->access_token = "access-1";

  upload->try_send();
  ASSERT_TRUE(upload->sending());
  queue_events(3, "late");  // the queue is at its cap: three more go
  ASSERT_EQ(analytics->queue()->dropped(), 8);
  tree->step(answer_delay + 0.1);
  ASSERT_FALSE(upload->sending());
  EXPECT_EQ(envelope(0)["flags"]["dropped"], 5);
  EXPECT_EQ(analytics->queue()->dropped(), 3);
  // The three trimmed were of the batch: the ack takes only the rest of it.
  ASSERT_EQ(analytics->queue()->size(), AnalyticsQueue::MAX_EVENTS - 117);
  EXPECT_EQ(analytics->queue()->peek(1).at(0)["s"], 1000 + 124);

  trigger();
  EXPECT_EQ(envelope(1)["flags"]["dropped"], 3);
  trigger();
  EXPECT_EQ(envelope(2)["flags"]["dropped"], 0);

  // A refused upload keeps its count for the next one.
  answers = {HttpResponse::answer(500, "")};
  answered = 0;
  queue_events(AnalyticsQueue::MAX_EVENTS);
  ASSERT_GT(analytics->queue()->dropped(), 0);
  const int dropped = analytics->queue()->dropped();
  trigger();
  EXPECT_EQ(analytics->queue()->dropped(), dropped);
}

TEST_F(AnalyticsUpload, TheEnvelopeGroupsTheBatchBySessionInOrder) {
  // The lost session of a crash, queued by the recovery ahead of this run's events.
  queue_events(1, "mine");
  analytics->queue()->append_events({{{"sid", "lost"}, {"sst", T0 - 500}, {"s", 7}, {"n", "session_end"}}});
  queue_events(1, "mine again");
  analytics->track("buffered");  // not yet in the queue: not sent
  clock->advance(25);
  trigger();

  const json e = envelope(0);
  EXPECT_EQ(e["schema"], 1);
  EXPECT_EQ(e["sent_at"], T0 + 25);
  EXPECT_EQ(e["device_id"], "dev-42");
  EXPECT_EQ(e["app_version"], gm->APP_VERSION);
  EXPECT_EQ(e["flags"], json({{"debug", WOBBIN_DEBUG_BUILD != 0}, {"dropped", 0}, {"muted", 0}}));
  ASSERT_EQ(e["sessions"].size(), 2u);
  EXPECT_EQ(e["sessions"][0]["id"], analytics->session_id());
  EXPECT_EQ(e["sessions"][0]["start"], analytics->session_start());
  std::vector<std::string> mine;
  for (const json& ev : e["sessions"][0]["events"]) {
    mine.push_back(ev["n"]);
    EXPECT_FALSE(ev.contains("sid") || ev.contains("sst")) << ev;
  }
  EXPECT_EQ(mine, (std::vector<std::string>{"app_open", "mine", "mine again"}));
  EXPECT_EQ(e["sessions"][1], json({{"id", "lost"}, {"start", T0 - 500}, {"events", {{{"s", 7}, {"n", "session_end"}}}}}));
  EXPECT_EQ(analytics->buffered().size(), 1u);
}

}  // namespace
}  // namespace wobbin::testing_analytics
