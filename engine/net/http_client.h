#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace engine {

// The game's way to the network: request() gives a task whose result is the answer. It
// never throws; a failure is a value (see HttpResponse). Only http and https addresses are
// fetched. The client is a node so that the real one and the scripted one stand in the same
// singleton slot; a task waiting for an answer belongs to its own owner, and freeing that
// owner drops the wait without resuming it.
class HttpClient : public Node {
 public:
  explicit HttpClient(std::string name = "HttpClient") : Node(std::move(name)) {}

  virtual Task<HttpResponse> request(HttpRequest request) = 0;
  Task<HttpResponse> request(std::string method, std::string url, HttpHeaders headers = {},
                             std::string body = {}, double timeout = HttpRequest::DEFAULT_TIMEOUT);

 protected:
  // Why a request is refused before anything is sent (nullptr when it may go): an address
  // that is not http or https, a method that is not a plain word, a header that would split
  // the request.
  static const char* refusal(const HttpRequest& request);
  // The one log line of a finished request: method, host and path, status or error. Never
  // the query, the headers or the body, which may carry secrets. None for a quiet request.
  static void log_answer(const HttpRequest& request, const HttpResponse& response);
};

}  // namespace engine
