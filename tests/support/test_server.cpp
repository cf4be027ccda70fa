/*
 * Runs an HTTP or HTTPS server on its own thread and sends GET, POST and PUT requests through
 * dispatch(), which logs each one and picks its answer. Tests change routes, scripts, the token
 * and the log from their own threads while requests are being served, so that state is guarded by
 * mutex_. The lock is held only to choose an answer and to record its status, not while a reply
 * waits or a handler runs. On destruction stopping_ is set first, which releases waiting replies,
 * and then the server is stopped and its thread joined.
 */
#include "support/test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <optional>

namespace wobbin::test {

namespace {

constexpr const char* HOST = "127.0.0.1";
constexpr auto START_LIMIT = std::chrono::seconds(5);

// Polls every millisecond until `ready` holds; false once START_LIMIT has passed.
template <class Ready>
bool wait_until(Ready ready) {
  auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject because it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
  X509_EXTENSION_free(ext);
  return ok;
}

// A fresh self-signed certificate for 127.0.0.1 valid for an hour, and its PEM text.
struct Identity {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
  std::string pem;
};

// Any failed step that is checked returns an empty Identity, which the constructor recognises by
// its empty `pem`.
Identity make_identity() {
  Identity id;
  id.key.reset(EVP_EC_gen("P-256"));
  id.cert.reset(X509_new());
  X509* x = id.cert.get();
  if (!id.key || !x) return {};
  // X.509 versions count from zero: 2 means version 3, the one that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  // Starts a minute in the past, so a client whose clock is slightly behind still finds it valid.
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, id.key.get());
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("wobbin test"), -1,
                             -1, 0);
  X509_set_issuer_name(x, name);
  // Both extensions must be added before signing, since the signature covers them. X509_sign
  // returns the signature's size, so 0 is its failure.
  if (!add_extension(x, NID_subject_alt_name, "IP:127.0.0.1") ||
      !add_extension(x, NID_basic_constraints, "critical,CA:TRUE") ||
      X509_sign(x, id.key.get(), EVP_sha256()) == 0) {
    return {};
  }
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || PEM_write_bio_X509(bio.get(), x) != 1) return {};
  char* data = nullptr;
  long len = BIO_get_mem_data(bio.get(), &data);
  // `data` points into the BIO's own memory, so the text is copied out before the BIO is freed.
  id.pem.assign(data, static_cast<size_t>(len));
  return id;
}

}  // namespace

// Failure is reported through running(), which stays false on every early return; no thread has
// been started by then.
TestServer::TestServer(Scheme scheme, int port) : scheme_(scheme) {
  if (scheme == Scheme::Https) {
    Identity id = make_identity();
    if (id.pem.empty()) return;
    // The server's TLS context takes its own references to both.
    server_ = std::make_unique<httplib::SSLServer>(id.cert.get(), id.key.get());
    ca_pem_ = id.pem;
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  if (!server_->is_valid()) return;
  // cpp-httplib's default also sets SO_REUSEPORT, which lets a second server share a port
  // already taken instead of failing.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<void*>(&yes), sizeof(yes));
  });
  // Headers and body go out in two writes; without this the body waits for the client's
  // delayed ack, some 40 ms a request.
  server_->set_tcp_nodelay(true);

  // The pattern takes every path and leaves the choice to dispatch(), so routes can be added while
  // the server runs and unknown paths are logged too.
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { dispatch("GET", req, res); });
  server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { dispatch("POST", req, res); });
  server_->Put(".*", [this](const httplib::Request& req, httplib::Response& res) { dispatch("PUT", req, res); });

  // cpp-httplib 0.11 cannot say when it is ready: bind first, so the port is known and
  // taken, then listen on a thread and wait until it runs, since stop() before that is lost.
  if (port > 0) {
    port_ = server_->bind_to_port(HOST, port) ? port : -1;
  } else {
    port_ = server_->bind_to_any_port(HOST);
  }
  if (port_ < 0) return;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  running_ = wait_until([this] { return server_->is_running(); });
}

TestServer::~TestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Hanging replies end first: the server's stop waits for its handlers.
  stopping_cv_.notify_all();
  // No thread exists when the constructor returned early, and then there is nothing to stop.
  if (!thread_.joinable()) return;
  // The constructor's own wait may have timed out, so this waits again before stop().
  wait_until([this] { return server_->is_running(); });
  server_->stop();
  thread_.join();
}

std::string TestServer::base_url() const {
  return std::string(scheme_ == Scheme::Https ? "https://" : "http://") + HOST + ":" + std::to_string(port_);
}

void TestServer::get(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  // Paths are compared whole, not as patterns; a second handler for the same path replaces the
  // first.
  routes_[{"GET", path}] = std::move(handler);
}

void TestServer::post(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[{"POST", path}] = std::move(handler);
}

void TestServer::put(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[{"PUT", path}] = std::move(handler);
}

void TestServer::script(const std::string& method, const std::string& path, Reply reply, int times) {
  // Storing a zero would not mean "none": dispatch() would count it down to -1, which is ALWAYS.
  if (times == 0) return;
  std::lock_guard lock(mutex_);
  scripts_[{method, path}].push_back({std::move(reply), times});
}

