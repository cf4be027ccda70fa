#include "engine/anim/tween.h"

namespace engine {

void TweenManager::step(double, bool) {}
void TweenManager::clear() {}

std::shared_ptr<Tween> Node::create_tween() { return nullptr; }

}  // namespace engine
