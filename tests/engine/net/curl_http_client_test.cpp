/*
 * Drives CurlHttpClient over real sockets on this machine: start() launches a request as a task on
 * a tree node, run_until() steps the SceneTree so that the task can resume, and the answer lands
 * in a slot the test reads. Transfers run on a network thread, so the tests poll against real time
 * and hold slow handlers with a Gate. Failures carry an error from http_error and status 0, while
 * an HTTP status of any kind counts as an answer. RawServer plays peers that break the protocol,
 * and the TLS test builds its own server and trees.
 */
#include "engine/net/curl_http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/core_probe.h"
#include "engine/core/scene_tree.h"
#include "engine/net/net_test_util.h"
#include "support/refusing_port.h"
#include "support/test_server.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using test::keep_answer;
using wobbin::test::TestServer;

// Real network time passes in these tests, so frames are run against a wall-clock limit.
constexpr auto WALL_LIMIT = std::chrono::seconds(3);

// Answers every connection on 127.0.0.1 with fixed bytes once the request's head has
// arrived, then closes it: a peer that does not speak HTTP.
class RawServer {
 public:
  // Binds to port 0, so the system picks a free port, and getsockname reads back which one. The
  // checks short-circuit in order; if one fails, port_ stays -1 and no thread starts, which
  // callers detect through port().
  explicit RawServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The order matters: shutdown makes the blocked accept() return, join waits for serve() to
  // leave, and only then is the descriptor closed, so the thread cannot use a number the system
  // has already handed out again.
  ~RawServer() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);  // wakes accept()
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

 private:
  void serve() {
    for (;;) {
      int conn = ::accept(fd_, nullptr, nullptr);
      if (conn < 0) return;
      std::string head;
      char buf[1024];
      // A request head may arrive in several pieces, so they are gathered until the blank line
      // that ends it. If the peer closes or the read fails first, the loop stops and the reply is
      // still attempted.
      while (head.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(conn, buf, sizeof buf);
        if (n <= 0) break;
        head.append(buf, static_cast<size_t>(n));
      }
      (void)::write(conn, reply_.data(), reply_.size());
      ::close(conn);
    }
  }

  std::string reply_;
  int fd_ = -1;
  int port_ = -1;
  std::thread thread_;
};

