/*
 * Plays whole drags through the router: a press on a source control, moves, and a release over a
 * slot that takes the data, one that refuses it, or nothing. The source and both slots write into
 * one journal, so a single string shows who was called, in which order and at which position. The
 * remaining tests follow the preview, the drag threshold, a button lying over the source and a
 * drag cancelled from code.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Offers "block:<n>" with a small preview, and notes how each drag ended.
class BlockSource : public Control {
 public:
  // The journal is borrowed, not owned, and has to outlive the control.
  BlockSource(std::string name, Journal* journal) : Control(std::move(name)), journal_(journal) {}
  bool offer = true;

 protected:
  std::any get_drag_data(Vec2 position) override {
    journal_->push_back("asked@" + std::to_string(int(position.x)));
    // An empty std::any means there is nothing to drag. No drag starts, so drag_finished is not
    // called either.
    if (!offer) return {};
    auto preview = std::make_unique<ColorRect>("Preview", Color(1, 0, 0));
    preview->set_size({40, 40});
    // Minus half of the 40×40 size centres the preview on the pointer: with the pointer at 300,
    // 300 it lies at 280, 280.
    preview->set_position({-20, -20});
    set_drag_preview(std::move(preview));
    return std::string("block:3");
  }
  void drag_finished(bool dropped) override { journal_->push_back(dropped ? "finished:dropped" : "finished:cancelled"); }

 private:
  Journal* journal_;
};

class Slot : public Control {
 public:
  Slot(std::string name, Journal* journal, bool accepts) : Control(std::move(name)), journal_(journal), accepts_(accepts) {}

 protected:
  bool can_drop_data(Vec2, const std::any& data) override {
    // Given a pointer, any_cast returns null for data of another type instead of throwing, so
    // foreign data is simply refused. The rfind from position 0 is a test for the prefix.
    const std::string* s = std::any_cast<std::string>(&data);
    return accepts_ && s && s->rfind("block:", 0) == 0;
  }
  void drop_data(Vec2 position, const std::any& data) override {
    // This any_cast throws on a wrong type, so it relies on can_drop_data having said yes first.
    // The position is in the slot's own units: a drop at 230 on the slot at 200 is noted as 30.
    journal_->push_back(name() + " got " + std::any_cast<std::string>(data) + "@" + std::to_string(int(position.x)));
  }

 private:
  Journal* journal_;
  bool accepts_;
};

class DragDropTest : public UiTest {
 protected:
  void SetUp() override {
    source = add<BlockSource>(tree.root(), "Source", &journal);
    source->set_size({100, 100});
    taker = add<Slot>(tree.root(), "Taker", &journal, true);
    taker->set_position({200, 0});
    taker->set_size({100, 100});
    refuser = add<Slot>(tree.root(), "Refuser", &journal, false);
    refuser->set_position({400, 0});
    refuser->set_size({100, 100});
  }
  // Presses on the source, drags to `to` and lets go.
  void drag_to(Vec2 to) {
    press({50, 50});
    // The first 20 units get the drag going while the pointer is still over the source; the second
    // move then carries it to the target.
    move({70, 50}, true);
    move(to, true);
    release(to);
  }
  BlockSource* source = nullptr;
  Slot* taker = nullptr;
  Slot* refuser = nullptr;
};

TEST_F(DragDropTest, AnAcceptingTargetGetsTheData) {
  drag_to({230, 50});
  EXPECT_EQ(joined(journal), "asked@50 Taker got block:3@30 finished:dropped");
  EXPECT_FALSE(router().is_dragging());
}

TEST_F(DragDropTest, ARefusingTargetOrNoTargetCancels) {
  for (Vec2 to : {Vec2{430, 50}, Vec2{600, 600}}) {
    journal.clear();
    drag_to(to);
    // The source is asked about the point of the press, 50, and not about 70, where the drag
    // began.
    EXPECT_EQ(joined(journal), "asked@50 finished:cancelled");
  }
}

TEST_F(DragDropTest, ThePreviewFollowsThePointerOnTopAndGoesAfterward) {
  press({50, 50});
  move({70, 50}, true);
  ASSERT_TRUE(router().is_dragging());
  EXPECT_EQ(std::any_cast<std::string>(router().drag_data()), "block:3");
  Control* preview = router().drag_preview();
  ASSERT_NE(preview, nullptr);
  move({300, 300}, true);
  EXPECT_EQ(preview->position(), Vec2(280, 280));
  // The preview itself is never a target, though it is under the pointer.
  EXPECT_EQ(router().control_at({300, 300}), nullptr);
  // A bare pointer cannot tell that its control is gone; the Ref turns false when it is.
  Ref<Control> gone(preview);
  release({250, 50});
  // The preview and its layer are looked for only after a full frame has run.
  tree.step(0.016);
  EXPECT_FALSE(gone);
  EXPECT_EQ(tree.root()->find_child("GuiDragLayer"), nullptr);
}

TEST_F(DragDropTest, NoDragBelowTheThresholdOrWithoutData) {
  press({50, 50});
  move({55, 50}, true);
  release({55, 50});
  // A move of 5 units is too short, and the source is not even asked for data.
  EXPECT_EQ(joined(journal), "");

  source->offer = false;
  drag_to({230, 50});
  EXPECT_EQ(joined(journal), "asked@50");
}

TEST_F(DragDropTest, ADragTakesThePressFromAButton) {
  // A button inside the source: dragging off it must not press it.
  auto* button = add<Button>(source, "Pick");
  button->set_size({100, 100});
  // The button covers the whole source, so the press lands on the button and the data has to come
  // from its parent.
  button->set_mouse_filter(MouseFilter::Pass);
  int pressed = 0, ups = 0;
  button->pressed.connect([&] { ++pressed; });
  button->button_up.connect([&] { ++ups; });
  press({50, 50});
  move({70, 50}, true);
  EXPECT_TRUE(router().is_dragging());
  EXPECT_FALSE(button->is_pressed());
  // Coming back over the button before the release matters: a release outside it would not show
  // whether the drag or the pointer's position kept `pressed` silent. The button still sends
  // button_up once, when it loses the press.
  move({50, 50}, true);
  release({50, 50});
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(ups, 1);
}

TEST_F(DragDropTest, CancelDragTellsTheSource) {
  press({50, 50});
  move({70, 50}, true);
  router().cancel_drag();
  EXPECT_FALSE(router().is_dragging());
  // The release lands on the accepting slot, yet nothing is dropped and the source is not told a
  // second time.
  release({230, 50});
  EXPECT_EQ(joined(journal), "asked@50 finished:cancelled");
}

}  // namespace
}  // namespace engine::test
