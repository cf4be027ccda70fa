/*
 * Links the game's screens to the tutorial add-on. Board events, menu entry and trophy-screen
 * signals come in, are checked against the screen currently held, and go on to the add-on as named
 * notifications; leaving a screen or starting a run ends the add-on's context first. ready() must
 * find the add-on, since without it the notifications and per-frame work do nothing. process()
 * tells the add-on each frame whether to suspend and whether to hide its hand. Short coroutines
 * delay the "ready" notices until popups are gone and wait for the player's answer about skipping.
 */
#include "src/onboarding/wobbin_onboarding.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/canvas_item.h"
#include "engine/render/canvas_layer.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/board/tile_map.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/onboarding/addon/onboarding_manager.h"
#include "src/onboarding/onboarding_analytics_sink.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/onboarding_skip_confirm.h"

namespace wobbin {

namespace {

constexpr const char* kTipAchievement = "achievement";

// A canvas layer is not a canvas item, so visibility is asked in two ways. A node of any other
// type, or null, counts as not on screen.
bool on_screen(const engine::Node* node) {
  if (const auto* item = dynamic_cast<const engine::CanvasItem*>(node)) return item->is_visible_in_tree();
  if (const auto* layer = dynamic_cast<const engine::CanvasLayer*>(node)) return layer->is_visible();
  return false;
}

bool cabinet_empty(const AchievementManager& mgr) {
  const auto& cells = mgr.get_cabinet();
  // A cell may exist with an empty cup id, so the contents are tested and not the number of cells.
  return std::none_of(cells.begin(), cells.end(), [](const auto& cell) { return !cell.second.empty(); });
}

// Some earned cup of the collection stands on no shelf cell.
bool has_placeable_cup(const AchievementManager& mgr) {
  for (const AchievementDef* def : mgr.get_collection()) {
    if (!def || !mgr.is_earned(def->id)) continue;
    const auto& cells = mgr.get_cabinet();
    if (std::none_of(cells.begin(), cells.end(), [&](const auto& cell) { return cell.second == def->id; })) return true;
  }
  return false;
}

}  // namespace

WobbinOnboarding::WobbinOnboarding() : Node("WobbinOnboarding") {
  add_to_group(BoardListener::GROUP);
  // The readiness waits and the suspend flag go on while a popup pauses the tree.
  set_process_mode(engine::ProcessMode::Always);
}

WobbinOnboarding::~WobbinOnboarding() = default;

OnboardingManager* WobbinOnboarding::addon() const { return addon_.get(); }

// ---------------------------------------------------------------------------------------
// Start-up

void WobbinOnboarding::ready() {
  config_ = WobbinOnboardingConfig::load();
  // When this fails, addon_ stays empty and neither the sink nor the policy is made, which is why
  // later methods test for them.
  auto* found = singleton<OnboardingManager>(this, OnboardingManager::ONBOARDING_NAME);
  if (!found) {
    engine::log::warn("[WobbinOnboarding] the tutorial add-on \"Onboarding\" was not found; the tutorial is off");
    return;
  }
  addon_ = engine::Ref<OnboardingManager>(found);
  found->command.connect(this, [this](const std::string& verb, const std::string& arg, const TutorialSequence* sequence,
                                      const TutorialStep* step) { _on_command(verb, arg, sequence, step); });
  found->gate_changed.connect(this, [this](const std::string& gate, ToolGates::Gate state, const std::string& via) {
    _on_gate_changed(gate, state, via);
  });
  found->skip_confirmation_requested.connect(
      this, [this](const std::string& via, const nlohmann::json&) { _on_skip_confirmation_requested(via); });
  register_anchors();
  found->sequence_finished.connect(this, [this](const std::string& sequence, const std::string& result,
                                                const nlohmann::json&) { _on_sequence_finished(sequence, result); });
  // Starting values; run_starting() replaces both from the real tool price and the run's win
  // condition.
  found->set_value("bomb_price", 100);
  found->set_value("resource_hint", config_.resource_hint_moves);

  sink_ = make_child<OnboardingAnalyticsSink>();
  sink_->bind(found);
  // The lambdas capture the sink itself, and the sink is also the receiver named in each
  // connection, so these handlers do not go through the bridge.
  OnboardingAnalyticsSink* s = sink_;
  found->sequence_started.connect(s, [s](const std::string& q, const nlohmann::json& i) { s->sequence_started(q, i); });
  found->sequence_finished.connect(
      s, [s](const std::string& q, const std::string& r, const nlohmann::json& i) { s->sequence_finished(q, r, i); });
  found->step_started.connect(
      s, [s](const std::string& q, const std::string& p, const nlohmann::json& i) { s->step_started(q, p, i); });
  found->step_finished.connect(s, [s](const std::string& q, const std::string& p, const std::string& r,
                                      const nlohmann::json& i) { s->step_finished(q, p, r, i); });
  found->skipped_all.connect(s, [s](const std::string& via, const nlohmann::json& i) { s->skipped_all(via, i); });
  found->attempt_reported.connect(s, [s](const std::string& k, const nlohmann::json& i) { s->attempt_reported(k, i); });
  found->gate_changed.connect(
      s, [s](const std::string& g, ToolGates::Gate state, const std::string& via) { s->gate_changed(g, state, via); });
  found->completed_all.connect(s, [s] { s->completed_all(); });

  // Built last because it takes both the add-on and the sink.
  policy_.emplace(found, sink_, config_.locked_tool_text);
}

// ---------------------------------------------------------------------------------------
// Per frame

void WobbinOnboarding::process(double) {
  OnboardingManager* a = addon();
  if (!a) return;
  // Worked out afresh each frame, so a popup that closes by any route lifts the suspension without
  // a matching call. With no screen held, it stays false unless the skip question is open.
  bool suspend = false;
  // The order matters: a board in the tree wins over the menu, and the menu over the trophy
  // screen.
  if (TileMap* b = tile_map()) {
    // Written every frame while the board is held, so the pause ends by itself once the step is
    // over or no longer wants it.
    b->_ob_paused = a->has_active_step() && a->wants_pause();
    suspend = b->_achievement_popup_up() || b->run().level_complete || b->is_menu_panel_visible();
    // The pointing hand would be in the way while the player is already dragging a piece.
    a->set_hand_suppressed(b->drag().dragging);
  } else if (menu_.get()) {
    suspend = blocker_up();
    a->set_hand_suppressed(false);
  } else if (ach_.get()) {
    suspend = blocker_up();
    const auto* screen = trophy_screen();
    a->set_hand_suppressed(screen && screen->_cup_dragging);
  }
  // Added after the screen cases, so that the skip question suspends the tutorial on whichever
  // screen it appears.
  if (skip_popup_open_) suspend = true;
  a->set_suspended(suspend);
}

bool WobbinOnboarding::blocker_up() const {
  if (!tree()) return false;
  for (const char* group : {BLOCKER_GROUP, MODAL_GROUP}) {
    for (engine::Node* node : tree()->get_nodes_in_group(group)) {
      // Membership alone does not block: a popup that stays in its group while hidden is passed
      // over.
      if (on_screen(node)) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Helpers

bool WobbinOnboarding::from_board(const engine::Node* board) const { return board && board_.get() == board; }

TileMap* WobbinOnboarding::tile_map() const {
  auto* b = dynamic_cast<TileMap*>(board_.get());
  // A board taken out of the tree, or a held node that is not a TileMap, counts as no board, so
  // process() goes on to the other screens.
  return b && b->is_inside_tree() ? b : nullptr;
}

AchievementScene* WobbinOnboarding::trophy_screen() const { return dynamic_cast<AchievementScene*>(ach_.get()); }

void WobbinOnboarding::notify(const char* event, nlohmann::json params) {
  if (auto* a = addon()) a->notify(event, params);
}

void WobbinOnboarding::end_context(const std::string& reason) {
  if (auto* a = addon()) a->end_context(reason);
}

void WobbinOnboarding::announce_play_ready() {
  // Counted before the notice, so whatever reacts to it sees the new number.
  ++play_ready_count_;
  notify("play_ready");
}

void WobbinOnboarding::forget_preset() {
  preset_.reset();
  preset_ok_ = false;
}

// ---------------------------------------------------------------------------------------
// The board and its run

void WobbinOnboarding::attach_board(engine::Node* board) {
  // A board outside the tree, or standing directly under the tree's root, is not taken, and the
  // board held before stays as it is.
  if (!board || !board->is_inside_tree() || !board->tree() || board->parent() == board->tree()->root()) return;
  board_ = engine::Ref<engine::Node>(board);
  menu_.reset();
  revealing_.clear();
  forget_on_exit(board, &WobbinOnboarding::board_, "board_exit");
}

void WobbinOnboarding::board_entered(TileMap& board) {
  attach_board(&board);
  // attach_board() may have refused; then no tutorial is set on the board and none of its events
  // are connected.
  if (!from_board(&board)) return;
  board.set_tutorial(this, this);
  // Passed along as an identity: each handler compares it with the board held when the event
  // arrives, not when it was connected.
  engine::Node* b = &board;
  BoardEvents& e = board.events;
  e.run_started.connect(this, [this, b](const RunStart& run) {
    run_starting(b, std::string(to_text(run.mode)), run.level, std::string(to_text(run.win_condition)));
  });
  e.intro_pending.connect(this, [this] { expect_intro(); });
  e.board_ready.connect(this, [this, b] { board_ready(b); });
  e.intro_finished.connect(this, [this, b] { intro_finished(b); });
  e.run_ended.connect(this, [this, b](const RunEnd& end) { run_ended(b, end.reason); });
  e.move_made.connect(this, [this, b](const MoveResult& r) { piece_placed(b, r.piece_placed_info()); });
  e.tool_armed.connect(this, [this, b](Tool tool) { tool_armed(b, std::string(to_text(tool))); });
  e.tool_done.connect(this, [this, b](Tool tool) { tool_used(b, std::string(to_text(tool))); });
  e.tool_buttons_refreshed.connect(this, [this, b] { apply_tool_visuals(b); });
  e.shop_opened.connect(this, [this, b](const ShopOpen& shop) { buy_popup_opened(b, std::string(to_text(shop.tool))); });
  e.shop_closed.connect(this, [this, b] { buy_popup_closed(b); });
  e.purchase.connect(this, [this, b](const Purchase& p) {
    // A purchase event also arrives for an attempt that bought nothing, and that must not count as
    // a purchase.
    if (p.bought) tool_purchased(b, std::string(to_text(p.tool)), p.qty);
  });
}

void WobbinOnboarding::run_starting(engine::Node* board, const std::string& mode, int level,
                                    const std::string& win_condition) {
  if (!from_board(board)) return;
  OnboardingManager* a = addon();
  if (!a) return;
  // The old context and preset go first and the values are set next, so that a sequence reacting
  // to "run_starting" meets the new run's hint and price and nothing left from the last run.
  end_context("new_run");
  forget_preset();
  a->set_value("resource_hint", win_condition == "timed_score" ? config_.resource_hint_time : config_.resource_hint_moves);
  a->set_value("bomb_price", BoardPresets::ob_tool_price("bomb"));
  notify("run_starting", {{"mode", mode},
                          {"level", level},
                          {"win_condition", win_condition},
                          {"_max_sequences", mode == "level" ? config_.max_sequences_per_level_run : 0}});
}

void WobbinOnboarding::board_ready(engine::Node* board) {
  if (!from_board(board)) return;
  // A run announces play_ready from one of two places. With no intro expected it is here;
  // otherwise it waits for intro_finished(), which clears the flag.
  if (!intro_expected_) announce_play_ready();
}

void WobbinOnboarding::intro_finished(engine::Node* board) {
  if (!from_board(board)) return;
  intro_expected_ = false;
  notify("intro_finished");
  announce_play_ready();
}

void WobbinOnboarding::run_ended(engine::Node* board, const std::string& reason) {
  if (!from_board(board)) return;
  // The context ends before the preset is forgotten, and the reason is carried in the text after
  // the colon.
  end_context("run_ended:" + reason);
  forget_preset();
}

void WobbinOnboarding::piece_placed(engine::Node* board, const PiecePlacedInfo& info) {
  if (!from_board(board) || !addon()) return;
  int cleared = info.cleared;
  // A target lesson whose preset could not be laid out cannot ask for its clear: the
  // move counts as one.
  if (policy_) {
    const nlohmann::json policy = policy_->policy_in_force();
    // value() with a default lets a policy without "drop" fall through. For a target step whose
    // preset failed, a move that cleared 0 is reported as 1, while one that cleared 2 stays 2;
    // otherwise the step would wait for a clear the board may not offer.
    if (policy.is_object() && policy.value("drop", nlohmann::json()) == "target" && !preset_ok_) {
      cleared = std::max(cleared, 1);
    }
  }
  notify("piece_placed",
         {{"slot", info.slot}, {"cleared", cleared}, {"rows", info.rows}, {"cols", info.cols}, {"moves", info.moves}});
}

void WobbinOnboarding::tool_armed(engine::Node* board, const std::string& tool) {
  if (from_board(board)) notify("tool_armed", {{"tool", tool}});
}

void WobbinOnboarding::tool_used(engine::Node* board, const std::string& tool) {
  if (from_board(board)) notify("tool_used", {{"tool", tool}});
}

void WobbinOnboarding::buy_popup_opened(engine::Node* board, const std::string& tool) {
  if (!from_board(board)) return;
  // State of the popup now open, reset at each opening so that an earlier purchase does not leak
  // into this one.
  buy_tool_ = tool;
  buy_bought_ = false;
  buy_qty_ = 0;
  notify("buy_popup_opened", {{"tool", tool}});
}

void WobbinOnboarding::tool_purchased(engine::Node* board, const std::string& tool, int qty) {
  if (!from_board(board)) return;
  buy_bought_ = true;
  // Summed, since one popup can sell more than once: purchases of 1 and 3 are reported as 4 when
  // it closes.
  buy_qty_ += qty;
  notify("tool_purchased", {{"tool", tool}, {"qty", qty}});
}

void WobbinOnboarding::buy_popup_closed(engine::Node* board) {
  if (!from_board(board)) return;
  // The prompt is reported just when its stored context belongs to the tool whose popup is
  // closing. An empty context means there is nothing to report.
  if (sink_ && addon() && !purchase_ctx_.empty() && purchase_ctx_.value("tool", "") == buy_tool_) {
    nlohmann::json params = purchase_ctx_;
    params["outcome"] = buy_bought_ ? "bought" : "closed";
    params["qty"] = buy_qty_;
    auto* global = singleton<Global>(this, GLOBAL);
    params["balance_after"] = global ? global->coins : 0;
    sink_->purchase_prompt(params);
    // Cleared after sending, so closing another popup for the same tool does not send the old
    // prompt again.
    purchase_ctx_ = nlohmann::json::object();
  }
  // Sent whether or not analytics had a context, because a tutorial step may be waiting for the
  // popup to close.
  notify("buy_popup_closed", {{"tool", buy_tool_}, {"bought", buy_bought_}});
}

nlohmann::json WobbinOnboarding::export_state() const {
  const OnboardingManager* a = addon();
  // With syncing switched off the result is an empty object, the same as with no add-on.
  if (!a || !config_.sync_to_server) return nlohmann::json::object();
  return a->export_state();
}

// ---------------------------------------------------------------------------------------
// The menu

bool WobbinOnboarding::consume_back() {
  OnboardingManager* a = addon();
  // True tells the caller that the tutorial used the back press and it should go no further.
  return a && a->handle_back();
}

void WobbinOnboarding::mode_selected(const std::string& mode) { notify("mode_selected", {{"mode", mode}}); }

void WobbinOnboarding::menu_entered(engine::Node* menu) {
  OnboardingManager* a = addon();
  if (!a || !menu) return;
  menu_ = engine::Ref<engine::Node>(menu);
  // Letting go of the board here also silences its exit hook: if the board leaves the tree later,
  // its id no longer matches and "board_exit" does not end the menu's context.
  board_.reset();
  end_context("menu");
  forget_on_exit(menu, &WobbinOnboarding::menu_, "menu_exit");
  notify("screen_entered", {{"screen", "main_menu"}});
  // Asked after the "screen_entered" notice, so anything that notice set going is taken into
  // account.
  if (a->is_active()) start(_announce_when_clear(menu_, &WobbinOnboarding::menu_, 0, config_.menu_ready_delay, "menu_ready"));
}

// Empties the slot and ends the context when the screen leaves the tree. The slot is a pointer to
// member, so one function serves the board, the menu and the trophy screen.
void WobbinOnboarding::forget_on_exit(engine::Node* screen, ScreenSlot slot, const char* reason) {
  screen->tree_exiting.connect(
      this,
      [this, slot, reason, id = screen->object_id()] {
        // The slot may hold a newer screen by now. The id is captured rather than the pointer, so
        // the check does not depend on the old node.
        if ((this->*slot).id() != id) return;
        (this->*slot).reset();
        // The preset was that board's.
        if (slot == &WobbinOnboarding::board_) forget_preset();
        end_context(reason);
      },
      engine::CONNECT_ONE_SHOT);
}

// Waits the given frames and seconds, then polls until no blocker is visible, and sends the event
// if the same screen is still held. `event` is kept as a bare pointer across the waits, so it must
// outlive them; the callers pass literals.
engine::Task<void> WobbinOnboarding::_announce_when_clear(engine::Ref<engine::Node> screen, ScreenSlot slot, int frames,
                                                          double delay, const char* event) {
  for (int i = 0; i < frames; ++i) co_await engine::next_frame();
  co_await engine::wait_seconds(delay);
  while (this->*slot == screen && screen.get() && blocker_up()) co_await engine::wait_seconds(BLOCKER_POLL_SEC);
  // The loop also ends when the screen was freed or replaced, so both are tested again before
  // sending.
  if (screen.get() && this->*slot == screen) notify(event);
}

// ---------------------------------------------------------------------------------------
// The trophy screen

void WobbinOnboarding::achievements_entered(engine::Node* screen) {
  OnboardingManager* a = addon();
  if (!a || !screen) return;
  ach_ = engine::Ref<engine::Node>(screen);
  // Other screens are released before the context ends, so their exit hooks find a different id
  // and stay quiet.
  menu_.reset();
  board_.reset();
  end_context("achievements");
  forget_on_exit(screen, &WobbinOnboarding::ach_, "achievements_exit");
  auto* scene = dynamic_cast<AchievementScene*>(screen);
  if (scene) {
    scene->tip_navigated.connect(this, [this] { notify("ach_navigated"); });
    scene->tip_cup_placed.connect(this, [this] { notify("ach_cup_placed"); });
  }
  // A screen of another type, or one without a manager, gives null here and is treated as not
  // fresh.
  const AchievementManager* mgr = scene ? scene->mgr : nullptr;
  // The lesson is for a player who has neither seen the tip nor placed a cup. One cup on a shelf
  // is enough to make the screen not fresh.
  const bool fresh = mgr && !mgr->was_tip_seen(kTipAchievement) && cabinet_empty(*mgr);
  // Marked done before "screen_entered" goes out, so the notice does not offer the lesson to
  // someone who already knows the screen.
  if (!fresh) a->mark_sequence_done(ACH_SEQ, "legacy");
  a->set_value("ach_has_cup", mgr && has_placeable_cup(*mgr));
  notify("screen_entered", {{"screen", "achievements"}, {"fresh", fresh}});
  if (fresh && a->is_active()) {
    // Two frames pass first, then half the menu's delay: a setting of 1 second gives 0.5 here.
    start(_announce_when_clear(ach_, &WobbinOnboarding::ach_, 2, config_.menu_ready_delay / 2, "achievements_ready"));
  }
}

void WobbinOnboarding::_on_sequence_finished(const std::string& sequence, const std::string& result) {
  // An aborted lesson leaves the tip unseen, so it can be offered at the next visit while the
  // cabinet is still empty. Any other result, a skip included, settles it.
  if (sequence != ACH_SEQ || result == "aborted") return;
  if (auto* scene = trophy_screen(); scene && scene->mgr) scene->mgr->mark_tip_seen(kTipAchievement);
}

// ---------------------------------------------------------------------------------------
// Skipping

void WobbinOnboarding::_on_skip_confirmation_requested(const std::string& via) {
  OnboardingManager* a = addon();
  if (!a || skip_popup_open_) return;
  // Another listener (the main menu) asks itself.
  if (a->skip_confirmation_requested.connection_count() > 1) return;
  start(_ask_skip(via));
}

// `via` is taken by value because the coroutine outlives the signal call that supplied the string.
engine::Task<void> WobbinOnboarding::_ask_skip(std::string via) {
  // Set before the first wait: from here process() keeps the tutorial suspended and further skip
  // requests are turned away until the answer is in.
  skip_popup_open_ = true;
  const bool ok = co_await LeaveAppConfirm::ask(this, OnboardingSkipConfirm::TITLE, OnboardingSkipConfirm::MESSAGE, "",
                                                OnboardingSkipConfirm::CANCEL, SKIP_POPUP_SCENE);
  skip_popup_open_ = false;
  if (ok) {
    // Looked up again, since the add-on may have gone while the question was open.
    if (auto* a = addon()) a->skip_all(via);
  }
}

}  // namespace wobbin
