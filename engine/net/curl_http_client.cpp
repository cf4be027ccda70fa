/*
 * Runs HTTP requests through libcurl's multi interface on one background thread and resumes the
 * waiting coroutine on the main thread. request() wraps an accepted call in a Job, which moves
 * from incoming_ to active_ to finished_; process() then hands finished answers to their tasks.
 * The mutex guards the two outer queues and the stop flag, while active_ belongs to the network
 * thread until it is joined. Ownership of a job moves with its pointer, so its contents need no
 * lock. The client must be inside the tree before a request is made.
 */
#include "engine/net/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <exception>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/main_loop_wake.h"
#include "engine/core/task_scheduler.h"

namespace engine {

namespace {

constexpr const char* CA_FOLDER = "/etc/ssl/certs";
constexpr const char* ALLOWED_PROTOCOLS = "http,https";
constexpr long MAX_REDIRECTS = 5;
// The thread sleeps in curl_multi_poll until a socket, a timer or a wake-up needs it.
constexpr int POLL_MS = 1000;
// A burst of answers is spread over frames rather than stalling one.
constexpr size_t MAX_DELIVERIES_PER_FRAME = 32;
// All header lines of one exchange, redirects included; curl itself caps only each line.
constexpr size_t MAX_HEADER_BYTES = size_t{256} << 10;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* as_multi(void* m) { return static_cast<CURLM*>(m); }

const char* error_text(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_CONNECT:
      return http_error::CONNECTION_REFUSED;
    case CURLE_OPERATION_TIMEDOUT:
      return http_error::TIMED_OUT;
    case CURLE_URL_MALFORMAT:
      return http_error::INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
      return http_error::HOST_NOT_FOUND;
    case CURLE_PEER_FAILED_VERIFICATION:
      return http_error::CERTIFICATE_NOT_TRUSTED;
    case CURLE_SSL_CONNECT_ERROR:
      return http_error::TLS_FAILED;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return http_error::CONNECTION_LOST;
    case CURLE_WEIRD_SERVER_REPLY:
      return http_error::NOT_HTTP;
    case CURLE_OUT_OF_MEMORY:
      return http_error::OUT_OF_MEMORY;
    case CURLE_TOO_MANY_REDIRECTS:
      return "too many redirects";
    default:
      // curl's own short text: it names the failure, never the address.
      return curl_easy_strerror(code);
  }
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

struct EasyFree {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct ListFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What the body and header callbacks fill in on the network thread. They never throw
// into curl: a failure is kept here and the transfer aborted.
struct Intake {
  HttpResponse* response = nullptr;
  size_t max_body_bytes = 0;
  size_t header_bytes = 0;
  // Why the callbacks aborted the transfer; nullptr while they have not.
  const char* abort_reason = nullptr;
};

}  // namespace

// One request on its way: the network thread owns it while it is in transfer, the main
// thread before and after. `result`, `slot` and `scheduler` are the main thread's only.
struct CurlHttpClient::Job {
  // curl holds plain pointers to the request's body, the header list and the intake, so all of
  // them have to live as long as the transfer. Keeping them in one heap object means a move
  // between queues changes no address.
  HttpRequest request;
  HttpResponse response;
  Intake intake;
  std::unique_ptr<CURL, EasyFree> easy;
  std::unique_ptr<curl_slist, ListFree> header_list;

  std::shared_ptr<HttpResponse> result;
  std::weak_ptr<WaitSlot> slot;
  TaskScheduler* scheduler = nullptr;
};

struct CurlHttpClient::Awaiter {
  CurlHttpClient* client;
  std::unique_ptr<Job> job;
  std::shared_ptr<HttpResponse> result = std::make_shared<HttpResponse>();
  std::shared_ptr<WaitSlot> slot;

