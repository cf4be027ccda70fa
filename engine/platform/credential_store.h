#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a credential store holds, read once at start-up.
struct CredentialLoad {
  // False: there is no such store here at all (no keyring on the session bus).
  bool present = true;
  // False: the store is there but could not be read (locked, unreadable, not answering).
  // What it holds is then unknown, and must not be taken for "no secret".
  bool available = true;
  // The names it holds, with their values.
  std::map<std::string, std::string> values;
  // Where a damaged store was moved before it was rebuilt; empty when it was not.
  std::string kept_aside;
};

// A place for a few small secrets under fixed names. Callers keep what load() gave them in
// memory and come back only to change a secret, so a slow store costs only those moments.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual CredentialLoad load(const std::vector<std::string>& names) = 0;
  // True once the store has confirmed it holds the value.
  virtual bool store(const std::string& name, const std::string& value) = 0;
  // True once the store holds no value under the name (also when it held none).
  virtual bool erase(const std::string& name) = 0;
  // Which store this is, for a log line (never what it holds).
  virtual std::string description() const = 0;
  // A keyring encrypts what it keeps; a plain file does not.
  virtual bool encrypted_at_rest() const = 0;
  // False for a store that forgets everything when the process ends.
  virtual bool persistent() const { return true; }
};

// In memory only, for tests: answers as it is told.
class MemoryCredentialStore : public CredentialStore {
 public:
  CredentialLoad load(const std::vector<std::string>& names) override;
  bool store(const std::string& name, const std::string& value) override;
  bool erase(const std::string& name) override;
  std::string description() const override { return "memory"; }
  bool encrypted_at_rest() const override { return false; }
  bool persistent() const override { return false; }

  std::map<std::string, std::string> values;
  // What load answers about the store itself.
  bool present = true;
  bool available = true;
  // store and erase answer false and change nothing.
  bool refuse_writes = false;
  int loads = 0;
  int writes = 0;
};

// A JSON file of name-value pairs with owner-only rights, rewritten whole and atomically.
// Not encrypted at rest: a fallback for a desktop without a keyring.
class FileCredentialStore : public CredentialStore {
 public:
  explicit FileCredentialStore(std::string path) : path_(std::move(path)) {}

  // A file our rights forbid reading, or that cannot be read, is unavailable (and never
  // written over); a damaged one goes aside and counts as empty.
  CredentialLoad load(const std::vector<std::string>& names) override;
  bool store(const std::string& name, const std::string& value) override;
  bool erase(const std::string& name) override;
  std::string description() const override { return "the file " + path_; }
  bool encrypted_at_rest() const override { return false; }

  // Removes the file and forgets what it held; true when nothing is left of it.
  bool remove();
  const std::string& path() const { return path_; }

 private:
  bool write(const std::map<std::string, std::string>& values);

  std::string path_;
  std::map<std::string, std::string> values_;
  bool loaded_ = false;
  bool readable_ = true;
};

}  // namespace engine
