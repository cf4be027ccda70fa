// Wobbin in each emotion and asleep, drawn by the software renderer at 1080x1920 and saved as
// one contact sheet for a look by eye.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_player.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "src/mascot/wobbin.h"
#include "src/ui/screen_kit.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

// Each emotion at a moment that shows it best (a one-shot mid-way, a loop at its peak).
struct Pose {
  const char* emotion;
  double at;
};
constexpr Pose kPoses[] = {{"idle", 0.0},      {"happy", 0.2},   {"laugh", 0.12}, {"sad", 0.8},
                           {"angry", 0.25},    {"surprised", 0.3}, {"scared", 0.05}, {"love", 0.4},
                           {"sleepy", 1.2},    {"excited", 0.25}, {"talk", 0.12},  {"wave", 0.2},
                           {"walk", 0.15},     {"jump", 0.5}};

// Draws `count` characters from `first` (the 14 poses, then asleep at 14) in a grid on the
// design rect and saves it as <test output>/mascot/<name>.
void draw_sheet(int first, int count, int cols, double scale, const std::string& name) {
  engine::SceneTree tree;
  test::PictureWindow window{tree};
  ASSERT_NO_FATAL_FAILURE(window.open("wobbin", 1080, 1920));

  auto owned = std::make_unique<engine::Control>("Sheet");
  auto* sheet = owned.get();
  sheet->set_size(engine::Viewport::kDesignSize);
  tree.change_scene_to_node(std::move(owned));
  tree.step(0.0);
  sheet->make_child<engine::ColorRect>("Back", engine::Color::hex(0x2A1E4F))->set_size(engine::Viewport::kDesignSize);
  const int rows = (count + cols - 1) / cols;
  const double cell_w = engine::Viewport::kDesignSize.x / cols, cell_h = engine::Viewport::kDesignSize.y / rows;
  std::vector<Wobbin*> all;
  for (int k = 0; k < count; ++k) {
    const int i = first + k, col = k % cols, row = k / cols;
    // Alternate the night menu's purple with the HUD's light panel, to see him on both.
    const bool dark = (col + row) % 2 == 0;
    auto* cell = sheet->make_child<engine::ColorRect>(
        "Cell" + std::to_string(i), dark ? engine::Color::hex(0x3B2A6B) : engine::Color::hex(0xF3E6C8));
    cell->set_position({col * cell_w, row * cell_h});
    cell->set_size({cell_w, cell_h});
    auto* w = cell->make_child<Wobbin>();
    w->idle().fidgets_enabled = false;
    w->idle().auto_blink = false;
    w->sfx_enabled = false;
    w->set_position({cell_w / 2, cell_h - 36});
    w->set_scale({scale, scale});
    auto* label = cell->make_child<engine::Label>("Name", i < 14 ? kPoses[i].emotion : "asleep");
    label->set_style(screen_kit::text_style(20, true, dark ? engine::Color(1, 1, 1) : engine::Color::hex(0x3B2A6B)));
    label->set_position({10, cell_h - 32});
    all.push_back(w);
  }
  tree.step(0.016);
  for (int k = 0; k < count; ++k)
    if (first + k == 14) all[k]->go_to_sleep();
  tree.advance(1.0);  // the sleep details back on
  // The poses last, so the one-shots have not ended; the blush has risen by the seek.
  for (int k = 0; k < count; ++k)
    if (first + k < 14) all[k]->play_emotion(kPoses[first + k].emotion, 0.0, false);
  tree.advance(0.5);
  for (int k = 0; k < count; ++k) {
    if (first + k == 14) {
      EXPECT_TRUE(all[k]->is_sleeping());
      continue;
    }
    const Pose& pose = kPoses[first + k];
    EXPECT_EQ(all[k]->current_emotion(), pose.emotion);
    all[k]->emotion_player()->seek(pose.at, true);
  }
  test::save_picture(window.frame(), "mascot", name);
  window.close();
}

TEST(WobbinPictureTest, ContactSheetOfEveryEmotionAndAsleepAt1080x1920) {
  draw_sheet(0, 15, 3, 0.26, "wobbin_emotions_1080x1920.png");
}

// The faces larger, eight to a page, to judge the details.
TEST(WobbinPictureTest, CloseUpsAt1080x1920) {
  draw_sheet(0, 8, 2, 0.36, "wobbin_closeup_1_1080x1920.png");
  draw_sheet(8, 7, 2, 0.36, "wobbin_closeup_2_1080x1920.png");
}

}  // namespace
}  // namespace wobbin