// Holds a server handler until the test lets it go (or a cap passes, should the test fail
// first), so a slow answer costs no more real time than the test needs.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(m_);
    // The predicate covers an open() that came before this wait as well as spurious wakeups. After
    // two seconds the handler goes on regardless.
    cv_.wait_for(lock, std::chrono::seconds(2), [&] { return open_; });
  }
  void open() {
    {
      // The flag changes under the mutex, so a waiter cannot test it, miss the notification and
      // then sleep on.
      std::lock_guard lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

HttpRequest get(const std::string& url, double timeout = 2.0) {
  HttpRequest r;
  r.url = url;
  r.timeout = timeout;
  return r;
}

HttpRequest with(std::string method, const std::string& url, HttpHeaders headers = {}) {
  HttpRequest r = get(url);
  r.method = std::move(method);
  r.headers = std::move(headers);
  return r;
}

class NetCurl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }

  // Starts the request under `owner` (the root by default); the answer lands in the slot.
  std::shared_ptr<std::optional<HttpResponse>> start(HttpRequest r, HttpClient* via = nullptr, Node* owner = nullptr) {
    auto slot = std::make_shared<std::optional<HttpResponse>>();
    // keep_answer gets only the bare pointer; the shared_ptr returned here is what keeps the slot
    // alive for the caller. A request refused at once has its slot filled before this function
    // returns.
    start_task(owner ? owner : tree.root(), keep_answer((via ? via : client)->request(std::move(r)), slot.get()));
    return slot;
  }
  // Runs frames until `done` or the wall-clock limit.
  template <class Done>
  bool run_until(Done done, Clock::duration limit = WALL_LIMIT) {
    auto deadline = Clock::now() + limit;
    // The condition is tested before the first frame and again after each one, so the loop ends
    // right after the frame that satisfied it. The short sleep gives the network and server
    // threads time to work; the 1/60 s passed to step() is tree time and independent of it.
    while (!done()) {
      if (Clock::now() > deadline) return false;
      tree.step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  HttpResponse fetch(HttpRequest r, HttpClient* via = nullptr, Clock::duration limit = WALL_LIMIT) {
    auto slot = start(std::move(r), via);
    // This must be EXPECT, since an ASSERT cannot be used in a function that returns a value. A
    // missing answer becomes a failure response, so the caller's checks still have something to
    // read.
    EXPECT_TRUE(run_until([&] { return slot->has_value(); }, limit)) << "no answer in time";
    return slot->value_or(HttpResponse::failure("test: no answer"));
  }

  // Declared first so it goes last: the clients (in the tree) close their connections first.
  TestServer server;
  SceneTree tree;
  CurlHttpClient* client = tree.root()->make_child<CurlHttpClient>();
};

TEST_F(NetCurl, GetResumesTheTaskOnTheMainThreadDuringAFrame) {
  server.get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    res.set_content("hi there", "text/plain");
  });
  std::optional<HttpResponse> answer;
  std::thread::id resumed_on;
  uint64_t resumed_in_frame = 0;
  // The lambda captures nothing and takes everything as parameters: the closure is a temporary
  // that is gone after this statement, while the coroutine frame keeps its own copies of the
  // parameters across co_await. The url is passed by value for the same reason.
  start_task(tree.root(), [](HttpClient* c, std::string url, std::optional<HttpResponse>* out, std::thread::id* on,
                             uint64_t* frame, SceneTree* tree) -> Task<void> {
    *out = co_await c->request(get(url));
    *on = std::this_thread::get_id();
    *frame = tree->frame_count();
  }(client, server.url("/hello"), &answer, &resumed_on, &resumed_in_frame, &tree));

  // No frame has run yet, so the task must still be suspended at its co_await.
  EXPECT_FALSE(answer.has_value());
  ASSERT_TRUE(run_until([&] { return answer.has_value(); }));
  EXPECT_EQ(resumed_on, std::this_thread::get_id());
  // run_until stops right after the frame that delivered the answer, so the counter has not moved
  // on since the task noted it.
  EXPECT_EQ(resumed_in_frame, tree.frame_count()) << "resumed inside the last frame, not between frames";
  EXPECT_TRUE(answer->ok()) << answer->error;
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "hi there");
  // The server sent "X-Answer", but the header is looked up by its lower-case name.
  EXPECT_EQ(answer->headers["x-answer"], "42");
  EXPECT_EQ(answer->headers["content-type"], "text/plain");
}

// Shows that ok() tells whether an answer arrived, not whether it was a success: both 500 and 404
// count as ok. "/missing" has no handler, so the server itself supplies the 404.
TEST_F(NetCurl, AnyStatusIsAnAnswer) {
  server.get("/broken", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("oops", "text/plain");
  });
  struct Case {
    const char* path;
    int status;
  };
  for (const Case& c : {Case{"/broken", 500}, Case{"/missing", 404}}) {
    SCOPED_TRACE(c.path);
    HttpResponse r = fetch(get(server.url(c.path)));
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, c.status);
  }
}

TEST_F(NetCurl, PostSendsBodyAndHeadersAndLogsNeitherNorTheQuery) {
  // The handler checks the request on the server's side and reports through the status: 401 for a
  // wrong header, 400 for a wrong body, 201 when both arrived intact.
  server.post("/scores", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") != "Bearer s3cret-token" ||
        req.get_header_value("Content-Type") != "application/json") {
      res.status = 401;
      return;
    }
    auto body = nlohmann::json::parse(req.body, nullptr, false);
    // With exceptions switched off, bad JSON parses to a discarded value. That is tested first
    // because value() throws on anything that is not an object.
    if (body.is_discarded() || body.value("score", -1) != 1200) {
      res.status = 400;
      return;
    }
    res.status = 201;
    res.set_content(nlohmann::json{{"rank", 3}}.dump(), "application/json");
  });
  test::LogCapture log;
  HttpRequest r;
  r.method = "POST";
  r.url = server.url("/scores?key=query-secret");
  r.headers = {{"Authorization", "Bearer s3cret-token"}, {"Content-Type", "application/json"}};
  r.body = R"({"score":1200,"password":"hunter2"})";
  r.timeout = 2.0;
  HttpResponse answer = fetch(r);

  EXPECT_TRUE(answer.ok()) << answer.error;
  EXPECT_EQ(answer.status, 201);
  EXPECT_EQ(nlohmann::json::parse(answer.body, nullptr, false).value("rank", 0), 3);
  // The expected line goes from the path straight to the status, so the "?key=..." part has to be
  // cut before logging.
  EXPECT_TRUE(log.contains("[Http] POST 127.0.0.1:" + std::to_string(server.port()) + "/scores -> 201"));
  for (const char* secret : {"s3cret-token", "hunter2", "query-secret", "Authorization"}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
  }
}

