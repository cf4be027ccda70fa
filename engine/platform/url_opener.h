#pragma once

#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

// Opens an address outside the game, in the desktop's browser: the one way every screen
// does it. Found as the singleton URL_OPENER_NAME; without one nothing opens.
class UrlOpener : public Node {
 public:
  static constexpr const char* URL_OPENER_NAME = "UrlOpener";
  UrlOpener() : Node(URL_OPENER_NAME) {}
  // True when the address was handed on; http and https only, and on the desktop the one
  // local file it was told to allow.
  virtual bool open(const std::string& address) = 0;
};

// Keeps what it was asked to open and opens nothing: tests, and the picture runs.
class RecordingUrlOpener : public UrlOpener {
 public:
  bool open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
  std::vector<std::string> opened;
};

}  // namespace engine
