#pragma once

#include <string>

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/render/canvas_layer.h"
#include "src/ui/modal_back.h"

namespace engine {
class BaseButton;
class Control;
}  // namespace engine

namespace wobbin {

// The game's one yes-or-no dialog, drawn on its own layer above the calling screen.
class LeaveAppConfirm : public engine::CanvasLayer, public ModalBack {
 public:
  static constexpr const char* SCENE_PATH = "scenes/Popups/ModalConfirm";
  static constexpr const char* DEFAULT_CONFIRM = "ادامه";
  static constexpr const char* DEFAULT_CANCEL = "انصراف";

  // Makes the dialog from the template, adds it under `parent` and answers true for the
  // confirm button, false for cancel, a tap beside it or the back key. A dialog freed
  // before it answered (its screen went) answers false.
  static engine::Task<bool> ask(engine::Node* parent, std::string title, std::string message,
                                std::string confirm_text = DEFAULT_CONFIRM, std::string cancel_text = DEFAULT_CANCEL,
                                std::string scene_path = SCENE_PATH);

  // The template's builder: the dialog with its named elements.
  static std::unique_ptr<LeaveAppConfirm> build();

  LeaveAppConfirm();

  std::string title;
  std::string message;
  std::string confirm_text = DEFAULT_CONFIRM;
  std::string cancel_text = DEFAULT_CANCEL;

  // Sent once, when the closing animation has ended.
  engine::Signal<bool> decided;
  bool answered() const { return answered_; }

  // The back key cancels.
  void handle_back() override;
  void answer(bool ok);

 protected:
  void ready() override;

 private:
  engine::Control* element(const char* name) const;
  static void press_shrink(engine::BaseButton* button);

  bool answered_ = false;
};

}  // namespace wobbin
