/*
 * Plays the game's HTTP backend in memory: accounts, sessions, player data, standings, referrals,
 * a popup and a login page. The API endpoints are registered through route, which parses the body
 * and holds the one mutex while a handler runs; handlers that need a user call authorize first,
 * which writes the 401 itself. Logins end in open_session, whose access tokens are checked against
 * a clock that tests move with advance, not against real time. Tests reach the same state through
 * methods that take the lock themselves and hand out copies.
 */
#include "support/game_test_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace wobbin::test {

namespace {

// A missing key and a value of another type both give "", so handlers treat {"username": 5} just
// like a body without a username.
std::string text_of(const nlohmann::json& body, const char* key) {
  auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Quotes are escaped as well because the result is also placed inside a quoted href attribute.
std::string html_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Every byte but the unreserved ones as %XX, so a value cannot end its key or the address.
std::string url_encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: isalnum does not accept negative values, and a negative c >> 4
  // would index before `hex`. A space becomes %20, and the UTF-8 bytes of é become %C3%A9.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

uint32_t crc32_of(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // mixed in only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG lengths and checksums and the zlib trailer need: 0x01020304
// goes out as 01 02 03 04.
void put_u32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// `type` must have four characters. The length counts the data alone, but the checksum covers type
// and data together; a reader rejects the chunk if either is taken over the wrong bytes.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, crc32_of(body));
}

// A zlib stream of stored (uncompressed) blocks: valid, if not small.
std::string stored_zlib(const std::string& raw) {
  // The two header bytes, read as one big-endian number, must divide by 31: 0x7801 is 30721 = 31 *
  // 991.
  std::string out("\x78\x01", 2);
  size_t at = 0;
  // Runs at least once, so empty input still yields the final block that a stream must end with.
  do {
    // A stored block's length has 16 bits. 100000 bytes give blocks of 65535 and 34465, and only
    // the second is marked last.
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>(n >> 8));
    // The length is followed by its complement, which decoders check. Both are low byte first,
    // unlike the trailer below.
    out.push_back(static_cast<char>(~n & 0xFF));
    out.push_back(static_cast<char>((~n >> 8) & 0xFF));
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 over the raw bytes, not over the blocks. Reducing at each step keeps both sums well
  // inside 32 bits. The single byte 97 gives a = b = 98, so 0x00620062.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put_u32(out, b << 16 | a);
  return out;
}

}  // namespace

GameTestServer::GameTestServer(TestServer::Scheme scheme, int port, std::string prefix)
    : prefix_(std::move(prefix)), server_(scheme, port) {
  // Done in the body because route reads prefix_ and registers on server_, so both must exist. The
  // handlers capture `this`, which ties them to this object's address.
  install();
}

// --- what tests read and set ---

void GameTestServer::set_token_tag(std::string tag) {
  std::lock_guard lock(mutex_);
  // Only tokens made from now on carry the tag; those already given out still work.
  token_tag_ = std::move(tag);
}

void GameTestServer::advance(double seconds) {
  std::lock_guard lock(mutex_);
  now_ += seconds;
}

void GameTestServer::set_access_lifetime(double seconds) {
  std::lock_guard lock(mutex_);
  // Applies to sessions opened later; an open one keeps the expiry it was given.
  access_lifetime_ = seconds;
}

void GameTestServer::expire_access_tokens() {
  std::lock_guard lock(mutex_);
  // A token counts only while now_ < access_expires, so setting the expiry to now_ is enough: at
  // now_ = 100, an expiry of 160 drops to 100 and fails at once. The minimum leaves tokens that
  // had already expired as they were. Refresh tokens are not touched, so a client can still renew.
  for (Session& s : sessions_) s.access_expires = std::min(s.access_expires, now_);
}

int GameTestServer::add_account(const std::string& username, const std::string& password) {
  std::lock_guard lock(mutex_);
  User user;
  user.id = next_id_++;
  user.username = username;
  user.is_guest = false;
  user.password = password;
  users_[user.id] = user;
  return user.id;
}

void GameTestServer::kill_guest_token(int user_id) {
  std::lock_guard lock(mutex_);
  // Guest login skips empty tokens, so this guest then gets 404 there. Sessions already open go
  // on.
  if (User* u = find(user_id)) u->guest_token.clear();
}

void GameTestServer::revoke_refresh_tokens(int user_id) {
  std::lock_guard lock(mutex_);
  for (Session& s : sessions_) {
    // The access token of the session lives on until it expires; only the renewal fails.
    if (s.user_id == user_id) s.refresh_token.clear();
  }
}

std::vector<GameTestServer::User> GameTestServer::users() const {
  std::lock_guard lock(mutex_);
  std::vector<User> out;
  for (const auto& [id, u] : users_) out.push_back(u);
  return out;
}

std::optional<GameTestServer::User> GameTestServer::user(int id) const {
  std::lock_guard lock(mutex_);
  const User* u = find(id);
  return u ? std::optional<User>(*u) : std::nullopt;
}

std::optional<GameTestServer::User> GameTestServer::user_named(const std::string& username) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, u] : users_) {
    if (u.username == username) return u;
  }
  return std::nullopt;
}

