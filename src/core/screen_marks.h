#pragma once

#include <memory>

#include "engine/ui/control.h"

namespace engine {
class Texture;
}

// The marks screens keep on their elements, as typed attachments (Control::attachments).
namespace wobbin {

// The picture a sound toggle shows while its sound is on: its normal picture swaps to
// the muted one and back.
struct OriginalTexture {
  std::shared_ptr<engine::Texture> texture;
};

// What Global's input cut took from an element, to give it back exactly.
struct InputCut {
  bool slider = false;
  bool had_filter = false;
  engine::MouseFilter filter = engine::MouseFilter::Stop;
};

// The button already has Global's hover and press animation.
struct ButtonAnimated {};

}  // namespace wobbin
