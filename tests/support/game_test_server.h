#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/test_server.h"

namespace wobbin::test {

// The game's server on the loopback test server: accounts (guests and registered), their
// sessions, their stored player state and the further endpoints, all under `prefix`
// ("/api" by default, so the client's base is url("/api")). The base address itself answers
// the connection check.
//
// Tokens are issued from counters, so a test's run is the same every time. Access tokens
// expire on a clock the test moves (advance, expire_access_tokens); a stale or unknown
// bearer on an endpoint that needs one is answered 401. A refresh hands out a new pair and
// kills the old refresh token; a logout kills its session.
//
// Scripts of server() still come first, and every request stays in its log. Whatever a test
// reads or sets here is shared with the server's threads under one lock.
class GameTestServer {
 public:
  using json = nlohmann::json;

  struct User {
    int id = 0;
    std::string username;
    bool is_guest = true;
    std::string guest_token;  // empty once dead (or never a guest)
    std::string password;     // registered accounts only
    // What GET /player/data answers: high_score, level, username, extra.
    int high_score = 0;
    int level = 0;
    json extra = json::object();
    std::string avatar_url;
    std::vector<json> screentime;  // every record received, in order
    std::vector<json> traces;      // every player-trace `extra` received
    std::vector<int> referrals;    // ids of users who applied this user's code
    int referred_by = 0;
  };

  explicit GameTestServer(TestServer::Scheme scheme = TestServer::Scheme::Http, int port = 0,
                          std::string prefix = "/api");
  GameTestServer(const GameTestServer&) = delete;
  GameTestServer& operator=(const GameTestServer&) = delete;

  // The HTTP layer: scripts, the request log, the address.
  TestServer& server() { return server_; }
  bool running() const { return server_.running(); }
  // The client's base address: the server's address followed by the prefix.
  std::string api_base() const { return server_.url(prefix_); }

  // Tokens issued from now on begin with this tag (none unless set), so that a server started
  // anew never hands out a token a client kept from the last one.
  void set_token_tag(std::string tag);

  // Clock of the access tokens, in seconds; it starts at 0 and moves only here.
  void advance(double seconds);
  // Access tokens issued from now on live this long (3600 s unless set).
  void set_access_lifetime(double seconds);
  // Every access token issued so far is stale; refresh and guest tokens stay good.
  void expire_access_tokens();

  // A registered account for the password login; its id.
  int add_account(const std::string& username, const std::string& password);
  // The guest token dies: a guest login with it is answered 404.
  void kill_guest_token(int user_id);
  // Every refresh token of the user dies: a refresh with one is answered 401.
  void revoke_refresh_tokens(int user_id);

  std::vector<User> users() const;
  std::optional<User> user(int id) const;
  std::optional<User> user_named(const std::string& username) const;
  // The user whose live access token this is (a bearer without "Bearer ").
  std::optional<User> user_of_access_token(const std::string& token) const;
  // Replaces the stored state of an existing user (unknown ids are ignored).
  void set_user(const User& user);
  // GET and PUT "/player/data" wait this long on the wall clock before they read or store
  // the player state (0 unless set), so a test can ask for more while one is under way.
  void set_player_data_delay(double seconds);

  // The version check answers `isUpdate` (true: the app is up to date) and `url`.
  void set_version(bool is_update, std::string url = "");
  // The popup answered as `data`; an empty object (the default) means none.
  void set_popup(json data);
  // Each click report's body, in order.
  std::vector<json> popup_clicks() const;
  // The version check answers without a session as well (off unless set): a device's very
  // first start asks before it has one, so only this makes the update popup show there.
  void set_version_open(bool open);

  // The web site's stand-in login page, GET "/login" at the server's root (beside the
  // prefix): it shows its query and a link back to the game,
  // wobbin://auth-callback?token=...&username=...&react=login&state=<the query's state>,
  // carrying a fresh session of the registered account `username` ("web_player" unless
  // set; made at the first visit).
  void set_web_login(std::string username);
  static constexpr const char* WEB_LOGIN_PATH = "/login";
  // Pictures, outside the prefix under "/avatars/": `bytes` with `content_type` at the
  // address returned. Any other name there is answered 404; a script of server() on the
  // path makes one hang or fail.
  std::string serve_picture(const std::string& name, std::string bytes, std::string content_type = "image/png");
  // The address of a name under "/avatars/", served or not.
  std::string picture_url(const std::string& name) const;
  static std::string picture_path(const std::string& name) { return "/avatars/" + name; }
  // What GET /player/avatar answers for an account (not a guest) that has no avatar of its
  // own: for playing by hand, where accounts come through the login page.
  void set_account_avatar(std::string url);
  // A round smiling face of `size` pixels as a PNG, made here without any library.
  static std::string sample_avatar_png(int size = 128);

 private:
  struct Session {
    int user_id = 0;
    std::string access_token;
    double access_expires = 0;
    std::string refresh_token;
    bool live = true;
  };

  void install();
  void install_web_pages();
  void answer(httplib::Response& res, int status, json body);
  void fail(httplib::Response& res, int status, const std::string& message);
  // The user behind the request's bearer, or 0 (the answer is then already a 401).
  int authorize(const httplib::Request& req, httplib::Response& res);
  // A fresh session for the user and its answer's `data`; the lock is held.
  json open_session(User& user);
  json user_record(const User& user) const;
  std::string next_token(const char* kind);
  User* find(int id);
  const User* find(int id) const;

  // The route, as POST/PUT/GET of the prefixed path, with its JSON body parsed (a body that
  // is no JSON object is answered 400 before the handler).
  using Route = std::function<void(const httplib::Request&, const json&, httplib::Response&)>;
  void route(const std::string& method, const std::string& path, Route handler);

  std::string prefix_;
  mutable std::mutex mutex_;
  double now_ = 0;
  double access_lifetime_ = 3600;
  int next_id_ = 1;
  int token_serial_ = 0;
  std::string token_tag_;
  std::map<int, User> users_;
  std::vector<Session> sessions_;
  bool is_update_ = true;
  std::string update_url_;
  json popup_ = json::object();
  std::vector<json> popup_clicks_;
  bool version_open_ = false;
  double player_data_delay_ = 0;
  std::string web_login_ = "web_player";
  std::string account_avatar_;

  // Last: it stops (and its handlers end) before the state above goes.
  TestServer server_;
};

}  // namespace wobbin::test
