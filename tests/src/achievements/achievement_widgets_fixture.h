#pragma once

#include <memory>
#include <string>
#include <vector>

#include "achievements_fixture.h"
#include "engine/ui/label.h"
#include "src/app/scenes.h"

namespace wobbin::testing_achievements {

// The achievements singleton with the game's templates, and the list widgets put in the
// tree as a screen template would place them.
class WidgetsTest : public AchievementsTest {
 protected:
  void SetUp() override {
    register_scenes();
    start();
    // The unlocks these tests cause would show their popups over the widgets.
    ach->set_popup_scenes(nullptr, nullptr);
  }

  template <class T>
  T* place(std::unique_ptr<T> widget) {
    T* w = tree.root()->add_child(std::move(widget));
    tree.step(0.0);
    return w;
  }

  static std::string text_of(const engine::Node* parent, const char* name) {
    auto* label = parent ? parent->find_child_as<engine::Label>(name) : nullptr;
    return label ? label->text() : "<missing " + std::string(name) + ">";
  }
  static engine::Color colour_of(const engine::Node* parent, const char* name) {
    auto* label = parent->find_child_as<engine::Label>(name);
    return label ? label->style().color : engine::Color{};
  }
};

}  // namespace wobbin::testing_achievements
