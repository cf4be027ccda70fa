#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include "engine/io/files.h"
#include "engine/platform/secret_service_store.h"

namespace engine::test {

// A session bus of the tests' own (no activation, so nothing starts by itself) and, per
// case, a fresh gnome-keyring-daemon on it, unlocked with a test password, its HOME and XDG
// folders temporary. The bus is named in DBUS_SESSION_BUS_ADDRESS while it runs.
class PrivateKeyring {
 public:
  static constexpr const char* kPassword = "test-password-not-a-secret";

  static std::string find_program(const std::string& name) {
    for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
      const std::string path = std::string(dir) + "/" + name;
      if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
  }
  static bool programs_present() {
    return !find_program("dbus-daemon").empty() && !find_program("gnome-keyring-daemon").empty();
  }

  // Locks the default collection as another program would; locking needs no prompt.
  static bool lock_default_collection() {
    GError* error = nullptr;
    SecretService* service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) return false;
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    bool locked = false;
    if (collection) {
      GList* objects = g_list_append(nullptr, collection);
      locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) == 1;
      g_list_free(objects);
      g_object_unref(collection);
    }
    if (error) g_error_free(error);
    g_object_unref(service);
    return locked;
  }

  // One bus for the whole test program: GLib keeps its session-bus connection for the
  // process, so a second bus started after the first one stopped would meet a closed
  // connection. Suites name it while they run (`enter`) and stop only their daemons.
  static PrivateKeyring& shared() {
    struct Holder {
      PrivateKeyring keyring;
      Holder() {
        if (keyring.start_bus()) keyring.leave();
      }
      ~Holder() { keyring.stop_bus(); }
    };
    static Holder holder;
    return holder.keyring;
  }
  bool bus_running() const { return bus_pid_ > 0; }
  void enter() { ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1); }
  void leave() {
    if (old_address_) {
      ::setenv("DBUS_SESSION_BUS_ADDRESS", old_address_->c_str(), 1);
    } else {
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  }

  // Starts the bus; false (with the reason in `error`) when it did not come up.
  bool start_bus() {
    std::string pattern = "/tmp/wobbin-keyring-XXXXXX";
    if (!::mkdtemp(pattern.data())) return fail("mkdtemp");
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/services");
    const std::string config = root_ + "/bus.conf";
    const std::string text =
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir=" + root_ + "</listen><auth>EXTERNAL</auth>"
        "<servicedir>" + root_ + "/services</servicedir>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    if (engine::write_file_atomic(config, text) != engine::Error::OK) return fail("bus config");
    int out[2];
    if (::pipe(out) != 0) return fail("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      const std::string program = find_program("dbus-daemon");
      const std::string config_arg = "--config-file=" + config;
      ::execl(program.c_str(), "dbus-daemon", config_arg.c_str(), "--fork", "--print-address=1", "--print-pid=1",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // Two lines: the address, then the pid of the forked daemon.
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::count(got.begin(), got.end(), '\n') < 2 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof(buf));
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const size_t first = got.find('\n');
    if (first == std::string::npos || got.find('\n', first + 1) == std::string::npos) return fail("dbus-daemon: " + got);
    address_ = got.substr(0, first);
    bus_pid_ = std::stoi(got.substr(first + 1));
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (old) old_address_ = old;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    return true;
  }

  // A fresh keyring daemon, unlocked; waits (bounded) until its default collection answers.
  bool start_keyring() {
    const std::string home = root_ + "/home" + std::to_string(++daemons_);
    for (const char* sub : {"", "/data", "/config", "/cache", "/run"}) std::filesystem::create_directories(home + sub);
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all);
    int in[2];
    if (::pipe(in) != 0) return fail("pipe");
    keyring_pid_ = ::fork();
    if (keyring_pid_ == 0) {
      ::dup2(in[0], 0);
      ::close(in[0]);
      ::close(in[1]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
      ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
      const std::string program = find_program("gnome-keyring-daemon");
      ::execl(program.c_str(), "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    const std::string password = kPassword;
    [[maybe_unused]] const ssize_t written = ::write(in[1], password.data(), password.size());
    ::close(in[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      engine::SecretServiceStore probe("wobbin-test-probe", 2000);
      const engine::CredentialLoad loaded = probe.load({});
      if (loaded.present && loaded.available) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fail("gnome-keyring-daemon did not come up");
  }

  void stop_keyring() {
    if (keyring_pid_ <= 0) return;
    ::kill(keyring_pid_, SIGKILL);
    ::waitpid(keyring_pid_, nullptr, 0);
    keyring_pid_ = -1;
  }
  void pause_keyring() { ::kill(keyring_pid_, SIGSTOP); }

  void stop_bus() {
    stop_keyring();
    if (bus_pid_ > 0) ::kill(bus_pid_, SIGTERM);
    bus_pid_ = -1;
    leave();
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }

  std::string root_;
  std::string address_;
  std::optional<std::string> old_address_;
  pid_t bus_pid_ = -1;
  pid_t keyring_pid_ = -1;
  int daemons_ = 0;
  std::string error_;
};

// The fixture every keyring case shares: the program's bus named while the suite runs,
// a fresh unlocked daemon per case. Skips when the programs are not installed.
class KeyringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!PrivateKeyring::programs_present()) return;
    keyring_ = &PrivateKeyring::shared();
    if (keyring_->bus_running()) {
      keyring_->enter();
    } else {
      bus_error_ = keyring_->error();
    }
  }
  static void TearDownTestSuite() {
    if (keyring_) {
      keyring_->stop_keyring();
      keyring_->leave();
    }
    keyring_ = nullptr;
  }
  void SetUp() override {
    if (!keyring_) GTEST_SKIP() << "dbus-daemon or gnome-keyring-daemon is not installed";
    ASSERT_TRUE(bus_error_.empty()) << bus_error_;
    ASSERT_TRUE(keyring_->start_keyring()) << keyring_->error();
  }
  void TearDown() override {
    if (keyring_) keyring_->stop_keyring();
  }

  static inline PrivateKeyring* keyring_ = nullptr;
  static inline std::string bus_error_;
};

}  // namespace engine::test
