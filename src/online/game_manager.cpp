#include "src/online/game_manager.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/json.h"
#include "engine/io/sha256.h"
#include "engine/io/user_data.h"
#include "engine/net/url.h"
#include "engine/platform/desktop_credential_store.h"
#include "engine/platform/device_facts.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"

namespace wobbin {

namespace {

constexpr const char* kAuth = "auth";
constexpr const char* kDevice = "device";
// Keys the machine id before it goes into the device id, so the id tells nothing of it.
constexpr const char* kMachineIdKey = "wobbin device id";

nlohmann::json to_json(const engine::ConfigValue& value) {
  if (const auto* i = value.as_int()) return *i;
  if (const auto* r = value.as_real()) return *r;
  if (const auto* b = value.as_bool()) return *b;
  if (const auto* list = value.as_list()) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& v : *list) out.push_back(to_json(v));
    return out;
  }
  // Our settings file has no dictionaries: a record written as JSON text is one.
  const std::string text = value.to_text();
  if (auto parsed = engine::parse_json(text); parsed && parsed->is_object()) return *parsed;
  return text;
}

}  // namespace

GameManager::GameManager(std::shared_ptr<engine::UnixClock> clock, std::unique_ptr<engine::CredentialStore> credentials)
    : Node("GameManager"),
      API_BASE(api_base(true)),
      clock_(clock ? std::move(clock) : std::make_shared<engine::SystemUnixClock>()),
      credentials_(std::move(credentials)) {}