void TestServer::clear_scripts() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
}

void TestServer::set_access_token(const std::string& token) {
  std::lock_guard lock(mutex_);
  access_token_ = token;
}

std::vector<TestServer::Logged> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<TestServer::Logged> TestServer::requests_to(const std::string& method, const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<Logged> out;
  for (const Logged& l : log_) {
    if (l.method == method && l.path == path) out.push_back(l);
  }
  return out;
}

void TestServer::clear_requests() {
  std::lock_guard lock(mutex_);
  log_.clear();
  // Tells requests still in progress that the log index they hold no longer belongs to them.
  ++log_generation_;
}

void TestServer::on_request(std::function<void(const Logged&)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

bool TestServer::wait_unless_stopping(double seconds) {
  // The wait gives up the mutex while it sleeps, so other requests and the test can go on. The
  // predicate also covers a stop that came before the wait began.
  std::unique_lock lock(mutex_);
  auto stop = [this] { return stopping_; };
  if (seconds < 0) {
    stopping_cv_.wait(lock, stop);
  } else {
    stopping_cv_.wait_for(lock, std::chrono::duration<double>(seconds), stop);
  }
  return !stopping_;
}

void TestServer::give(const Reply& reply, httplib::Response& res) {
  res.status = reply.status;
  switch (reply.kind) {
    case Reply::Kind::Answer:
      if (!reply.body.empty()) res.set_content(reply.body, "application/json");
      break;
    case Reply::Kind::Garbage:
      // The length is given because the bytes contain a NUL, where a plain C string would end.
      res.set_content(std::string("\xff\xfe<not json\x00\x01", 13), "application/json");
      break;
    case Reply::Kind::Cut: {
      const std::string body = reply.body.empty() ? std::string("{}") : reply.body;
      // Promises the whole body, sends half of it, then gives up: the client sees the
      // connection close mid-answer.
      res.set_content_provider(body.size(), "application/json",
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 // With the body "{}" the first call sends one byte of the
                                 // promised two; the next call comes at offset 1 and returns
                                 // false, which ends the connection. The lambda holds its own copy
                                 // of the body because it runs after give() has returned.
                                 if (offset == 0) sink.write(body.data(), body.size() / 2);
                                 return offset == 0;
                               });
      break;
    }
    case Reply::Kind::Hang:
      break;
  }
}

// The first match decides: a wrong token, then a scripted reply, then a route, then 404.
void TestServer::dispatch(const std::string& method, const httplib::Request& req, httplib::Response& res) {
  Logged entry{method, req.path, req.body, req.get_header_value("Authorization"), 0};
  Handler handler;
  std::optional<Reply> reply;
  size_t index = 0;
  uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    // Logged on arrival, so a test sees a request that is still hanging.
    index = log_.size();
    generation = log_generation_;
    log_.push_back(entry);
    const bool stale = !access_token_.empty() && req.has_header("Authorization") &&
                       entry.authorization != "Bearer " + access_token_;
    if (stale) {
      reply = Reply::json(401, R"({"success":false,"message":"invalid or expired token"})");
    } else if (auto s = scripts_.find({method, req.path}); s != scripts_.end() && !s->second.empty()) {
      Script& next = s->second.front();
      // Copied before the count is lowered, since pop_front destroys the script that `next` refers
      // to. With `times` 2 the first request leaves 1 and the second removes it; an ALWAYS script
      // stays in front and holds back those queued behind it.
      reply = next.reply;
      if (next.times != ALWAYS && --next.times == 0) s->second.pop_front();
    } else if (auto it = routes_.find({method, req.path}); it != routes_.end()) {
      // Copied so that it can run without the lock: a handler may then call script() or requests()
      // on this server, which would deadlock on the held mutex.
      handler = it->second;
    }
  }

  if (reply) {
    if (reply->kind == Reply::Kind::Hang) {
      // Returns only when the server stops. The 503 is not copied to `entry`, so the log keeps 0;
      // a delayed reply cut off by the stop is treated the same way.
      wait_unless_stopping(-1);
      res.status = 503;
    } else if (reply->delay > 0 && !wait_unless_stopping(reply->delay)) {
      res.status = 503;
    } else {
      give(*reply, res);
      if (reply->kind != Reply::Kind::Cut) entry.status = res.status;
    }
  } else if (handler) {
    handler(req, res);
    // A handler that only set content answers 200.
    if (res.status == -1) res.status = 200;
    entry.status = res.status;
  } else {
    res.status = 404;
    entry.status = 404;
  }

  std::function<void(const Logged&)> listener;
  {
    std::lock_guard lock(mutex_);
    // If the log was cleared meanwhile, index 0 may now be another request's entry, or none at
    // all, so the status is dropped.
    if (generation == log_generation_) log_[index].status = entry.status;
    listener = listener_;
  }
  // Called without the lock, so the listener may use the server's methods. It runs before the
  // response is written out, so a slow listener delays the client.
  if (listener) listener(entry);
}

}  // namespace wobbin::test