  Awaiter(CurlHttpClient* c, std::unique_ptr<Job> j) : client(c), job(std::move(j)) {}
  Awaiter(const Awaiter&) = delete;
  ~Awaiter() {
    // The slot is still set here when the task is destroyed while waiting; the mark makes
    // deliver() drop the answer.
    if (slot) slot->cancelled = true;
  }

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<detail::Promise<HttpResponse>> h) {
    const TaskContext& ctx = h.promise().ctx;
    if (!ctx.tree) {
      *result = HttpResponse::failure(http_error::CANCELLED);
      // Returning false resumes the coroutine at once, so it reads the failure without waiting.
      return false;
    }
    slot = ctx.tree->tasks().wait(ctx, h);
    // The job must be complete before submit(), which gives it to the network thread.
    job->result = result;
    job->slot = slot;
    job->scheduler = &ctx.tree->tasks();
    client->submit(std::move(job));
    return true;
  }
  HttpResponse await_resume() {
    // With the slot cleared, the destructor does not mark a finished wait as cancelled.
    slot.reset();
    return std::move(*result);
  }
};

CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) {
  set_process_mode(ProcessMode::Always);
  init_curl_once();
  multi_ = curl_multi_init();
  if (!multi_) {
    log::error("[Http] curl_multi_init failed: every request will fail");
    return;
  }
  // Started last, because run() uses multi_ from its first pass.
  thread_ = std::thread([this] { run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Cuts short a poll that could otherwise hold up the join for as long as POLL_MS.
  if (multi_) curl_multi_wakeup(as_multi(multi_));
  if (thread_.joinable()) thread_.join();

  // The thread is gone: every job is ours. Answer them all now, so no task waits for a
  // client that no longer exists.
  for (auto& job : active_) {
    // libcurl wants an easy handle taken out of the multi handle before either is cleaned up,
    // hence the removal here and the multi cleanup at the very end.
    curl_multi_remove_handle(as_multi(multi_), job->easy.get());
    job->response = HttpResponse::failure(http_error::CANCELLED);
    finished_.push_back(std::move(job));
  }
  active_.clear();
  for (auto& job : incoming_) {
    job->response = HttpResponse::failure(http_error::CANCELLED);
    finished_.push_back(std::move(job));
  }
  incoming_.clear();
  while (!finished_.empty()) {
    auto job = std::move(finished_.front());
    finished_.pop_front();
    deliver(std::move(job));
  }
  if (multi_) curl_multi_cleanup(as_multi(multi_));
}

Task<HttpResponse> CurlHttpClient::request(HttpRequest request) {
  if (const char* why = refusal(request)) {
    HttpResponse refused = HttpResponse::failure(why);
    log_answer(request, refused);
    co_return refused;
  }
  if (!multi_ || !is_inside_tree()) {
    log::error("[Http] request on a client outside the tree: add the client to the tree (a singleton) first");
    co_return HttpResponse::failure(http_error::CANCELLED);
  }
  // Written as a negation so that NaN gets the default too, as well as zero and negative values.
  if (!(request.timeout > 0.0)) request.timeout = HttpRequest::DEFAULT_TIMEOUT;
  auto job = std::make_unique<Job>();
  job->request = std::move(request);
  co_return co_await Awaiter(this, std::move(job));
}

void CurlHttpClient::submit(std::unique_ptr<Job> job) {
  {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(job));
  }
  // curl_multi_wakeup may be called from another thread while the network thread polls, and a
  // wake-up sent before the poll begins makes that poll return at once. A job queued just after
  // the swap in run() therefore does not wait out the timeout.
  curl_multi_wakeup(as_multi(multi_));
}

void CurlHttpClient::process(double /*delta*/) {
  std::vector<std::unique_ptr<Job>> batch;
  {
    std::lock_guard lock(mutex_);
    // With 40 answers waiting, 32 go out this frame and 8 the next, oldest first. They are moved
    // out under the lock and delivered after it is released, so the network thread is not held up
    // by the deliveries.
    while (!finished_.empty() && batch.size() < MAX_DELIVERIES_PER_FRAME) {
      batch.push_back(std::move(finished_.front()));
      finished_.pop_front();
    }
  }
  for (auto& job : batch) deliver(std::move(job));
}

void CurlHttpClient::deliver(std::unique_ptr<Job> job) {
  log_answer(job->request, job->response);
  auto slot = job->slot.lock();
  if (!slot || slot->cancelled || !job->scheduler) return;  // the waiting task is gone
  *job->result = std::move(job->response);
  // The result is in place before the slot completes, since that is what lets the task go on to
  // read it.
  job->scheduler->complete(slot);
}

// ---- the network thread ----

void CurlHttpClient::run() {
  CURLM* multi = as_multi(multi_);
  std::deque<std::unique_ptr<Job>> fresh;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      fresh.swap(incoming_);
    }
    while (!fresh.empty()) {
      start_transfer(std::move(fresh.front()));
      fresh.pop_front();
    }
    int running = 0;
    // This does as much as it can without blocking; what has ended is collected before the thread
    // sleeps, so an answer does not wait for the next wake-up.
    curl_multi_perform(multi, &running);
    collect_finished();
    curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr);
  }
}

