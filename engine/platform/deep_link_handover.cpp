/*
 * Decides at start-up whether this process is the game or a messenger to one already running. The
 * runtime folder is checked first, then a non-blocking lock settles the role: the holder binds the
 * socket and gets a listener, while a loser connects and sends its message. One connection carries
 * one message, ended by the sender closing its writing side. The listener is polled from the frame
 * loop, gathers each peer's bytes across frames and emits a signal once a message is complete.
 * Setup failures end in Alone, so the game still starts.
 */
#include "engine/platform/deep_link_handover.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/io/sha256.h"

namespace engine {
namespace {

// How long a second start keeps trying while the first one holds the lock but has not yet
// begun to listen (it is between the two steps) or has a full queue; and how long one
// connect or send may block, so a game that hangs cannot hang the start that calls it.
constexpr auto CONNECT_TIME_LIMIT = std::chrono::seconds(3);
constexpr auto CONNECT_RETRY_PAUSE = std::chrono::milliseconds(20);
constexpr timeval SOCKET_CALL_LIMIT{1, 0};

std::string absolute(const std::string& path) {
  if (path.starts_with('/')) return path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// The hash is taken over the path's text, so "/data/x" and "/data/x/" name the same game, while
// another route to that folder, such as a symlink, gives a different name. A lone "/" keeps its
// slash. The 32 hex digits kept are 128 bits of the hash.
std::string folder_name(const std::string& data_dir) {
  std::string dir = absolute(data_dir);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return sha256_hex(dir).substr(0, 32);
}

bool fill_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // Equal length is refused as well, which leaves room for the closing zero already set by memset:
  // with the 108 bytes Linux gives sun_path, the longest path is 107 characters.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  return true;
}

// The kernel recorded these credentials when the connection was set up, so the other side cannot
// choose them by what it sends.
bool peer_is_this_user(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
}

// The runtime folder of the game: made owner-only, or refused when it is not ours.
bool prepare_folder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    log::warnf("[DeepLink] cannot make %s (%s): links are not handed to a running game", folder.c_str(),
               std::strerror(errno));
    return false;
  }
  struct stat st {};
  // mkdir also accepts a name that already exists, so what is there must be checked. lstat does
  // not follow a symlink, which therefore fails the folder test.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    log::warnf("[DeepLink] %s is not a folder of this user: links are not handed to a running game",
               folder.c_str());
    return false;
  }
  // Any group or other right counts: 0755 & 077 is 055, so the folder is narrowed to 0700, while
  // 0700 gives 0 and is left alone.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    log::warnf("[DeepLink] cannot make %s owner-only (%s): links are not handed to a running game",
               folder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

DeepLinkHandover alone() { return DeepLinkHandover{DeepLinkHandover::Result::Alone, nullptr}; }

DeepLinkHandover hand_over(const std::string& socket_path, const std::string& message) {
  DeepLinkHandover out{DeepLinkHandover::Result::NotHandedOver, nullptr};
  if (message.size() > DeepLinkListener::MAX_MESSAGE_BYTES) {
    log::warn("[DeepLink] the address is too long to hand to the running game");
    return out;
  }
  sockaddr_un address{};
  fill_address(socket_path, address);
  const auto deadline = std::chrono::steady_clock::now() + CONNECT_TIME_LIMIT;
  int fd = -1;
  for (;;) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &SOCKET_CALL_LIMIT, sizeof SOCKET_CALL_LIMIT);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    const int err = errno;
    ::close(fd);
    fd = -1;
    // Worth another try: no socket file yet, a file nobody listens on yet, a full queue that
    // outlasted the send time limit, or an interrupted call. Other errors would not pass by
    // waiting. Each round uses a new socket, and the deadline is checked after the attempt, so at
    // least one is made.
    if (err != ENOENT && err != ECONNREFUSED && err != EAGAIN && err != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(CONNECT_RETRY_PAUSE);
  }
  if (fd < 0) {
    log::warn("[DeepLink] a game runs with this data folder but does not answer: nothing was handed over");
    return out;
  }
  if (!peer_is_this_user(fd)) {
    log::warn("[DeepLink] the game's socket belongs to another user: nothing was handed over");
    ::close(fd);
    return out;
  }
  size_t sent = 0;
  while (sent < message.size()) {
    // A send may take only part of the message, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error here; otherwise SIGPIPE would by default end this process.
    ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
  if (sent < message.size()) {
    log::warn("[DeepLink] the running game did not take the address");
    return out;
  }
  // All bytes were accepted by the socket; the running game sends no answer, so this does not tell
  // whether it acted on them.
  out.result = DeepLinkHandover::Result::HandedOver;
  return out;
}

}  // namespace

std::string handover_socket_path(const std::string& runtime_dir, const std::string& app_name,
                                 const std::string& data_dir) {
  std::string path = runtime_dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // For example, "/run/user/1000" and the app name "game" give "/run/user/1000/game/", 32 hex
  // digits and ".sock": 57 characters, well within the limit.
  path += "/" + app_name + "/" + folder_name(data_dir) + ".sock";
  sockaddr_un address{};
  return fill_address(path, address) ? path : "";
}

