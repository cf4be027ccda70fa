#include "engine/net/fake_http_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/core_probe.h"
#include "engine/core/scene_tree.h"
#include "engine/net/net_test_util.h"

namespace engine {
namespace {

using test::keep_answer;

class NetFake : public ::testing::Test {
 protected:
  SceneTree tree;
  FakeHttpClient* fake = tree.root()->make_child<FakeHttpClient>();

  std::optional<HttpResponse> start(HttpRequest r, Node* owner = nullptr) {
    // Clears the previous answer, so a request that is still waiting cannot appear to have been
    // answered.
    out_.reset();
    start_task(owner ? owner : tree.root(), keep_answer(fake->request(std::move(r)), &out_));
    // This is a copy taken before any frame has run: it holds a value only if the request was
    // refused at once. Later answers are read through answer().
    return out_;
  }
  std::optional<HttpResponse> start(const std::string& method, const std::string& url) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    return start(std::move(r));
  }
  // The answer once the next frame has run.
  std::optional<HttpResponse> answer_after_frame(const std::string& method, const std::string& url) {
    start(method, url);
    tree.step(1.0 / 60.0);
    return out_;
  }
  const std::optional<HttpResponse>& answer() const { return out_; }

 private:
  std::optional<HttpResponse> out_;
};

TEST_F(NetFake, RoutesByMethodAndPath) {
  fake->on("GET", "/levels", HttpResponse::answer(200, "exact"));
  fake->on_prefix("GET", "/levels/", HttpResponse::answer(200, "levels prefix"));
  fake->on_prefix("GET", "/levels/pack", HttpResponse::answer(200, "longer prefix"));
  fake->on("POST", "/levels", HttpResponse::answer(201, "posted"));
  fake->on("GET", "/news", HttpResponse::answer(200, "old news"));
  fake->on("GET", "/news", HttpResponse::answer(200, "new news"));

  struct Case {
    const char* method;
    const char* url;
    int status;
    const char* body;
  };
  // An exact route wins over a prefix, a longer prefix over a shorter one, and a later
  // registration over an earlier one for the same path. "/levelsX" matches nothing, because the
  // exact route is "/levels" and the prefix ends in a slash.
  const Case cases[] = {
      {"GET", "https://api.test/levels", 200, "exact"},
      {"GET", "https://api.test/levels?page=2", 200, "exact"},  // the query is not part of the path
      {"GET", "https://api.test/levels/7", 200, "levels prefix"},
      {"GET", "https://api.test/levels/pack3/1", 200, "longer prefix"},
      {"POST", "https://api.test/levels", 201, "posted"},
      {"GET", "https://api.test/news", 200, "new news"},
      {"GET", "https://api.test/levelsX", 404, ""},
      {"DELETE", "https://api.test/levels", 404, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.url);
    auto got = answer_after_frame(c.method, c.url);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->ok());
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->body, c.body);
  }
}

TEST_F(NetFake, UnscriptedPathAnswers404WithAWarning) {
  test::LogCapture log;
  auto got = answer_after_frame("GET", "https://api.test/nothing?secret=1");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->status, 404);
  EXPECT_TRUE(log.contains("[Http] fake client has no route for GET /nothing"));
  // The warning names the path without its query, where private values may stand.
  EXPECT_FALSE(log.contains("secret"));
}

TEST_F(NetFake, AQuietRequestLeavesOutTheClientsLine) {
  fake->on("GET", "/pic.png", HttpResponse::answer(200, "x"));
  test::LogCapture log;
  HttpRequest r;
  r.url = "https://cdn.example/pic.png";
  r.quiet = true;
  start(r);
  tree.step(1.0 / 60.0);
  ASSERT_TRUE(answer().has_value());
  EXPECT_TRUE(log.lines.empty());
  // The same request is repeated with quiet off, to show that the line was missing because of the
  // flag.
  r.quiet = false;
  start(r);
  tree.step(1.0 / 60.0);
  EXPECT_TRUE(log.contains("[Http] GET cdn.example/pic.png -> 200"));
}

TEST_F(NetFake, RecordsEveryRequestAndHandsItToTheHandler) {
  std::string seen_auth;
  // The handler is given the whole request, so its answer can depend on the headers and body. It
  // runs before the checks below read seen_auth.
  fake->on("POST", "/score", [&](const HttpRequest& r) {
    for (const auto& [name, value] : r.headers) {
      if (name == "Authorization") seen_auth = value;
    }
    return HttpResponse::answer(200, "echo:" + r.body);
  });
  HttpRequest post;
  post.method = "POST";
  post.url = "https://api.test/score";
  post.headers = {{"Authorization", "Bearer abc"}};
  post.body = R"({"score":5})";
  start(post);
  // The ftp address is refused at once and reaches no handler, yet it is still recorded as the
  // second request, and requests_to() finds it by method and path.
  start("GET", "ftp://api.test/score");
  tree.step(1.0 / 60.0);

  ASSERT_TRUE(answer().has_value());
  ASSERT_EQ(fake->requests().size(), 2u);
  const HttpRequest& first = fake->requests()[0];
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.url, "https://api.test/score");
  EXPECT_EQ(first.headers, post.headers);
  EXPECT_EQ(first.body, R"({"score":5})");
  EXPECT_EQ(fake->requests()[1].url, "ftp://api.test/score");
  EXPECT_EQ(seen_auth, "Bearer abc");
  EXPECT_EQ(fake->requests_to("POST", "/score").size(), 1u);
  EXPECT_EQ(fake->requests_to("GET", "/score").size(), 1u);  // the refused one
  EXPECT_TRUE(fake->requests_to("GET", "/scores").empty());

  fake->clear_requests();
  EXPECT_TRUE(fake->requests().empty());
}

