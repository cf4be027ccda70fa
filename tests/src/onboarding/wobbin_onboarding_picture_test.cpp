// The tool bar of a new player: locked tools dimmed under their padlock, a tool being
// taught without its count, drawn by the software renderer and saved for a look by eye.
#include <gtest/gtest.h>

#include "src/onboarding/tool_lock_badge.h"
#include "support/picture_window.h"
#include "bridge_board_fixture.h"

namespace wobbin::testing_board {
namespace {

using engine::Rgba8;
using engine::Vec2;
using Gate = ToolGates::Gate;

class BridgePictureTest : public BridgeBoardTest {
 protected:
  void TearDown() override { window_.close(); }
  test::PictureWindow window_{tree};
};

TEST_F(BridgePictureTest, LockedToolsWearAPadlockAt1080x1920) {
  ASSERT_NO_FATAL_FAILURE(window_.open("locked tools", 1080, 1920));
  engine::Renderer* renderer = window_.renderer();
  ASSERT_NE(open_game(), nullptr);
  TileMap* b = board();
  b->store().set_rotate_left_uses(3);
  b->store().set_rotate_right_uses(3);
  addon->gates = {{ToolGates::LEFT, Gate::LOCKED}, {ToolGates::RIGHT, Gate::LOCKED},
                  {ToolGates::BOMB, Gate::TEACHING}, {ToolGates::UNDO, Gate::LOCKED}};
  tree.advance(0.2);
  const engine::Image shot = window_.frame();
  test::save_picture(shot, "onboarding", "locked_tools_1080x1920.png");

  for (const char* tool : {"left", "right", "undo"}) {
    SCOPED_TRACE(tool);
    engine::BaseButton* button = b->presets().ob_tool_nodes().at(tool).button;
    auto* lock = button->find_child_as<ToolLockBadge>(WobbinOnboarding::LOCK_BADGE_NAME, false);
    ASSERT_NE(lock, nullptr);
    const auto at = [&](Vec2 within) {
      const Vec2 p = renderer->viewport().to_pixel(lock->screen_transform().xform(lock->size() * within));
      return shot.get_pixel8(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Under the button's dimming the body stays warm, the keyhole dark, the shackle pale.
    const Rgba8 body = at({0.3, 0.8});
    EXPECT_GT(body.r, body.b + 25);
    EXPECT_GT(body.g, body.b + 15);
    const Rgba8 keyhole = at({0.5, 0.66});
    EXPECT_LT(keyhole.r + keyhole.g, body.r + body.g - 80);
    const Rgba8 shackle = at({0.5, 0.25});
    EXPECT_GT(shackle.r + shackle.g + shackle.b, keyhole.r + keyhole.g + keyhole.b + 150);
    // A hidden count takes its pill along.
    const engine::Label* count = b->presets().ob_tool_nodes().at(tool).label;
    ASSERT_NE(count, nullptr);
    const auto* pill = dynamic_cast<const engine::CanvasItem*>(count->parent()->find_child("CountBadge", false));
    ASSERT_NE(pill, nullptr);
    EXPECT_FALSE(pill->is_visible());
  }
}

}  // namespace
}  // namespace wobbin::testing_board
