#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/platform/credential_store.h"

namespace engine {

// The desktop's choice, made at load(): the keyring when one answers, else an owner-only
// file in the data folder. A mark file beside it (holding no secret) says the keyring
// holds secrets of ours, so a keyring that has gone away is not taken for an empty one.
//
// - Keyring there and readable: it is the store. Secrets left in the file (from a run
//   without a keyring) move into it; the file goes once the keyring confirmed each.
// - Keyring there but locked, not answering or failing: unavailable.
// - No keyring: unavailable when the mark is there; else the file is the store.
// An unavailable store refuses every write for the rest of the run.
class DesktopCredentialStore : public CredentialStore {
 public:
  DesktopCredentialStore(std::unique_ptr<CredentialStore> keyring, std::string file_path, std::string mark_path);

  CredentialLoad load(const std::vector<std::string>& names) override;
  bool store(const std::string& name, const std::string& value) override;
  bool erase(const std::string& name) override;
  std::string description() const override;
  bool encrypted_at_rest() const override { return mode_ == Mode::Keyring; }

 private:
  enum class Mode { Unloaded, Keyring, File, Unavailable };
  bool write_mark();

  std::unique_ptr<CredentialStore> keyring_;
  FileCredentialStore file_;
  std::string mark_path_;
  Mode mode_ = Mode::Unloaded;
  // The names the keyring holds for us, so the mark goes with the last of them.
  std::set<std::string> held_;
};

// The game's store: the Secret Service under `schema`, the fallback file and its mark in
// `data_dir`.
std::unique_ptr<CredentialStore> make_desktop_credential_store(const std::string& data_dir, const std::string& schema);

}  // namespace engine
