// The loopback test server as a program, for playing against by hand:
//   build/wobbin_test_server --port 8099 &
//   WOBBIN_API_BASE=http://127.0.0.1:8099/api scripts/play
// It serves the game's server under /api (accounts, player state, the further endpoints)
// and the web site's stand-in login page at /login (a link back to the game with a token),
// keeping its state in memory until it stops; each request is written as one line (method,
// path, status), never its body or headers.
//
// The menu's start-up popups, for a look at them by hand:
//   --update URL          the version check says a newer version is in the store at URL
//                         (answered without a session too, so a first start sees it)
//   --popup img|video     a promotional popup of that type (id 1 unless --popup-id N)
//   --popup-action A      link, scene or none (scene unless set)
//   --popup-anchor TEXT   the link's address or the screen's name ("endless", or
//                         https://example.com/ for a link, unless set)
//   --popup-picture F     its picture as png, jpeg or webp (png unless set)
//
// With --sample-players the leaderboard starts with a few players, most of them with a
// picture.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include "support/game_test_server.h"
#include "support/popup_pictures.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: wobbin_test_server --port N   (1-65535, on 127.0.0.1)\n"
               "         [--update URL] [--popup img|video] [--popup-id N] [--popup-action link|scene|none]\n"
               "         [--popup-anchor TEXT] [--popup-picture png|jpeg|webp] [--sample-players]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  // The start-up popups' switches.
  std::string update_url, popup_type, popup_action = "scene", popup_anchor, popup_picture = "png";
  bool update = false;
  long popup_id = 1;
  auto one_of = [](const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed) {
      if (value == a) return true;
    }
    return false;
  };
  bool sample_players = false;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--port") == 0 && has_value) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || value < 1 || value > 65535) return usage();
      port = static_cast<int>(value);
    } else if (std::strcmp(argv[i], "--update") == 0 && has_value) {
      update = true;
      update_url = argv[++i];
    } else if (std::strcmp(argv[i], "--popup") == 0 && has_value && one_of(argv[i + 1], {"img", "video"})) {
      popup_type = argv[++i];
    } else if (std::strcmp(argv[i], "--popup-id") == 0 && has_value) {
      char* end = nullptr;
      popup_id = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || popup_id < 1) return usage();
    } else if (std::strcmp(argv[i], "--popup-action") == 0 && has_value && one_of(argv[i + 1], {"link", "scene", "none"})) {
      popup_action = argv[++i];
    } else if (std::strcmp(argv[i], "--popup-anchor") == 0 && has_value) {
      popup_anchor = argv[++i];
    } else if (std::strcmp(argv[i], "--popup-picture") == 0 && has_value &&
               one_of(argv[i + 1], {"png", "jpeg", "webp"})) {
      popup_picture = argv[++i];
    } else if (std::strcmp(argv[i], "--sample-players") == 0) {
      sample_players = true;
    } else {
      return usage();
    }
  }
  if (port == 0) return usage();

  // Blocked before the server's threads start, so only sigwait below takes them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  wobbin::test::GameTestServer game(wobbin::test::TestServer::Scheme::Http, port);
  wobbin::test::TestServer& server = game.server();
  if (!game.running()) {
    std::fprintf(stderr, "[TestServer] cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  // Tokens a client kept from an earlier run of this program belong to nobody here.
  game.set_token_tag(std::to_string(std::time(nullptr)) + "-");
  // Accounts show a picture in the menu, as real ones with an avatar do.
  game.set_account_avatar(game.serve_picture("account.png", wobbin::test::GameTestServer::sample_avatar_png()));
  if (update) {
    game.set_version(false, update_url);
    game.set_version_open(true);
  }
  if (!popup_type.empty()) {
    if (popup_anchor.empty()) popup_anchor = popup_action == "link" ? "https://example.com/" : "endless";
    const std::string picture = wobbin::test::serve_promo_picture(game, popup_picture);
    wobbin::test::set_promo_popup(game, static_cast<int>(popup_id), popup_type, popup_action, popup_anchor, picture);
  }
  if (sample_players) {
    const struct {
      const char* name;
      int score;
      bool picture;
    } players[] = {{"آرش", 9840, true},   {"نیلوفر", 8720, true}, {"Mina_22", 7410, true}, {"سامان", 6120, false},
                   {"Reza.K", 4100, true}, {"پرستو", 3550, true}, {"kamran", 2980, false}, {"ژینا", 2400, true}};
    const std::string face = game.serve_picture("player.png", wobbin::test::GameTestServer::sample_avatar_png());
    for (const auto& p : players) {
      wobbin::test::GameTestServer::User u = *game.user(game.add_account(p.name, "sample"));
      u.high_score = p.score;
      if (p.picture) u.avatar_url = face;
      game.set_user(u);
    }
  }
  server.on_request([](const wobbin::test::TestServer::Logged& r) {
    std::printf("[TestServer] %s %s -> %d\n", r.method.c_str(), r.path.c_str(), r.status);
    std::fflush(stdout);
  });
  std::printf("[TestServer] listening at %s\n", game.api_base().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  std::printf("[TestServer] stopping\n");
  return 0;
}
