#include "engine/platform/desktop_url_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/temp_folder.h"
#include "support/child_process.h"

namespace engine {
namespace {

using wobbin::test::wait_until;

// Lines printed while it lives.
struct LogLines {
  LogLines() {
    previous = log::set_sink([this](log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~LogLines() { log::set_sink(previous); }
  std::string joined() const {
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    return all;
  }
  std::vector<std::string> lines;
  log::Sink previous;
};

// An opener that writes the arguments it was given, one a line after their count, and
// renames the record into place only when it is whole.
class Recorder {
 public:
  Recorder() {
    script_ = folder_.file("record-url");
    std::ofstream out(script_);
    out << "#!/bin/sh\n"
        << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << record() << ".part'\n"
        << "mv '" << record() << ".part' '" << record() << "'\n";
    out.close();
    ::chmod(script_.c_str(), 0700);
  }
  const std::string& script() const { return script_; }
  std::string record() const { return folder_.file("argv"); }
  std::string marker() const { return folder_.file("ran-in-a-shell"); }

  // The arguments, once the opener has run (bounded wait).
  std::vector<std::string> arguments(DesktopUrlOpener& opener) const {
    const bool ended = wait_until([&] { return opener.reap() == 0; }, 10.0);
    EXPECT_TRUE(ended) << "the opener did not end";
    std::vector<std::string> args;
    std::istringstream in(read_file(record()).value_or(""));
    std::string line;
    if (!std::getline(in, line)) return args;
    const int count = std::atoi(line.c_str());
    while (std::getline(in, line)) args.push_back(line);
    EXPECT_EQ(count, static_cast<int>(args.size()));
    return args;
  }

 private:
  test::TempFolder folder_;
  std::string script_;
};

// Whatever the address holds, it reaches the opener whole, as its one argument: nothing in it
// is read by a shell. The log shows where it goes, never its query (it may carry a state).
TEST(DesktopUrlOpenerTest, AnAddressReachesTheOpenerAsOneArgument) {
  Recorder recorder;
  const std::string touch = "$(touch " + recorder.marker() + ")";
  const std::string addresses[] = {
      "https://example.test/login?platform=game&state=0123abcd&guid=a%20b",
      "https://example.test/a;touch " + recorder.marker() + ";echo",
      "https://example.test/?q=" + touch + "&r=`touch " + recorder.marker() + "`",
      "https://example.test/it's \"quoted\" | cat > " + recorder.marker() + " && $HOME",
      "HTTP://127.0.0.1:8099/login?state=s p a c e s",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    ::unlink(recorder.record().c_str());
    LogLines log;
    DesktopUrlOpener opener(recorder.script());
    ASSERT_TRUE(opener.open(address));
    EXPECT_EQ(recorder.arguments(opener), std::vector<std::string>{address});
    EXPECT_FALSE(file_exists(recorder.marker())) << "a shell read the address";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].find("state"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find('?'), std::string::npos) << log.lines[0];
  }
}

// Only web addresses open: anything else gives one line and starts nothing.
TEST(DesktopUrlOpenerTest, OtherSchemesAreRefusedWithOneLine) {
  Recorder recorder;
  const char* addresses[] = {
      "file:///etc/passwd", "javascript:alert(1)", "wobbin://auth-callback?token=t&state=s",
      "ftp://example.test/", "example.test/login", "", "-https://example.test/", "https:/example.test",
  };
  for (const char* address : addresses) {
    SCOPED_TRACE(address);
    LogLines log;
    DesktopUrlOpener opener(recorder.script());
    EXPECT_FALSE(opener.open(address));
    EXPECT_EQ(opener.reap(), 0u) << "something was started";
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_EQ(log.lines[0].find("token"), std::string::npos) << log.lines[0];
  }
  EXPECT_FALSE(file_exists(recorder.record()));
}

// Besides web addresses, the one file allowed opens, named exactly as allowed; every other
// local thing is refused with one line, and so is any file when none is allowed.
TEST(DesktopUrlOpenerTest, OnlyTheAllowedFileOpensBesidesWebAddresses) {
  Recorder recorder;
  test::TempFolder data;
  const std::string picture = data.file("achievement_share.png");
  {
    DesktopUrlOpener opener(recorder.script());
    opener.allow_file(picture);
    ASSERT_TRUE(opener.open(picture));
    EXPECT_EQ(recorder.arguments(opener), std::vector<std::string>{picture});
  }
  const std::string refused[] = {
      "file://" + picture, data.file("other.png"), picture + "/", data.file("./achievement_share.png"),
      data.file("x/../achievement_share.png"), "achievement_share.png", " " + picture, "/etc/passwd",
  };
  for (const std::string& address : refused) {
    SCOPED_TRACE(address);
    ::unlink(recorder.record().c_str());
    LogLines log;
    DesktopUrlOpener opener(recorder.script());
    opener.allow_file(picture);
    EXPECT_FALSE(opener.open(address));
    EXPECT_EQ(opener.reap(), 0u) << "something was started";
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
  }
  // Nothing allowed, or a relative name (refused when allowed, with its own line).
  for (const std::string& allowed : {std::string(), std::string("achievement_share.png")}) {
    SCOPED_TRACE("allowed: '" + allowed + "'");
    LogLines log;
    DesktopUrlOpener opener(recorder.script());
    opener.allow_file(allowed);
    EXPECT_EQ(opener.allowed_file(), "");
    EXPECT_FALSE(opener.open(allowed.empty() ? picture : allowed));
    EXPECT_FALSE(opener.open(picture));
    EXPECT_EQ(log.lines.size(), allowed.empty() ? 2u : 3u) << log.joined();
  }
  EXPECT_FALSE(file_exists(recorder.record()));
}

// A missing opener is one line naming the setting, and the address's query stays out of it.
TEST(DesktopUrlOpenerTest, AMissingOpenerIsOneLine) {
  test::TempFolder folder;
  for (const std::string& program : {folder.file("no-such-opener"), std::string("wobbin-no-such-opener-here"),
                                    std::string("xdg-open --new-window")}) {
    SCOPED_TRACE(program);
    LogLines log;
    DesktopUrlOpener opener(program);
    EXPECT_FALSE(opener.open("https://example.test/login?state=0123abcd"));
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find(DesktopUrlOpener::OPEN_URL_CMD_ENV), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("https://example.test"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find("0123abcd"), std::string::npos) << log.lines[0];
  }
}

TEST(DesktopUrlOpenerTest, TheProgramComesFromTheEnvironment) {
  struct Case {
    const char* value;  // nullptr: unset
    const char* program;
  };
  const Case cases[] = {
      {nullptr, "xdg-open"},
      {"", "xdg-open"},
      {"/usr/local/bin/my-browser", "/usr/local/bin/my-browser"},
      {"firefox --private-window", "firefox --private-window"},  // one program's name, as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    if (c.value) {
      ::setenv(DesktopUrlOpener::OPEN_URL_CMD_ENV, c.value, 1);
    } else {
      ::unsetenv(DesktopUrlOpener::OPEN_URL_CMD_ENV);
    }
    EXPECT_EQ(DesktopUrlOpener().program(), c.program);
  }
  ::unsetenv(DesktopUrlOpener::OPEN_URL_CMD_ENV);
}

// What a log line may show of an address: where it goes, without who or what is asked.
TEST(DesktopUrlOpenerTest, TheLogShowsSchemeAndHostOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://example.test/login?state=abc", "https://example.test"},
      {"HTTPS://Example.test:8443#frag", "https://Example.test:8443"},
      {"http://user:secret@127.0.0.1:8099/x?y", "http://127.0.0.1:8099"},
      {"https://example.test?state=abc", "https://example.test"},
      {"wobbin://auth-callback?token=t", ""},
      {"no scheme at all", ""},
  };
  for (const auto& [address, shown] : cases) {
    EXPECT_EQ(address_origin_for_log(address), shown) << address;
  }
}

}  // namespace
}  // namespace engine
