/*
 * Shares text by finding the clipboard singleton through the scene tree and copying to it; image
 * sharing is declined outright.
 */
#include "engine/platform/share.h"

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/platform/clipboard.h"

namespace engine {

bool Share::share_text(const std::string& title, const std::string&, const std::string& text) {
  // Outside a tree there is no singleton to look up, so that case fails like a missing clipboard.
  auto* clipboard = tree() ? dynamic_cast<Clipboard*>(tree()->singleton(Clipboard::CLIPBOARD_NAME)) : nullptr;
  if (!clipboard) {
    log::warn("[Share] no clipboard: '" + title + "' was not shared");
    return false;
  }
  if (!clipboard->set_text(text)) {
    log::warn("[Share] '" + title + "' was not shared: the clipboard refused it");
    return false;
  }
  log::infof("[Share] '%s' copied to the clipboard (%zu bytes)", title.c_str(), text.size());
  // Emitted only after a successful copy.
  note.emit(copied_note);
  return true;
}

bool Share::share_image(const std::string&, const std::string&, const std::string&, const std::string&) {
  return false;
}

}  // namespace engine