std::string GameManager::api_base(bool warn) {
  const char* value = std::getenv("WOBBIN_API_BASE");
  std::string base = WOBBIN_API_BASE_DEFAULT;
  if (value && *value) {
    if (allowed_api_base(value)) {
      base = value;
    } else if (warn) {
      // Not the address itself: it may carry a user name and password.
      engine::log::warn("[GameManager] WOBBIN_API_BASE is neither https nor plain http to this machine "
                        "(127.0.0.1, ::1, localhost): ignored");
    }
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

bool GameManager::allowed_api_base(const std::string& address) {
  const std::optional<engine::UrlParts> parts = engine::parse_url(address);
  if (!parts) return false;
  if (parts->scheme == "https") return true;
  // Plain http carries the tokens in clear: only where they never leave the machine.
  if (parts->scheme != "http") return false;
  return parts->host == "127.0.0.1" || parts->host == "[::1]" || parts->host == "::1" || parts->host == "localhost";
}

std::string GameManager::web_base() const { return web_base_for(API_BASE); }

std::string GameManager::web_base_for(const std::string& api_base) {
  std::string base = WOBBIN_WEB_BASE_DEFAULT;
  if (const char* value = std::getenv("WOBBIN_WEB_BASE"); value && *value) base = value;
  if (base.empty()) {
    base = api_base;
    constexpr std::string_view kApi = "/api";
    if (base.size() >= kApi.size() && base.compare(base.size() - kApi.size(), kApi.size(), kApi) == 0) {
      base.resize(base.size() - kApi.size());
    }
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::vector<std::string> GameManager::auth_headers() const {
  return {"Content-Type: application/json", "Authorization: Bearer " + access_token};
}

void GameManager::ready() {
  load_device_id();
  load_account();
  create_session_tracker();
}

std::string GameManager::os_id_of(const std::string& machine_id) {
  return engine::to_hex(engine::hmac_sha256(kMachineIdKey, machine_id));
}

std::string GameManager::os_device_id() { return os_id_of(engine::machine_id()); }

std::string GameManager::form_device_id(const std::string& machine_id, double unix_time) {
  const std::string os_id = os_id_of(machine_id);
  char time_text[64];
  std::snprintf(time_text, sizeof(time_text), "%.6f", unix_time);
  return engine::sha256_hex(os_id + "_" + time_text).substr(0, 32);
}

void GameManager::load_device_id() {
  const SaveConfig file = SaveConfig::of(this);
  engine::ConfigFile cfg;
  const bool loaded = file.load(cfg) == engine::Error::OK;
  std::string id = loaded ? cfg.get_value(kDevice, "id", "").to_text() : "";
  if (id.empty()) {
    id = form_device_id(engine::machine_id(), clock_->now_precise());
    cfg.set_value(kDevice, "id", id);
    file.save(cfg);
  }
  device_info = DeviceInfo::from_facts(engine::read_device_facts(), id, APP_VERSION);
}

void GameManager::load_account() {
  if (!credentials_) {
    credentials_ = engine::make_desktop_credential_store(engine::UserData::dir(), CREDENTIAL_SCHEMA);
  }
  const std::vector<std::string> names(TOKEN_KEYS.begin(), TOKEN_KEYS.end());
  const engine::CredentialLoad held = credentials_->load(names);
  if (!held.available) {
    credentials_unavailable_ = true;
    engine::log::warnf("[GameManager] %s could not be read (locked, unreadable or not answering): the account's "
                       "tokens are unknown this run and are left as they are",
                       credentials_->description().c_str());
  } else {
    for (const auto& [name, value] : held.values) {
      if (name == "guest_token") guest_token = value;
      if (name == "access_token") access_token = value;
      if (name == "refresh_token") refresh_token = value;
    }
    stored_ = held.values;
    if (!held.kept_aside.empty()) {
      engine::log::warnf("[GameManager] the credential file could not be read; kept as %s", held.kept_aside.c_str());
    }
    if (!stored_.empty()) warn_weaker_store();
  }

  const SaveConfig file = SaveConfig::of(this);
  engine::ConfigFile cfg;
  if (file.load(cfg) != engine::Error::OK) return;

  // A settings file of an earlier version holds the tokens itself: they move to the store,
  // and leave the file only once the store has them.
  bool legacy = false;
  bool all_kept = true;
  for (const char* key : TOKEN_KEYS) {
    if (!cfg.has_section_key(kAuth, key)) continue;
    legacy = true;
    const std::string value = cfg.get_value(kAuth, key, "").to_text();
    std::string& token = std::string(key) == "guest_token" ? guest_token
                         : std::string(key) == "access_token" ? access_token
                                                              : refresh_token;
    token = value;
    all_kept = store_token(key, value) && all_kept;
  }
  if (legacy && all_kept) {
    for (const char* key : TOKEN_KEYS) cfg.erase_section_key(kAuth, key);
    file.save(cfg);
  }

  const auto* global = singleton<Global>(this, GLOBAL);
  user_id = cfg.get_value(kAuth, "user_id", user_id).to_int();
  username = cfg.get_value(kAuth, "username", global ? global->player_username : username).to_text();
  is_guest = cfg.get_value(kAuth, "is_guest", is_guest).to_bool();
  guest_username = cfg.get_value(kAuth, "guest_username", guest_username).to_text();
  if (!username.empty()) set_player_username(username);
}

void GameManager::create_session_tracker() {
  session_tracker = add_child(std::make_unique<SessionTracker>(clock_, SESSION_BACKGROUND_GRACE_SEC, WOBBIN_DEBUG_BUILD));

  const SaveConfig file = SaveConfig::of(this);
  engine::ConfigFile cfg;
  if (file.load(cfg) != engine::Error::OK || !cfg.has_section(LEGACY_SESSION_SECTION)) return;
  nlohmann::json records = nlohmann::json::array();
  for (const auto& record : cfg.get_value(LEGACY_SESSION_SECTION, "pending", engine::ConfigValue::List{}).list()) {
    records.push_back(to_json(record));
  }
  const int64_t open_start = cfg.get_value(LEGACY_SESSION_SECTION, "open_start", 0).to_int();
  if (open_start != 0) {
    const int64_t last_alive = cfg.get_value(LEGACY_SESSION_SECTION, "last_alive", open_start).to_int();
    records.push_back({{"start", open_start}, {"end", last_alive}, {"incomplete", true}});
  }
  session_tracker->import_legacy(records);
  cfg.erase_section(LEGACY_SESSION_SECTION);
  file.save(cfg);
}

bool GameManager::store_token(const char* name, const std::string& value) {
  if (credentials_unavailable_ || !credentials_) return false;
  auto it = stored_.find(name);
  const std::string held = it == stored_.end() ? "" : it->second;
  if (held == value) return true;
  const bool kept = value.empty() ? credentials_->erase(name) : credentials_->store(name, value);
  if (kept) {
    if (!value.empty()) warn_weaker_store();
    if (value.empty()) {
      stored_.erase(name);
    } else {
      stored_[name] = value;
    }
  } else if (failed_writes_warned_.insert(name).second) {
    // Its length at most: the token itself never goes to the log.
    engine::log::warnf("[GameManager] %s did not keep %s (%zu characters)", credentials_->description().c_str(), name,
                       value.size());
  }
  return kept;
}

void GameManager::warn_weaker_store() {
  if (weaker_store_warned_ || !credentials_->persistent() || credentials_->encrypted_at_rest()) return;
  weaker_store_warned_ = true;
  engine::log::warnf("[GameManager] no desktop keyring answers: the account's tokens are kept in %s, readable by "
                     "this user only but not encrypted at rest",
                     credentials_->description().c_str());
}

void GameManager::store_tokens(const std::vector<const char*>& names) {
  for (const char* name : names) {
    const std::string& value = std::string(name) == "guest_token" ? guest_token
                               : std::string(name) == "access_token" ? access_token
                                                                     : refresh_token;
    store_token(name, value);
  }
}

void GameManager::write_auth(const std::vector<std::string>& keys) {
  const SaveConfig file = SaveConfig::of(this);
  engine::ConfigFile cfg;
  file.load(cfg);
  for (const std::string& key : keys) {
    if (key == "user_id") cfg.set_value(kAuth, key, user_id);
    if (key == "username") cfg.set_value(kAuth, key, username);
    if (key == "is_guest") cfg.set_value(kAuth, key, is_guest);
    if (key == "guest_username") cfg.set_value(kAuth, key, guest_username);
  }
  file.save(cfg);
}

void GameManager::set_player_username(const std::string& name) {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->player_username = name;
}

bool GameManager::renewal_names_held_account(const nlohmann::json& user) const {
  if (is_guest) return true;
  if (engine::json_bool(user, "is_guest", false)) return false;
  const int64_t received_id = engine::json_int(user, "id", 0);
  if (user_id != 0) return received_id == 0 || received_id == user_id;
  return !user.contains("username") || engine::json_text(user, "username") == username;
}

bool GameManager::save_auth(const nlohmann::json& data, AuthAnswer kind) {
  if (!data.is_object()) return false;
  nlohmann::json user = nlohmann::json::object();
  if (data.contains("user") && data["user"].is_object()) {
    user = data["user"];
  } else {
    if (data.contains("user_id")) user["id"] = data["user_id"];
    if (data.contains("username")) user["username"] = data["username"];
    if (data.contains("is_guest")) user["is_guest"] = data["is_guest"];
  }
  const int64_t received_id = engine::json_int(user, "id", 0);
  if (!is_guest && user_id != 0 && received_id != 0 && received_id != user_id) {
    engine::log::errorf("save_auth: user_id mismatch! local=%lld server=%lld — رد شد", static_cast<long long>(user_id),
                        static_cast<long long>(received_id));
    return false;
  }
  // An account opened without an id is otherwise unguarded: a renewal with a token left over
  // from the guest would silently turn the account back into that guest.
  if (kind == AuthAnswer::renewal && !renewal_names_held_account(user)) {
    engine::log::errorf("save_auth: renewal for another user while an account is held! local=%lld server=%lld — رد شد",
                        static_cast<long long>(user_id), static_cast<long long>(received_id));
    return false;
  }
  if (kind == AuthAnswer::login) {
    // A login is a change of account: the answers still coming for the one before are dropped.
    ++session_epoch;
    refresh_token.clear();
  }
  if (data.contains("guest_token")) {
    guest_token = engine::json_text(data, "guest_token");
    store_token("guest_token", guest_token);
  }
  if (data.contains("access_token")) access_token = engine::json_text(data, "access_token");
  if (data.contains("refresh_token")) refresh_token = engine::json_text(data, "refresh_token");
  if (user.contains("id")) user_id = received_id;
  if (user.contains("username")) username = engine::json_text(user, "username");
  if (user.contains("is_guest")) is_guest = engine::json_bool(user, "is_guest", is_guest);
  store_tokens({"access_token", "refresh_token"});
  write_auth({"user_id", "username", "is_guest"});
  return true;
}

void GameManager::restore_device_guest(const std::string& token, const std::string& name) {
  save_auth({{"guest_token", token}});
  guest_token = token;
  guest_username = name;
  store_token("guest_token", guest_token);
  write_auth({"guest_username"});
  if (!name.empty()) set_player_username(name);
}

void GameManager::clear_auth() {
  ++session_epoch;
  access_token.clear();
  refresh_token.clear();
  guest_token.clear();
  username.clear();
  guest_username.clear();
  user_id = 0;
  is_guest = true;
  const SaveConfig file = SaveConfig::of(this);
  engine::ConfigFile cfg;
  file.load(cfg);
  cfg.erase_section(kAuth);
  file.save(cfg);
  store_tokens({"guest_token", "access_token", "refresh_token"});
}

void GameManager::take_registered_name(const std::string& name) {
  if (name.empty()) return;
  if (is_guest && guest_username.empty()) guest_username = username;
  username = name;
  is_guest = false;
  set_player_username(name);
  store_tokens({"access_token", "refresh_token"});
  write_auth({"user_id", "username", "is_guest", "guest_username"});
}

bool GameManager::looks_like_guest_name(const std::string& name) {
  if (name.size() < 2 || name[0] != 'u') return false;
  size_t i = 1;
  if (name[i] == '+' || name[i] == '-') ++i;
  if (i == name.size()) return false;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

void GameManager::sync_username_from_server(const std::string& server_username) {
  if (server_username.empty() || !is_guest || looks_like_guest_name(server_username)) return;
  take_registered_name(server_username);
}

void GameManager::login_from_deeplink(const std::string& token, const std::string& server_username,
                                      const std::string& new_refresh_token, int64_t new_user_id) {
  if (token.empty() || server_username.empty()) return;
  ++session_epoch;
  access_token = token;
  // The account's own refresh token and id, or none: never the guest's.
  refresh_token = new_refresh_token;
  user_id = new_user_id;
  take_registered_name(server_username);
}

void GameManager::apply_login_deeplink(const std::string& new_username, const std::string& new_access_token) {
  ++session_epoch;
  if (is_guest && guest_username.empty()) guest_username = username;
  access_token = new_access_token;
  // The callback brings no refresh token; the guest's would renew the account as the guest.
  refresh_token.clear();
  username = new_username;
  user_id = 0;
  is_guest = false;
  set_server_data_confirmed(false);
  set_player_username(new_username);
  store_tokens({"access_token", "guest_token", "refresh_token"});
  write_auth({"username", "user_id", "is_guest", "guest_username"});
}

void GameManager::apply_register_deeplink(const std::string& new_username, const std::string& new_access_token) {
  if (new_username.empty()) return;
  ++session_epoch;
  username = new_username;
  if (!new_access_token.empty()) access_token = new_access_token;
  is_guest = true;
  set_server_data_confirmed(true);
  set_player_username(new_username);
  store_tokens({"access_token", "guest_token"});
  write_auth({"username", "is_guest"});
}

nlohmann::json GameManager::pending_sessions() const {
  return session_tracker ? session_tracker->get_pending() : nlohmann::json::array();
}

bool GameManager::has_pending_sessions() const { return session_tracker && session_tracker->has_pending(); }

void GameManager::start_session() {
  if (session_tracker) session_tracker->start();
}

void GameManager::end_session(const std::string& reason) {
  if (session_tracker) session_tracker->end(reason);
}

void GameManager::clear_sent_sessions(const nlohmann::json& sent) {
  if (session_tracker) session_tracker->mark_sent(sent);
}

bool GameManager::server_data_confirmed() const {
  auto* global = singleton<Global>(this, GLOBAL);
  return global && global->server_data_confirmed;
}

void GameManager::set_server_data_confirmed(bool confirmed) {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->server_data_confirmed = confirmed;
}

}  // namespace wobbin