namespace {

// Any other return than n aborts the transfer with CURLE_WRITE_ERROR.
size_t on_body(char* data, size_t size, size_t count, void* user) noexcept {
  auto* intake = static_cast<Intake*>(user);
  const size_t n = size * count;
  std::string& body = intake->response->body;
  // The room left is compared, not a sum that could overflow. With a limit of 100 and 90 bytes
  // held, 10 more fit and 11 abort. Each append passes this test first, so the subtraction cannot
  // go below zero.
  if (n > intake->max_body_bytes - body.size()) {
    intake->abort_reason = http_error::TOO_LARGE;
    return CURL_WRITEFUNC_ERROR;
  }
  try {
    body.append(data, n);
  } catch (const std::exception&) {
    intake->abort_reason = http_error::OUT_OF_MEMORY;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) noexcept {
  auto* intake = static_cast<Intake*>(user);
  HttpResponse* response = intake->response;
  const size_t n = size * count;
  if (n > MAX_HEADER_BYTES - intake->header_bytes) {
    intake->abort_reason = http_error::TOO_LARGE;
    return CURL_WRITEFUNC_ERROR;
  }
  intake->header_bytes += n;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new status line: after a followed redirect only the last answer's headers count.
    response->headers.clear();
    return n;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  try {
    std::string name(trim(line.substr(0, colon)));
    // A single case for names lets "X-Tag" and "x-tag" meet in the same entry, where a repeated
    // header is joined: "a" then "b" gives "a, b".
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string value(trim(line.substr(colon + 1)));
    auto [it, inserted] = response->headers.emplace(name, value);
    if (!inserted) it->second += ", " + value;
  } catch (const std::exception&) {
    intake->abort_reason = http_error::OUT_OF_MEMORY;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

// curl names both a refused scheme and an answer that is not HTTP "unsupported protocol".
// The scheme was checked before the request, so only a redirect can reach another one.
const char* unsupported_protocol_text(CURL* e) {
  // The text belongs to the handle, so this has to run before the handle is cleaned up.
  char* effective = nullptr;
  curl_easy_getinfo(e, CURLINFO_EFFECTIVE_URL, &effective);
  std::string_view url = effective ? effective : "";
  auto starts_with_lower = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  return starts_with_lower("http://") || starts_with_lower("https://") ? http_error::NOT_HTTP
                                                                         : http_error::UNSUPPORTED_SCHEME;
}

}  // namespace

void CurlHttpClient::start_transfer(std::unique_ptr<Job> job) {
  job->easy.reset(curl_easy_init());
  CURL* e = job->easy.get();
  if (!e) {
    job->response = HttpResponse::failure(http_error::OUT_OF_MEMORY);
    finish(std::move(job));
    return;
  }
  const HttpRequest& r = job->request;
  // Rounding up and the floor of 1 matter because curl reads a timeout of 0 as no limit: 0.0002 s
  // is 0.2 ms and becomes 1.
  double ms = std::clamp(std::ceil(r.timeout * 1000.0), 1.0, static_cast<double>(LONG_MAX));

  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.follow_redirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  // Keeps curl from using signals for its timeouts, which would not do in a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(ms));

  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Drops the bundle curl may have been built with, leaving the folder and the optional extra
  // certificates as the roots.
  curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(e, CURLOPT_CAPATH, CA_FOLDER);
  if (!options_.extra_ca_pem.empty()) {
    curl_blob blob{const_cast<char*>(options_.extra_ca_pem.data()), options_.extra_ca_pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
  }

  job->intake.response = &job->response;
  job->intake.max_body_bytes = r.max_body_bytes;
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &job->intake);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &job->intake);

  curl_slist* list = nullptr;
  for (const auto& [name, value] : r.headers) {
    // curl takes "Name:" with nothing after it as an order to leave that header out; "Name;" sends
    // it empty.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
  }
  // Without this curl waits up to a second for a "100 Continue" before a larger body.
  list = curl_slist_append(list, "Expect:");
  job->header_list.reset(list);
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, list);

  if (r.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "HEAD") {
    // NOBODY both sends HEAD and keeps curl from waiting for a body that will not come.
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    // CUSTOMREQUEST replaces only the method word; POSTFIELDS is what attaches a body. A DELETE
    // without one sets just the word, while an empty POST, PUT or PATCH still gets a body of
    // length 0.
    if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.method == "POST" || r.method == "PUT" || r.method == "PATCH" || !r.body.empty()) {
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
  }

  if (curl_multi_add_handle(as_multi(multi_), e) != CURLM_OK) {
    job->response = HttpResponse::failure("could not start the transfer");
    finish(std::move(job));
    return;
  }
  active_.push_back(std::move(job));
}

void CurlHttpClient::collect_finished() {
  CURLM* multi = as_multi(multi_);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Both values are copied out now because removing the handle invalidates msg.
    CURL* e = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& j) { return j->easy.get() == e; });
    curl_multi_remove_handle(multi, e);
    if (it == active_.end()) continue;
    std::unique_ptr<Job> job = std::move(*it);
    active_.erase(it);
    if (code == CURLE_OK) {
      // An HTTP error status is still an answer, so a 404 arrives here and not as a failure.
      long status = 0;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
      job->response.status = static_cast<int>(status);
    } else if (job->intake.abort_reason) {
      // Checked before the code, which would only say that a callback stopped the transfer.
      job->response = HttpResponse::failure(job->intake.abort_reason);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
      job->response = HttpResponse::failure(unsupported_protocol_text(e));
    } else {
      // A half-read answer is no answer.
      job->response = HttpResponse::failure(error_text(code));
    }
    // Comes after the last read from e, and the handle goes before the list it points to.
    job->easy.reset();
    job->header_list.reset();
    finish(std::move(job));
  }
}

void CurlHttpClient::finish(std::unique_ptr<Job> job) {
  {
    std::lock_guard lock(mutex_);
    finished_.push_back(std::move(job));
  }
  wake_main_loop();  // a frame loop asleep until its next deadline hands the answer on now
}

}  // namespace engine
