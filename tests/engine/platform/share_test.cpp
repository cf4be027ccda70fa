/*
 * Exercises the desktop share node end to end: shared text lands on the clipboard singleton found
 * in the scene tree, and the outcome shows up as a note signal or a log warning. The fixture
 * collects both in vectors, so each case can check what was reported as well as what was returned.
 */
#include "engine/platform/share.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/clipboard.h"

namespace engine {
namespace {

struct RefusingClipboard : Clipboard {
  bool set_text(const std::string&) override { return false; }
  std::string text() const override { return ""; }
};

// The desktop's share on SDL's clipboard (the dummy video driver keeps it in memory).
class DesktopShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The sink captures this fixture, so TearDown must put the previous one back before the
    // fixture is destroyed. Info lines are dropped; other levels count as warnings.
    previous = log::set_sink([this](log::Level level, const std::string& line) {
      if (level != log::Level::Info) warnings.push_back(line);
    });
    share = tree.root()->make_child<Share>();
    share->copied_note = "copied!";
    share->note.connect([this](const std::string& text) { notes.push_back(text); });
  }
  void TearDown() override {
    log::set_sink(previous);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  SceneTree tree;
  Share* share = nullptr;
  std::vector<std::string> notes;
  std::vector<std::string> warnings;
  log::Sink previous;
};

TEST_F(DesktopShareTest, ATextGoesToTheClipboardAndThePlayerIsToldSo) {
  auto* clipboard = tree.add_singleton(std::make_unique<SdlClipboard>(), Clipboard::CLIPBOARD_NAME);
  // Right-to-left letters, blank lines and a link must all come back unaltered.
  const std::string text = "سلام\n\nhttps://example.test/r?c=1\n\ncode: X1";
  EXPECT_TRUE(share->share_text("title", "subject", text));
  EXPECT_EQ(clipboard->text(), text) << "the text alone, without its headings";
  EXPECT_EQ(notes, std::vector<std::string>{"copied!"});
  EXPECT_TRUE(warnings.empty());
}

TEST_F(DesktopShareTest, WithoutAWorkingClipboardNothingIsToldButTheWarning) {
  // The pass without a clipboard has to come first, because the singleton added in the second
  // stays in the tree. Warnings are cleared for each pass; notes must stay empty through both.
  for (bool with_refusing : {false, true}) {
    SCOPED_TRACE(with_refusing ? "a refusing clipboard" : "no clipboard");
    warnings.clear();
    if (with_refusing) tree.add_singleton(std::make_unique<RefusingClipboard>(), Clipboard::CLIPBOARD_NAME);
    EXPECT_FALSE(share->share_text("title", "subject", "text"));
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix.
    EXPECT_EQ(warnings[0].rfind("[Share]", 0), 0u) << warnings[0];
  }
}

// The desktop has no share sheet for pictures: it says so and leaves the clipboard alone.
TEST_F(DesktopShareTest, APictureIsNotAvailableOnTheDesktop) {
  auto* clipboard = tree.add_singleton(std::make_unique<SdlClipboard>(), Clipboard::CLIPBOARD_NAME);
  // Known text is put there first, so that any overwrite would show.
  clipboard->set_text("before");
  EXPECT_FALSE(share->share_image("/tmp/picture.png", "title", "title", "text"));
  EXPECT_EQ(clipboard->text(), "before");
  EXPECT_TRUE(notes.empty());
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace engine
