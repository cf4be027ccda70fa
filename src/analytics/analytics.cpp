#include "src/analytics/analytics.h"

#include <algorithm>
#include <cmath>

#include "src/board/tile_map.h"

namespace wobbin {

void Analytics::on_app_exit(const std::string&) {}

void Analytics::enter_screen(const std::string&) {}

void Analytics::board_entered(TileMap& board) {
  BoardEvents& e = board.events;
  e.run_started.connect(this, [this](const RunStart& run) { run_start(std::string(to_text(run.mode)), run.level); });
  e.restart_requested.connect(this, [this] { set_next_run_entry("retry"); });
  // A lost run is ended by game_over; a level's end reports its own result.
  e.left_for_menu.connect(this, [this](const RunEnd& end) {
    if (!has_run()) return;
    run_end("quit_to_menu", {{"score", end.score}, {"moves", end.moves}, {"board_fill_pct", end.board_fill_pct}});
  });
  e.game_over.connect(this, [this](const GameOver& over) {
    run_set("score", over.score);
    run_set("board_fill_pct", over.board_fill_pct);
    run_set("beat_record", over.beat_record);
    run_end("lose_no_moves", {{"moves", over.moves}});
    if (over.mode != GameMode::level) return;
    const int progress = static_cast<int>(std::lround(over.score * 100.0 / std::max(1, over.target_score)));
    track("level_fail", {{"level", over.level},
                         {"stars", 0},
                         {"score", over.score},
                         {"moves", over.moves},
                         {"reason", "no_moves"},
                         {"progress_pct", progress}});
  });
  e.next_level_requested.connect(this, [this] { set_next_run_entry("next_level"); });
  e.level_unlocked.connect(this, [this](int level, int from) { track("level_unlocked", {{"level", level}, {"from", from}}); });
  e.level_ended.connect(this, [this](const LevelEnd& end) {
    run_set("score", end.score);
    run_set("stars", end.stars);
    run_set("target_score", end.target_score);
    run_set("board_fill_pct", end.board_fill_pct);
    run_set("timed_out", end.timed_out);
    run_end(end.won() ? "win" : "lose_timeout", {{"moves", end.moves}});
    const int progress = static_cast<int>(std::lround(end.score * 100.0 / std::max(1, end.target_score)));
    track(end.won() ? "level_complete" : "level_fail", {{"level", end.level},
                                                         {"stars", end.stars},
                                                         {"score", end.score},
                                                         {"moves", end.moves},
                                                         {"reason", end.reason},
                                                         {"progress_pct", progress}});
  });

  e.piece_set.connect(this, [this](const MoveResult&) {
    run_count("pieces_placed");
    run_action();
  });
  e.move_scored.connect(this, [this](const MoveResult& r) {
    run_count("rows_cleared", r.rows_cleared());
    run_count("cols_cleared", r.cols_cleared());
    run_max("combo_max", r.combo_count);
  });
  e.coins_earned.connect(this, [this](const CoinsEarned& c) {
    track("coins_earned",
          {{"amount", c.amount}, {"source", "score_milestone"}, {"balance", c.balance}, {"at_score", c.at_score}});
    run_count("coins_earned", c.amount);
  });
  e.drop_failed.connect(this, [this](const DropFailed& d) { run_count(d.on_board ? "drops_rejected" : "drops_cancelled"); });
  e.tool_used.connect(this, [this](Tool tool) {
    run_count(tool == Tool::left || tool == Tool::right ? "tool_rotate" : "tool_" + std::string(to_text(tool)));
    run_action();
  });

  e.shop_opened.connect(this, [this](const ShopOpen& shop) {
    const std::string tool(to_text(shop.tool));
    open_panel("buy_" + tool);
    track("purchase_popup", {{"tool", tool},
                             {"price", shop.price},
                             {"balance", shop.balance},
                             {"outcome", "opened"},
                             {"affordable", shop.balance >= shop.price}});
  });
  e.purchase.connect(this, [this](const Purchase& p) {
    const std::string tool(to_text(p.tool));
    if (!p.bought) {
      track("purchase_popup",
            {{"tool", tool}, {"qty", p.qty}, {"cost", p.cost}, {"balance", p.balance}, {"outcome", "insufficient"}});
      return;
    }
    track("coins_spent",
          {{"amount", p.cost}, {"sink", "tool_purchase"}, {"tool", tool}, {"qty", p.qty}, {"balance", p.balance}});
    run_count("coins_spent", static_cast<int>(p.cost));
    run_count("tool_purchases", 1);
    close_panel("buy_" + tool, "bought");
  });

  e.menu_opened.connect(this, [this] { open_panel("in_game_menu"); });
  e.menu_closed.connect(this, [this](const std::string& outcome) { close_panel("in_game_menu", outcome); });
  e.setting_changed.connect(this, [this](const std::string& key, int64_t value) {
    setting_changed(key, value, "in_game");
  });
}

}  // namespace wobbin
