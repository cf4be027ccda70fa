#include "src/ui/screen_share.h"

#include <string>

#include "src/ui/toast.h"

namespace wobbin {

engine::Share* add_share_node(engine::Node* screen) {
  if (!screen) return nullptr;
  auto* share = screen->make_child<engine::Share>();
  share->copied_note = SHARE_COPIED_NOTE;
  share->note.connect(screen, [screen](const std::string& text) { Toast::show(screen, text); });
  return share;
}

}  // namespace wobbin
