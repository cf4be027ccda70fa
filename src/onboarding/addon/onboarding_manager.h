#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "src/board/anchor_info.h"
#include "src/onboarding/addon/tutorial_sequence.h"
#include "src/onboarding/tool_gates.h"
#include "src/onboarding/tutorial_addon.h"

namespace wobbin {

class OnboardingOverlay;

// OnboardingManager: our own tutorial add-on, the singleton ONBOARDING_NAME, made before
// the bridge. It runs the lessons (TutorialSequence, data built into the game), shows
// their steps through its overlay (text, hand, highlight), keeps the tool gates and its
// own store (lessons done, skipped) in the data folder.
//
// The game talks to it through the bridge: events come in by `notify`, a change of
// screen or run by `end_context`, and the lessons drive the game by `command`. Every
// operation is virtual, so a test can play the add-on with a script.
//
// The menu (or the bridge, when nobody else listens) confirms a request to skip every
// lesson before `skip_all` is called.
class OnboardingManager : public engine::Node, public TutorialAddon {
 public:
  static constexpr const char* ONBOARDING_NAME = "Onboarding";
  static constexpr const char* STORE_FILE = "onboarding.json";
  using Gate = ToolGates::Gate;

  struct Options {
    // The lessons; the built-in ones unless told.
    std::vector<TutorialSequence> sequences = builtin_tutorial_sequences();
    // The store and gate files; empty: the data folder's STORE_FILE and ToolGates::FILE_NAME.
    std::string store_path;
    std::string gates_path;
    // Without it nothing is drawn (tests of the logic alone).
    bool with_overlay = true;
  };

  OnboardingManager();
  explicit OnboardingManager(Options options);
  ~OnboardingManager() override;

  // --- Signals the game connects to ---
  // verb, argument, the issuing sequence and step (either null for none).
  engine::Signal<const std::string&, const std::string&, const TutorialSequence*, const TutorialStep*> command;
  // gate id, new state, via ("tutorial" when a lesson opened it).
  engine::Signal<const std::string&, Gate, const std::string&> gate_changed;
  // The player asked to skip every lesson; `via` says from where. The listener asks
  // first and calls `skip_all` on yes.
  engine::Signal<const std::string&, const nlohmann::json&> skip_confirmation_requested;
  // sequence id, info (holds "sequence_id").
  engine::Signal<const std::string&, const nlohmann::json&> sequence_started;
  // sequence id, result ("done", "aborted" when broken off, "skipped", or a
  // mark_sequence_done reason), info.
  engine::Signal<const std::string&, const std::string&, const nlohmann::json&> sequence_finished;
  // sequence id, step id, info.
  engine::Signal<const std::string&, const std::string&, const nlohmann::json&> step_started;
  // sequence id, step id, result, info.
  engine::Signal<const std::string&, const std::string&, const std::string&, const nlohmann::json&> step_finished;
  // via, info.
  engine::Signal<const std::string&, const nlohmann::json&> skipped_all;
  // kind, info (holds "attempts", the step's count so far).
  engine::Signal<const std::string&, const nlohmann::json&> attempt_reported;
  // Every lesson is done or skipped; sent once.
  engine::Signal<> completed_all;

  // --- Operations the game calls ---
  virtual void register_anchor_provider(const std::string& id, std::function<AnchorInfo()> provider);
  // Empty for an unknown id.
  virtual AnchorInfo resolve_anchor(const std::string& id) const;
  // "bomb_price", "resource_hint", "ach_has_cup", "<tool>_lesson_grant".
  virtual void set_value(const std::string& key, const nlohmann::json& value);
  nlohmann::json value(const std::string& key) const;
  virtual void notify(const std::string& event, const nlohmann::json& params);
  // The screen or run the lessons worked on is gone: a running lesson is broken off.
  virtual void end_context(const std::string& reason);

  // Lessons are left to give (not skipped, not all done).
  virtual bool is_active() const;
  // A step is on screen (active and not suspended).
  bool is_presenting() const override;
  virtual bool has_active_step() const;
  // The running lesson holds the game (a timed level's clock stands still).
  virtual bool wants_pause() const;
  nlohmann::json current_policy() const override;
  nlohmann::json current_context() const override;
  std::string active_sequence_id() const override;
  Gate gate_state(const std::string& gate_id) const override;
  bool skipped() const override;

  // Called every frame by the bridge.
  virtual void set_hand_suppressed(bool suppressed);
  virtual void set_suspended(bool suspended);
  bool is_suspended() const { return suspended_; }

  // True when the tutorial used the back press.
  virtual bool handle_back();
  void report_attempt(const std::string& kind, const nlohmann::json& info) override;
  virtual void mark_sequence_done(const std::string& id, const std::string& reason);
  // Ends every lesson for good and opens every gate (via "skip").
  virtual void skip_all(const std::string& via);
  // The state for the server.
  virtual nlohmann::json export_state() const;

  // For the game and tests.
  const std::vector<TutorialSequence>& sequences() const;
  bool is_sequence_done(const std::string& id) const;
  const TutorialStep* active_step() const;
  ToolGates& gates();
  // Null without an overlay.
  OnboardingOverlay* overlay() const;

 protected:
  void ready() override;
  void process(double delta) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool suspended_ = false;
};

}  // namespace wobbin
