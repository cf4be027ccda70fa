#include "src/onboarding/addon/onboarding_manager.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_overlay.h"
#include "src/onboarding/addon/onboarding_store.h"

namespace wobbin {

namespace {

constexpr const char* SCREEN_BOARD = "board";

// The events that open a context; the last one is offered again when a lesson ends, so
// a second lesson may follow in the same run.
bool is_start_event(const std::string& event) {
  return event == "menu_ready" || event == "achievements_ready" || event == "play_ready";
}

bool is_exit(const std::string& reason) {
  return reason == "board_exit" || reason == "menu_exit" || reason == "achievements_exit";
}

// The ending event's parameters against a step's "where".
bool where_holds(const nlohmann::json& where, const nlohmann::json& params) {
  if (const auto it = where.find("cleared_min"); it != where.end()) {
    const int64_t need = it->is_number() ? engine::json_int(where, "cleared_min", 0) : 0;
    if (!params.is_object() || !params.contains("cleared") || engine::json_int(params, "cleared", 0) < need) {
      return false;
    }
  }
  if (const auto it = where.find("tool"); it != where.end()) {
    if (!params.is_object() || !params.contains("tool") || !params["tool"].is_string()) return false;
    const std::string tool = params["tool"].get<std::string>();
    if (it->is_string()) return tool == it->get<std::string>();
    return std::any_of(it->begin(), it->end(), [&](const nlohmann::json& t) { return t == tool; });
  }
  return true;
}

}  // namespace

struct OnboardingManager::Impl {
  OnboardingManager& self;
  Options options;
  ToolGates gates;
  OnboardingStore store;
  std::map<std::string, std::function<AnchorInfo()>> anchors;
  nlohmann::json values = nlohmann::json::object();
  engine::Ref<OnboardingOverlay> overlay;
  // The gates some lesson teaches; the lessons are fixed for the add-on's life.
  std::set<std::string> taught;

  // The context, as the events tell it.
  std::string screen;
  std::string mode;
  int level = 0;
  bool has_level = false;
  int max_sequences = 0;
  int run_lessons = 0;
  std::string last_start_event;

  // The running lesson and step (-1: none), the step's attempts, and a count raised at
  // every change: a signal's listener may end the lesson (a command ends the run, say),
  // and whoever emitted finds out by the count and stops.
  int seq = -1;
  int step = -1;
  int attempts = 0;
  uint64_t token = 0;

  bool pull_seen = false;

  Impl(OnboardingManager& m, Options o)
      : self(m), options(std::move(o)), gates(options.gates_path), store(options.store_path) {
    for (const auto& s : options.sequences) taught.insert(s.teach.begin(), s.teach.end());
  }

  const std::vector<TutorialSequence>& seqs() const { return options.sequences; }

  int index_of(const std::string& id) const {
    for (size_t i = 0; i < seqs().size(); ++i) {
      if (seqs()[i].id == id) return static_cast<int>(i);
    }
    return -1;
  }

  nlohmann::json context() const {
    nlohmann::json c = nlohmann::json::object();
    if (seq >= 0) {
      c["sequence_id"] = seqs()[seq].id;
      if (step >= 0) c["step_id"] = seqs()[seq].steps[step].id;
    }
    if (!screen.empty()) c["screen"] = screen;
    if (!mode.empty()) c["mode"] = mode;
    if (has_level) c["level"] = level;
    return c;
  }

  nlohmann::json step_info() const {
    nlohmann::json info = context();
    info["step_index"] = step;
    return info;
  }

  bool value_true(const std::string& key) const { return values.contains(key) && values[key] == true; }

