#include "engine/platform/deep_link_handover.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/temp_folder.h"
#include "engine/io/unprivileged.h"
#include "engine/platform/deep_link_inbox.h"

namespace engine {
namespace {

constexpr const char* CALLBACK = "wobbin://auth-callback?token=tok%2B1&username=ali&react=login&state=0f0f";

struct LogLines {
  LogLines() {
    previous = log::set_sink([this](log::Level level, const std::string& line) {
      lines.push_back(line);
      if (level != log::Level::Info) warnings.push_back(line);
    });
  }
  ~LogLines() { log::set_sink(previous); }
  std::vector<std::string> lines, warnings;
  log::Sink previous;
};

// A raw peer: connects to the socket and sends what it is told, for the cases a second
// start of the game never makes (too long, too slow).
int connect_raw(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// A runtime folder of its own and the game's setup over a data folder (which need not
// exist: the hand-over only names the socket after it).
class DeepLinkHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

  DeepLinkHandoverSetup setup() const { return {"wobbin", "/tmp/some-players-data/wobbin", "wobbin://auth-callback?"}; }
  std::string socket_path() const { return handover_socket_path(runtime_.path(), "wobbin", setup().data_dir); }

  // The first start, with an inbox fed from it as the game feeds one, and what it raised.
  void start_primary() {
    DeepLinkHandover first = start_deep_link_handover(setup(), HANDOVER_FOCUS);
    ASSERT_EQ(first.result, DeepLinkHandover::Result::Listening);
    listener_ = std::move(first.listener);
    listener_->address_received.connect([this](std::string a) { inbox_.deliver(std::move(a)); });
    listener_->focus_requested.connect([this] { ++raises_; });
    inbox_.address_arrived.connect([this] { ++arrivals_; });
  }
  DeepLinkHandover::Result second_start(const std::string& message) {
    return start_deep_link_handover(setup(), message).result;
  }

  test::TempFolder runtime_;
  std::unique_ptr<DeepLinkListener> listener_;
  DeepLinkInbox inbox_;
  int raises_ = 0;
  int arrivals_ = 0;
};

TEST_F(DeepLinkHandoverTest, ACallbackOfASecondStartArrivesInTheInbox) {
  start_primary();
  ASSERT_EQ(second_start(CALLBACK), DeepLinkHandover::Result::HandedOver);
  listener_->poll(0.0);
  EXPECT_EQ(inbox_.take(), std::optional<std::string>(CALLBACK));
  EXPECT_EQ(raises_, 0);
  EXPECT_EQ(listener_->peers_open(), 0u);

  // Two starts before the next frame: both arrive, the newest is what the inbox holds.
  const std::string newer = std::string(CALLBACK) + "&n=2";
  ASSERT_EQ(second_start(CALLBACK), DeepLinkHandover::Result::HandedOver);
  ASSERT_EQ(second_start(newer), DeepLinkHandover::Result::HandedOver);
  listener_->poll(0.0);
  EXPECT_EQ(arrivals_, 3);
  EXPECT_EQ(inbox_.take(), newer);
}

TEST_F(DeepLinkHandoverTest, FocusRaisesTheWindow) {
  start_primary();
  ASSERT_EQ(second_start(HANDOVER_FOCUS), DeepLinkHandover::Result::HandedOver);
  listener_->poll(0.0);
  EXPECT_EQ(raises_, 1);
  EXPECT_FALSE(inbox_.holds());
}

// Only login callbacks (and "focus") pass: each other message is dropped with one warning.
TEST_F(DeepLinkHandoverTest, AnythingButACallbackIsDropped) {
  start_primary();
  const std::string messages[] = {
      "wobbin://other?token=t&state=s", "wobbin://auth-callback", "wobbin://auth-callbackx?token=t",
      "WOBBIN://AUTH-CALLBACK?token=t", "https://example.test/?wobbin://auth-callback?", "",
      "FOCUS", "focus\n", std::string("wobbin://auth-callback?").substr(0, 10),
  };
  for (const std::string& message : messages) {
    SCOPED_TRACE(message);
    LogLines log;
    ASSERT_EQ(second_start(message), DeepLinkHandover::Result::HandedOver);
    listener_->poll(0.0);
    EXPECT_FALSE(inbox_.holds());
    EXPECT_EQ(raises_, 0);
    EXPECT_EQ(log.warnings.size(), 1u);
  }
}

// A game that died leaves its socket file; the next start takes it over, and after that
// game ends the one after it listens in turn.
TEST_F(DeepLinkHandoverTest, AStaleSocketIsTakenOver) {
  ::mkdir((runtime_.path() + "/wobbin").c_str(), 0700);
  {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  struct stat st {};
  ASSERT_EQ(::stat(socket_path().c_str(), &st), 0) << "the stale socket file is there";
  ASSERT_EQ(connect_raw(socket_path()), -1) << "and nobody listens on it";

  start_primary();
  ASSERT_EQ(second_start(CALLBACK), DeepLinkHandover::Result::HandedOver);
  listener_->poll(0.0);
  EXPECT_EQ(inbox_.take(), std::optional<std::string>(CALLBACK));

  listener_.reset();
  EXPECT_NE(::stat(socket_path().c_str(), &st), 0) << "an ended game leaves no socket";
  DeepLinkHandover next = start_deep_link_handover(setup(), CALLBACK);
  EXPECT_EQ(next.result, DeepLinkHandover::Result::Listening);
}

// A peer may hold the listener's attention only so long and send only so much; a slow one
// delays nobody else.
TEST_F(DeepLinkHandoverTest, OversizedAndSlowPeersAreBounded) {
  start_primary();
  const std::string prefix = "wobbin://auth-callback?token=";
  const std::string longest = prefix + std::string(DeepLinkListener::MAX_MESSAGE_BYTES - prefix.size(), 'a');
  {
    SCOPED_TRACE("the longest message passes");
    ASSERT_EQ(second_start(longest), DeepLinkHandover::Result::HandedOver);
    listener_->poll(0.0);
    EXPECT_EQ(inbox_.take(), longest);
  }
  {
    SCOPED_TRACE("a byte more is dropped, however it comes");
    LogLines log;
    EXPECT_EQ(second_start(longest + "a"), DeepLinkHandover::Result::NotHandedOver);
    int fd = connect_raw(socket_path());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_all(fd, longest + "a" + std::string(2000, 'b')));
    listener_->poll(0.0);
    EXPECT_EQ(listener_->peers_open(), 0u);
    EXPECT_FALSE(inbox_.holds());
    EXPECT_EQ(log.warnings.size(), 2u);
    ::close(fd);
  }
  {
    SCOPED_TRACE("a peer that never finishes is dropped after the limit; the others still arrive");
    LogLines log;
    std::vector<int> slow;
    for (size_t i = 0; i < DeepLinkListener::MAX_PEERS; ++i) {
      slow.push_back(connect_raw(socket_path()));
      ASSERT_GE(slow.back(), 0);
      ASSERT_TRUE(send_all(slow.back(), "wobbin://auth-call"));
    }
    listener_->poll(0.0);
    EXPECT_EQ(listener_->peers_open(), DeepLinkListener::MAX_PEERS);
    ASSERT_EQ(second_start(CALLBACK), DeepLinkHandover::Result::HandedOver);
    listener_->poll(DeepLinkListener::READ_TIME_LIMIT / 2);
    EXPECT_FALSE(inbox_.holds()) << "every place is taken";
    listener_->poll(DeepLinkListener::READ_TIME_LIMIT / 2 + 0.1);
    EXPECT_EQ(log.warnings.size(), DeepLinkListener::MAX_PEERS);
    listener_->poll(0.0);
    EXPECT_EQ(inbox_.take(), std::optional<std::string>(CALLBACK));
    EXPECT_EQ(listener_->peers_open(), 0u);
    for (int fd : slow) {
      char byte;
      EXPECT_EQ(::recv(fd, &byte, 1, MSG_DONTWAIT), 0) << "the listener closed it";
      ::close(fd);
    }
  }
}

// Another user of the machine cannot hand a callback to this game, even where the folder
// and socket would let it connect.
TEST_F(DeepLinkHandoverTest, APeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  start_primary();
  ASSERT_EQ(::chmod(runtime_.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((runtime_.path() + "/wobbin").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(socket_path().c_str(), 0777), 0);
  const std::string path = socket_path();
  ASSERT_EQ(test::run_unprivileged([&] {
              int fd = connect_raw(path);
              if (fd < 0) return 1;
              if (!send_all(fd, CALLBACK)) return 2;
              ::close(fd);
              return 0;
            }),
            0);
  LogLines log;
  listener_->poll(0.0);
  EXPECT_FALSE(inbox_.holds());
  EXPECT_EQ(log.warnings.size(), 1u);
}

// Without a runtime folder to meet in, there is no hand-over: one warning, and the start
// plays as the game.
TEST_F(DeepLinkHandoverTest, NoRuntimeFolderMeansNoHandover) {
  const std::optional<std::string> values[] = {std::nullopt, "", "relative/run",
                                               "/" + std::string(sizeof(sockaddr_un::sun_path), 'r')};
  for (const auto& value : values) {
    SCOPED_TRACE(value.value_or("(unset)"));
    if (value) {
      ::setenv("XDG_RUNTIME_DIR", value->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    LogLines log;
    DeepLinkHandover start = start_deep_link_handover(setup(), CALLBACK);
    EXPECT_EQ(start.result, DeepLinkHandover::Result::Alone);
    EXPECT_EQ(start.listener, nullptr);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

// The game's folder in the runtime folder is owner-only; one of another user is not used.
TEST_F(DeepLinkHandoverTest, TheSocketsFolderIsOwnerOnly) {
  const std::string folder = runtime_.path() + "/wobbin";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  start_primary();
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(socket_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);

  if (::geteuid() != 0) return;
  listener_.reset();
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  LogLines log;
  EXPECT_EQ(start_deep_link_handover(setup(), CALLBACK).result, DeepLinkHandover::Result::Alone);
  EXPECT_EQ(log.warnings.size(), 1u);
}

// One socket per data folder, whatever its spelling; it fits a socket address.
TEST(DeepLinkSocketPathTest, NamedFromTheDataFolder) {
  const std::string a = handover_socket_path("/run/user/1000", "wobbin", "/home/p/.local/share/wobbin");
  EXPECT_EQ(a, handover_socket_path("/run/user/1000/", "wobbin", "/home/p/.local/share/wobbin/"));
  EXPECT_NE(a, handover_socket_path("/run/user/1000", "wobbin", "/home/p/other-data"));
  EXPECT_TRUE(a.starts_with("/run/user/1000/wobbin/")) << a;
  EXPECT_LT(a.size(), sizeof(sockaddr_un::sun_path));
  const std::string deep = "/home/p/" + std::string(300, 'd');
  EXPECT_EQ(handover_socket_path("/run/user/1000", "wobbin", deep).size(), a.size());
}

}  // namespace
}  // namespace engine