TEST_F(NetFake, ScriptedErrors) {
  fake->on("GET", "/refused", FakeHttpClient::refused());
  fake->on("GET", "/slow", FakeHttpClient::timed_out());
  for (const char* path : {"/refused", "/slow"}) {
    SCOPED_TRACE(path);
    auto got = answer_after_frame("GET", std::string("https://api.test") + path);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(got->status, 0);
  }
  EXPECT_EQ(answer_after_frame("GET", "https://api.test/refused")->error, http_error::CONNECTION_REFUSED);
  EXPECT_EQ(answer_after_frame("GET", "https://api.test/slow")->error, http_error::TIMED_OUT);
}

TEST_F(NetFake, ABodyOverTheRequestsCapIsAnError) {
  fake->on("GET", "/big", HttpResponse::answer(200, std::string(100, 'x')));
  struct Case {
    size_t cap;
    const char* error;
  };
  // The body has 100 bytes: a cap of 100 lets it through, 99 does not, and 0 allows nothing.
  for (const Case& c : {Case{100, ""}, Case{99, http_error::TOO_LARGE}, Case{0, http_error::TOO_LARGE}}) {
    SCOPED_TRACE(c.cap);
    HttpRequest r;
    r.url = "https://api.test/big";
    r.max_body_bytes = c.cap;
    start(r);
    tree.step(1.0 / 60.0);
    ASSERT_TRUE(answer().has_value());
    EXPECT_EQ(answer()->error, c.error);
    EXPECT_EQ(answer()->body.size(), c.error[0] ? 0u : 100u);
  }
}

TEST_F(NetFake, NeverAnswersBeforeTheNextFrame) {
  fake->on("GET", "/now", HttpResponse::answer(200, "ok"));
  // Even a route without a delay waits for a frame, so code tested with the fake cannot come to
  // rely on an answer inside the call.
  EXPECT_FALSE(start("GET", "https://api.test/now").has_value());
  tree.step(1.0 / 60.0);
  EXPECT_TRUE(answer().has_value());
}

TEST_F(NetFake, DelayIsInTreeSeconds) {
  fake->on("GET", "/late", HttpResponse::answer(200, "late"), 0.5);
  start("GET", "https://api.test/late");
  // The route answers after 0.5 s of tree time: at 0.45 nothing has come, and at 0.55 the answer
  // is there.
  tree.advance(0.45);
  EXPECT_FALSE(answer().has_value());
  tree.advance(0.1);
  ASSERT_TRUE(answer().has_value());
  EXPECT_EQ(answer()->body, "late");
}

TEST_F(NetFake, DelayPastTheTimeoutTimesOutAtTheTimeout) {
  fake->on("GET", "/stuck", HttpResponse::answer(200, "too late"), 60.0);
  HttpRequest r;
  r.url = "https://api.test/stuck";
  r.timeout = 2.0;
  start(r);
  tree.advance(1.9);
  EXPECT_FALSE(answer().has_value());
  // The total is now 2.1 s, just past the timeout of 2.0 and far short of the scripted 60, so the
  // timeout decides.
  tree.advance(0.2);
  ASSERT_TRUE(answer().has_value());
  EXPECT_EQ(answer()->error, http_error::TIMED_OUT);
  EXPECT_EQ(answer()->body, "");
}

TEST_F(NetFake, FreeingTheOwnerDropsTheWait) {
  fake->on("GET", "/late", HttpResponse::answer(200, "late"), 0.5);
  Node* screen = tree.root()->make_child<Node>("Screen");
  bool resumed = false;
  bool frame_freed = false;
  // Everything is passed as a parameter because the temporary closure is gone before the task
  // would resume.
  start_task(screen, [](FakeHttpClient* f, bool* resumed, bool* freed) -> Task<void> {
    test::FrameGuard guard(freed);
    co_await f->request("GET", "https://api.test/late");
    *resumed = true;
  }(fake, &resumed, &frame_freed));
  screen->queue_free();
  // One second is twice the scripted delay, so a task that was still alive would have resumed by
  // now.
  tree.advance(1.0);
  EXPECT_TRUE(frame_freed);
  EXPECT_FALSE(resumed);
}

TEST_F(NetFake, RefusesWhatTheRealClientRefuses) {
  // The prefix "/" would match "/etc/passwd" as well, so the empty body proves that the scheme is
  // checked before the routes.
  fake->on_prefix("GET", "/", HttpResponse::answer(200, "secret"));
  auto got = start("GET", "file:///etc/passwd");
  ASSERT_TRUE(got.has_value()) << "a refusal needs no frame";
  EXPECT_EQ(got->error, http_error::UNSUPPORTED_SCHEME);
  EXPECT_EQ(got->body, "");
}

}  // namespace
}  // namespace engine
