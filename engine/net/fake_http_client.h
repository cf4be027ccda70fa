#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/net/http_client.h"

namespace engine {

// A scripted client for unit tests. Routes answer by method and address path (exactly or
// by prefix; an exact route beats a prefix, a longer prefix beats a shorter, and among
// equals the newest wins, so a test can re-script a path half-way). Every request is
// recorded. An answer comes after its route's delay in tree seconds, and never before the
// next frame, as with the real client; a delay longer than the request's time-out answers
// "timed out" at the time-out. Unscripted paths answer 404 with a warning. A scripted body
// longer than the request's max_body_bytes answers "answer too large", as the real one does.
class FakeHttpClient : public HttpClient {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  FakeHttpClient() = default;

  using HttpClient::request;
  Task<HttpResponse> request(HttpRequest request) override;

  void on(std::string method, std::string path, HttpResponse response, double delay = 0.0);
  void on(std::string method, std::string path, Handler handler, double delay = 0.0);
  void on_prefix(std::string method, std::string prefix, HttpResponse response, double delay = 0.0);
  void on_prefix(std::string method, std::string prefix, Handler handler, double delay = 0.0);
  void clear_routes() { routes_.clear(); }

  static HttpResponse refused() { return HttpResponse::failure(http_error::CONNECTION_REFUSED); }
  static HttpResponse timed_out() { return HttpResponse::failure(http_error::TIMED_OUT); }

  // Every request handed to the client, in order, refused ones included.
  const std::vector<HttpRequest>& requests() const { return requests_; }
  // The recorded requests to one method and path.
  std::vector<HttpRequest> requests_to(const std::string& method, const std::string& path) const;
  void clear_requests() { requests_.clear(); }

 private:
  struct Route {
    std::string method;
    std::string path;
    bool prefix;
    Handler handler;
    double delay;
  };

  const Route* find_route(const std::string& method, const std::string& path) const;

  std::vector<Route> routes_;
  std::vector<HttpRequest> requests_;
};

}  // namespace engine
