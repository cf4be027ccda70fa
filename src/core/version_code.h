#pragma once

#include "engine/core/node.h"

namespace wobbin {

// VersionCode: the build number of the app, which the server's version check and the
// device record carry.
class VersionCode : public engine::Node {
 public:
  static constexpr int APP_VERSION_CODE = 7;

  VersionCode() : Node("VersionCode") {}
};

}  // namespace wobbin
