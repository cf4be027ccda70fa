#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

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

}  // namespace

ReadResult read_file_result(const std::string& path) {
  ReadResult out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    out.err = (errno == ENOENT || errno == ENOTDIR) ? Error::ERR_FILE_NOT_FOUND
                                                     : Error::ERR_FILE_CANT_OPEN;
    return out;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int cause = errno;
      ::close(fd);
      errno = cause;
      return ReadResult{Error::ERR_FILE_CANT_OPEN, {}};  // EISDIR lands here too
    }
    out.bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<std::string> read_file(const std::string& path) {
  ReadResult r = read_file_result(path);
  if (r.err != Error::OK) return std::nullopt;
  return std::move(r.bytes);
}

Error write_file_atomic(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  // A name can be taken by a temporary left from a crash under the same pid: try on.
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return Error::ERR_FILE_CANT_WRITE;
  }
  if (fd < 0) return Error::ERR_FILE_CANT_WRITE;

  // fchmod because the umask may have taken the owner's write right away.
  bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
  int cause = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    cause = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = cause;
    return Error::ERR_FILE_CANT_WRITE;
  }
  // The new content is in place; a failed folder sync only weakens durability.
  sync_folder(folder_of(path));
  return Error::OK;
}

std::optional<std::string> keep_aside(const std::string& path) {
  std::string bad = path + ".bad";
  if (::rename(path.c_str(), bad.c_str()) != 0) return std::nullopt;
  sync_folder(folder_of(path));
  return bad;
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
