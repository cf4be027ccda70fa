/*
 * Sends pointer presses, moves and releases to a Button and a TextureButton and checks the
 * signals, draw modes and textures that result. The fixture's SetUp connects every signal it tests
 * to the journal, so a string such as "down pressed up" checks order and number together. The
 * button is placed at {100, 100} with size 200 by 80, so {150, 140} is inside it and {500, 500} is
 * outside. Tests that reuse the button for several runs clear the journal in between.
 */
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/texture_button.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    button = add<Button>(tree.root(), "Play", "بازی");
    button->set_position({100, 100});
    button->set_size({200, 80});
    button->pressed.connect([this] { journal.push_back("pressed"); });
    button->button_down.connect([this] { journal.push_back("down"); });
    button->button_up.connect([this] { journal.push_back("up"); });
    button->toggled.connect([this](bool on) { journal.push_back(on ? "toggled:on" : "toggled:off"); });
  }
  // Not owned here: the scene tree holds the button, and the pointer dangles once a test frees it.
  Button* button = nullptr;
};

// The place of the release decides about pressed, but only for a press that began on the button;
// one begun outside gives no signal even when released inside. On a click, pressed comes before
// up.
TEST_F(ButtonTest, PressedOnlyWhenReleasedInside) {
  struct Case {
    const char* name;
    Vec2 down, up;
    Vec2 via;  // where the pointer moves between
    const char* signals;
  } cases[] = {
      {"click", {150, 140}, {160, 150}, {155, 145}, "down pressed up"},
      {"slides_off", {150, 140}, {500, 500}, {500, 500}, "down up"},
      {"slides_off_and_back", {150, 140}, {150, 140}, {500, 500}, "down pressed up"},
      {"pressed_outside", {500, 500}, {150, 140}, {150, 140}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    press(c.down);
    move(c.via, true);
    release(c.up);
    EXPECT_EQ(joined(journal), c.signals);
    EXPECT_FALSE(button->is_pressed());
  }
}

TEST_F(ButtonTest, ShowsPressedWhileHeldInsideOnly) {
  press({150, 140});
  EXPECT_TRUE(button->is_pressed());
  EXPECT_EQ(button->draw_mode(), BaseButton::DrawMode::HoverPressed);
  // Leaving drops the pressed look but does not end the press, so coming back restores it without
  // a new press.
  move({500, 500}, true);
  EXPECT_FALSE(button->is_pressed());
  EXPECT_EQ(button->draw_mode(), BaseButton::DrawMode::Normal);
  move({150, 140}, true);
  EXPECT_EQ(button->draw_mode(), BaseButton::DrawMode::HoverPressed);
  release({150, 140});
  EXPECT_EQ(button->draw_mode(), BaseButton::DrawMode::Hover);
}

TEST_F(ButtonTest, DisabledIgnoresThePointerButStillStopsIt) {
  button->set_disabled(true);
  int unhandled = 0;
  // Counts events that no control took. A disabled button must still consume its events, or a
  // click would reach whatever handles input behind it.
  tree.unhandled_input.connect([&](InputEvent&) { ++unhandled; });
  InputEvent down = press({150, 140});
  InputEvent up = release({150, 140});
  EXPECT_EQ(joined(journal), "");
  EXPECT_TRUE(down.handled);
  EXPECT_TRUE(up.handled);
  EXPECT_EQ(unhandled, 0);
  // Disabled takes precedence over hover, as the pointer is still on the button.
  EXPECT_EQ(button->draw_mode(), BaseButton::DrawMode::Disabled);
  // Disabled in the middle of a press: the release does nothing.
  button->set_disabled(false);
  press({150, 140});
  button->set_disabled(true);
  release({150, 140});
  // The journal was empty until here, so the second press gave "down", and disabling suppressed
  // both pressed and up.
  EXPECT_EQ(joined(journal), "down");
}

TEST_F(ButtonTest, ToggleModeFlipsOnEachClick) {
  button->set_toggle_mode(true);
  click({150, 140});
  EXPECT_TRUE(button->is_pressed());
  click({150, 140});
  EXPECT_FALSE(button->is_pressed());
  // A click flips the state first and reports it, so a pressed handler already sees the new value.
  EXPECT_EQ(joined(journal), "down toggled:on pressed up down toggled:off pressed up");
  journal.clear();
  button->set_pressed(true);
  // Setting the state it already has emits nothing, so the two calls leave one "toggled:on".
  button->set_pressed(true);
  button->set_pressed_no_signal(false);
  EXPECT_EQ(joined(journal), "toggled:on");
  EXPECT_FALSE(button->is_pressed());
}

TEST_F(ButtonTest, AHandlerMayFreeTheButton) {
  // remove_child hands over ownership and reset() destroys the button while it is still emitting
  // pressed, so the button must not touch itself after that signal.
  button->pressed.connect([this] { tree.root()->remove_child(button).reset(); });
  click({150, 140});
  EXPECT_EQ(tree.root()->find_child("Play"), nullptr);
  // No "up" follows, since its sender is gone.
  EXPECT_EQ(joined(journal), "down pressed");
}

TEST_F(ButtonTest, MinimumSizeHoldsTheText) {
  Vec2 min = button->get_minimum_size();
  EXPECT_GT(min.x, 56);  // the margins alone
  EXPECT_GT(min.y, 28);
  button->set_text("بازی دوباره از اول");
  EXPECT_GT(button->get_minimum_size().x, min.x);
  // Holds whether or not the longer text fits the 200 set earlier: if it needs more, the button
  // has to grow.
  EXPECT_GE(button->size().x, button->get_minimum_size().x);
}

TEST_F(ButtonTest, TextureButtonShowsTheTextureOfItsState) {
  auto tex = [](int w, int h) { return Texture::from_image(Image::create(w, h)); };
  // All four have the same size, so only comparing pointers tells which one is in use.
  auto normal = tex(64, 32), pressed = tex(64, 32), hover = tex(64, 32), disabled = tex(64, 32);
  auto* b = add<TextureButton>(tree.root(), "Close", normal);
  b->set_position({400, 400});
  // No size was set, so it comes from the normal texture.
  EXPECT_EQ(b->size(), Vec2(64, 32));
  b->set_texture_pressed(pressed);
  b->set_texture_disabled(disabled);
  EXPECT_EQ(b->current_texture(), normal.get());
  move({410, 410});
  EXPECT_EQ(b->current_texture(), normal.get());  // no hover texture yet
  b->set_texture_hover(hover);
  // The pointer has not moved since, so a new texture applies to the current state at once.
  EXPECT_EQ(b->current_texture(), hover.get());
  press({410, 410});
  EXPECT_EQ(b->current_texture(), pressed.get());
  release({410, 410});
  b->set_disabled(true);
  EXPECT_EQ(b->current_texture(), disabled.get());

  // The texture no longer sets a minimum, which lets the button shrink below 64 by 32.
  b->set_ignore_texture_size(true);
  b->set_size({20, 20});
  EXPECT_EQ(b->size(), Vec2(20, 20));
}

}  // namespace
}  // namespace engine::test
