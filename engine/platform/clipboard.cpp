/*
 * Moves text between the game and SDL's clipboard, reporting a failed copy as false and a failed
 * read as an empty string.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

bool SdlClipboard::set_text(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log::warnf("[Clipboard] the text was not copied: %s", SDL_GetError());
    return false;
  }
  return true;
}

std::string SdlClipboard::text() const {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return "";
  char* held = SDL_GetClipboardText();
  if (!held) return "";
  std::string copy = held;
  // SDL allocated this string, so SDL must free it.
  SDL_free(held);
  return copy;
}

}  // namespace engine
