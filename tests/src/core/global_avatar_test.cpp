/*
 * Follows avatar pictures from a server's answer to the texture Global shows, the file it caches
 * and the address it stores in the settings. AvatarRun plays one start of the game; destroying it
 * and making another over the same DataFolder is a restart, where just the files carry over.
 * AvatarCache drives it with a scripted client, AvatarOverHttp with a real client and a local
 * server. The player's own avatar goes through apply_avatar_response, while fetch_avatar_texture
 * serves other players' pictures and leaves the own one alone. The tree has to be stepped for a
 * started task to reach its end.
 */
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/config_file.h"
#include "engine/net/curl_http_client.h"
#include "engine/net/fake_http_client.h"
#include "engine/render/texture.h"
#include "src/core/global.h"
#include "src/core/save_config.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"
#include "support/game_test_server.h"
#include "support/picture_bytes.h"
#include "support/task_slots.h"

namespace wobbin {
namespace {

using engine::FakeHttpClient;
using engine::HttpResponse;
using TexturePtr = std::shared_ptr<engine::Texture>;
using json = nlohmann::json;

const engine::Color kRed{0.9, 0.1, 0.1, 1.0};
const engine::Color kBlue{0.1, 0.2, 0.9, 1.0};
const engine::Color kGreen{0.1, 0.8, 0.2, 1.0};

const std::string kA = "https://cdn.test/avatars/a.png";
const std::string kB = "https://cdn.test/avatars/b.jpg";

// Takes json rather than a string, so that a test can also send null as the address.
json avatar_answer(const json& url) { return {{"success", true}, {"data", {{"avatar_url", url}}}}; }

// The red channel of a picture's middle, which tells the test pictures apart.
int red_of(const TexturePtr& t) {
  // An absent picture gives -1, which no channel value can equal.
  if (!t) return -1;
  const engine::Image& image = t->image();
  return image.get_pixel8(image.width() / 2, image.height() / 2).r;
}

engine::ConfigFile read_config() {
  engine::ConfigFile cfg;
  SaveConfig().load(cfg);
  return cfg;
}

std::string stored_url() { return read_config().get_value("avatar", "url", "").to_text(); }

// One start of the game as far as the avatar goes: Global and a client, and what the
// listeners of avatar_updated heard.
template <class Client>
struct AvatarRun {
  // The tree takes ownership of both singletons; the two raw pointers below are borrowed from it.
  engine::SceneTree tree;
  Global* global = nullptr;
  Client* http = nullptr;
  // Kept in the order of the announcements; a null entry means that no picture was announced.
  std::vector<TexturePtr> heard;

  explicit AvatarRun(std::unique_ptr<Client> client) {
    http = tree.add_singleton(std::move(client), HTTP_CLIENT_NAME);
    global = tree.add_singleton(std::make_unique<Global>(), GLOBAL);
    // Connected once Global is in the tree, so heard begins with what is announced after that. The
    // listener captures this, so a run has to stay at one address, and the fixtures hold it by
    // unique_ptr.
    global->avatar_updated.connect([this](const TexturePtr& t) { heard.push_back(t); });
  }

  // Returns at once with a flag that turns true when the task has ended; the caller steps the tree
  // until then. Two calls in a row therefore give two downloads that overlap.
  std::shared_ptr<bool> apply(const json& answer) {
    return test::start_kept(tree.root(), global->apply_avatar_response(answer));
  }
};

class AvatarCache : public ::testing::Test {
 protected:
  using FakeRun = AvatarRun<FakeHttpClient>;

  AvatarCache() { start(); }

  // A new start over the same data folder, with both pictures served.
  void start() {
    // The old run has to go first: a plain assignment would build the new one while the old is
    // still alive, leaving two Globals over one data folder for a moment.
    run.reset();
    run = std::make_unique<FakeRun>(std::make_unique<FakeHttpClient>());
    serve(kA, test::png_bytes({48, 48}, kRed));
    serve(kB, test::jpeg_bytes({40, 40}, kBlue));
  }
  void serve(const std::string& url, std::string body, double delay = 0.1, int status = 200) {
    run->http->on("GET", path_of(url), HttpResponse::answer(status, std::move(body)), delay);
  }
  static std::string path_of(const std::string& url) { return url.substr(url.find('/', 8)); }
  size_t requests_to(const std::string& url) const { return run->http->requests_to("GET", path_of(url)).size(); }

