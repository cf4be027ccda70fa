#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/signal.h"

namespace engine {
class Node;
}

namespace wobbin {

// The four tool gates and their own file in the data folder. Each gate goes LOCKED ->
// TEACHING -> OPEN and never back from OPEN: an opened tool stays opened. A skip, and a
// player who has played before, open every gate at once.
//
// The file is written only when a gate changes, so "no readable gate file" keeps meaning
// "no gate was ever decided here" until the first change; the returning-player rule
// leans on that when it runs again after the first pull.
class ToolGates {
 public:
  enum class Gate { LOCKED, TEACHING, OPEN };

  static constexpr const char* FILE_NAME = "tool_gates.json";
  static constexpr const char* LEFT = "tool.left";
  static constexpr const char* RIGHT = "tool.right";
  static constexpr const char* BOMB = "tool.bomb";
  static constexpr const char* UNDO = "tool.undo";
  static constexpr std::array<const char*, 4> GATE_IDS = {LEFT, RIGHT, BOMB, UNDO};

  static constexpr const char* VIA_TUTORIAL = "tutorial";
  static constexpr const char* VIA_SKIP = "skip";
  static constexpr const char* VIA_RETURNING = "returning_player";

  // The gate id of a tool id ("left" -> "tool.left"); empty for any other id.
  static std::string gate_of_tool(std::string_view tool);
  // The tool id of a gate id; empty for any other id.
  static std::string tool_of_gate(std::string_view gate_id);
  static const char* to_text(Gate gate);
  // False for anything but the three spellings to_text gives.
  static bool from_text(std::string_view text, Gate& out);

  // With an empty path, the file in the data folder (found at the first load or save).
  explicit ToolGates(std::string path = {});

  // Reads the file. Missing: every gate LOCKED, unless `played_game`, then every gate
  // OPEN (saved). Unreadable (not JSON, not an object, not a regular file): kept aside
  // as .bad first, then as if missing. A gate the file lacks or spells wrongly stays
  // LOCKED; a saved TEACHING comes back LOCKED, since no lesson survives a restart and a
  // taught tool costs nothing. Returns whether the file was read.
  bool load(bool played_game);

  // The rule again, for the first successful pull of the player's state (before any
  // lesson): with no readable gate file and a played game, every gate opens (via
  // "returning_player"). Returns whether it opened anything.
  bool apply_returning_player_rule(bool played_game);

  Gate state(std::string_view gate_id) const;
  bool is_known(std::string_view gate_id) const;

  // LOCKED -> TEACHING; false (and nothing) from any other state or for an unknown id.
  bool begin_teaching(std::string_view gate_id);
  // A lesson broken off: TEACHING -> LOCKED. False from any other state.
  bool abort_teaching(std::string_view gate_id);
  // Any state -> OPEN; false when it already was, or for an unknown id.
  bool open(std::string_view gate_id, const std::string& via);
  // Every gate OPEN, via "skip"; true when one changed.
  bool skip_all();

  // True once the gates stand in a file that was read or written.
  bool has_file() const { return has_file_; }
  std::string path() const;

  // gate id, new state, via. Sent after the file was written.
  engine::Signal<const std::string&, Gate, const std::string&> gate_changed;

 private:
  int index_of(std::string_view gate_id) const;
  bool set(int index, Gate gate, const std::string& via);
  bool open_all(const std::string& via);
  void save();

  std::string path_;
  std::array<Gate, 4> gates_{Gate::LOCKED, Gate::LOCKED, Gate::LOCKED, Gate::LOCKED};
  bool has_file_ = false;
  // The file is there but closed to us: never written over.
  bool closed_ = false;
};

// Whether this device holds a played game: a best score, a level won or scored, or an
// earned cup (Global, LEVELMANAGER and ACHIEVEMENTS as found from `from`; an absent one
// counts as unplayed).
bool has_played_game(const engine::Node* from);

}  // namespace wobbin
