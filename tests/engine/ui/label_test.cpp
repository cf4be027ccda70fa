/*
 * Checks when labels and panels make their pictures again, and how a label measures, wraps and
 * places its text. A headless renderer draws the tree from the tree's draw callback, so each frame
 * is one step of the tree, and redraw_count tells how many pictures were made. The measuring tests
 * need no frame and ask the label directly.
 */
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class LabelTest : public UiTest {
 protected:
  void SetUp() override {
    // The callback uses the fixture's renderer, which is destroyed before the tree in the base
    // class, so no step may run once the fixture starts to come down.
    tree.set_draw_callback([this] { renderer->draw_tree(tree); });
    label = add<Label>(tree.root(), "Title", "سلام دنیا");
  }
  void frame() { tree.step(1.0 / 60); }

  std::unique_ptr<Renderer> renderer = Renderer::create_headless(540, 960);
  Label* label = nullptr;
};

TEST_F(LabelTest, ThePictureIsMadeAgainOnlyWhenItsContentChanges) {
  // The steps run in order on one label and each builds on the one before. The same kind of resize
  // is free while autowrap is off and costs a picture once it is on, because then the width
  // decides the line breaks. Position, tint and vertical alignment leave the picture as it is.
  struct Step {
    const char* name;
    std::function<void(Label&)> change;
    bool redraws;
  } steps[] = {
      {"first_frame", [](Label&) {}, true},
      {"nothing", [](Label&) {}, false},
      {"same_text", [](Label& l) { l.set_text("سلام دنیا"); }, false},
      {"moved", [](Label& l) { l.set_position({50, 60}); }, false},
      {"tinted", [](Label& l) { l.set_modulate(Color(1, 0, 0)); }, false},
      {"wider_without_wrap", [](Label& l) { l.set_size({600, 80}); }, false},
      {"aligned_by_placement_only", [](Label& l) { l.set_vertical_alignment(VerticalAlignment::Center); }, false},
      {"new_text", [](Label& l) { l.set_text("سلام"); }, true},
      {"new_style", [](Label& l) {
         TextStyle s = l.style();
         s.bold = true;
         l.set_style(s);
       }, true},
      {"same_style", [](Label& l) { l.set_style(l.style()); }, false},
      {"autowrap_on", [](Label& l) { l.set_autowrap(true); }, true},
      {"wrap_width_changes", [](Label& l) { l.set_size({300, 80}); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    int before = label->redraw_count();
    s.change(*label);
    frame();
    // The second frame would show a picture that is made again on each frame: the count would go
    // up by 2 instead of 1.
    frame();
    EXPECT_EQ(label->redraw_count() - before, s.redraws ? 1 : 0);
  }
  // A window of another size draws at another pixel scale.
  int before = label->redraw_count();
  // Nothing about the label changes here, but twice the pixels each way need a sharper picture.
  renderer->resize_headless(1080, 1920);
  frame();
  EXPECT_EQ(label->redraw_count() - before, 1);
}

TEST_F(LabelTest, HiddenLabelsAreNotDrawn) {
  // Hidden before the first frame, which would otherwise make the first picture.
  label->hide();
  frame();
  EXPECT_EQ(label->redraw_count(), 0);
}

TEST_F(LabelTest, MeasuresItsTextAndGrowsToHoldIt) {
  Vec2 one = label->text_size();
  EXPECT_GT(one.x, 40);
  EXPECT_GT(one.y, 20);
  EXPECT_EQ(label->line_count(), 1);
  // No size was set, so the label has grown to its text by itself. Glyph sizes depend on the font,
  // which is why these checks are bounds and not exact numbers.
  EXPECT_GE(label->size().x, one.x);
  label->set_text("سلام دنیا، سلام دنیا، سلام دنیا");
  EXPECT_GT(label->text_size().x, one.x * 2);
  EXPECT_GE(label->size().x, label->text_size().x);

  TextStyle big = label->style();
  big.size = 56;
  label->set_style(big);
  EXPECT_GT(label->text_size().y, one.y * 1.5);
}

TEST_F(LabelTest, AutowrapBreaksAtTheWidthAndAsksForTheHeight) {
  label->set_text("این یک جمله‌ی بلند است که باید در چند خط نوشته شود تا در کادر جا بگیرد");
  label->set_autowrap(true);
  // A height of 10 is far too little on purpose: the width is kept, while the height grows until
  // all the lines fit.
  label->set_size({200, 10});
  EXPECT_GT(label->line_count(), 2);
  // One unit of slack for rounding in the measured width.
  EXPECT_LE(label->text_size().x, 200 + 1);
  EXPECT_GE(label->size().y, label->text_size().y);
  EXPECT_DOUBLE_EQ(label->size().x, 200);
  int lines = label->line_count();
  label->set_size({400, 10});
  EXPECT_LT(label->line_count(), lines);
}

TEST_F(LabelTest, TheTextBoxIsPlacedByTheAlignments) {
  // The label must be larger than its text, or there is no free space for the alignments to share
  // out.
  label->set_size({400, 100});
  Vec2 box = label->text_size();
  struct Case {
    TextAlign h;
    VerticalAlignment v;
    // The free space goes before the box, after it or half to each side: a box 120 wide would be
    // centred at (400 - 120) / 2 = 140.
    Vec2 at;
  } cases[] = {
      {TextAlign::Start, VerticalAlignment::Top, {400 - box.x, 0}},  // right-to-left: start is right
      {TextAlign::End, VerticalAlignment::Top, {0, 0}},
      {TextAlign::Left, VerticalAlignment::Bottom, {0, 100 - box.y}},
      {TextAlign::Center, VerticalAlignment::Center, {(400 - box.x) / 2, (100 - box.y) / 2}},
  };
  for (const Case& c : cases) {
    label->set_horizontal_alignment(c.h);
    label->set_vertical_alignment(c.v);
    EXPECT_NEAR(label->text_rect().position.x, c.at.x, 1e-6);
    EXPECT_NEAR(label->text_rect().position.y, c.at.y, 1e-6);
  }
}

TEST_F(LabelTest, APanelPictureIsMadeOncePerStyleAndScale) {
  auto* panel = add<Panel>(tree.root(), "Card");
  panel->set_size({300, 200});
  frame();
  panel->set_size({500, 400});
  frame();
  // Two sizes were drawn from one picture, so nothing in it may depend on the panel's size. A new
  // colour does belong to the picture and costs another one.
  EXPECT_EQ(panel->redraw_count(), 1);
  StyleBox s = panel->style();
  s.bg_color = Color(0.2, 0.6, 1.0);
  panel->set_style(s);
  frame();
  EXPECT_EQ(panel->redraw_count(), 2);
}

}  // namespace
}  // namespace engine::test