std::optional<GameTestServer::User> GameTestServer::user_of_access_token(const std::string& token) const {
  std::lock_guard lock(mutex_);
  for (const Session& s : sessions_) {
    // The same conditions as in authorize; keep the two in step, or a test would see a token as
    // good that the endpoints refuse.
    if (s.live && !token.empty() && s.access_token == token && now_ < s.access_expires) {
      if (const User* u = find(s.user_id)) return *u;
    }
  }
  return std::nullopt;
}

void GameTestServer::set_user(const User& user) {
  std::lock_guard lock(mutex_);
  // Replaces the whole record, so a copy taken earlier with user() also overwrites what requests
  // have changed since. An unknown id changes nothing.
  if (User* u = find(user.id)) *u = user;
}

void GameTestServer::set_player_data_delay(double seconds) {
  std::lock_guard lock(mutex_);
  player_data_delay_ = seconds;
}

void GameTestServer::set_version(bool is_update, std::string url) {
  std::lock_guard lock(mutex_);
  is_update_ = is_update;
  update_url_ = std::move(url);
}

void GameTestServer::set_popup(json data) {
  std::lock_guard lock(mutex_);
  popup_ = std::move(data);
}

std::vector<nlohmann::json> GameTestServer::popup_clicks() const {
  std::lock_guard lock(mutex_);
  return popup_clicks_;
}

void GameTestServer::set_version_open(bool open) {
  std::lock_guard lock(mutex_);
  version_open_ = open;
}

std::string GameTestServer::serve_picture(const std::string& name, std::string bytes, std::string content_type) {
  // The handler owns the bytes, so the picture outlives this call. It reads no shared state and
  // takes no lock.
  server_.get(picture_path(name), [bytes = std::move(bytes), content_type = std::move(content_type)](
                                      const httplib::Request&, httplib::Response& res) {
    res.status = 200;
    res.set_content(bytes, content_type.c_str());
  });
  return picture_url(name);
}

std::string GameTestServer::picture_url(const std::string& name) const { return server_.url(picture_path(name)); }

void GameTestServer::set_account_avatar(std::string url) {
  std::lock_guard lock(mutex_);
  account_avatar_ = std::move(url);
}

