/*
 * Keeps scripted routes in one list, in the order they were added, and turns fixed responses into
 * handlers so that both kinds run the same way. A request is recorded first, then checked by the
 * base class's refusal(), matched to a route, held back in tree time and answered by the route's
 * handler. What it answers is logged through log_answer(), refusals included.
 */
#include "engine/net/fake_http_client.h"

#include "engine/core/log.h"
#include "engine/net/url.h"

namespace engine {

namespace {
FakeHttpClient::Handler canned(HttpResponse response) {
  return [response = std::move(response)](const HttpRequest&) { return response; };
}
}  // namespace

void FakeHttpClient::on(std::string method, std::string path, HttpResponse response, double delay) {
  on(std::move(method), std::move(path), canned(std::move(response)), delay);
}

void FakeHttpClient::on(std::string method, std::string path, Handler handler, double delay) {
  routes_.push_back({std::move(method), std::move(path), false, std::move(handler), delay});
}

void FakeHttpClient::on_prefix(std::string method, std::string prefix, HttpResponse response, double delay) {
  on_prefix(std::move(method), std::move(prefix), canned(std::move(response)), delay);
}

void FakeHttpClient::on_prefix(std::string method, std::string prefix, Handler handler, double delay) {
  routes_.push_back({std::move(method), std::move(prefix), true, std::move(handler), delay});
}

const FakeHttpClient::Route* FakeHttpClient::find_route(const std::string& method, const std::string& path) const {
  const Route* best = nullptr;
  // Relies on routes_ being walked oldest first: >= lets an equal, later route replace the current
  // best. For "/a/b", prefix "/a" gives way to prefix "/a/b", and an exact "/a/b" beats both
  // wherever it stands in the list.
  auto better = [&](const Route& r) {
    if (!best) return true;
    if (r.prefix != best->prefix) return !r.prefix;
    return r.path.size() >= best->path.size();  // later routes win ties
  };
  for (const Route& r : routes_) {
    if (r.method != method) continue;
    bool match = r.prefix ? path.starts_with(r.path) : path == r.path;
    if (match && better(r)) best = &r;
  }
  return best;
}

std::vector<HttpRequest> FakeHttpClient::requests_to(const std::string& method, const std::string& path) const {
  std::vector<HttpRequest> out;
  for (const HttpRequest& r : requests_) {
    auto parts = parse_url(r.url);
    if (r.method == method && parts && parts->path == path) out.push_back(r);
  }
  return out;
}

Task<HttpResponse> FakeHttpClient::request(HttpRequest request) {
  // Recorded before the time-out is adjusted below, so a test sees the request as the caller gave
  // it.
  requests_.push_back(request);
  if (const char* why = refusal(request)) {
    HttpResponse refused = HttpResponse::failure(why);
    log_answer(request, refused);
    co_return refused;
  }
  // Negated so that NaN takes the default too, along with zero and less.
  if (!(request.timeout > 0.0)) request.timeout = HttpRequest::DEFAULT_TIMEOUT;
  // refusal() has already parsed this address, so the result is there to dereference.
  std::string path = parse_url(request.url)->path;

  // Copied out: the test may re-script routes while this answer is on its way.
  const Route* route = find_route(request.method, path);
  Handler handler = route ? route->handler : Handler{};
  double delay = route ? route->delay : 0.0;

  HttpResponse response;
  // A delay equal to the time-out counts as timed out, and the handler is then not run: with 15
  // seconds allowed, 14.9 answers and 15 does not.
  if (delay >= request.timeout) {
    co_await wait_seconds(request.timeout);
    response = timed_out();
  } else {
    if (delay > 0.0) {
      co_await wait_seconds(delay);
    } else {
      co_await next_frame();
    }
    if (handler) {
      response = handler(request);
    } else {
      log::warn("[Http] fake client has no route for " + request.method + " " + path + ": answering 404");
      response.status = 404;
    }
    if (response.ok() && response.body.size() > request.max_body_bytes) {
      response = HttpResponse::failure(http_error::TOO_LARGE);
    }
  }
  log_answer(request, response);
  co_return response;
}

}  // namespace engine
