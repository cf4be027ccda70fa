#pragma once

#include <utility>
#include <vector>

#include "src/board/board_sketch.h"
#include "src/board/game_screen_fixture.h"
#include "src/onboarding/addon/tutorial_sequence.h"
#include "src/onboarding/wobbin_onboarding.h"
#include "support/fake_onboarding.h"

namespace wobbin::testing_board {

// The game screen with a scripted add-on and the bridge that found it; analytics records
// the events the bridge and its sink track.
class BridgeBoardTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    analytics = test::replace_singleton(tree, ANALYTICS_NAME, test::recording<RecordingAnalytics>({"track"}));
    std::tie(addon, bridge) = test::install_fake_onboarding(tree);
  }

  // The add-on's "board.preset" for a lesson carrying `preset`.
  void lay_out(BoardPreset preset) {
    lesson.id = "lesson";
    lesson.payload = std::move(preset);
    addon->give("board.preset", "", &lesson);
  }

  test::FakeOnboarding* addon = nullptr;
  WobbinOnboarding* bridge = nullptr;
  RecordingAnalytics* analytics = nullptr;
  TutorialSequence lesson;
};

}  // namespace wobbin::testing_board