std::string GameTestServer::sample_avatar_png(int size) {
  // Smaller sizes are raised to 8. The PNG is written by hand, its pixels stored uncompressed.
  size = std::max(8, size);
  const double r = size / 2.0;
  std::string raw;
  // Each row is one filter byte and four bytes per pixel: at size 8, 8 * 33 = 264 bytes.
  raw.reserve(static_cast<size_t>(size) * (size * 4 + 1));
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // no filter
    // Pixels are sampled at their centres, which keeps the face symmetric: at size 8, x = 0 gives
    // u = -0.875 and x = 7 gives 0.875.
    for (int x = 0; x < size; ++x) {
      // Unit coordinates about the centre, y down.
      const double u = (x + 0.5 - r) / r, v = (y + 0.5 - r) / r;
      const double d = std::sqrt(u * u + v * v);
      unsigned char px[4] = {0, 0, 0, 0};
      if (d <= 1.0) {
        // A sunny face, lighter towards the top left, with a rim.
        const double light = std::clamp(0.85 + 0.25 * (-u - v) / 2.0, 0.0, 1.0);
        // At the centre light is 0.85, so red is 216. At u = v = -0.65 the formula gives 1.0125,
        // and without the clamp red would be 258, too big for a byte.
        px[0] = static_cast<unsigned char>(255 * light);
        px[1] = static_cast<unsigned char>(196 * light);
        px[2] = static_cast<unsigned char>(64 * light);
        px[3] = 255;
        const double eye_l = std::hypot(u + 0.35, v + 0.25), eye_r = std::hypot(u - 0.35, v + 0.25);
        const double mouth = std::hypot(u, v + 0.05);
        // The mouth is a ring between 0.48 and 0.6 about a point just above the centre; v > 0.15
        // keeps only its lower arc, which makes the smile.
        const bool ink = d > 0.92 || eye_l < 0.12 || eye_r < 0.12 || (v > 0.15 && mouth > 0.48 && mouth < 0.6);
        if (ink) {
          px[0] = 90;
          px[1] = 50;
          px[2] = 30;
        }
      }
      raw.append(reinterpret_cast<const char*>(px), 4);
    }
  }
  std::string header;
  put_u32(header, static_cast<uint32_t>(size));
  put_u32(header, static_cast<uint32_t>(size));
  // The explicit length is needed because the string holds zero bytes, where it would otherwise
  // end. With the two sizes this makes the 13 bytes an IHDR must have.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter kinds, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", stored_zlib(raw));
  put_chunk(png, "IEND", "");
  return png;
}

// --- helpers, with the lock held where they touch state ---

GameTestServer::User* GameTestServer::find(int id) {
  // Null for an unknown id. The pointer leads into users_ itself, so changes through it stay, and
  // it may be used only while the caller holds mutex_.
  auto it = users_.find(id);
  return it == users_.end() ? nullptr : &it->second;
}

const GameTestServer::User* GameTestServer::find(int id) const {
  auto it = users_.find(id);
  return it == users_.end() ? nullptr : &it->second;
}

std::string GameTestServer::next_token(const char* kind) {
  // One serial serves all kinds, so no two tokens share a number. Counting from 0 with an empty
  // tag, the first guest sign-up makes guest-1, access-2 and refresh-3.
  return token_tag_ + kind + "-" + std::to_string(++token_serial_);
}

nlohmann::json GameTestServer::user_record(const User& user) const {
  // What clients see of a user; the password and the guest token stay out.
  return {{"id", user.id}, {"username", user.username}, {"is_guest", user.is_guest}};
}

// The caller holds the lock. Earlier sessions of the user stay live, so one user can be logged in
// several times.
nlohmann::json GameTestServer::open_session(User& user) {
  Session s;
  s.user_id = user.id;
  s.access_token = next_token("access");
  s.access_expires = now_ + access_lifetime_;
  s.refresh_token = next_token("refresh");
  sessions_.push_back(s);
  json data = {{"access_token", s.access_token}, {"refresh_token", s.refresh_token}, {"user", user_record(user)}};
  // Sent with each login of a guest that still has a token; an upgraded account or a guest whose
  // token was killed gets none.
  if (user.is_guest && !user.guest_token.empty()) data["guest_token"] = user.guest_token;
  return data;
}

