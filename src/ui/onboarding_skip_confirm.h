#pragma once

#include <memory>

#include "src/ui/leave_app_confirm.h"

namespace wobbin {

// The confirm dialog the tutorial's skip is asked with. The skip passes no confirm text, so
// its confirm button says yes with a check mark instead of a caption; the rest is the
// usual dialog, with the same elements.
class OnboardingSkipConfirm {
 public:
  static constexpr const char* SCENE_PATH = "scenes/Popups/OnboardingSkipConfirm";
  // What the skip is asked with, wherever it is asked.
  static constexpr const char* TITLE = "رد کردن آموزش";
  static constexpr const char* MESSAGE = "اگه رد کنی دیگه آموزش‌ها رو نمی‌بینی";
  static constexpr const char* CANCEL = "انصراف";

  // The template's builder.
  static std::unique_ptr<LeaveAppConfirm> build();
};

}  // namespace wobbin
