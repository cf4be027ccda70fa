#include "engine/io/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <utility>

namespace engine {
namespace {

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The rename is only durable once the folder's entry is on disk too.
void sync_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr int MAX_KEPT_COPIES = 1000;

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The writer's pid of a name write_file_atomic gives its temporaries, "<name>.tmp.<pid>.<n>".
std::optional<pid_t> temporary_writer(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || !all_digits(name.substr(dot + 1))) return std::nullopt;
  std::string_view rest = name.substr(0, dot);
  size_t mark = rest.rfind(".tmp.");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  std::string_view pid = rest.substr(mark + 5);
  if (!all_digits(pid) || pid.size() > 9) return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(pid)));
}

// rename() that fails with EEXIST rather than replace what is at `to`.
bool rename_no_replace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: link() refuses to replace too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

std::mutex gate_mutex;
WriteGate write_gate;

bool gate_allows(const std::string& path) {
  WriteGate gate;
  {
    std::lock_guard lock(gate_mutex);
    gate = write_gate;
  }
  if (!gate || gate(path)) return true;
  errno = ENOSPC;
  return false;
}

// Writes bytes to a fresh "<path>.tmp.<pid>.<n>" (0600) and syncs it; the temporary's
// name, or nullopt with errno set and nothing left behind.
std::optional<std::string> write_temporary(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  // A name can be taken by a temporary left from a crash under the same pid: try on.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return std::nullopt;
  }
  if (fd < 0) return std::nullopt;

  // fchmod because the umask may have taken the owner's write right away.
  bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  int cause = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = cause;
    return std::nullopt;
  }
  return temp;
}

// Moves `from` to the first free name of path + ".bad", ".bad.1", ...
std::optional<std::string> move_to_kept_name(const std::string& from, const std::string& path) {
  for (int n = 0; n < MAX_KEPT_COPIES; ++n) {
    std::string bad = path + ".bad";
    if (n > 0) bad += "." + std::to_string(n);
    if (rename_no_replace(from, bad)) {
      sync_folder(folder_of(path));
      return bad;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

}  // namespace

ReadResult read_file_result(const std::string& path, size_t max_bytes) {
  // O_NONBLOCK: opening a pipe or a device must not wait for a writer or a line.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult{Error::ERR_FILE_NOT_FOUND, {}};
    if (errno == EACCES || errno == EPERM) return ReadResult{Error::ERR_FILE_NO_PERMISSION, {}};
    return ReadResult{Error::ERR_FILE_CANT_OPEN, {}};
  }
  auto fail = [fd](int cause) {
    ::close(fd);
    errno = cause;
    return ReadResult{Error::ERR_FILE_CANT_OPEN, {}};
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  if (static_cast<uint64_t>(st.st_size) > max_bytes) return fail(EFBIG);

  ReadResult out;
  out.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    // The file may grow while it is read.
    if (out.bytes.size() + static_cast<size_t>(n) > max_bytes) return fail(EFBIG);
    out.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<std::string> read_file(const std::string& path, size_t max_bytes) {
  ReadResult r = read_file_result(path, max_bytes);
  if (r.err != Error::OK) return std::nullopt;
  return std::move(r.bytes);
}

void set_write_gate(WriteGate gate) {
  std::lock_guard lock(gate_mutex);
  write_gate = std::move(gate);
}

Error write_file_atomic(const std::string& path, std::string_view bytes) {
  if (!gate_allows(path)) return Error::ERR_FILE_CANT_WRITE;
  const std::optional<std::string> temp = write_temporary(path, bytes);
  if (!temp) return Error::ERR_FILE_CANT_WRITE;
  if (::rename(temp->c_str(), path.c_str()) != 0) {
    const int cause = errno;
    ::unlink(temp->c_str());
    errno = cause;
    return Error::ERR_FILE_CANT_WRITE;
  }
  // The new content is in place; a failed folder sync only weakens durability.
  sync_folder(folder_of(path));
  return Error::OK;
}

Error append_file(const std::string& path, std::string_view bytes) {
  if (!gate_allows(path)) return Error::ERR_FILE_CANT_WRITE;
  // O_NONBLOCK: a pipe at the path must not hold the game until someone reads it.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return Error::ERR_FILE_CANT_WRITE;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int cause = st.st_mode == 0 ? errno : EINVAL;
    ::close(fd);
    errno = cause;
    return Error::ERR_FILE_CANT_WRITE;
  }
  bool ok = write_all(fd, bytes);
  int cause = errno;
  // A half-written tail would glue onto the next append: take it back.
  if (!ok && ::ftruncate(fd, st.st_size) != 0) cause = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (ok) return Error::OK;
  errno = cause;
  return Error::ERR_FILE_CANT_WRITE;
}

std::optional<std::string> keep_aside(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return move_to_kept_name(path, path);
}

std::optional<std::string> copy_aside(const std::string& path, std::string_view bytes) {
  if (!gate_allows(path)) return std::nullopt;
  const std::optional<std::string> temp = write_temporary(path, bytes);
  if (!temp) return std::nullopt;
  std::optional<std::string> kept = move_to_kept_name(*temp, path);
  if (!kept) {
    const int cause = errno;
    ::unlink(temp->c_str());
    errno = cause;
  }
  return kept;
}

int remove_stale_temporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const int dir_fd = ::dirfd(dir);
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<pid_t> writer = temporary_writer(entry->d_name);
    if (!writer) continue;
    // Another running copy of the game may be writing it right now.
    if (*writer != ::getpid() && (::kill(*writer, 0) == 0 || errno == EPERM)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlinkat(dir_fd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Error remove_file(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return Error::OK;
  return errno == ENOENT ? Error::ERR_FILE_NOT_FOUND : Error::FAILED;
}

}  // namespace engine