  std::string step_text(const TutorialStep& s) const {
    if (!s.text_value.empty()) {
      const auto it = values.find(s.text_value);
      return it != values.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    return s.text;
  }

  // Passed over: its `if_value` is not true, or its text comes from a value not given.
  bool step_applies(const TutorialStep& s) const {
    if (!s.if_value.empty() && !value_true(s.if_value)) return false;
    return !step_text(s).empty();
  }

  bool run_commands(const std::vector<TutorialCommand>& list, const TutorialSequence* s, const TutorialStep* st,
                    uint64_t t) {
    for (const auto& c : list) {
      self.command.emit(c.verb, c.argument, s, st);
      if (t != token) return false;
    }
    return true;
  }

  void clear_overlay() {
    if (auto* o = overlay.get()) o->clear();
  }

  void open_taught(const TutorialSequence& s, const std::string& via) {
    for (const auto& g : s.teach) gates.open(g, via);
  }

  void check_completed() {
    if (store.completed_sent()) return;
    const bool all_done = !seqs().empty() && std::all_of(seqs().begin(), seqs().end(), [&](const TutorialSequence& s) {
      return store.is_done(s.id);
    });
    if (!store.skipped() && !all_done) return;
    store.note_completed_sent();
    self.completed_all.emit();
  }

  // The first sequence, in list order, that this event may start in this context.
  void offer(const std::string& event) {
    for (size_t i = 0; i < seqs().size(); ++i) {
      // Checked each time: a completion told below may have been answered with a skip.
      if (store.skipped() || seq >= 0) return;
      const TutorialSequence& s = seqs()[i];
      const TutorialTrigger& tr = s.trigger;
      if (tr.event != event || store.is_done(s.id)) continue;
      if ((!tr.screen.empty() && tr.screen != screen) || (!tr.mode.empty() && tr.mode != mode)) continue;
      if (store.runs() < tr.min_runs) continue;
      if (!std::all_of(tr.requires_done.begin(), tr.requires_done.end(),
                       [&](const std::string& id) { return store.is_done(id); })) {
        continue;
      }
      if (!s.teach.empty()) {
        const auto count = [&](Gate g) {
          return std::count_if(s.teach.begin(), s.teach.end(), [&](const std::string& id) { return gates.state(id) == g; });
        };
        // Its tools were opened some other way: nothing left to teach.
        if (count(Gate::OPEN) == static_cast<std::ptrdiff_t>(s.teach.size())) {
          store.mark_done(s.id, "open");
          check_completed();
          continue;
        }
        if (count(Gate::LOCKED) == 0) continue;
      }
      if (screen == SCREEN_BOARD && max_sequences > 0 && run_lessons >= max_sequences) return;
      start(static_cast<int>(i));
      return;
    }
  }

  void offer_again() {
    if (seq >= 0 || last_start_event.empty()) return;
    const std::string event = last_start_event;
    offer(event);
  }

  void start(int index) {
    seq = index;
    step = -1;
    const uint64_t t = ++token;
    const TutorialSequence& s = seqs()[seq];
    if (screen == SCREEN_BOARD) ++run_lessons;
    store.note_started();
    for (const auto& g : s.teach) {
      gates.begin_teaching(g);
      if (t != token) return;
    }
    self.sequence_started.emit(s.id, context());
    if (t != token || !run_commands(s.on_start, &s, nullptr, t)) return;
    advance(0);
  }

  // The first step from `from` on that applies, or the end of the lesson.
  void advance(int from) {
    const TutorialSequence& s = seqs()[seq];
    for (int k = from; k < static_cast<int>(s.steps.size()); ++k) {
      if (step_applies(s.steps[k])) {
        begin_step(k);
        return;
      }
    }
    finish();
  }

  void begin_step(int k) {
    step = k;
    attempts = 0;
    const uint64_t t = ++token;
    const TutorialSequence& s = seqs()[seq];
    const TutorialStep& st = s.steps[k];
    self.step_started.emit(s.id, st.id, step_info());
    if (t != token || !run_commands(st.on_start, &s, &st, t)) return;
    if (auto* o = overlay.get()) {
      OnboardingOverlay::Look look;
      look.text = step_text(st);
      look.target = [this, id = st.anchor] { return self.resolve_anchor(id); };
      if (!st.from.empty()) look.from = [this, id = st.from] { return self.resolve_anchor(id); };
      o->present(std::move(look));
    }
  }

  bool step_ends_on(const std::string& event, const nlohmann::json& params) const {
    const TutorialStep& st = seqs()[seq].steps[step];
    return std::find(st.until.begin(), st.until.end(), event) != st.until.end() && where_holds(st.where, params);
  }

  void end_step() {
    const TutorialSequence& s = seqs()[seq];
    const int k = step;
    const TutorialStep& st = s.steps[k];
    const nlohmann::json info = step_info();
    step = -1;
    const uint64_t t = ++token;
    self.step_finished.emit(s.id, st.id, "done", info);
    if (t != token || !run_commands(st.on_finish, &s, &st, t)) return;
    advance(k + 1);
  }

  void finish() {
    const TutorialSequence& s = seqs()[seq];
    const uint64_t t = ++token;
    if (!run_commands(s.on_finish, &s, nullptr, t)) return;
    // Opened while the lesson still runs, so the opening is told as this lesson's.
    for (const auto& g : s.teach) {
      gates.open(g, ToolGates::VIA_TUTORIAL);
      if (t != token) return;
    }
    const nlohmann::json info = context();
    seq = -1;
    ++token;
    store.mark_done(s.id, "done");
    clear_overlay();
    self.sequence_finished.emit(s.id, "done", info);
    check_completed();
    offer_again();
  }

  // Ends the running lesson with `result`; its gates are the caller's.
  void break_off(const std::string& result) {
    if (seq < 0) return;
    const TutorialSequence& s = seqs()[seq];
    const bool had_step = step >= 0;
    const std::string step_id = had_step ? s.steps[step].id : std::string();
    const nlohmann::json info = had_step ? step_info() : context();
    nlohmann::json seq_info = info;
    seq_info.erase("step_index");
    seq = -1;
    step = -1;
    ++token;
    clear_overlay();
    if (had_step) self.step_finished.emit(s.id, step_id, result, info);
    self.sequence_finished.emit(s.id, result, seq_info);
  }

  // A played game on this install: the board lessons are not for this player.
  void treat_as_returning_player() {
    for (const auto& s : seqs()) {
      if (s.trigger.screen == SCREEN_BOARD && store.mark_done(s.id, ToolGates::VIA_RETURNING)) {
        open_taught(s, ToolGates::VIA_RETURNING);
      }
    }
  }

  void load() {
    // A game played on this install (its store is here) is a new player's own first
    // play, not a returning player's: the gates stay as the lessons left them.
    const bool read = store.load();
    const bool played = !read && has_played_game(&self);
    gates.load(played);
    if (played) treat_as_returning_player();
    // A done lesson's tools, and a skip's, stay open even when the gate file was lost.
    if (store.skipped()) gates.skip_all();
    for (const auto& s : seqs()) {
      if (store.is_done(s.id)) open_taught(s, ToolGates::VIA_RETURNING);
    }
  }

  void after_first_pull() {
    // Only before any lesson on this install: later pulls bring back this player's own play.
    const bool played = has_played_game(&self);
    if (!played || store.any_started() || seq >= 0) return;
    gates.apply_returning_player_rule(played);
    treat_as_returning_player();
    check_completed();
  }
};

OnboardingManager::OnboardingManager() : OnboardingManager(Options{}) {}

OnboardingManager::OnboardingManager(Options options)
    : Node(ONBOARDING_NAME), impl_(std::make_unique<Impl>(*this, std::move(options))) {
  // Lessons go on under a paused game (the board pauses for them).
  set_process_mode(engine::ProcessMode::Always);
  impl_->gates.gate_changed.connect(this, [this](const std::string& id, Gate g, const std::string& via) {
    gate_changed.emit(id, g, via);
  });
}

OnboardingManager::~OnboardingManager() = default;

void OnboardingManager::ready() {
  impl_->load();
  if (!impl_->options.with_overlay) return;
  auto* overlay = make_child<OnboardingOverlay>();
  impl_->overlay = engine::ref(overlay);
  overlay->tapped.connect(this, [this] { notify("tap", nlohmann::json::object()); });
  overlay->skip_pressed.connect(this, [this] { skip_confirmation_requested.emit("button", current_context()); });
}

void OnboardingManager::process(double) {
  // The first successful pull may bring a game played elsewhere.
  if (impl_->pull_seen) return;
  const auto* global = singleton<Global>(this, GLOBAL);
  if (!global || !global->server_data_confirmed) return;
  impl_->pull_seen = true;
  impl_->after_first_pull();
}

void OnboardingManager::register_anchor_provider(const std::string& id, std::function<AnchorInfo()> provider) {
  impl_->anchors[id] = std::move(provider);
}

AnchorInfo OnboardingManager::resolve_anchor(const std::string& id) const {
  const auto it = impl_->anchors.find(id);
  return it == impl_->anchors.end() || !it->second ? AnchorInfo{} : it->second();
}

void OnboardingManager::set_value(const std::string& key, const nlohmann::json& value) { impl_->values[key] = value; }

nlohmann::json OnboardingManager::value(const std::string& key) const {
  return impl_->values.contains(key) ? impl_->values[key] : nlohmann::json();
}

void OnboardingManager::notify(const std::string& event, const nlohmann::json& params) {
  Impl& d = *impl_;
  if (event == "screen_entered") {
    d.screen = engine::json_text(params, "screen");
    if (d.screen != SCREEN_BOARD) {
      d.mode.clear();
      d.has_level = false;
    }
  } else if (event == "run_starting") {
    d.screen = SCREEN_BOARD;
    d.mode = engine::json_text(params, "mode");
    d.level = static_cast<int>(engine::json_int(params, "level", 0));
    d.has_level = true;
    d.max_sequences = static_cast<int>(engine::json_int(params, "_max_sequences", 0));
    d.run_lessons = 0;
    d.store.count_run();
  }
  if (d.seq >= 0) {
    // A lesson runs: only its step hears events (none while it changes steps).
    if (d.step >= 0 && d.step_ends_on(event, params)) d.end_step();
    return;
  }
  if (is_start_event(event)) d.last_start_event = event;
  d.offer(event);
}

void OnboardingManager::end_context(const std::string& reason) {
  Impl& d = *impl_;
  // Nothing is offered again across a change of screen or run.
  d.last_start_event.clear();
  if (is_exit(reason)) {
    d.screen.clear();
    d.mode.clear();
    d.has_level = false;
  }
  if (d.seq < 0) return;
  const TutorialSequence& s = d.seqs()[d.seq];
  d.break_off("aborted");
  // Taught again next time, and paid for until then.
  for (const auto& g : s.teach) d.gates.abort_teaching(g);
}

bool OnboardingManager::is_active() const {
  if (impl_->store.skipped()) return false;
  return std::any_of(impl_->seqs().begin(), impl_->seqs().end(),
                     [&](const TutorialSequence& s) { return !impl_->store.is_done(s.id); });
}

bool OnboardingManager::is_presenting() const { return has_active_step() && !suspended_; }
bool OnboardingManager::has_active_step() const { return impl_->seq >= 0 && impl_->step >= 0; }
bool OnboardingManager::wants_pause() const { return impl_->seq >= 0 && impl_->seqs()[impl_->seq].pause; }

nlohmann::json OnboardingManager::current_policy() const {
  const TutorialStep* s = active_step();
  return s ? s->policy : nlohmann::json{{"free", true}};
}

nlohmann::json OnboardingManager::current_context() const { return impl_->context(); }

std::string OnboardingManager::active_sequence_id() const {
  return impl_->seq >= 0 ? impl_->seqs()[impl_->seq].id : std::string();
}

OnboardingManager::Gate OnboardingManager::gate_state(const std::string& gate_id) const {
  // Gates are opened by the lessons that teach them: one that no lesson teaches (an add-on
  // without lessons) never locks its tool.
  if (impl_->gates.is_known(gate_id) && !impl_->taught.contains(gate_id)) return Gate::OPEN;
  return impl_->gates.state(gate_id);
}

bool OnboardingManager::skipped() const { return impl_->store.skipped(); }

void OnboardingManager::set_hand_suppressed(bool suppressed) {
  if (auto* o = impl_->overlay.get()) o->set_hand_suppressed(suppressed);
}

void OnboardingManager::set_suspended(bool suspended) {
  suspended_ = suspended;
  if (auto* o = impl_->overlay.get()) o->set_suspended(suspended);
}

bool OnboardingManager::handle_back() {
  // During a step, back asks to skip the lessons and does nothing else.
  if (!is_presenting()) return false;
  skip_confirmation_requested.emit("back", current_context());
  return true;
}

void OnboardingManager::report_attempt(const std::string& kind, const nlohmann::json& info) {
  nlohmann::json out = info.is_object() ? info : nlohmann::json::object();
  out["attempts"] = ++impl_->attempts;
  out["sequence_id"] = active_sequence_id();
  const TutorialStep* s = active_step();
  out["step_id"] = s ? s->id : std::string();
  attempt_reported.emit(kind, out);
}

void OnboardingManager::mark_sequence_done(const std::string& id, const std::string& reason) {
  Impl& d = *impl_;
  const int index = d.index_of(id);
  if (index < 0) return;
  const bool was_running = d.seq == index;
  if (was_running) d.break_off(reason);
  const TutorialSequence& s = d.seqs()[index];
  if (d.store.mark_done(id, reason) || was_running) d.open_taught(s, reason);
  d.check_completed();
  if (was_running) d.offer_again();
}

void OnboardingManager::skip_all(const std::string& via) {
  Impl& d = *impl_;
  if (d.store.skipped()) return;
  const nlohmann::json context = current_context();
  d.break_off("skipped");
  d.store.set_skipped();
  d.gates.skip_all();
  skipped_all.emit(via, context);
  d.check_completed();
}

nlohmann::json OnboardingManager::export_state() const {
  nlohmann::json done = nlohmann::json::array();
  for (const auto& s : impl_->seqs()) {
    if (impl_->store.is_done(s.id)) done.push_back(s.id);
  }
  nlohmann::json gates = nlohmann::json::object();
  for (const char* id : ToolGates::GATE_IDS) gates[id] = ToolGates::to_text(impl_->gates.state(id));
  return {{"version", 1}, {"skipped", impl_->store.skipped()}, {"done", done}, {"gates", gates}};
}

const std::vector<TutorialSequence>& OnboardingManager::sequences() const { return impl_->seqs(); }
bool OnboardingManager::is_sequence_done(const std::string& id) const { return impl_->store.is_done(id); }

const TutorialStep* OnboardingManager::active_step() const {
  return has_active_step() ? &impl_->seqs()[impl_->seq].steps[impl_->step] : nullptr;
}

ToolGates& OnboardingManager::gates() { return impl_->gates; }
OnboardingOverlay* OnboardingManager::overlay() const { return impl_->overlay.get(); }

}  // namespace wobbin
