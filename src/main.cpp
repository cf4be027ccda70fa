#include <SDL.h>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/user_data.h"
#include "engine/platform/app_shell.h"
#include "src/core/singletons.h"

int main(int, char**) {
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");
  engine::log::infof("[App] data folder: %s", engine::UserData::dir().c_str());

  engine::AppShell shell;
  if (!shell.init(engine::AppConfig{})) return 1;

  engine::SceneTree tree(engine::SceneTree::ClockKind::Real);
  wobbin::register_singletons(tree);

  SDL_Renderer* renderer = SDL_CreateRenderer(shell.window(), -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(shell.window(), -1, 0);
  shell.set_present(
      [renderer] {
        if (!renderer) return;
        SDL_SetRenderDrawColor(renderer, 0x3b, 0x2f, 0x6b, 0xff);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
      },
      renderer != nullptr);
  int code = shell.run(tree);
  if (renderer) SDL_DestroyRenderer(renderer);
  return code;
}
