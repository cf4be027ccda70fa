#pragma once

#if WOBBIN_DEBUG_BUILD

#include <memory>

#include "engine/ui/control.h"
#include "src/core/scene_switch.h"

namespace wobbin {

// The debug screen (the game calls it "test"), opened by F8 in debug builds: its one button,
// "testbutton", zeroes the best score and the coins, pushes, pulls back and shows on its
// caption whether the server took the zeroes. Back returns to the menu. Named TestScreen
// here, as `test` is the tests' own namespace.
class TestScreen : public engine::Control {
 public:
  static constexpr const char* SCENE_PATH = SceneSwitch::PATH_TEST;
  static constexpr const char* BUTTON_TEXT = "صفر کن و از سرور بپرس";

  TestScreen();
  static std::unique_ptr<TestScreen> build();

 protected:
  void ready() override;
  void exit_tree() override;

 private:
  void _on_testbutton_pressed();
  void go_back();
};

}  // namespace wobbin

#endif
