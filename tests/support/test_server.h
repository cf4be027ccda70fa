#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace wobbin::test {

// A loopback HTTP server for integration tests: it listens on 127.0.0.1 (at a free port,
// or the one asked for) from construction until destruction, and answers only what the
// test gives it (404 otherwise): routes with handlers, and scripted replies per endpoint,
// which come first. Routes and scripts may be added at any time; handlers run on the
// server's threads. Every request is logged.
//
// With Scheme::Https it serves TLS with a self-signed certificate for 127.0.0.1, made
// afresh for each server; a client trusts it through ca_pem().
//
// Close (free) every client before the server goes: a kept-alive connection makes the
// server's stop wait seconds for it. A reply that hangs or waits ends when the server stops.
class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  enum class Scheme { Http, Https };

  // A scripted reply to one request.
  struct Reply {
    enum class Kind {
      Answer,   // the status and body
      Hang,     // no answer until the server stops
      Cut,      // the status and the first half of the body, then the connection closes
      Garbage,  // the status with bytes that are no JSON (nor UTF-8) for a body
    };
    int status = 200;
    std::string body;
    double delay = 0.0;  // seconds before the reply, on the wall clock
    Kind kind = Kind::Answer;

    static Reply json(int status, std::string body, double delay = 0.0) { return {status, std::move(body), delay}; }
    static Reply rate_limited() { return {429, R"({"success":false,"message":"too many requests"})"}; }
    static Reply hang() { return {200, "", 0.0, Kind::Hang}; }
    static Reply cut(std::string body = R"({"success":true,"data":{"long":"answer cut short"}})") {
      return {200, std::move(body), 0.0, Kind::Cut};
    }
    static Reply garbage(int status = 200) { return {status, "", 0.0, Kind::Garbage}; }
  };
  // A script's count that never runs out.
  static constexpr int ALWAYS = -1;

  // One request as it arrived, with the status it was given (0 for a hang or a cut).
  struct Logged {
    std::string method;
    std::string path;
    std::string body;
    std::string authorization;  // the header as sent; empty when absent
    int status = 0;
  };

  explicit TestServer(Scheme scheme = Scheme::Http, int port = 0);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // Whether it is listening; a test asserts this first.
  bool running() const { return running_; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" (or https), with no trailing slash.
  std::string base_url() const;
  std::string url(const std::string& path) const { return base_url() + path; }
  // The certificate to trust (Https only).
  const std::string& ca_pem() const { return ca_pem_; }

  void get(const std::string& path, Handler handler);
  void post(const std::string& path, Handler handler);
  void put(const std::string& path, Handler handler);

  // The next `times` requests to the endpoint get `reply` (ALWAYS: every later one); replies
  // scripted for one endpoint are given in the order scripted.
  void script(const std::string& method, const std::string& path, Reply reply, int times = 1);
  void clear_scripts();

  // While set, a request carrying an Authorization header with another bearer token (an
  // empty one included) is answered 401 before any script or route. Requests without the
  // header are let through.
  void set_access_token(const std::string& token);

  std::vector<Logged> requests() const;
  std::vector<Logged> requests_to(const std::string& method, const std::string& path) const;
  int count(const std::string& method, const std::string& path) const { return int(requests_to(method, path).size()); }
  void clear_requests();
  // Called with each logged request once answered, on the server's thread.
  void on_request(std::function<void(const Logged&)> listener);

 private:
  struct Script {
    Reply reply;
    int times;
  };
  void dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res);
  // False when the server stopped first.
  bool wait_unless_stopping(double seconds);
  void give(const Reply& reply, httplib::Response& res);

  Scheme scheme_;
  std::unique_ptr<httplib::Server> server_;
  std::string ca_pem_;
  int port_ = -1;
  bool running_ = false;
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable stopping_cv_;
  bool stopping_ = false;
  std::map<std::pair<std::string, std::string>, Handler> routes_;  // (method, path)
  std::map<std::pair<std::string, std::string>, std::deque<Script>> scripts_;
  std::string access_token_;
  std::vector<Logged> log_;
  uint64_t log_generation_ = 0;  // raised when the log is cleared
  std::function<void(const Logged&)> listener_;
};

}  // namespace wobbin::test