TEST_F(NetCurl, ManyRequestsAtOnceEachGetTheirOwnAnswer) {
  server.get("/echo", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_param_value("n"), "text/plain");
  });
  std::vector<std::shared_ptr<std::optional<HttpResponse>>> slots;
  // All six requests start before any frame runs, so they are in flight together. Answers may
  // finish in any order; the separate slots and the echoed number reveal a mix-up.
  for (int i = 0; i < 6; ++i) slots.push_back(start(get(server.url("/echo?n=" + std::to_string(i)))));
  ASSERT_TRUE(run_until([&] {
    return std::all_of(slots.begin(), slots.end(), [](const auto& s) { return s->has_value(); });
  }));
  for (int i = 0; i < 6; ++i) EXPECT_EQ((*slots[i])->body, std::to_string(i));
}

TEST_F(NetCurl, RefusedConnectionIsAnErrorResult) {
  wobbin::test::RefusingPort nobody;
  ASSERT_GT(nobody.port(), 0);
  HttpResponse r = fetch(get("http://127.0.0.1:" + std::to_string(nobody.port()) + "/"));
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, http_error::CONNECTION_REFUSED);
  // Status 0 marks that no HTTP status was received.
  EXPECT_EQ(r.status, 0);
}

TEST_F(NetCurl, SlowServerTimesOutAtTheRequestsTimeout) {
  // The gate is shared with the handler because the server, a fixture member, outlives this test's
  // locals.
  auto gate = std::make_shared<Gate>();
  server.get("/slow", [gate](const httplib::Request&, httplib::Response& res) {
    gate->wait();
    res.set_content("too late", "text/plain");
  });
  // The wait is timed by the transfer itself, so a busy machine only makes it longer: the
  // lower bound is safe, and the upper one only has to tell 0.2 s from the 15 s default.
  auto began = Clock::now();
  // The third argument lifts the waiting limit from 3 to 12 seconds, so a busy machine fails on
  // the timing checks below rather than on a missing answer.
  HttpResponse r = fetch(get(server.url("/slow"), 0.2), nullptr, std::chrono::seconds(12));
  auto took = Clock::now() - began;
  // Releases the handler, which would otherwise hold its server thread until the gate's own
  // two-second cap.
  gate->open();
  EXPECT_EQ(r.error, http_error::TIMED_OUT);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.body, "");
  // Leaves 10 ms of slack below the 0.2 s timeout for differences in clock rounding.
  EXPECT_GE(took, std::chrono::milliseconds(190));
  EXPECT_LT(took, std::chrono::seconds(8)) << "the request's own timeout did not end it";
}

