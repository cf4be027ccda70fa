#pragma once

#include <string>

#include "engine/platform/credential_store.h"

namespace engine {

// The desktop's keyring through the Secret Service (libsecret), on the session bus named by
// DBUS_SESSION_BUS_ADDRESS or $XDG_RUNTIME_DIR/bus; no bus is ever started for it. Entries
// go into the default collection under the schema `schema`, one per name.
//
// load() tells "no keyring here" (no bus, no service, no default collection: `present`
// false) from "a keyring that cannot be read now" (locked, not answering within the
// time-out, failing: `available` false). libsecret answers a lookup in a locked collection
// with nothing at all, so the lock is checked first; nothing here ever asks to unlock (that
// needs a prompt). Every operation opens its own connection to the service and gives up
// after `timeout_ms`.
class SecretServiceStore : public CredentialStore {
 public:
  explicit SecretServiceStore(std::string schema, int timeout_ms = 3000);
  ~SecretServiceStore() override;

  CredentialLoad load(const std::vector<std::string>& names) override;
  bool store(const std::string& name, const std::string& value) override;
  bool erase(const std::string& name) override;
  std::string description() const override { return "the desktop keyring (Secret Service)"; }
  bool encrypted_at_rest() const override { return true; }

  // A session bus is named or in its usual place.
  static bool session_bus_present();

 private:
  struct Session;
  enum class Probe { Absent, Ready, Locked, Silent, Failed };
  Probe open(Session& session);

  std::string schema_name_;
  int timeout_ms_;
};

}  // namespace engine
