#pragma once

namespace engine {
class BaseButton;
}

namespace wobbin {

// Shared interface operations.
class UIKit {
 public:
  // The button shrinks a little under the finger and springs back when released.
  static void add_press_feedback(engine::BaseButton* button);
};

}  // namespace wobbin
