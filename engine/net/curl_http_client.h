#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http_client.h"

namespace engine {

// The real client: libcurl's multi interface on one network thread. Requests reach that
// thread through a locked queue; finished answers come back through another, which
// process() drains (a capped number per frame), so an awaiting task resumes on the main
// thread in the tasks phase of the frame its answer arrived in. The node processes even
// while the tree is paused, as tree-time waits do.
//
// TLS is always verified against the system's certificates (the hashed folder, not the
// bundle, which costs a parse on every new connection). Redirects are answered as they
// are unless the request asks to follow them, and then only to http or https.
//
// An answer's body is held to the request's max_body_bytes and its headers to a fixed
// cap; past either the transfer is aborted and answered "answer too large", so a server
// streaming without end costs a few MB, not the process.
//
// Freeing the client stops its thread at once: transfers in flight are dropped and their
// tasks resume with the error "cancelled"; a task whose owner went first is never resumed.
class CurlHttpClient : public HttpClient {
 public:
  struct Options {
    // PEM certificates trusted besides the system's: how tests trust their own server.
    std::string extra_ca_pem;
  };

  explicit CurlHttpClient(Options options = {});
  ~CurlHttpClient() override;

  using HttpClient::request;
  Task<HttpResponse> request(HttpRequest request) override;

 protected:
  void process(double delta) override;

 private:
  struct Job;
  struct Awaiter;

  void submit(std::unique_ptr<Job> job);
  void deliver(std::unique_ptr<Job> job);

  // The network thread and what only it touches (and the destructor once it has joined).
  void run();
  void start_transfer(std::unique_ptr<Job> job);
  void collect_finished();
  void finish(std::unique_ptr<Job> job);

  const Options options_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Job>> active_;

  std::mutex mutex_;
  bool stopping_ = false;
  std::deque<std::unique_ptr<Job>> incoming_;
  std::deque<std::unique_ptr<Job>> finished_;

  std::thread thread_;
};

}  // namespace engine