DeepLinkHandover start_deep_link_handover(const DeepLinkHandoverSetup& setup, const std::string& message) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') {
    log::warn("[DeepLink] XDG_RUNTIME_DIR is not set: links are not handed to a running game");
    return alone();
  }
  const std::string socket_path = handover_socket_path(runtime, setup.app_name, setup.data_dir);
  if (socket_path.empty()) {
    log::warn("[DeepLink] XDG_RUNTIME_DIR is too long for a socket: links are not handed to a running game");
    return alone();
  }
  if (!prepare_folder(socket_path.substr(0, socket_path.rfind('/')))) return alone();

  // The 5 is the length of ".sock", so both files share one stem. The two suffixes must change
  // together.
  const std::string lock_path = socket_path.substr(0, socket_path.size() - 5) + ".lock";
  int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) {
    log::warnf("[DeepLink] cannot open the lock file (%s): links are not handed to a running game",
               std::strerror(errno));
    return alone();
  }
  // The lock is the sign of a running game, not the lock file, which stays on disk. The kernel
  // releases the lock when its holder dies, even in a crash.
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(lock_fd);
    if (err == EWOULDBLOCK) return hand_over(socket_path, message);
    log::warnf("[DeepLink] cannot lock the lock file (%s): links are not handed to a running game",
               std::strerror(err));
    return alone();
  }

  // The lock is ours, so a socket file there was left by a game that is gone.
  if (::unlink(socket_path.c_str()) == 0) log::info("[DeepLink] took over the socket of a game that is gone");
  int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  fill_address(socket_path, address);
  // The rights are narrowed before listen, because no peer can connect until listening starts.
  if (listen_fd < 0 || ::bind(listen_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socket_path.c_str(), 0600) != 0 || ::listen(listen_fd, static_cast<int>(DeepLinkListener::MAX_PEERS)) != 0) {
    log::warnf("[DeepLink] cannot listen on %s (%s): links are not handed to this game", socket_path.c_str(),
               std::strerror(errno));
    if (listen_fd >= 0) ::close(listen_fd);
    ::unlink(socket_path.c_str());
    ::close(lock_fd);
    return alone();
  }
  // From here the listener owns both descriptors. The lock has to stay open as long as it lives,
  // or a second start would become a listener too.
  return DeepLinkHandover{DeepLinkHandover::Result::Listening,
                          std::make_unique<DeepLinkListener>(listen_fd, lock_fd, socket_path, setup.callback_prefix)};
}

DeepLinkListener::DeepLinkListener(int listen_fd, int lock_fd, std::string socket_path, std::string callback_prefix)
    : Node("DeepLinkListener"),
      listen_fd_(listen_fd),
      lock_fd_(lock_fd),
      socket_path_(std::move(socket_path)),
      callback_prefix_(std::move(callback_prefix)) {
  set_process_mode(ProcessMode::Always);
  struct stat st {};
  // Remembers which file was bound, so the destructor can tell it from another one later made
  // under the same path.
  if (::stat(socket_path_.c_str(), &st) == 0) {
    socket_dev_ = st.st_dev;
    socket_ino_ = st.st_ino;
  }
}

DeepLinkListener::~DeepLinkListener() {
  for (Peer& p : peers_) ::close(p.fd);
  if (listen_fd_ >= 0) ::close(listen_fd_);
  // Only the file this game made; the lock is let go after it, so no later start sees it.
  struct stat st {};
  if (::stat(socket_path_.c_str(), &st) == 0 && st.st_dev == socket_dev_ && st.st_ino == socket_ino_) {
    ::unlink(socket_path_.c_str());
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void DeepLinkListener::poll(double delta) {
  // Ages grow before new peers are accepted, so a peer starts at 0 and is not charged for the
  // frame before it arrived.
  for (Peer& p : peers_) p.age += delta;
  accept_peers();
  for (size_t i = 0; i < peers_.size();) {
    if (read_peer(peers_[i])) {
      ++i;
    } else {
      ::close(peers_[i].fd);
      // The next peer slides into position i, so the index stays put.
      peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void DeepLinkListener::accept_peers() {
  // With all places taken, further connections wait in the socket's queue until a later poll.
  while (peers_.size() < MAX_PEERS) {
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none waiting (or a passing failure: the next frame tries again)
    }
    if (!peer_is_this_user(fd)) {
      log::warn("[DeepLink] refused a hand-over from another user");
      ::close(fd);
      continue;
    }
    peers_.push_back(Peer{fd, {}, 0.0});
  }
}

bool DeepLinkListener::read_peer(Peer& peer) {
  char buffer[4096];
  for (;;) {
    // Never more than one byte past the cap, which is enough to know it was passed.
    const size_t room = MAX_MESSAGE_BYTES + 1 - peer.bytes.size();
    // The room never falls to 0, which would make recv return 0 and look like the end of the
    // message. With 8192 bytes held it is 1, and that byte makes 8193, which is dropped.
    ssize_t n = ::recv(peer.fd, buffer, std::min(room, sizeof buffer), 0);
    if (n > 0) {
      peer.bytes.append(buffer, static_cast<size_t>(n));
      if (peer.bytes.size() > MAX_MESSAGE_BYTES) {
        log::warn("[DeepLink] dropped a hand-over longer than 8 KiB");
        return false;
      }
      continue;
    }
    // End of stream is the only mark of a complete message, so nothing is handled before it.
    if (n == 0) {
      handle_message(peer.bytes);
      return false;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    break;
  }
  // Checked only once the socket has run dry, so a message that is already complete is still
  // handled after one very long frame.
  if (peer.age > READ_TIME_LIMIT) {
    log::warn("[DeepLink] dropped a hand-over that did not finish in time");
    return false;
  }
  return true;
}

void DeepLinkListener::handle_message(const std::string& message) {
  if (message == HANDOVER_FOCUS) {
    // An empty prefix would match every message, so it is tested first; without a prefix only the
    // focus request gets through.
    log::info("[DeepLink] a second start asked for the window");
    focus_requested.emit();
  } else if (!callback_prefix_.empty() && message.starts_with(callback_prefix_)) {
    log::info("[DeepLink] a login callback was handed over");
    address_received.emit(message);
  } else {
    log::warn("[DeepLink] dropped a handed-over address that is not a login callback");
  }
}

}  // namespace engine