  // Applies an answer and runs the clock until its download (if any) has ended.
  void apply(const json& answer) {
    auto done = run->apply(answer);
    ASSERT_TRUE(test::step_until(run->tree, [&] { return *done; }));
  }
  Global& global() { return *run->global; }

  // Declared before run, so the folder is in place when a run reads its settings and is still
  // there when the run is destroyed.
  test::DataFolder data;
  std::unique_ptr<FakeRun> run;
};

// Follows one address through three starts: downloaded and stored, then shown from the file
// without a request, then downloaded again because the file is gone. The stored address alone is
// not enough to skip a download.
TEST_F(AvatarCache, ADownloadIsCachedAndTheSameAddressIsNotFetchedAgain) {
  test::LogCapture log;
  apply(avatar_answer(kA));
  EXPECT_EQ(requests_to(kA), 1u);
  EXPECT_TRUE(run->http->requests_to("GET", path_of(kA))[0].headers.empty()) << "a plain GET";
  // A download announces twice: at its start with the picture held so far, here none, and at its
  // end with the new one.
  ASSERT_EQ(run->heard.size(), 2u);
  EXPECT_EQ(run->heard[0], nullptr) << "the start announces the picture as it stood";
  EXPECT_EQ(red_of(run->heard[1]), 230);
  EXPECT_EQ(run->heard[1], global().avatar_texture);
  EXPECT_FALSE(global().avatar_loading);
  EXPECT_EQ(stored_url(), kA);
  EXPECT_TRUE(data.exists(Global::AVATAR_CACHE_PATH));
  EXPECT_EQ(log.count_containing("[Avatar] apply_avatar_response: {\"data\":{\"avatar_url\":\"" + kA + "\"}"), 1);
  EXPECT_EQ(log.count_containing("[Avatar] downloading: " + kA), 1);
  EXPECT_EQ(log.count_containing("[Avatar] image decoded OK, size=(48, 48)"), 1);
  EXPECT_EQ(log.count_containing("[Http]"), 0) << "the download says what it does itself";

  apply(avatar_answer(kA));
  EXPECT_EQ(requests_to(kA), 1u);
  EXPECT_EQ(run->heard.size(), 2u);
  EXPECT_EQ(log.count_containing("[Avatar] skip download — cached url matches, avatar_texture=<Texture 48x48>"), 1);

  // The next start shows the picture from its file at once and fetches nothing.
  start();
  ASSERT_NE(global().avatar_texture, nullptr);
  EXPECT_EQ(red_of(global().avatar_texture), 230);
  apply(avatar_answer(kA));
  // Counted by the new start's own client, so 0 means that this start has sent no request.
  EXPECT_EQ(requests_to(kA), 0u);

  // Without the file the same address is fetched again.
  ASSERT_EQ(engine::remove_file(data.file(Global::AVATAR_CACHE_PATH)), engine::Error::OK);
  start();
  EXPECT_EQ(global().avatar_texture, nullptr);
  apply(avatar_answer(kA));
  EXPECT_EQ(requests_to(kA), 1u);
  EXPECT_EQ(red_of(global().avatar_texture), 230);
}

TEST_F(AvatarCache, AnEmptyAddressAtStartShowsNoPictureEvenWithTheFile) {
  apply(avatar_answer(kA));
  engine::ConfigFile cfg = read_config();
  // Takes away the address but leaves the picture file, so the two disagree at the next start. The
  // address decides: the file is not shown, and it is not deleted either.
  cfg.erase_section("avatar");
  ASSERT_EQ(SaveConfig().save(cfg), engine::Error::OK);
  start();
  EXPECT_EQ(global().avatar_texture, nullptr);
  EXPECT_TRUE(data.exists(Global::AVATAR_CACHE_PATH));
}

TEST_F(AvatarCache, AnswersWithoutAnAddressKeepTheAvatarAndSayNothing) {
  apply(avatar_answer(kA));
  const TexturePtr before = global().avatar_texture;
  // Drops what the first download announced, so that the check for silence covers just the answers
  // below.
  run->heard.clear();
  // The words null and <null> count as no address, just like an empty text, a JSON null and an
  // absent key.
  const json answers[] = {
      avatar_answer("null"),
      avatar_answer("<null>"),
      avatar_answer(""),
      avatar_answer(nullptr),
      {{"success", true}, {"data", json::object()}},
      {{"success", true}},
      {{"success", false}, {"data", {{"avatar_url", kB}}}},
      {{"success", "true"}, {"data", {{"avatar_url", kB}}}},
  };
  for (const json& answer : answers) {
    SCOPED_TRACE(answer.dump());
    apply(answer);
    EXPECT_EQ(global().avatar_texture, before);
    EXPECT_FALSE(global().avatar_loading);
  }
  EXPECT_TRUE(run->heard.empty());
  // The last two answers name kB, which is being served, so a count of 0 shows that success must
  // be the boolean true: false and the text "true" are both turned away before a request.
  EXPECT_EQ(requests_to(kB), 0u);
  EXPECT_EQ(stored_url(), kA);
}

TEST_F(AvatarCache, AFailedDownloadKeepsTheOldAvatarAnnouncedOnceAtItsStart) {
  apply(avatar_answer(kA));
  const TexturePtr before = global().avatar_texture;
  const std::string file_before = data.read(Global::AVATAR_CACHE_PATH);
  const std::string bad = "https://cdn.test/avatars/bad";
  // The rows end the download at different steps. Bytes that are no png or jpeg log load_err=17,
  // while a real png one pixel wider than MAX_SIDE logs load_err=5 behind the same words. A body
  // one byte over MAX_BODY_BYTES is refused as too large without reaching the decoder.
  const struct {
    const char* name;
    HttpResponse response;
    const char* line;
  } cases[] = {
      {"not found", HttpResponse::answer(404, "<html>missing</html>"), "[Avatar] response status=404"},
      {"no picture", HttpResponse::answer(200, "{\"oops\":1}"),
       "[Avatar] image decode failed (not valid png/jpg), load_err=17"},
      {"webp", HttpResponse::answer(200, test::webp_bytes()),
       "[Avatar] image decode failed (not valid png/jpg), load_err=17"},
      {"too many pixels", HttpResponse::answer(200, test::png_bytes({PictureDownload::MAX_SIDE + 1, 1}, kGreen)),
       "[Avatar] image decode failed (not valid png/jpg), load_err=5"},
      {"too long", HttpResponse::answer(200, std::string(PictureDownload::MAX_BODY_BYTES + 1, 'x')),
       "[Avatar] request failed, err=answer too large"},
      {"refused", FakeHttpClient::refused(), "[Avatar] request failed, err=connection refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogCapture log;
    run->heard.clear();
    // One address can serve all the cases because a failed download does not store it: the stored
    // address stays kA, so the next round is not skipped as already cached.
    run->http->on("GET", path_of(bad), c.response, 0.1);
    apply(avatar_answer(bad));
    ASSERT_EQ(run->heard.size(), 1u);
    // The one announcement belongs to the download's start and repeats the old picture; the
    // failure adds none.
    EXPECT_EQ(run->heard[0], before);
    EXPECT_EQ(global().avatar_texture, before);
    EXPECT_FALSE(global().avatar_loading);
    EXPECT_EQ(stored_url(), kA);
    EXPECT_EQ(data.read(Global::AVATAR_CACHE_PATH), file_before);
    EXPECT_EQ(log.count_containing(c.line), 1);
    EXPECT_EQ(log.count_containing("decoded OK"), 0);
  }

  // Only http and https are fetched at all.
  test::LogCapture log;
  run->heard.clear();
  apply(avatar_answer("file:///etc/passwd"));
  EXPECT_EQ(log.count_containing("[Avatar] request failed, err=unsupported scheme"), 1);
  // The start is announced even for an address that is then refused for its scheme.
  EXPECT_EQ(run->heard, std::vector<TexturePtr>{before});
  EXPECT_EQ(global().avatar_texture, before);
}

TEST_F(AvatarCache, ResetForgetsThePictureItsFileAndItsAddress) {
  apply(avatar_answer(kA));
  run->heard.clear();
  global().reset_avatar();
  EXPECT_EQ(global().avatar_texture, nullptr);
  EXPECT_FALSE(data.exists(Global::AVATAR_CACHE_PATH));
  EXPECT_FALSE(read_config().has_section("avatar"));
  EXPECT_EQ(run->heard, std::vector<TexturePtr>{nullptr});
  // The address is forgotten too: the same one is fetched again.
  apply(avatar_answer(kA));
  // One request from before the reset and one from after it, both counted by the same client.
  EXPECT_EQ(requests_to(kA), 2u);
}

TEST_F(AvatarCache, ALaterDownloadWinsOverAnEarlierOneThatEndsLast) {
  // The first request is answered after 2.0 s and the second after 0.5 s, so the older picture
  // arrives when the newer one is already shown.
  serve(kA, test::png_bytes({48, 48}, kRed), 2.0);
  serve(kB, test::jpeg_bytes({40, 40}, kBlue), 0.5);
  auto first = run->apply(avatar_answer(kA));
  auto second = run->apply(avatar_answer(kB));
  ASSERT_TRUE(test::step_until(run->tree, [&] { return *second; }));
  // Held below a bound instead of compared with 26, because JPEG is lossy and may shift the
  // channel a little.
  EXPECT_LT(red_of(global().avatar_texture), 60) << "the blue one";
  ASSERT_TRUE(test::step_until(run->tree, [&] { return *first; }));
  EXPECT_LT(red_of(global().avatar_texture), 60) << "the stale answer does not replace it";
  EXPECT_EQ(stored_url(), kB);
  // Null twice, as there was no picture when either download began, then the blue one. The stale
  // answer is not announced.
  EXPECT_EQ(run->heard.size(), 3u) << "two starts and the winner";
  EXPECT_FALSE(global().avatar_loading);

  // The other way round the earlier one ends first and is dropped, and the download still
  // running keeps the flag up.
  start();
  serve(kA, test::png_bytes({48, 48}, kRed), 0.5);
  serve(kB, test::jpeg_bytes({40, 40}, kBlue), 0.5);
  const std::string c = "https://cdn.test/avatars/c.png";
  serve(c, test::png_bytes({30, 30}, kGreen), 2.0);
  first = run->apply(avatar_answer(kA));
  second = run->apply(avatar_answer(c));
  ASSERT_TRUE(test::step_until(run->tree, [&] { return *first; }));
  EXPECT_LT(red_of(global().avatar_texture), 60) << "still the blue one of the last start";
  EXPECT_TRUE(global().avatar_loading);
  ASSERT_TRUE(test::step_until(run->tree, [&] { return *second; }));
  EXPECT_EQ(red_of(global().avatar_texture), 26);
  EXPECT_EQ(stored_url(), c);
  EXPECT_FALSE(global().avatar_loading);
}

TEST_F(AvatarCache, AResetDuringADownloadLeavesNoAvatar) {
  serve(kA, test::png_bytes({48, 48}, kRed), 1.0);
  auto done = run->apply(avatar_answer(kA));
  run->tree.step(0.5);
  EXPECT_TRUE(global().avatar_loading);
  global().reset_avatar();
  EXPECT_FALSE(global().avatar_loading);
  // The download is run to its end at 1.0 s although the reset came at 0.5 s, so that its late
  // answer gets the chance to bring the picture back. It has to be dropped without touching the
  // texture, the file or the settings.
  ASSERT_TRUE(test::step_until(run->tree, [&] { return *done; }));
  EXPECT_EQ(global().avatar_texture, nullptr);
  EXPECT_FALSE(global().avatar_loading);
  EXPECT_FALSE(data.exists(Global::AVATAR_CACHE_PATH));
  EXPECT_FALSE(read_config().has_section("avatar"));
  EXPECT_EQ(run->heard, (std::vector<TexturePtr>{nullptr, nullptr})) << "the start, then the reset";
}

TEST_F(AvatarCache, ADownloadWhoseCallerWentStillCachesThePicture) {
  auto* caller = run->tree.root()->add_child(std::make_unique<engine::Node>("Menu"));
  caller->start(global().apply_avatar_response(avatar_answer(kA)));
  // A step of no time: the answer, due after 0.1 s, is not in yet when the caller is freed.
  run->tree.step(0.0);
  caller->queue_free();
  // This task was started without a flag to wait on, so avatar_loading has to tell when the
  // download has ended.
  ASSERT_TRUE(test::step_until(run->tree, [&] { return !global().avatar_loading; }));
  EXPECT_EQ(red_of(global().avatar_texture), 230);
  EXPECT_EQ(stored_url(), kA);
}

// Other players' avatars, as the leaderboard's rows ask for them.
TEST_F(AvatarCache, RowsAskingAtOnceShareOneDownloadAndFailuresStayForTheRun) {
  test::LogCapture log;
  auto* row1 = run->tree.root()->add_child(std::make_unique<engine::Node>("Row1"));
  auto* row2 = run->tree.root()->add_child(std::make_unique<engine::Node>("Row2"));
  auto* row3 = run->tree.root()->add_child(std::make_unique<engine::Node>("Row3"));
  auto one = test::start_kept(row1, global().fetch_avatar_texture(kA));
  // The blanks around the address are trimmed, so this row joins the download already running for
  // kA instead of causing a second one.
  auto two = test::start_kept(row2, global().fetch_avatar_texture(" " + kA + "\n"));
  auto three = test::start_kept(row3, global().fetch_avatar_texture(kA));
  // The row that asked first goes before the answer: the others still get the picture.
  row1->queue_free();
  ASSERT_TRUE(test::step_until(run->tree, [&] { return two->has_value() && three->has_value(); }));
  // The first row's task went with its node and gives no value, yet the download it set off goes
  // on for the other two.
  EXPECT_FALSE(one->has_value());
  EXPECT_EQ(requests_to(kA), 1u);
  // The first star reaches the optional that says whether the task has ended, the second the
  // texture pointer inside it, which is null after a failed download.
  ASSERT_NE(**two, nullptr);
  EXPECT_EQ(**two, **three) << "the same picture";
  EXPECT_EQ(red_of(**two), 230);

  auto again = test::start_kept(row2, global().fetch_avatar_texture(kA));
  run->tree.step(0.0);
  ASSERT_TRUE(again->has_value()) << "from memory, at once";
  EXPECT_EQ(**again, **two);

  const std::string missing = "https://cdn.test/avatars/gone.png";
  serve(missing, "nope", 0.1, 404);
  auto failed = test::start_kept(row2, global().fetch_avatar_texture(missing));
  ASSERT_TRUE(test::step_until(run->tree, [&] { return failed->has_value(); }));
  EXPECT_EQ(**failed, nullptr);
  auto failed_again = test::start_kept(row3, global().fetch_avatar_texture(missing));
  // No time passes here, so a value now can come just from what the run remembers and not from a
  // new answer.
  run->tree.step(0.0);
  ASSERT_TRUE(failed_again->has_value());
  EXPECT_EQ(**failed_again, nullptr);
  // A failed address is remembered here, unlike one for the player's own avatar, which is fetched
  // again when an answer repeats it.
  EXPECT_EQ(requests_to(missing), 1u) << "no new request for a failed address";

  for (const char* none : {"", "null", " <null> ", "  "}) {
    auto n = test::start_kept(row3, global().fetch_avatar_texture(none));
    run->tree.step(0.0);
    ASSERT_TRUE(n->has_value()) << none;
    EXPECT_EQ(**n, nullptr);
  }
  // One request for kA and one for the address that failed; the empty and null spellings asked for
  // nothing.
  EXPECT_EQ(run->http->requests().size(), 2u);
  // The message is built when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  EXPECT_EQ(global().avatar_texture, nullptr) << "the player's own avatar is another matter";
  EXPECT_FALSE(data.exists(Global::AVATAR_CACHE_PATH));
  EXPECT_TRUE(run->heard.empty());
}

// The same over real HTTP against the test server.
class AvatarOverHttp : public ::testing::Test {
 protected:
  using HttpRun = AvatarRun<engine::CurlHttpClient>;

  AvatarOverHttp() {
    EXPECT_TRUE(server.running());
    run = std::make_unique<HttpRun>(std::make_unique<engine::CurlHttpClient>());
  }

  // The answer comes over a socket, so frames are run until the download ends. The result tells
  // whether it did, and the tests stop on false.
  bool apply(const std::string& url) {
    auto done = run->apply(avatar_answer(url));
    return test::frames_until(run->tree, [&] { return *done; });
  }
  Global& global() { return *run->global; }

  test::DataFolder data;
  test::GameTestServer server;
  std::unique_ptr<HttpRun> run;  // last, so the client goes before the server
};

TEST_F(AvatarOverHttp, PngAndJpegArriveAndEveryBadAnswerKeepsTheAvatar) {
  const std::string png = server.serve_picture("red.png", test::png_bytes({64, 64}, kRed));
  const std::string jpeg = server.serve_picture("blue.jpg", test::jpeg_bytes({50, 30}, kBlue), "image/jpeg");
  ASSERT_TRUE(apply(png));
  EXPECT_EQ(red_of(global().avatar_texture), 230);
  ASSERT_TRUE(apply(jpeg));
  ASSERT_NE(global().avatar_texture, nullptr);
  EXPECT_EQ(global().avatar_texture->pixel_size(), (engine::Vec2i{50, 30}));
  EXPECT_EQ(stored_url(), jpeg);
  // The picture requests must not carry an authorization header.
  for (const auto& logged : server.server().requests()) EXPECT_EQ(logged.authorization, "") << logged.path;

  // The picture the test-server program gives its accounts.
  ASSERT_TRUE(apply(server.serve_picture("face.png", test::GameTestServer::sample_avatar_png(96))));
  ASSERT_NE(global().avatar_texture, nullptr);
  EXPECT_EQ(global().avatar_texture->pixel_size(), (engine::Vec2i{96, 96}));
  EXPECT_EQ(global().avatar_texture->image().get_pixel8(0, 0).a, 0) << "round, on a clear ground";
  // Makes the jpeg the current avatar again, so that the kept texture and the stored address
  // checked below belong to the same picture.
  ASSERT_TRUE(apply(jpeg));

  const TexturePtr kept = global().avatar_texture;
  server.serve_picture("note.txt", "just words", "text/plain");
  // 3 << 20 is 3145728 bytes, enough to pass the limit on the body; the text note, by contrast,
  // arrives whole and fails in the decoder.
  server.serve_picture("huge.png", std::string(3 << 20, 'x'));
  const struct {
    std::string url;
    const char* line;
  } cases[] = {
      {server.picture_url("missing.png"), "[Avatar] response status=404"},
      {server.picture_url("note.txt"), "[Avatar] image decode failed (not valid png/jpg), load_err=17"},
      {server.picture_url("huge.png"), "[Avatar] request failed, err=answer too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    test::LogCapture log;
    run->heard.clear();
    ASSERT_TRUE(apply(c.url));
    EXPECT_EQ(log.count_containing(c.line), 1);
    EXPECT_EQ(global().avatar_texture, kept);
    EXPECT_EQ(run->heard, std::vector<TexturePtr>{kept});
    EXPECT_EQ(stored_url(), jpeg);
  }
}

TEST_F(AvatarOverHttp, AServerThatNeverAnswersTimesOut) {
  // Has to be set before the request starts; it keeps the wait for the silent server short.
  global().avatar_download.timeout = 0.3;
  const std::string url = server.picture_url("hung.png");
  server.server().script("GET", test::GameTestServer::picture_path("hung.png"), test::TestServer::Reply::hang());
  test::LogCapture log;
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(apply(url));
  // Far above the 0.3 s timeout, so a slow machine still passes while a wait without a timeout
  // does not.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  EXPECT_EQ(log.count_containing("[Avatar] request failed, err=timed out"), 1);
  EXPECT_FALSE(global().avatar_loading);
  EXPECT_EQ(global().avatar_texture, nullptr);
}

TEST_F(AvatarOverHttp, AResetWhileThePictureIsOnItsWayLeavesNoAvatar) {
  const std::string url = server.picture_url("slow.png");
  server.server().script("GET", test::GameTestServer::picture_path("slow.png"),
                         test::TestServer::Reply::json(200, test::png_bytes({32, 32}, kRed), 0.3));
  auto done = run->apply(avatar_answer(url));
  // Waits until the server has logged the request, so that the reset falls between request and
  // answer. The reply's delay of 0.3 s keeps that gap open.
  ASSERT_TRUE(test::frames_until(run->tree, [&] { return server.server().count("GET", "/avatars/slow.png") == 1; }));
  global().reset_avatar();
  ASSERT_TRUE(test::frames_until(run->tree, [&] { return *done; }));
  EXPECT_EQ(global().avatar_texture, nullptr);
  EXPECT_FALSE(data.exists(Global::AVATAR_CACHE_PATH));
  EXPECT_FALSE(read_config().has_section("avatar"));
  // One null from the download's start and one from the reset; the picture that arrives afterwards
  // adds none.
  EXPECT_EQ(run->heard, (std::vector<TexturePtr>{nullptr, nullptr}));
}

}  // namespace
}  // namespace wobbin