// Refusals are answered at once, before any frame, so nothing reached the network thread.
TEST_F(NetCurl, RefusesWithoutAnyTransfer) {
  std::string port = std::to_string(server.port());
  struct Case {
    HttpRequest request;
    const char* error;
  };
  // The rows fall into groups: schemes other than http and https, addresses without a scheme or a
  // host or with a space in the host, and text that would corrupt the request head. A line break
  // in a method or header value would start a header line of its own, here "X-Evil: 1". Methods
  // are case-sensitive, so "get" is refused too.
  const Case cases[] = {
      {get("file:///etc/passwd"), http_error::UNSUPPORTED_SCHEME},
      {get("ftp://127.0.0.1:" + port + "/"), http_error::UNSUPPORTED_SCHEME},
      {get("gopher://127.0.0.1:" + port + "/"), http_error::UNSUPPORTED_SCHEME},
      {get("javascript:alert(1)"), http_error::UNSUPPORTED_SCHEME},
      {get("127.0.0.1:" + port + "/hello"), http_error::INVALID_URL},
      {get("/hello"), http_error::INVALID_URL},
      {get(""), http_error::INVALID_URL},
      {get("http://"), http_error::INVALID_URL},
      {get("https://:" + port + "/hello"), http_error::INVALID_URL},
      {get("http://bad host/"), http_error::INVALID_URL},
      {with("GET\r\nX-Evil: 1", server.url("/hello")), http_error::INVALID_METHOD},
      {with("get", server.url("/hello")), http_error::INVALID_METHOD},
      {with("GET", server.url("/hello"), {{"X-Id", "1\r\nX-Evil: 1"}}), http_error::INVALID_HEADER},
      {with("GET", server.url("/hello"), {{"Bad Name", "1"}}), http_error::INVALID_HEADER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.method + " " + c.request.url);
    auto slot = start(c.request);
    // No frame has been stepped since start(), so the refusal must have come from the request call
    // itself.
    ASSERT_TRUE(slot->has_value());
    EXPECT_EQ((*slot)->error, c.error);
    EXPECT_EQ((*slot)->status, 0);
    EXPECT_EQ((*slot)->body, "");
  }
}

TEST_F(NetCurl, SchemeIsCaseInsensitive) {
  server.get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
  HttpResponse r = fetch(get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/hello"));
  EXPECT_EQ(r.status, 200) << r.error;
}

TEST_F(NetCurl, RedirectsAreFollowedOnlyWhenAskedAndOnlyToHttp) {
  server.get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
  server.get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("new", "text/plain"); });
  server.get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  struct Case {
    const char* path;
    bool follow;
    int status;
    const char* body;
    const char* error;
  };
  // Without following, the 302 is itself the answer. With following, "/old" ends at the 200 of
  // "/new", while "/to-file" gives an error and status 0, even though a 302 did arrive on the way.
  const Case cases[] = {
      {"/old", false, 302, "", ""},
      {"/old", true, 200, "new", ""},
      {"/to-file", true, 0, "", http_error::UNSUPPORTED_SCHEME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.follow ? " followed" : ""));
    HttpRequest r = get(server.url(c.path));
    r.follow_redirects = c.follow;
    HttpResponse got = fetch(r);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.body, c.body);
    // The Location header is checked just for the redirect that was not followed, as the caller
    // needs it there to go on by hand.
    if (c.status == 302) {
      EXPECT_EQ(got.headers["location"], "/new");
    }
  }
}

TEST_F(NetCurl, ABodyOverTheRequestsCapIsAnError) {
  constexpr size_t SIZE = 5000;
  server.get("/sized", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(SIZE, 'x'), "text/plain");
  });
  // Without a length, in chunks, as a stream would come.
  server.get("/chunked", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      // The provider is called again with the number of bytes sent so far. For 5000 bytes it
      // writes five chunks of 1000, then calls done() at offset 5000.
      if (offset >= SIZE) {
        sink.done();
        return true;
      }
      std::string chunk(std::min<size_t>(1000, SIZE - offset), 'x');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  struct Case {
    const char* path;
    size_t cap;
    const char* error;
  };
  // The cap is inclusive: 5000 bytes pass a cap of 5000 and fail one of 4999. A cap of 0 means no
  // body bytes at all rather than no limit. The chunked answer announces no length, so its excess
  // shows only while it arrives: with a cap of 2500, the third chunk brings the total to 3000.
  const Case cases[] = {
      {"/sized", SIZE, ""},
      {"/sized", SIZE - 1, http_error::TOO_LARGE},
      {"/sized", 0, http_error::TOO_LARGE},
      {"/chunked", SIZE, ""},
      {"/chunked", 2500, http_error::TOO_LARGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " cap " + std::to_string(c.cap));
    HttpRequest r = get(server.url(c.path));
    r.max_body_bytes = c.cap;
    HttpResponse got = fetch(r);
    EXPECT_EQ(got.error, c.error);
    // An empty error string marks a row that should succeed. A body over the cap is dropped whole,
    // with no partial bytes and no status.
    EXPECT_EQ(got.status, c.error[0] ? 0 : 200);
    EXPECT_EQ(got.body.size(), c.error[0] ? 0u : SIZE);
  }
}

