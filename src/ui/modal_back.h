#pragma once

namespace wobbin {

// An open dialog that takes the back press while it is a member of the group GROUP: the
// main menu hands the press to the newest member, whatever its class.
class ModalBack {
 public:
  static constexpr const char* GROUP = "modal_back";

  virtual ~ModalBack() = default;
  virtual void handle_back() = 0;
};

}  // namespace wobbin
