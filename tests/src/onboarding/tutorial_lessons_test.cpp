// Every shipped lesson step on its real screen: the hand's fingertip lies in the step's
// resolved anchor (a drag starts in its `from` anchor and reaches the target), and each
// lesson's first step drawn at 1080x1920 and 1920x1080 for a look.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_templates.h"
#include "src/achievements/achievement_manager.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/board/game.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "src/levels/level_data.h"
#include "src/levels/level_manager.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/addon/onboarding_overlay.h"
#include "support/game_harness.h"
#include "support/picture_window.h"

namespace wobbin {
namespace {

using engine::Rect2;
using engine::Vec2;

// The shipped lesson `id` cut down to its step `step` alone, free to start at once.
TutorialSequence just_step(const std::string& id, size_t step) {
  for (TutorialSequence s : builtin_tutorial_sequences()) {
    if (s.id != id) continue;
    s.trigger.requires_done.clear();
    s.trigger.min_runs = 0;
    TutorialStep only = s.steps.at(step);
    only.if_value.clear();
    s.steps = {only};
    return s;
  }
  ADD_FAILURE() << "no lesson " << id;
  return {};
}

Services with_lesson(const TutorialSequence& lesson) {
  Services services;
  services.onboarding = [lesson] {
    OnboardingManager::Options options;
    options.sequences = {lesson};
    return std::make_unique<OnboardingManager>(std::move(options));
  };
  return services;
}

// Opens the screen the lesson works on and runs until its step shows.
bool open_for(engine::SceneTree& tree, const TutorialSequence& lesson) {
  auto* addon = singleton<OnboardingManager>(tree, OnboardingManager::ONBOARDING_NAME);
  if (!addon) return false;
  const std::string& screen = lesson.trigger.screen;
  if (screen == "main_menu") {
    test::open_screen(tree, SceneSwitch::PATH_MAIN_MENU);
  } else if (screen == "achievements") {
    auto* ach = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
    ach->set_popup_scenes(nullptr, nullptr);
    // Earned cups off the shelf, so the tour has one to place.
    for (const char* tool : {"rotate", "bomb"}) {
      for (int i = 0; i < 10; ++i) ach->report_tool_used(tool);
    }
    test::open_screen(tree, SceneSwitch::PATH_ACHIEVEMENTS);
  } else {
    auto* levels = singleton<LevelManager>(tree, LEVELMANAGER_NAME);
    if (lesson.trigger.mode == "level") {
      levels->game_mode = GameMode::level;
      levels->current_level_number = 1;
      levels->current_level_data = LevelData::get_level(1);
    } else {
      levels->game_mode = GameMode::endless;
    }
    test::open_screen(tree, Game::SCENE_PATH);
  }
  return test::step_until(
      tree,
      [&] {
        engine::SceneTemplates::shared().wait_all();
        return addon->is_presenting() && addon->active_sequence_id() == lesson.id;
      },
      1200);
}

struct StepCase {
  const char* lesson;
  size_t step;
};

class LessonStepHand : public ::testing::TestWithParam<StepCase> {};

TEST_P(LessonStepHand, TheFingertipLiesInTheResolvedAnchor) {
  const StepCase c = GetParam();
  const TutorialSequence lesson = just_step(c.lesson, c.step);
  const TutorialStep& step = lesson.steps.at(0);
  ASSERT_FALSE(step.anchor.empty());
  test::DataFolder data;
  engine::SceneTemplates::shared().clear();
  register_scenes();
  {
    engine::SceneTree tree;
    register_singletons(tree, with_lesson(lesson));
    tree.step(0.0);
    ASSERT_TRUE(open_for(tree, lesson)) << c.lesson << "/" << step.id;
    auto* addon = singleton<OnboardingManager>(tree, OnboardingManager::ONBOARDING_NAME);
    OnboardingOverlay* overlay = addon->overlay();
    ASSERT_NE(overlay, nullptr);
    // Three seconds of the cue: a tap stays in the target all along; a drag starts in
    // its `from` and reaches the target.
    bool reached = false, started_in_from = false, first = true;
    for (int i = 0; i < 180; ++i) {
      tree.step(1.0 / 60);
      const std::optional<Rect2> target = addon->resolve_anchor(step.anchor).rect;
      ASSERT_TRUE(target.has_value()) << step.id;
      const std::optional<Vec2> tip = overlay->hand_tip();
      if (!tip || !overlay->hand_visible()) continue;
      const bool inside = target->has_point(*tip);
      if (step.from.empty()) {
        EXPECT_TRUE(inside) << step.id << " frame " << i;
      } else if (first) {
        const std::optional<Rect2> from = addon->resolve_anchor(step.from).rect;
        ASSERT_TRUE(from.has_value()) << step.from;
        started_in_from = Rect2(from->position - Vec2{2, 2}, from->size + Vec2{4, 4}).has_point(*tip);
      }
      first = false;
      reached = reached || inside;
    }
    EXPECT_TRUE(reached) << step.id;
    if (!step.from.empty()) EXPECT_TRUE(started_in_from) << step.id;
    tree.change_scene_to_node(std::make_unique<engine::Node>("Gone"));
    tree.step(0.0);
  }
  engine::SceneTemplates::shared().clear();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LessonStepHand,
                         ::testing::Values(StepCase{"first_move", 0}, StepCase{"first_move", 1},
                                           StepCase{"lesson_rotate", 1}, StepCase{"lesson_rotate", 2},
                                           StepCase{"lesson_bomb", 1}, StepCase{"lesson_undo", 0},
                                           StepCase{"achievements_tour", 0}, StepCase{"achievements_tour", 1}),
                         [](const auto& info) { return std::string(info.param.lesson) + "_" + std::to_string(info.param.step); });

struct ShotCase {
  const char* lesson;
  int width;
  int height;
};

class LessonPicture : public ::testing::TestWithParam<ShotCase> {};

// The lesson's first step with something to see: the hand's step where the first has none.
TEST_P(LessonPicture, FirstStep) {
  const ShotCase c = GetParam();
  const TutorialSequence lesson = just_step(c.lesson, 0);
  test::DataFolder data;
  test::GameWindow window;
  ASSERT_NO_FATAL_FAILURE(window.open("lesson", c.width, c.height, with_lesson(lesson)));
  engine::SceneTree& tree = *window.tree();
  tree.step(0.0);
  ASSERT_TRUE(open_for(tree, lesson)) << c.lesson;
  // The bubble has popped in and the hand is on its way.
  tree.advance(1.1);
  auto* addon = singleton<OnboardingManager>(tree, OnboardingManager::ONBOARDING_NAME);
  ASSERT_NE(addon->overlay(), nullptr);
  EXPECT_TRUE(addon->overlay()->bubble_visible());
  test::save_picture(window.frame(), "onboarding",
                     std::string("lesson_") + c.lesson + "_" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
}

std::vector<ShotCase> shots() {
  std::vector<ShotCase> all;
  for (const char* id : {"menu_greeting", "first_move", "level_resources", "lesson_rotate", "lesson_bomb", "lesson_undo",
                         "achievements_tour"}) {
    all.push_back({id, 1080, 1920});
    all.push_back({id, 1920, 1080});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LessonPicture, ::testing::ValuesIn(shots()), [](const auto& info) {
  return std::string(info.param.lesson) + "_" + std::to_string(info.param.width);
});

}  // namespace
}  // namespace wobbin