void GameTestServer::answer(httplib::Response& res, int status, json body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void GameTestServer::fail(httplib::Response& res, int status, const std::string& message) {
  answer(res, status, {{"success", false}, {"message", message}});
}

// Gives the user's id, or 0 with the 401 already written, so the caller must return at once on 0.
// The lock must be held.
int GameTestServer::authorize(const httplib::Request& req, httplib::Response& res) {
  const std::string header = req.get_header_value("Authorization");
  const std::string scheme = "Bearer ";
  if (header.compare(0, scheme.size(), scheme) == 0) {
    const std::string token = header.substr(scheme.size());
    for (const Session& s : sessions_) {
      // The expiry is strict: a token opened at 0 for 60 seconds fails at exactly 60. The
      // find(s.user_id) test is what lets handlers dereference find(id) without a check of their
      // own.
      if (s.live && !token.empty() && s.access_token == token && now_ < s.access_expires && find(s.user_id)) {
        return s.user_id;
      }
    }
  }
  fail(res, 401, "invalid or expired token");
  return 0;
}

void GameTestServer::route(const std::string& method, const std::string& path, Route handler) {
  // Compared without the prefix, so the delay works under any prefix, and for both the GET and the
  // PUT.
  const bool player_data = path == "/player/data";
  TestServer::Handler h = [this, player_data, handler = std::move(handler)](const httplib::Request& req,
                                                                            httplib::Response& res) {
    if (player_data) {
      double delay = 0;
      {
        std::lock_guard lock(mutex_);
        delay = player_data_delay_;
      }
      // Not under the lock, so the test and the other requests go on meanwhile.
      if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    }
    json body = json::object();
    if (!req.body.empty()) {
      // With exceptions off, broken JSON gives a discarded value, which is no object, so it gets
      // the same 400 as an array or a number. An empty body counts as {}.
      body = json::parse(req.body, nullptr, false);
      if (!body.is_object()) {
        fail(res, 400, "bad request");
        return;
      }
    }
    // Held for the whole handler, so each request sees and changes the state as one step. Handlers
    // must not call the public methods that lock, as the mutex would then be taken twice.
    std::lock_guard lock(mutex_);
    handler(req, body, res);
  };
  // Only an empty prefix with an empty path leaves nothing, and a route needs at least "/".
  const std::string full = (prefix_ + path).empty() ? "/" : prefix_ + path;
  if (method == "GET") {
    server_.get(full, std::move(h));
  } else if (method == "POST") {
    server_.post(full, std::move(h));
  } else {
    server_.put(full, std::move(h));
  }
}

// --- the endpoints ---

void GameTestServer::install() {
  // The connection check asks the base address itself.
  route("GET", "", [this](const httplib::Request&, const json&, httplib::Response& res) {
    answer(res, 200, {{"success", true}});
  });

  // Accounts.
  route("POST", "/auth/guest", [this](const httplib::Request&, const json& body, httplib::Response& res) {
    User user;
    user.id = next_id_++;
    user.username = text_of(body, "username");
    if (user.username.empty()) user.username = "guest_" + std::to_string(user.id);
    // Made before open_session, which copies it into the answer; otherwise the device would never
    // learn its guest token.
    user.guest_token = next_token("guest");
    if (auto extra = body.find("extra"); extra != body.end() && extra->is_object()) user.extra = *extra;
    User& stored = users_[user.id] = user;
    answer(res, 200, {{"success", true}, {"data", open_session(stored)}});
  });

  route("POST", "/auth/guest/login", [this](const httplib::Request&, const json& body, httplib::Response& res) {
    const std::string token = text_of(body, "guest_token");
    for (auto& [id, u] : users_) {
      // Accounts and killed guests have an empty guest_token, so an empty one in the request must
      // not be compared.
      if (token.empty() || u.guest_token != token) continue;
      // The id, name and guest token are kept, so the device goes on as the same guest. The record
      // is cleared before the session is opened.
      if (body.value("reset", false) == true) {
        // The device starts over as its guest: the guest's record goes back to nothing.
        u.high_score = 0;
        u.level = 0;
        u.extra = json::object();
      }
      answer(res, 200, {{"success", true}, {"data", open_session(u)}});
      return;
    }
    fail(res, 404, "guest not found");
  });

  route("POST", "/auth/refresh", [this](const httplib::Request&, const json& body, httplib::Response& res) {
    const std::string token = text_of(body, "refresh_token");
    for (Session& s : sessions_) {
      // The access expiry is not looked at, since renewing after it has passed is the point. A
      // refresh token works once: a second use finds the session dead and gets the 401.
      if (!s.live || token.empty() || s.refresh_token != token) continue;
      User* u = find(s.user_id);
      if (!u) break;
      // The old pair dies with the renewal.
      s.live = false;
      // open_session appends to sessions_, which may move its elements, so `s` is not touched
      // after this call and the loop is left at once.
      answer(res, 200, {{"success", true}, {"data", open_session(*u)}});
      return;
    }
    fail(res, 401, "invalid refresh token");
  });

  route("POST", "/auth/logout", [this](const httplib::Request&, const json& body, httplib::Response& res) {
    const std::string token = text_of(body, "refresh_token");
    for (Session& s : sessions_) {
      // The refresh token alone identifies the session, so logging out works with an expired
      // access token. Ending the session kills its access token too.
      if (s.live && !token.empty() && s.refresh_token == token) {
        s.live = false;
        answer(res, 200, {{"success", true}, {"message", "logged out"}});
        return;
      }
    }
    fail(res, 401, "invalid refresh token");
  });

  route("POST", "/auth/login", [this](const httplib::Request&, const json& body, httplib::Response& res) {
    const std::string name = text_of(body, "username");
    const std::string password = text_of(body, "password");
    for (auto& [id, u] : users_) {
      // An empty password never matches, so an account that has none, such as one made by the web
      // login page, cannot log in here.
      if (!u.is_guest && !name.empty() && u.username == name && !password.empty() && u.password == password) {
        answer(res, 200, {{"success", true}, {"data", open_session(u)}});
        return;
      }
    }
    fail(res, 401, "invalid credentials");
  });

  route("POST", "/auth/guest/upgrade", [this](const httplib::Request& req, const json& body, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    User& u = *find(id);
    if (!u.is_guest) return fail(res, 400, "not a guest");
    const std::string method = text_of(body, "method");
    // Each method needs its own fields, and an unknown method counts as incomplete. The code and
    // the id_token are only checked for being there, so tests can send any text.
    const bool complete = (method == "email" && !text_of(body, "email").empty() && !text_of(body, "password").empty()) ||
                          (method == "phone" && !text_of(body, "phone").empty() && !text_of(body, "code").empty()) ||
                          (method == "google" && !text_of(body, "id_token").empty());
    if (!complete) return fail(res, 400, "missing fields");
    const std::string name = text_of(body, "username");
    if (!name.empty()) u.username = name;
    if (method == "email") u.password = text_of(body, "password");
    u.is_guest = false;
    // The old guest token stops working, but the id, the progress and the current session stay, so
    // the answer carries no new tokens.
    u.guest_token.clear();
    answer(res, 200, {{"success", true}, {"data", {{"user", user_record(u)}}}});
  });

  route("PUT", "/auth/username", [this](const httplib::Request& req, const json& body, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    const std::string name = text_of(body, "username");
    if (name.empty()) return fail(res, 400, "missing username");
    for (const auto& [other, u] : users_) {
      // The `other != id` test lets users send the name they already have.
      if (other != id && u.username == name) return fail(res, 409, "username taken");
    }
    User& u = *find(id);
    u.username = name;
    answer(res, 200, {{"success", true}, {"data", {{"user", user_record(u)}}}});
  });

  // Player state: pushed as `score`, pulled as `high_score`.
  route("GET", "/player/data", [this](const httplib::Request& req, const json&, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    const User& u = *find(id);
    answer(res, 200,
           {{"success", true},
            {"data", {{"high_score", u.high_score}, {"level", u.level}, {"username", u.username}, {"extra", u.extra}}}});
  });

  route("PUT", "/player/data", [this](const httplib::Request& req, const json& body, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    User& u = *find(id);
    // The score is stored as sent, even when lower than the one held. A missing or non-integer
    // value leaves the old one.
    if (auto it = body.find("score"); it != body.end() && it->is_number_integer()) u.high_score = it->get<int>();
    if (auto it = body.find("level"); it != body.end() && it->is_number_integer()) u.level = it->get<int>();
    if (auto it = body.find("extra"); it != body.end()) {
      if (!it->is_object()) return fail(res, 400, "extra is not an object");
      // An empty extra clears the record; otherwise the keys sent replace theirs, so a push
      // carrying only coins and tool uses keeps the levels.
      if (it->empty()) {
        u.extra = json::object();
      } else {
        // Merges top-level keys only; a nested object is replaced whole. {"coins": 5, "levels":
        // {"1": 3}} with {"coins": 7} sent becomes {"coins": 7, "levels": {"1": 3}}.
        for (const auto& [key, value] : it->items()) u.extra[key] = value;
      }
    }
    answer(res, 200, {{"success", true}, {"message", "saved"}});
  });

  route("PUT", "/player/screentime", [this](const httplib::Request& req, const json& body, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    auto it = body.find("extra");
    if (it == body.end() || !it->is_array()) return fail(res, 400, "extra is not an array");
    User& u = *find(id);
    // Records are added to those already held, in order of arrival; an empty array is accepted and
    // adds nothing.
    for (const json& record : *it) u.screentime.push_back(record);
    answer(res, 200, {{"success", true}});
  });

  route("PUT", "/player/playerTrace", [this](const httplib::Request& req, const json& body, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    auto it = body.find("extra");
    if (it == body.end() || !it->is_object()) return fail(res, 400, "extra is not an object");
    find(id)->traces.push_back(*it);
    answer(res, 200, {{"success", true}});
  });

  route("GET", "/player/uptodate", [this](const httplib::Request& req, const json&, httplib::Response& res) {
    // The order matters: with version_open_ set, authorize is not called, so it cannot write a
    // 401.
    if (!version_open_ && !authorize(req, res)) return;
    answer(res, 200, {{"success", true}, {"data", {{"isUpdate", is_update_}, {"url", update_url_}}}});
  });

  route("GET", "/player/avatar", [this](const httplib::Request& req, const json&, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    const User& u = *find(id);
    // The user's own picture comes first. Without one, an account gets the shared account_avatar_
    // and a guest an empty address.
    const std::string& url = u.avatar_url.empty() && !u.is_guest ? account_avatar_ : u.avatar_url;
    answer(res, 200, {{"success", true}, {"data", {{"avatar_url", url}}}});
  });

  // Standings by best score, ties by id.
  auto ranked = [this] {
    // The pointers lead into users_, so the list is good only within the handler that asked for
    // it, while route holds the lock.
    std::vector<const User*> out;
    for (const auto& [id, u] : users_) out.push_back(&u);
    std::stable_sort(out.begin(), out.end(), [](const User* a, const User* b) { return a->high_score > b->high_score; });
    return out;
  };

  route("GET", "/leaderboard", [this, ranked](const httplib::Request& req, const json&, httplib::Response& res) {
    auto number = [&](const char* key, int fallback) {
      const std::string v = req.get_param_value(key);
      const bool digits = std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
      // Six digits at most keep stoi within int. Text such as "abc" or "-3" gives the fallback,
      // while "0" is raised to 1. The empty test is needed because all_of holds for an empty
      // string.
      if (v.empty() || v.size() > 6 || !digits) return fallback;
      return std::max(1, std::stoi(v));
    };
    const int limit = number("limit", 20);
    const int page = number("page", 1);
    const auto all = ranked();
    json rows = json::array();
    // Limit 20 and page 3 start at index 40, which is rank 41. The product is taken in size_t
    // because two six-digit numbers would overflow int. A page past the end gives an empty list,
    // still with 200.
    for (size_t i = size_t(limit) * size_t(page - 1); i < all.size() && rows.size() < size_t(limit); ++i) {
      json row = {{"rank", i + 1}, {"username", all[i]->username}, {"score", all[i]->high_score}};
      // The leaderboard's rows show other players' pictures.
      if (!all[i]->avatar_url.empty()) row["avatar_url"] = all[i]->avatar_url;
      rows.push_back(std::move(row));
    }
    answer(res, 200, {{"success", true}, {"data", {{"leaderboard", rows}, {"page", page}, {"limit", limit}}}});
  });

  route("GET", "/leaderboard/me", [this, ranked](const httplib::Request& req, const json&, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    const auto all = ranked();
    // Compares addresses, which works because both ranked() and find() point into users_. Users
    // with equal scores therefore still get different ranks.
    const size_t rank = size_t(std::find(all.begin(), all.end(), find(id)) - all.begin()) + 1;
    const User& u = *find(id);
    answer(res, 200,
           {{"success", true}, {"data", {{"rank", rank}, {"username", u.username}, {"score", u.high_score}}}});
  });

  // A user's code is fixed by its id.
  auto code_of = [](int id) { return "WOB" + std::to_string(1000 + id); };

  route("GET", "/referral/my-code", [this, code_of](const httplib::Request& req, const json&, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    // User 7 gets WOB1007. Codes are not stored: applying one works it out again for each user
    // until it matches.
    const std::string code = code_of(id);
    answer(res, 200,
           {{"success", true},
            {"data", {{"referral_code", code}, {"share_link", server_.url(prefix_ + "/referral/join?code=" + code)}}}});
  });

  route("POST", "/referral/apply", [this, code_of](const httplib::Request& req, const json& body, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    const std::string code = text_of(body, "code");
    User& me = *find(id);
    // A referred_by of 0 means nobody yet; once set, any further code gets the 409.
    if (me.referred_by) return fail(res, 409, "already referred");
    for (auto& [other, u] : users_) {
      if (code_of(other) != code) continue;
      if (other == id) return fail(res, 400, "own code");
      // Both sides are recorded: this list feeds /referral/list, and referred_by below blocks a
      // second code.
      u.referrals.push_back(id);
      me.referred_by = other;
      answer(res, 200, {{"success", true}, {"message", "applied"}});
      return;
    }
    fail(res, 404, "unknown code");
  });

  route("GET", "/referral/list", [this](const httplib::Request& req, const json&, httplib::Response& res) {
    const int id = authorize(req, res);
    if (!id) return;
    json rows = json::array();
    for (int other : find(id)->referrals) {
      if (const User* u = find(other)) rows.push_back({{"id", u->id}, {"username", u->username}});
    }
    answer(res, 200, {{"success", true}, {"data", {{"referrals", rows}}}});
  });

  // The promotional popup: asked without a session, its click with one.
  route("GET", "/popup", [this](const httplib::Request&, const json&, httplib::Response& res) {
    answer(res, 200, {{"success", true}, {"data", popup_}});
  });

  route("POST", "/popup/click", [this](const httplib::Request& req, const json& body, httplib::Response& res) {
    if (!authorize(req, res)) return;
    if (text_of(body, "popup_id").empty()) return fail(res, 400, "missing popup_id");
    // The whole body is kept, not just the popup_id, so tests can check the other fields sent.
    popup_clicks_.push_back(body);
    answer(res, 200, {{"success", true}});
  });

  install_web_pages();
}

// --- the web site ---

void GameTestServer::set_web_login(std::string username) {
  std::lock_guard lock(mutex_);
  web_login_ = std::move(username);
}

void GameTestServer::install_web_pages() {
  // Registered on the server directly, so neither prefix_ nor route's lock applies; the handler
  // locks for itself.
  server_.get(WEB_LOGIN_PATH, [this](const httplib::Request& req, httplib::Response& res) {
    std::string token, username;
    {
      std::lock_guard lock(mutex_);
      User* account = nullptr;
      for (auto& [id, u] : users_) {
        if (!u.is_guest && u.username == web_login_) account = &u;
      }
      if (!account) {
        User made;
        made.id = next_id_++;
        made.username = web_login_;
        made.is_guest = false;
        // The pointer must lead to the copy in users_, as `made` ends with this block. Later
        // visits with the same name find this account again.
        account = &(users_[made.id] = made);
      }
      // Each load of the page opens a real session, so the token in its link passes authorize like
      // any other.
      token = text_of(open_session(*account), "access_token");
      username = account->username;
    }
    const std::string state = req.has_param("state") ? req.get_param_value("state") : "";
    // Each value is encoded on its own first, so an & in `state` becomes %26 and cannot start a
    // new parameter. The finished address is HTML-escaped as a whole only when it goes into the
    // href; the other order would spoil it.
    const std::string callback = "wobbin://auth-callback?token=" + url_encode(token) +
                                 "&username=" + url_encode(username) + "&react=login&state=" + url_encode(state);
    std::string rows;
    // Echoes the query as received, so a test can check which parameters the game put in the
    // address.
    for (const auto& [key, value] : req.params) {
      rows += "<tr><th>" + html_escape(key) + "</th><td>" + html_escape(value) + "</td></tr>\n";
    }
    res.status = 200;
    res.set_content("<!doctype html>\n<html lang=\"fa\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                    "<title>Wobbin login (test)</title></head><body>\n<h1>Wobbin login (test)</h1>\n"
                    "<table id=\"query\">\n" + rows + "</table>\n"
                    "<p><a id=\"callback\" href=\"" + html_escape(callback) + "\">Log in as " +
                        html_escape(username) + "</a></p>\n</body></html>\n",
                    "text/html; charset=utf-8");
  });
}

}  // namespace wobbin::test
