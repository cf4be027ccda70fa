#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/core/unix_clock.h"
#include "engine/platform/credential_store.h"
#include "src/core/version_code.h"
#include "src/online/device_info.h"
#include "src/online/session_tracker.h"

namespace engine {
class ConfigFile;
}

namespace wobbin {

// GameManager: the account and device singleton. Holds what identifies the player and the
// device to the server; the tokens live in memory and in the credential store only, never
// in the settings file, a log line or an event.
class GameManager : public engine::Node {
 public:
  static constexpr const char* GAME_SLUG = "wobbin";
  static constexpr int SESSION_BACKGROUND_GRACE_SEC = 60;
  static constexpr const char* LEGACY_SESSION_SECTION = "session";
  static constexpr std::array<const char*, 3> TOKEN_KEYS = {"guest_token", "access_token", "refresh_token"};
  // The keyring's name for our entries.
  static constexpr const char* CREDENTIAL_SCHEMA = "wobbin";

  // An empty clock is the system's; an empty store is the desktop's, chosen at start.
  explicit GameManager(std::shared_ptr<engine::UnixClock> clock = {},
                       std::unique_ptr<engine::CredentialStore> credentials = {});

  // The server's base address, the web host's with "/api", without a trailing "/"; "" when
  // no server is configured. The build's WOBBIN_API_BASE, overridden at run time by the
  // environment variable of that name when it is https or plain http to this machine.
  const std::string API_BASE;
  const int APP_VERSION = VersionCode::APP_VERSION_CODE;

  std::string access_token;
  std::string refresh_token;
  std::string guest_token;
  int64_t user_id = 0;
  std::string username;
  bool is_guest = true;
  std::string guest_username;
  // An account switch after a login callback is running.
  bool is_syncing_account = false;
  // Raised whenever the account held changes under the requests in flight (clear_auth and
  // the deep-link applications), so an answer for the old account is dropped.
  uint64_t session_epoch = 0;
  DeviceInfo device_info;
  nlohmann::json initial_extra_data = nlohmann::json::object();
  // Filled by the boot for the menu's start-up popups.
  nlohmann::json update_info = {{"needs_update", false}, {"url", ""}};
  nlohmann::json popup_info = {{"exists", false}};
  // The menu's once-per-run flag for its start-up popups.
  bool startup_popups_shown = false;
  SessionTracker* session_tracker = nullptr;

  // An authorised request met a 401 and the renewal failed; nothing listens yet.
  engine::Signal<> session_expired;

  // The base API_BASE takes; with `warn`, a refused environment value is written once.
  static std::string api_base(bool warn = false);
  // https anywhere, plain http only to the loopback host.
  static bool allowed_api_base(const std::string& address);
  // The game's web host (its login page), without a trailing "/": the build's
  // WOBBIN_WEB_BASE, overridden at run time by the environment variable of that name; when
  // neither is set, API_BASE without its "/api". Not checked here: allowed_api_base says
  // whether a page may be opened on it.
  std::string web_base() const;
  // The same, for a given API base.
  static std::string web_base_for(const std::string& api_base);
  // What stands in for the operating system's device id on the desktop: a keyed digest of
  // the machine id, never the id itself.
  static std::string os_device_id();

  // An access token is held (a guest session counts).
  virtual bool is_logged_in() const { return !access_token.empty(); }
  std::vector<std::string> auth_headers() const;

  // Which endpoint's answer save_auth is given. A renewal ("/auth/refresh", "/auth/guest/login")
  // must name the account held, when one is held: another id, a guest, or with no id held
  // another name is refused. A password login brings the account's own refresh token, and
  // none stays when it brings none.
  enum class AuthAnswer { other, renewal, login };
  // Takes an answer of the auth endpoints, flat or with a "user" object. False, changing
  // nothing, when it is for another user than the account held.
  bool save_auth(const nlohmann::json& data, AuthAnswer kind = AuthAnswer::other);
  // After a logout: the device's guest token and name back, in memory, the store and the
  // settings file; a name that is not empty becomes the player name.
  void restore_device_guest(const std::string& token, const std::string& name);
  void clear_auth();
  // A login's account renews with its own refresh token or not at all: the guest's goes.
  void apply_login_deeplink(const std::string& new_username, const std::string& new_access_token);
  void apply_register_deeplink(const std::string& new_username, const std::string& new_access_token);
  void sync_username_from_server(const std::string& server_username);
  void login_from_deeplink(const std::string& token, const std::string& server_username,
                           const std::string& new_refresh_token = "", int64_t new_user_id = 0);
  // "u" then a whole decimal number (an optional sign, at least one digit).
  static bool looks_like_guest_name(const std::string& name);
  // The first 32 hex digits of SHA-256 over "<os id>_<unix time>", the os id a keyed digest
  // of the machine id.
  static std::string form_device_id(const std::string& machine_id, double unix_time);
  // The keyed digest of a machine id, as hex.
  static std::string os_id_of(const std::string& machine_id);

  // The credential store could not be read this run (locked, unreadable, not answering,
  // or gone while its mark says it holds our tokens): the tokens are unknown, not absent,
  // so no new guest may be registered over them.
  bool credentials_unavailable() const { return credentials_unavailable_; }

  nlohmann::json pending_sessions() const;
  virtual bool has_pending_sessions() const;
  void start_session();
  // Ends the session tracker's current play session.
  virtual void end_session(const std::string& reason = SessionTracker::REASON_EXIT_MENU);
  void clear_sent_sessions(const nlohmann::json& sent);

  // Read and written through to Global.
  bool server_data_confirmed() const;
  void set_server_data_confirmed(bool confirmed);

 protected:
  void ready() override;

 private:
  void load_device_id();
  void load_account();
  void create_session_tracker();
  // Writes the named fields of the account section and saves the file.
  void write_auth(const std::vector<std::string>& keys);
  // True once the store holds `value` under `name` (erased for "").
  bool store_token(const char* name, const std::string& value);
  void store_tokens(const std::vector<const char*>& names);
  // Once a run, when a token is kept where it is not encrypted at rest.
  void warn_weaker_store();
  void take_registered_name(const std::string& name);
  // Whether a renewal's user record names the account held (always, for a guest session).
  bool renewal_names_held_account(const nlohmann::json& user) const;
  void set_player_username(const std::string& name);

  std::shared_ptr<engine::UnixClock> clock_;
  std::unique_ptr<engine::CredentialStore> credentials_;
  bool credentials_unavailable_ = false;
  // What the store confirmed holding, so an unchanged token costs no call.
  std::map<std::string, std::string> stored_;
  std::set<std::string> failed_writes_warned_;
  bool weaker_store_warned_ = false;
};

}  // namespace wobbin
