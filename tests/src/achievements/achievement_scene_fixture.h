/*
 * Gives the trophy screen tests a running game without a window, and turns the shelf into short
 * texts that are easy to compare. A test earns cups and fills cells through the manager, opens the
 * screen, and then drives it with the pointer at points taken from the laid-out nodes. Results can
 * be read in three places: the manager's cabinet, the saved file, and the trace of changes.
 * Earning and filling belong before opening, because opening clears the trace and the recorded
 * sounds.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_rect.h"
#include "src/achievements/achievement_cabinet_slot.h"
#include "src/achievements/achievement_drag_cup.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/core/scene_switch.h"
#include "src/core/singletons.h"
#include "support/game_harness.h"
#include "support/recording_services.h"

namespace wobbin::testing_trophy {

using engine::Vec2;

// The game's singletons and templates over a fresh data folder, with the trophy screen
// opened on demand. Every shelf change the model makes is traced as the shelf it leaves
// ("2:rotate 5:bomb"), so a gesture's model calls show in order.
class TrophyScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The templates are shared by the whole process, so what an earlier test registered is cleared
    // before this one registers its own. TearDown clears them again for the next.
    engine::SceneTemplates::shared().clear();
    register_scenes();
    register_singletons(tree);
    tree.step(0.0);
    // The recording sounds take the place of a singleton that is already registered, so this must
    // follow register_singletons.
    sounds = test::replace_singleton(tree, SOUNDAUTOLOAD_NAME,
                                     test::recording<test::RecordingSounds>({"cup_place", "carousel_swish"}));
    ach = singleton<AchievementManager>(tree, ACHIEVEMENTS_NAME);
    ach->cabinet_changed.connect([this] { trace.push_back(shelf()); });
  }
  void TearDown() override { engine::SceneTemplates::shared().clear(); }

  // Earns the first tier of each tool cup ("rotate", "bomb", "undo").
  void earn(std::initializer_list<const char*> tools) {
    // The first tier of a tool cup asks 10 uses.
    for (const char* tool : tools) {
      for (int i = 0; i < 10; ++i) ach->report_tool_used(tool);
    }
  }
  void put(std::initializer_list<std::pair<int, const char*>> cells) {
    for (const auto& [cell, id] : cells) ach->set_cabinet_cell(cell, id);
  }

  // Opens the screen at carousel position `index`, the page scrolled so the carousel and
  // the first two shelf rows are in view.
  AchievementScene* open(int index, double scroll = 400) {
    // Set before the screen is built, so the screen starts at this position and no turn of the
    // carousel is needed.
    ach->set_carousel_index(index);
    screen = dynamic_cast<AchievementScene*>(test::open_screen(tree, SceneSwitch::PATH_ACHIEVEMENTS));
    EXPECT_NE(screen, nullptr);
    // ASSERT cannot be used in a function that returns a value, so a failed opening is recorded
    // above and handed to the test as null.
    if (!screen) return nullptr;
    // The first frame lays the page out, so that there is something to scroll. The one after the
    // scroll moves the nodes, so that pointer points taken afterwards match what is on screen.
    tree.step(1.0 / 60);
    scroll_box()->set_scroll_vertical(scroll);
    tree.step(1.0 / 60);
    // Whatever the setup and the opening caused is dropped here, so both lists hold only the
    // effects of the gestures that follow.
    trace.clear();
    sounds->clear();
    return screen;
  }

  std::string shelf() const {
    std::string out;
    for (const auto& [cell, id] : ach->get_cabinet()) out += (out.empty() ? "" : " ") + std::to_string(cell) + ":" + id;
    return out;
  }
  // The shelf as the achievements file holds it.
  std::string saved_shelf() const {
    const nlohmann::json file = engine::parse_json(data.read("achievements.save")).value_or(nullptr);
    std::string out;
    if (!file.is_object() || !file.contains("cabinet")) return "<none>";
    // Goes through the nine cells by number, so the text has the same order and form as shelf()
    // and the two can be compared directly.
    for (int cell = 0; cell < 9; ++cell) {
      const auto it = file["cabinet"].find(std::to_string(cell));
      if (it == file["cabinet"].end()) continue;
      out += (out.empty() ? "" : " ") + std::to_string(cell) + ":" + it->get<std::string>();
    }
    return out;
  }

  engine::ScrollContainer* scroll_box() const { return screen->find_child_as<engine::ScrollContainer>("Scroll"); }
  AchievementCabinetSlot* slot(int i) const {
    return screen->get_node_as<AchievementCabinetSlot>(std::string(AchievementScene::CABINET_PATH) + "/Slot" +
                                                       std::to_string(i));
  }
  AchievementDragCup* centre_box() const { return screen->find_child_as<AchievementDragCup>("CenterBox"); }
  engine::TextureRect* centre_cup() const { return centre_box()->find_child_as<engine::TextureRect>("Cup"); }
  // Worked out from the slot's place at the moment of the call, so a point taken before a scroll
  // no longer fits after it.
  Vec2 cell_point(int i) const { return test::Pointer::centre(*slot(i), slot(i)->size()); }
  Vec2 centre_point() const { return test::Pointer::centre(*centre_cup(), centre_cup()->size()); }
  std::string text_of(const engine::Node* box, const char* name) const {
    // A missing box or label gives a text that no cup has, so the comparison fails with a readable
    // message instead of a crash.
    auto* label = box ? box->find_child_as<engine::Label>(name) : nullptr;
    return label ? label->text() : "<no label>";
  }
  std::string centre_name() const { return text_of(centre_box(), "Name"); }
  std::string side_name(const char* side) const { return text_of(screen->find_child(side), "Name"); }
  std::string title(const char* id) const { return ach->get_achievement(id).title; }

  // Members are destroyed in reverse order, so the data folder outlives the tree and the manager
  // in it. The pointer holds on to the tree and therefore comes after it.
  test::DataFolder data;
  engine::SceneTree tree;
  test::Pointer pointer{tree};
  // These three are owned by the tree. They are set in SetUp and open(), and the screen stays null
  // until a test opens it.
  test::RecordingSounds* sounds = nullptr;
  AchievementManager* ach = nullptr;
  AchievementScene* screen = nullptr;
  std::vector<std::string> trace;
};

}  // namespace wobbin::testing_trophy
