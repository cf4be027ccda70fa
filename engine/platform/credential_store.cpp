/*
 * Keeps named secrets either in a plain map or in a JSON file mirrored by a map. For the file,
 * load fills the map and decides whether writing is allowed. Storing and erasing load first if
 * nothing has yet, change a copy of the map, write that copy out whole and only then adopt it, so
 * a failed write leaves memory as it was.
 */
#include "engine/platform/credential_store.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"

namespace engine {

CredentialLoad MemoryCredentialStore::load(const std::vector<std::string>& names) {
  ++loads;
  CredentialLoad out;
  out.present = present;
  out.available = available;
  if (!present || !available) return out;
  for (const std::string& name : names) {
    if (auto it = values.find(name); it != values.end()) out.values[name] = it->second;
  }
  return out;
}

bool MemoryCredentialStore::store(const std::string& name, const std::string& value) {
  if (refuse_writes || !present || !available) return false;
  ++writes;
  values[name] = value;
  return true;
}

bool MemoryCredentialStore::erase(const std::string& name) {
  if (refuse_writes || !present || !available) return false;
  ++writes;
  values.erase(name);
  return true;
}

CredentialLoad FileCredentialStore::load(const std::vector<std::string>& names) {
  CredentialLoad out;
  values_.clear();
  loaded_ = true;
  readable_ = true;
  const ReadResult read = read_file_result(path_);
  if (read.err == Error::ERR_FILE_NOT_FOUND) return out;
  if (read.err != Error::OK) {
    // The file exists but its content is unknown, so store and erase refuse until a later load or
    // remove() sets readable_ again.
    readable_ = false;
    out.available = false;
    return out;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which is not an object
  // and so counts as damaged.
  const nlohmann::json parsed = nlohmann::json::parse(read.bytes, nullptr, false);
  bool damaged = !parsed.is_object();
  if (!damaged) {
    for (const auto& [name, value] : parsed.items()) {
      if (!value.is_string()) {
        damaged = true;
        break;
      }
      values_[name] = value.get<std::string>();
    }
  }
  if (damaged) {
    // Pairs read before the bad one go too: {"a":"x","b":1} yields nothing, not just a.
    values_.clear();
    if (auto aside = keep_aside(path_)) {
      // It may still hold secrets: only the owner reads it, whatever rights it had.
      ::chmod(aside->c_str(), 0600);
      out.kept_aside = *aside;
    } else {
      // Neither read nor moved: rebuilding over it would lose what it may hold.
      readable_ = false;
      out.available = false;
    }
    return out;
  }
  for (const std::string& name : names) {
    if (auto it = values_.find(name); it != values_.end()) out.values[name] = it->second;
  }
  return out;
}

bool FileCredentialStore::write(const std::map<std::string, std::string>& values) {
  // With no values left the file is removed instead of holding an empty object.
  if (values.empty()) return remove_file(path_) != Error::FAILED;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [name, value] : values) doc[name] = value;
  return write_file_atomic(path_, doc.dump()) == Error::OK;
}

bool FileCredentialStore::store(const std::string& name, const std::string& value) {
  // An empty name list still reads every pair into values_, since names only filter what load
  // returns.
  if (!loaded_) load({});
  if (!readable_) return false;
  std::map<std::string, std::string> next = values_;
  next[name] = value;
  if (!write(next)) return false;
  values_ = std::move(next);
  return true;
}

bool FileCredentialStore::erase(const std::string& name) {
  if (!loaded_) load({});
  if (!readable_) return false;
  if (!values_.contains(name)) return true;
  std::map<std::string, std::string> next = values_;
  next.erase(name);
  if (!write(next)) return false;
  values_ = std::move(next);
  return true;
}

bool FileCredentialStore::remove() {
  if (remove_file(path_) == Error::FAILED) return false;
  values_.clear();
  loaded_ = true;
  readable_ = true;
  return true;
}

}  // namespace engine
