/*
 * Chooses between the desktop keyring and a fallback file, and moves secrets from the file to the
 * keyring when both can be read. Loading settles the mode that store and erase then follow, so it
 * has to come first. A mark file beside the data records that the keyring holds secrets, which
 * lets a start without a keyring tell "out of reach" from "none saved".
 */
#include "engine/platform/desktop_credential_store.h"

#include "engine/io/files.h"
#include "engine/platform/secret_service_store.h"

namespace engine {

namespace {

CredentialLoad absent() {
  CredentialLoad out;
  out.present = false;
  return out;
}

CredentialLoad unavailable() {
  CredentialLoad out;
  out.available = false;
  return out;
}

}  // namespace

DesktopCredentialStore::DesktopCredentialStore(std::unique_ptr<CredentialStore> keyring, std::string file_path,
                                               std::string mark_path)
    : keyring_(std::move(keyring)), file_(std::move(file_path)), mark_path_(std::move(mark_path)) {}

bool DesktopCredentialStore::write_mark() {
  // Only the mark's existence is ever tested here; its text is for people who open it.
  if (file_exists(mark_path_)) return true;
  return write_file_atomic(mark_path_, "secrets of this app are kept in the desktop keyring\n") == Error::OK;
}

CredentialLoad DesktopCredentialStore::load(const std::vector<std::string>& names) {
  CredentialLoad keyring = keyring_ ? keyring_->load(names) : absent();
  if (!keyring.present) {
    // Secrets were put in a keyring that is not here now. Using the file instead would report them
    // as missing and let new ones grow apart from them.
    if (file_exists(mark_path_)) {
      mode_ = Mode::Unavailable;
      return unavailable();
    }
    CredentialLoad file = file_.load(names);
    mode_ = file.available ? Mode::File : Mode::Unavailable;
    return file;
  }
  if (!keyring.available) {
    mode_ = Mode::Unavailable;
    return keyring;
  }
  CredentialLoad file = file_.load(names);
  if (!file.available) {
    // It may hold newer secrets than the keyring; neither may be trusted alone.
    mode_ = Mode::Unavailable;
    return unavailable();
  }
  CredentialLoad out = keyring;
  out.kept_aside = file.kept_aside;
  for (const auto& [name, value] : keyring.values) held_.insert(name);
  mode_ = Mode::Keyring;
  // What the file holds was written while there was no keyring: it is the newer.
  bool moved = true;
  for (const auto& [name, value] : file.values) {
    // The file wins: with token "a" in the keyring and "b" in the file, the caller gets "b" and
    // the keyring is overwritten with it.
    out.values[name] = value;
    if (keyring_->store(name, value)) {
      held_.insert(name);
    } else {
      moved = false;
    }
  }
  // A missing mark counts as a failed move, so the file is kept even if the keyring took every
  // value.
  if (!held_.empty() && !write_mark()) moved = false;
  if (!file.values.empty()) {
    if (moved) {
      // Removed last, after the values and the mark are in place. If the process ends earlier, the
      // file is still there and the next load repeats the move.
      file_.remove();
    } else {
      // The file stays whole and goes on being the store until a later start moves it.
      mode_ = Mode::File;
    }
  }
  return out;
}

bool DesktopCredentialStore::store(const std::string& name, const std::string& value) {
  switch (mode_) {
    case Mode::Keyring:
      // The keyring comes before the mark, so false can also mean that the value was stored but
      // the mark was not written.
      if (!keyring_->store(name, value)) return false;
      held_.insert(name);
      // Without the mark a later start without the keyring would find "no secret".
      return write_mark();
    case Mode::File:
      return file_.store(name, value);
    default:
      return false;
  }
}

bool DesktopCredentialStore::erase(const std::string& name) {
  switch (mode_) {
    case Mode::Keyring:
      if (!keyring_->erase(name)) return false;
      held_.erase(name);
      // With the last known name gone the mark goes too, so a later start without a keyring may
      // use the file again.
      if (held_.empty()) remove_file(mark_path_);
      return true;
    case Mode::File:
      return file_.erase(name);
    default:
      return false;
  }
}

std::string DesktopCredentialStore::description() const {
  switch (mode_) {
    case Mode::Keyring:
      return keyring_->description();
    case Mode::File:
      return file_.description();
    case Mode::Unavailable:
      return keyring_ ? keyring_->description() + " or " + file_.description() : file_.description();
    default:
      return "the desktop credential store";
  }
}

std::unique_ptr<CredentialStore> make_desktop_credential_store(const std::string& data_dir, const std::string& schema) {
  return std::make_unique<DesktopCredentialStore>(std::make_unique<SecretServiceStore>(schema),
                                                  data_dir + "/credentials.json", data_dir + "/credentials.keyring");
}

}  // namespace engine
