#include "src/core/global.h"

#include "engine/render/texture.h"

namespace wobbin {

// Stand-ins until the avatar cache lands.
engine::Task<void> Global::apply_avatar_response(nlohmann::json) { co_return; }

engine::Task<std::shared_ptr<engine::Texture>> Global::fetch_avatar_texture(std::string) { co_return nullptr; }

}  // namespace wobbin