// An answer without end is cut at the default cap: the stream stops, the program goes on.
TEST_F(NetCurl, AnEndlessBodyStopsAtTheDefaultCap) {
  // The counter is atomic because the server's thread adds to it while the test thread reads it,
  // and shared because the handler stays registered after this test's locals are gone.
  auto sent = std::make_shared<std::atomic<size_t>>(0);
  server.get("/endless", [sent](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [sent](size_t, httplib::DataSink& sink) {
      static const std::string chunk(64 * 1024, 'z');
      // A stop of its own, so a client that never hangs up cannot keep the test running.
      if (*sent > 16 * HttpRequest::DEFAULT_MAX_BODY_BYTES) return false;
      *sent += chunk.size();
      // Passing on the result of write() ends the stream once the client has hung up.
      return sink.write(chunk.data(), chunk.size());
    });
  });
  HttpResponse got = fetch(get(server.url("/endless")));
  EXPECT_EQ(got.error, http_error::TOO_LARGE);
  EXPECT_EQ(got.body, "");
  // The bound is well above the cap because bytes can be written into socket buffers without the
  // client ever taking them.
  EXPECT_LT(sent->load(), 4 * HttpRequest::DEFAULT_MAX_BODY_BYTES) << "the client hung up near the cap";
}

TEST_F(NetCurl, HeadersWithoutEndAreAnError) {
  server.get("/headers", [](const httplib::Request&, httplib::Response& res) {
    const std::string value(1000, 'h');
    // This makes about 400 kB of headers around a body of two bytes, so the error comes from the
    // size of the headers and not from the body cap.
    for (int i = 0; i < 400; ++i) res.set_header("X-Filler-" + std::to_string(i), value);
    res.set_content("ok", "text/plain");
  });
  HttpResponse got = fetch(get(server.url("/headers")));
  EXPECT_EQ(got.error, http_error::TOO_LARGE);
  EXPECT_TRUE(got.headers.empty());
}

// curl calls these "unsupported protocol" too; the address was http all along.
TEST_F(NetCurl, AnAnswerThatIsNotHttpSaysSo) {
  const char* replies[] = {
      "SSH-2.0-OpenSSH_9.0\r\n",
      "HTTP/9.9 200 OK\r\n\r\n",
      "HTTP/1.1 abc\r\n\r\n",
      "\x16\x03\x01\x00\x05hello",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    RawServer raw(reply);
    ASSERT_GT(raw.port(), 0);
    HttpResponse got = fetch(get(raw.url("/")));
    EXPECT_EQ(got.error, http_error::NOT_HTTP);
    EXPECT_EQ(got.status, 0);
  }
  // The same after a followed redirect to such a peer: still not a refused scheme.
  RawServer raw("garbage\r\n\r\n");
  // The handler holds raw by reference, and it is called during the fetch below, while raw is
  // still alive.
  server.get("/away", [&raw](const httplib::Request&, httplib::Response& res) { res.set_redirect(raw.url("/")); });
  HttpRequest r = get(server.url("/away"));
  r.follow_redirects = true;
  EXPECT_EQ(fetch(r).error, http_error::NOT_HTTP);
}

