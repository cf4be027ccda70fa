#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"

namespace engine {

// One game per data folder. The first start listens on a Unix socket in the desktop's
// runtime folder ($XDG_RUNTIME_DIR/<app>/, owner-only), named from a hash of the data folder
// so the name fits a socket address; a later start with the same data folder hands its
// address (or "focus") to it and exits before it touches any file, so two processes never
// write the folder's files. The first start holds a lock file while it lives: a socket file
// left behind by a game that died is taken over, and two starts at the same moment cannot
// both become the listener.

// The message of a second start that has no address of its own: raise the running game.
inline constexpr const char* HANDOVER_FOCUS = "focus";

struct DeepLinkHandoverSetup {
  std::string app_name;         // the folder under $XDG_RUNTIME_DIR
  std::string data_dir;         // whose game this is
  std::string callback_prefix;  // the only addresses passed on, besides "focus"
};

// Reads what later starts hand over, from the frame loop and without blocking: each peer
// must be of this user, send at most MAX_MESSAGE_BYTES and finish within READ_TIME_LIMIT
// seconds of the loop's time, else it is dropped; at most MAX_PEERS are read at once.
class DeepLinkListener : public Node {
 public:
  static constexpr size_t MAX_MESSAGE_BYTES = 8 * 1024;
  static constexpr double READ_TIME_LIMIT = 2.0;
  static constexpr size_t MAX_PEERS = 8;

  DeepLinkListener(int listen_fd, int lock_fd, std::string socket_path, std::string callback_prefix);
  ~DeepLinkListener() override;
  DeepLinkListener(const DeepLinkListener&) = delete;
  DeepLinkListener& operator=(const DeepLinkListener&) = delete;

  void process(double delta) override { poll(delta); }
  // Takes new peers and reads them; `delta` is the time since the last poll.
  void poll(double delta);

  const std::string& socket_path() const { return socket_path_; }
  size_t peers_open() const { return peers_.size(); }

  // A login callback handed over by a later start.
  Signal<std::string> address_received;
  // A later start without an address: the window should come to the front.
  Signal<> focus_requested;

 private:
  struct Peer {
    int fd = -1;
    std::string bytes;
    double age = 0.0;
  };
  void accept_peers();
  // False when the peer is done with (its message handled or dropped).
  bool read_peer(Peer& peer);
  void handle_message(const std::string& message);

  int listen_fd_;
  int lock_fd_;
  std::string socket_path_;
  std::string callback_prefix_;
  dev_t socket_dev_ = 0;
  ino_t socket_ino_ = 0;
  std::vector<Peer> peers_;
};

struct DeepLinkHandover {
  enum class Result {
    Listening,      // this start is the game: `listener` reads later starts
    HandedOver,     // a running game took the message: this start ends
    NotHandedOver,  // a running game holds the folder but did not take it: this start ends
    Alone,          // no hand-over is possible (one warning said why): this start is the game
  };
  Result result = Result::Alone;
  std::unique_ptr<DeepLinkListener> listener;
};

// Listens, or hands `message` to the game that already listens. Reads $XDG_RUNTIME_DIR.
DeepLinkHandover start_deep_link_handover(const DeepLinkHandoverSetup& setup, const std::string& message);

// The socket's path for a data folder under a runtime folder ("" when it does not fit).
std::string handover_socket_path(const std::string& runtime_dir, const std::string& app_name,
                                 const std::string& data_dir);

}  // namespace engine
