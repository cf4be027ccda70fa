/*
 * Drives the leave-app dialog through a scene tree whose clock moves only when a test steps it, so
 * each animation stage can be checked at a known time. The fixture starts a coroutine on the
 * screen that awaits the dialog's answer and appends it to `answers`; the tests then tap, go back
 * or free nodes and read that list. Time has to be advanced after each input, because the answer
 * arrives only once the closing animation is over. The last test uses no fixture: it renders the
 * dialog in a hidden SDL window and works out the order of digits by comparing pixels.
 */
#include "src/ui/leave_app_confirm.h"

#include <SDL.h>

#include <cmath>

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/text/text_layout.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin {
namespace {

using engine::Control;
using engine::Vec2;

class ConfirmTest : public ::testing::Test {
 protected:
  ConfirmTest() {
    register_scenes();
    register_singletons(tree);
    // The registered sound singleton has to be gone before the recorder takes its name.
    // `queue_free` only marks it, and the zero-length step carries out the removal.
    tree.singleton(SOUNDAUTOLOAD_NAME)->queue_free();
    tree.step(0.0);
    sounds = tree.add_singleton(test::recording<test::RecordingSounds>({"menu_open", "button"}), SOUNDAUTOLOAD_NAME);
    screen = tree.root()->make_child<engine::ColorRect>("Screen", engine::Color(0.3, 0.6, 0.9, 1));
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    tree.step(0.0);
  }

  // Asks, and keeps the answer once it comes.
  void ask(std::string confirm = LeaveAppConfirm::DEFAULT_CONFIRM, std::string message = "پیام") {
    // The lambda captures nothing and takes all it needs as parameters. Parameters are copied into
    // the coroutine frame, while captures would die with the temporary lambda at the end of this
    // statement, before the answer comes.
    screen->start([](ConfirmTest* self, std::string c, std::string m) -> engine::Task<void> {
      bool ok = co_await LeaveAppConfirm::ask(self->screen, "عنوان", m, c);
      self->answers.push_back(ok);
    }(this, std::move(confirm), std::move(message)));
    // Long enough for the opening animation to finish, so positions read from the dialog
    // afterwards are final.
    tree.advance(0.4);
    dialog = screen->find_child_as<LeaveAppConfirm>("LeaveAppConfirm");
  }
  // Yields null when the last `ask` found no dialog, so tests assert `dialog` before they use an
  // element.
  Control* element(const char* name) { return dialog ? dialog->find_child_as<Control>(name) : nullptr; }
  Vec2 centre(const char* name) {
    Control* c = element(name);
    return test::Pointer::centre(*c, c->size());
  }

  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  test::RecordingSounds* sounds = nullptr;
  Control* screen = nullptr;
  LeaveAppConfirm* dialog = nullptr;
  std::vector<bool> answers;
};

TEST_F(ConfirmTest, ShareArtFollowsTheConfirmText) {
  struct Case { const char* confirm; bool share; };
  for (Case c : {Case{"اشتراک‌گذاری", true}, Case{"اشتراک", true}, Case{"ادامه", false}, Case{"", false}}) {
    ask(c.confirm);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(element("ShareB")->is_visible(), c.share) << c.confirm;
    EXPECT_EQ(element("OkB")->is_visible(), !c.share) << c.confirm;
    // The text is checked on OkB in the share cases too, where that button is hidden: the caption
    // is set whichever button shows.
    EXPECT_EQ(dynamic_cast<engine::Button*>(element("OkB"))->text(), c.confirm);
    // Going back counts as a no, hence the four false answers at the end. The 0.3 s lets this
    // dialog close before the next round looks one up by the same name.
    dialog->handle_back();
    tree.advance(0.3);
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
}

TEST_F(ConfirmTest, AnswersOnceAboutAFifthOfASecondAfterThePress) {
  ask();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->is_in_group("modal_back"));
  EXPECT_EQ(sounds->count("menu_open"), 1);
  EXPECT_NEAR(element("Panel")->scale().x, 1.0, 1e-6) << "opened fully";

  // Confirm and a dim tap arrive in the same frame: the first counts.
  Vec2 ok = centre("OkB");
  // Press and release are a frame apart, and the dim tap is queued behind the release. Both would
  // answer, with opposite values, so a single true proves that the later one was dropped.
  tree.push_input(engine::InputEvent::pointer_button(ok, true));
  tree.step(1.0 / 60);
  tree.push_input(engine::InputEvent::pointer_button(ok, false));
  tree.push_input(engine::InputEvent::pointer_button({20, 20}, true));
  tree.push_input(engine::InputEvent::pointer_button({20, 20}, false));
  tree.step(1.0 / 60);
  EXPECT_TRUE(answers.empty()) << "the answer waits for the closing animation";
  // After the release frame of 1/60 s this makes about 0.117 s, still without an answer. The next
  // 0.1 s makes about 0.217 s, by which time it has come.
  tree.advance(0.1);
  EXPECT_TRUE(answers.empty());
  tree.advance(0.1);
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_EQ(sounds->count("button"), 1);
  tree.step(0.0);
  EXPECT_EQ(screen->find_child("LeaveAppConfirm"), nullptr);
}

TEST_F(ConfirmTest, DimTapAndCancelAnswerNo) {
  ask();
  pointer.tap({20, 20});
  tree.advance(0.3);
  ask();
  pointer.tap(centre("CancelB"));
  tree.advance(0.3);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
}

TEST_F(ConfirmTest, AFreedDialogAnswersNo) {
  std::vector<bool> got;
  // The awaiting task belongs to Holder, a sibling of the node about to be freed, so the task
  // outlives the dialog and can still receive its answer.
  auto* holder = tree.root()->make_child<engine::Node>("Holder");
  auto* doomed = tree.root()->make_child<Control>("DoomedScreen");
  holder->start([](Control* parent, std::vector<bool>* out) -> engine::Task<void> {
    out->push_back(co_await LeaveAppConfirm::ask(parent, "t", "m"));
  }(doomed, &got));
  tree.advance(0.2);
  doomed->queue_free();
  tree.advance(0.1);
  EXPECT_EQ(got, (std::vector<bool>{false}));
}

// Software-rendered picture of the dialog over a screen, with layout facts checked.
TEST(ConfirmPicture, CentredWithTheMessageInsideAndDigitsInReadingOrder) {
  test::DataFolder data;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Window* window = SDL_CreateWindow("dialog", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  {
    // The inner block ends the lives of the renderer and the tree before the window they draw to
    // is destroyed below.
    auto renderer = engine::Renderer::create_sdl(window, false);
    ASSERT_NE(renderer, nullptr);
    engine::TextureLibrary::shared().set_scale(renderer->pixel_scale());
    register_scenes();
    engine::SceneTree tree;
    // The window is 540 by 960 pixels, but layout stays in canvas units of 720 by 1280, so the
    // centre expected below is (360, 640).
    engine::GuiRouter::of(tree).follow(*renderer);
    register_singletons(tree);
    auto* screen = tree.root()->make_child<engine::ColorRect>("Screen", engine::Color(0.36, 0.62, 0.93, 1));
    screen->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    tree.step(0.0);
    screen->start([](Control* s) -> engine::Task<void> {
      co_await LeaveAppConfirm::ask(s, "رفتن به سطح بعد", "سطح 12 از ۱۰۰ را باز کردی! می‌خوای ادامه بدی؟");
    }(screen));
    tree.advance(0.5);
    auto* panel = screen->find_child_as<Control>("Panel");
    auto* message = screen->find_child_as<engine::Label>("Message");
    ASSERT_TRUE(panel && message);

    // Combining a transformed corner with the untransformed size is right only at scale 1, so the
    // opening animation must be over by now.
    engine::Rect2 p{panel->screen_transform().xform({0, 0}), panel->size()};
    EXPECT_NEAR(p.position.x + p.size.x / 2, 360, 1.0);
    EXPECT_NEAR(p.position.y + p.size.y / 2, 640, 1.0);
    engine::Rect2 text = message->text_rect();
    Vec2 text_tl = message->screen_transform().xform(text.position);
    EXPECT_GE(text_tl.x, p.position.x);
    EXPECT_GE(text_tl.y, p.position.y);
    EXPECT_LE(text_tl.x + text.size.x, p.position.x + p.size.x);
    EXPECT_LE(text_tl.y + text.size.y, p.position.y + p.size.y);
    EXPECT_EQ(message->line_count(), 2);

    auto shot = [&] {
      renderer->draw_tree(tree);
      return renderer->read_back().value_or(engine::Image{});
    };
    engine::Image base = shot();
    base.save_png(std::string(WOBBIN_TEST_OUTPUT_DIR) + "/confirm_dialog.png");

    // A line placed at a fraction of a pixel is smoothed a little differently: only a
    // glyph that is really there or gone counts.
    auto clearly_differs = [](engine::Rgba8 a, engine::Rgba8 b) {
      auto d = [](int u, int v) { return u > v ? u - v : v - u; };
      // The sum runs from 0 to 765 and must exceed 240. A shift of 80 in each channel gives
      // exactly 240 and is ignored; 81 in each gives 243 and counts.
      return d(a.r, b.r) + d(a.g, b.g) + d(a.b, b.b) > 240;
    };
    // Latin digits are all as wide: where a change of one digit shows tells where that
    // digit stands (the rightmost changed column is its right edge).
    const std::string tail = " را باز کردی!";  // one line, so no digit can move the wrap
    message->set_text("سطح 12 از ۱۰۰" + tail);
    base = shot();
    // `base` is captured by reference, so it must show the unchanged text in the same layout as
    // the variants. Columns are scanned from the right and the first hit is returned; -1 means
    // that nothing changed.
    auto last_changed_column = [&](const std::string& variant) {
      message->set_text(variant);
      engine::Image other = shot();
      for (int x = base.width() - 1; x >= 0; --x) {
        for (int y = 0; y < base.height(); ++y) {
          if (clearly_differs(base.get_pixel8(x, y), other.get_pixel8(x, y))) return x;
        }
      }
      return -1;
    };
    // 72 replaces only the first digit of 12, and 17 only the second, so the two results are the
    // right edges of the 1 and the 2.
    int one = last_changed_column("سطح 72 از ۱۰۰" + tail);
    int two = last_changed_column("سطح 17 از ۱۰۰" + tail);
    // Without this check, a -1 for "no change seen" would pass the comparison below.
    ASSERT_GE(one, 0);
    EXPECT_LT(one, two) << "12 reads 1 then 2 from left to right";

    // Persian digits differ in width, so ۱۰۰ is told from ۰۰۱ (the same glyphs, the same
    // width): the tall stroke of ۱ stands at the number's left end when the order is kept.
    message->set_text("سطح 12 از ۱۰۰" + tail);
    engine::Image hundred = shot();
    message->set_text("سطح 12 از ۰۰۱" + tail);
    engine::Image reversed = shot();
    // The span of columns where the two pictures differ. One differing pixel is enough for a
    // column, hence the break.
    int left = -1, right = -1;
    for (int x = 0; x < hundred.width(); ++x) {
      for (int y = 0; y < hundred.height(); ++y) {
        if (clearly_differs(hundred.get_pixel8(x, y), reversed.get_pixel8(x, y))) {
          if (left < 0) left = x;
          right = x;
          break;
        }
      }
    }
    ASSERT_GE(left, 0);
    // Where one picture has more ink than the other, its ۱ stands.
    auto ink = [](const engine::Image& img, int x) {
      int n = 0;
      for (int y = 0; y < img.height(); ++y) {
        engine::Rgba8 p = img.get_pixel8(x, y);
        // Dark pixels count as ink: a grey of 80 sums to 240 and counts, a grey of 84 sums to 252
        // and does not.
        n += (p.r + p.g + p.b) < 250 ? 1 : 0;
      }
      return n;
    };
    // Both positions start at `left`, so if no column has more ink in one of the pictures than in
    // the other, they stay equal and the strict comparison below fails.
    int one_in_hundred = left, one_in_reversed = left, most = 0, least = 0;
    for (int x = left; x <= right; ++x) {
      int d = ink(hundred, x) - ink(reversed, x);
      if (d > most) most = d, one_in_hundred = x;
      if (d < least) least = d, one_in_reversed = x;
    }
    EXPECT_LT(one_in_hundred, one_in_reversed) << "۱۰۰ keeps ۱ first, on the left";
    // `right` is the last column touched by the Persian number and `one` the right edge of the
    // Latin 1, so the whole changed part of the later number lies to the left of it.
    EXPECT_LT(right, one) << "in a right-to-left line the later number stands left";
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The texture library is shared by the whole process, so the scale set for this window is put
  // back for whatever runs next.
  engine::TextureLibrary::shared().set_scale(1.0);
}

}  // namespace
}  // namespace wobbin