TEST_F(NetCurl, FreeingTheClientCancelsRequestsInFlightAtOnce) {
  auto gate = std::make_shared<Gate>();
  server.get("/slow", [gate](const httplib::Request&, httplib::Response&) { gate->wait(); });
  // The request's own timeout of 5 s is far longer than the 500 ms allowed below, so a quick end
  // can come only from the cancellation.
  auto slot = start(get(server.url("/slow"), 5.0));
  // Let the transfer begin on the network thread.
  tree.step(1.0 / 60.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  auto began = Clock::now();
  // remove_child hands over ownership and reset() destroys the client here, on the test's thread,
  // so the measured time includes whatever its destructor waits for.
  tree.root()->remove_child(client).reset();
  // The fixture's pointer would otherwise dangle.
  client = nullptr;
  auto took = Clock::now() - began;
  tree.step(1.0 / 60.0);
  gate->open();

  EXPECT_LT(took, std::chrono::milliseconds(500)) << "the network thread waited for the transfer";
  ASSERT_TRUE(slot->has_value());
  // The gate was still closed when the last frame ran, so this result cannot come from the server.
  EXPECT_EQ((*slot)->error, http_error::CANCELLED);
}

TEST_F(NetCurl, AnAnswerForAFreedOwnerIsDropped) {
  auto gate = std::make_shared<Gate>();
  server.get("/slow", [gate](const httplib::Request&, httplib::Response& res) {
    gate->wait();
    res.set_content("late", "text/plain");
  });
  test::LogCapture log;
  Node* screen = tree.root()->make_child<Node>("Screen");
  bool resumed = false;
  bool frame_freed = false;
  start_task(screen, [](HttpClient* c, std::string url, bool* resumed, bool* freed) -> Task<void> {
    // The guard lives in the coroutine's frame, so frame_freed reveals that the suspended task was
    // destroyed along with its owner.
    test::FrameGuard guard(freed);
    co_await c->request(get(url));
    *resumed = true;
  }(client, server.url("/slow"), &resumed, &frame_freed));
  // The node is freed during the next frame, while the handler is still held, so the answer is
  // certain to arrive after its owner has gone.
  screen->queue_free();
  tree.step(1.0 / 60.0);
  EXPECT_TRUE(frame_freed);

  gate->open();
  // The log line proves that the transfer did finish. Without it, resumed could be false just
  // because nothing had arrived yet.
  ASSERT_TRUE(run_until([&] { return log.contains("/slow -> 200"); }));
  tree.step(1.0 / 60.0);
  EXPECT_FALSE(resumed);
}

// Outside the tree nothing would drain its answers: it says so rather than leave the task waiting.
TEST_F(NetCurl, AClientOutsideTheTreeAnswersAtOnce) {
  test::LogCapture log;
  // This client is never added to the tree, though the task itself runs under the root; the state
  // of the client alone decides the outcome.
  CurlHttpClient loose;
  auto slot = start(get(server.url("/hello")), &loose);
  ASSERT_TRUE(slot->has_value());
  EXPECT_EQ((*slot)->error, http_error::CANCELLED);
  EXPECT_TRUE(log.contains("[Http] request on a client outside the tree"));
}

// The same TLS server is asked three times, each time by a new client in a new tree, so no
// connection or trust setting carries over. Success needs both a known issuer and a matching host
// name: the "localhost" row trusts the issuer and still fails, because the name differs from the
// one in the certificate.
TEST(NetCurlTls, CertificateIsVerified) {
  TestServer server(TestServer::Scheme::Https);
  ASSERT_TRUE(server.running());
  server.get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("tls", "text/plain"); });
  std::string port = std::to_string(server.port());
  struct Case {
    const char* name;
    bool trusted;
    std::string url;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {"trusted", true, server.url("/hello"), 200, ""},
      {"unknown issuer", false, server.url("/hello"), 0, http_error::CERTIFICATE_NOT_TRUSTED},
      {"other host name", true, "https://localhost:" + port + "/hello", 0, http_error::CERTIFICATE_NOT_TRUSTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneTree tree;
    CurlHttpClient::Options options;
    // Without this, the client does not know the issuer of the test server's certificate.
    if (c.trusted) options.extra_ca_pem = server.ca_pem();
    auto* client = tree.root()->make_child<CurlHttpClient>(options);
    std::optional<HttpResponse> answer;
    start_task(tree.root(), keep_answer(client->request(get(c.url)), &answer));
    auto deadline = Clock::now() + WALL_LIMIT;
    // Steps frames as the fixture's run_until does, which a plain TEST cannot reach.
    while (!answer && Clock::now() < deadline) {
      tree.step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->error, c.error);
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->body, c.status == 200 ? "tls" : "");
  }
}

}  // namespace
}  // namespace engine
