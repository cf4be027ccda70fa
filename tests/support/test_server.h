#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace wobbin::test {

// A loopback HTTP server for integration tests: it listens on 127.0.0.1 at a free port
// from construction until destruction, and answers only the routes the test gives it
// (404 otherwise). Routes may be added at any time; handlers run on the server's threads.
//
// With Scheme::Https it serves TLS with a self-signed certificate for 127.0.0.1, made
// afresh for each server; a client trusts it through ca_pem().
//
// Close (free) every client before the server goes: a kept-alive connection makes the
// server's stop wait seconds for it.
class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  enum class Scheme { Http, Https };

  explicit TestServer(Scheme scheme = Scheme::Http);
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

 private:
  void dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res);

  Scheme scheme_;
  std::unique_ptr<httplib::Server> server_;
  std::string ca_pem_;
  int port_ = -1;
  bool running_ = false;
  std::thread thread_;

  std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Handler> routes_;  // (method, path)
};

}  // namespace wobbin::test
