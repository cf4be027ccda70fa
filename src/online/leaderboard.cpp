/*
 * Builds the leaderboard's nodes in code, asks the server for entries and turns the answer into
 * podium names and list rows. ready() finds the nodes by the names build() gave them, shows the
 * loading text and starts _refresh(). That task waits for the answer, lets rows_to_show() filter
 * and order it, then goes to _populate() or to the unavailable text. _populate() fills the podium
 * and has _make_row() build the list, where a row of another player starts its own picture
 * download. leaving_ is set by the back action and keeps a late answer from changing the screen.
 */
#include "src/online/leaderboard.h"

#include <algorithm>
#include <string>

#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/text/text_layout.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_container.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/menu_art.h"
#include "src/core/analytics_events.h"
#include "src/core/analytics_tracker.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/online/api.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Rect2;
using engine::Vec2;
using nlohmann::json;
namespace art = leaderboard_art;
namespace palette = screen_kit::palette;

namespace {

// build() creates the podium parts under these names and _populate() finds them by the same ones.
// Index 0 is the first row shown, and both arrays need PODIUM_COUNT names because the loops index
// them that far.
const char* const kFigures[] = {"Fig1", "Fig2", "Fig3"};
const char* const kNames[] = {"Name1", "Name2", "Name3"};

engine::TextStyle podium_name_style() {
  engine::TextStyle s = screen_kit::outlined(screen_kit::text_style(30, true, palette::kWhite), palette::kDeepInk, 0.1);
  s.align = engine::TextAlign::Center;
  // A Latin name reads left to right, a Persian one right to left.
  s.direction = engine::TextDirection::Auto;
  s.max_lines = 1;
  s.ellipsis = true;
  return s;
}

engine::TextStyle row_name_style() {
  engine::TextStyle s = screen_kit::text_style(30, true);
  s.align = engine::TextAlign::Right;
  s.direction = engine::TextDirection::Auto;
  s.max_lines = 1;
  s.ellipsis = true;
  return s;
}

engine::TextStyle figures_style(double size) {
  engine::TextStyle s = screen_kit::text_style(size, true);
  s.align = engine::TextAlign::Center;
  s.direction = engine::TextDirection::LeftToRight;
  return s;
}

// Sets `text` on the label, its type shrunk by steps down to `smallest` while one line of
// it is wider than the label: a guest's generated name, a huge score. What still does not
// fit ends in "…" where the style allows.
void set_fitted_text(engine::Label* label, const std::string& text, double largest, double smallest) {
  if (!label) return;
  engine::TextStyle style = label->style();
  // The copy for measuring has no wrap width or line limit. With them the text could be folded or
  // cut to fit, and its measured width would not tell that the type is too large.
  engine::TextStyle line = style;
  line.wrap_width = 0;
  line.max_lines = 0;
  // From 30 down to 20 the sizes measured are 30, 28, 26, 24 and 22. If none fits, the loop ends
  // at 20, which is used without measuring.
  for (line.size = largest; line.size > smallest; line.size -= 2) {
    if (engine::TextLayout(text, line).size().x <= label->size().x) break;
  }
  // Matters when the steps miss the lower bound: from 31 down to 20 the loop ends at 19, and this
  // lifts it back to 20.
  style.size = std::max(line.size, smallest);
  label->set_style(style);
  label->set_text(text);
}

engine::Label* wrapped_label(Control* parent, const char* name, const Rect2& r, const engine::TextStyle& style) {
  auto* label = screen_kit::add<engine::Label>(parent, name, r);
  label->set_style(style);
  label->set_autowrap(true);
  label->set_vertical_alignment(engine::VerticalAlignment::Center);
  label->set_mouse_filter(MouseFilter::Ignore);
  return label;
}

// A row with its named parts, as the hidden template and every copy of it have them.
Control* build_row(engine::Node* parent, std::string name) {
  // _make_row() and the avatar methods look these parts up by name and skip a part they don't
  // find, so a renamed part stays unfilled without an error.
  auto* row = parent->make_child<Control>(std::move(name));
  row->set_size(art::ROW_SIZE);
  // Passes the pointer up, so a drag on a row scrolls the list.
  row->set_mouse_filter(MouseFilter::Pass);
  screen_kit::picture(row, "Pill", art::ROW, {{}, art::ROW_SIZE});
  screen_kit::picture(row, "RankBadge", art::MEDALS[0], art::MEDAL_RECT)->hide();
  screen_kit::label(row, "Rank", "", art::RANK_RECT, figures_style(32))->set_mouse_filter(MouseFilter::Ignore);

  // Two nodes differ only in letter case: Avatar is the backdrop picture, and avatar inside it is
  // the panel that draws the player's picture.
  auto* backdrop = screen_kit::picture(row, "Avatar", art::AVATAR, art::AVATAR_RECT);
  auto* avatar = screen_kit::add<engine::Panel>(backdrop, "avatar", art::AVATAR_PICTURE_RECT);
  // Round; nothing drawn until there is a picture, and the backdrop's silhouette shows.
  avatar->set_avatar_style(engine::AvatarStyle{nullptr, false, art::AVATAR_PICTURE_RECT.size.x / 2});
  avatar->set_mouse_filter(MouseFilter::Ignore);
  screen_kit::picture(backdrop, "Frame", art::AVATAR_FRAME, {{}, art::AVATAR_RECT.size})->hide();

  wrapped_label(row, "PName", art::NAME_RECT, row_name_style());
  const Rect2 capsule = art::SCORE_RECT;
  // The text box starts 6 inside the capsule and is 50 narrower, which leaves 44 free at the right
  // end.
  screen_kit::label(row, "Score", "", {capsule.position + Vec2{6, 0}, capsule.size - Vec2{50, 0}}, figures_style(30))
      ->set_mouse_filter(MouseFilter::Ignore);
  return row;
}

// Starts from the label's current style, so the size that set_fitted_text() chose is kept when the
// colour changes.
void set_text_colour(Control* row, const char* name, const engine::Color& colour) {
  auto* label = row->find_child_as<engine::Label>(name);
  if (!label) return;
  engine::TextStyle style = label->style();
  style.color = colour;
  label->set_style(style);
}

void set_picture(Control* row, const char* name, const char* path) {
  if (auto* picture = row->find_child_as<engine::TextureRect>(name)) {
    picture->set_texture(engine::TextureLibrary::shared().get(path));
  }
}

}  // namespace

Leaderboard::Leaderboard() : Control("Leaderboard") {}

std::vector<std::string> Leaderboard::picture_paths() {
  std::vector<std::string> paths = art::all_paths();
  paths.emplace_back(menu_art::BACKGROUND);
  return paths;
}

std::unique_ptr<Leaderboard> Leaderboard::build() {
  auto screen = std::make_unique<Leaderboard>();
  Leaderboard* root = screen.get();
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  root->set_mouse_filter(MouseFilter::Ignore);
  screen_kit::cover_picture(root, "BG", menu_art::BACKGROUND);

  auto* title = screen_kit::picture(root, "Title", art::TITLE, {});
  screen_kit::place_in_design(title, art::TITLE_RECT);
  auto* back = screen_kit::picture_button(root, "BackButton", art::BACK, {});
  screen_kit::place_in_design(back, art::BACK_RECT);

  // Podium/List/BoxContainer/HBoxContainer holds the figures and their names.
  auto* podium = root->make_child<Control>("Podium");
  screen_kit::place_in_design(podium, art::PODIUM_RECT);
  podium->set_mouse_filter(MouseFilter::Ignore);
  Control* holder = podium;
  // Each holder becomes the parent of the next. They all have the podium's size and no offset, so
  // the rects of the steps, figures and names count from the podium's own corner.
  for (const char* name : {"List", "BoxContainer", "HBoxContainer"}) {
    holder = screen_kit::add<Control>(holder, name, {{}, art::PODIUM_RECT.size});
    holder->set_mouse_filter(MouseFilter::Ignore);
  }
  screen_kit::picture(holder, "Steps", art::PODIUM, art::STEPS_RECT);
  for (int i = 0; i < PODIUM_COUNT; ++i) {
    screen_kit::picture(holder, kFigures[i], art::FIGURES[i], art::FIGURE_RECTS[i]);
    wrapped_label(holder, kNames[i], art::NAME_RECTS[i], podium_name_style());
  }

  auto* panel = screen_kit::picture(root, "Panel", art::PANEL, {});
  screen_kit::place_in_design(panel, art::PANEL_RECT);
  panel->set_mouse_filter(MouseFilter::Stop);
  auto* scroll = screen_kit::add<engine::ScrollContainer>(panel, "Scroll", art::SCROLL_RECT);
  screen_kit::add<Control>(scroll, "List", {{}, art::SCROLL_RECT.size})->set_mouse_filter(MouseFilter::Pass);

  engine::TextStyle status = screen_kit::text_style(34, true);
  status.align = engine::TextAlign::Center;
  status.line_spacing = 10;
  auto* label = wrapped_label(root, "StatusLabel", {}, status);
  screen_kit::place_in_design(label, art::STATUS_RECT);

  auto* row = build_row(root, "RowTemplate");
  screen_kit::place_in_design(row, {{46, 564}, art::ROW_SIZE});
  return screen;
}

void Leaderboard::ready() {
  // These lookups must come before _show_status(), which hides the list and podium through the
  // pointers.
  list_ = get_node_as<Control>("Panel/Scroll/List");
  scroll_ = get_node_as<Control>("Panel/Scroll");
  podium_ = find_child_as<Control>("Podium", false);
  row_template_ = find_child_as<Control>("RowTemplate", false);
  if (row_template_) row_template_->hide();
  // Our scroll area draws no bar, so there is nothing to hide for the list to scroll
  // without one.

  auto* global = singleton<Global>(this, GLOBAL);
  if (auto* back = find_child_as<engine::BaseButton>("BackButton", false)) {
    back->pressed.connect(this, [this] { _on_back_pressed(); });
    if (global) global->add_button_hover_press(back);
  }
  // Sends the back action to the same handler as the button; exit_tree() takes it off again, so it
  // isn't called for a screen that has left the tree.
  if (global) global->register_back_handler(this, [this] { _on_back_pressed(); });

  _show_status(STATUS_LOADING);
  start(_refresh());
}

void Leaderboard::exit_tree() {
  if (auto* global = singleton<Global>(this, GLOBAL)) global->unregister_back_handler();
}

engine::Task<void> Leaderboard::_refresh() {
  // Stays an empty object when there is no Api; rows_to_show() then gives no rows and the
  // unavailable text appears.
  json data = json::object();
  if (auto* api = singleton<Api>(this, API_NAME)) data = co_await api->get_leaderboard(FETCH_LIMIT, FETCH_PAGE);
  // Gone meanwhile: nothing shown, nothing told.
  if (!is_inside_tree() || leaving_) co_return;

  const std::vector<LeaderboardRow> rows = rows_to_show(data);
  if (rows.empty()) {
    _show_status(STATUS_UNAVAILABLE);
  } else {
    _hide_status();
    _populate(rows);
  }
  if (auto* analytics = dynamic_cast<AnalyticsTracker*>(tree()->singleton(ANALYTICS_NAME))) {
    const json params = {{"page", FETCH_PAGE}, {"rows", rows.size()}, {"empty", rows.empty()}};
    analytics->track(AnalyticsEvents::LEADERBOARD_VIEW, params);
  }
}

bool Leaderboard::_is_me(const std::string& pname) const {
  auto* global = singleton<Global>(this, GLOBAL);
  return global && is_me(global->player_username, pname);
}

// Replaces whatever was shown before, so it can be called again with other rows. Expects them in
// display order: the index decides both the podium step and the fallback rank.
void Leaderboard::_populate(const std::vector<LeaderboardRow>& rows) {
  for (int i = 0; i < PODIUM_COUNT; ++i) {
    auto* figure = find_child_as<Control>(kFigures[i]);
    auto* name = find_child_as<engine::Label>(kNames[i]);
    // With two rows, the first two figures and names are shown and the third pair is hidden.
    const bool taken = static_cast<size_t>(i) < rows.size();
    if (name) {
      set_fitted_text(name, taken ? rows[static_cast<size_t>(i)].name : "", 30, 20);
      name->set_visible(taken);
    }
    if (figure) figure->set_visible(taken);
  }

  if (!list_) return;
  while (list_->child_count() > 0) list_->remove_child(list_->child(list_->child_count() - 1));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (Control* row = _make_row(rows[i], static_cast<int64_t>(i) + 1)) {
      // Rows are placed by hand, one row height plus one gap apart. With a height of 100 and a gap
      // of 10, say, the third row (i = 2) starts at 220.
      const double top = static_cast<double>(i) * (art::ROW_SIZE.y + art::ROW_GAP);
      row->set_offset(engine::Side::Top, top);
      row->set_offset(engine::Side::Bottom, top + art::ROW_SIZE.y);
    }
  }
  // No gap follows the last row: with the same sizes three rows need 3 * 110 - 10 = 320. Zero rows
  // would give a negative height, which the max below turns into 0.
  const double height = static_cast<double>(rows.size()) * (art::ROW_SIZE.y + art::ROW_GAP) - art::ROW_GAP;
  list_->set_custom_minimum_size({0, std::max(0.0, height)});
}

Control* Leaderboard::_make_row(const LeaderboardRow& r, int64_t fallback_rank) {
  if (!list_) return nullptr;
  // A copy of the template: the same parts, the template's avatar style copied in.
  Control* row = build_row(list_, "Row" + std::to_string(fallback_rank));
  if (row_template_) {
    auto* from = row_template_->get_node_as<engine::Panel>("Avatar/avatar");
    auto* to = row->get_node_as<engine::Panel>("Avatar/avatar");
    if (from && to && from->avatar_style()) to->set_avatar_style(*from->avatar_style());
  }
  row->show();
  // As wide as the list, whatever its width.
  row->set_anchor(engine::Side::Left, 0.0);
  row->set_anchor(engine::Side::Right, 1.0);
  row->set_offset(engine::Side::Left, 0.0);
  row->set_offset(engine::Side::Right, 0.0);

  const int64_t place = _row_rank(r, fallback_rank);
  set_fitted_text(row->find_child_as<engine::Label>("Rank"), std::to_string(place), 32, 18);
  set_fitted_text(row->find_child_as<engine::Label>("Score"), std::to_string(r.score), 30, 16);
  set_fitted_text(row->find_child_as<engine::Label>("PName"), r.name, 30, 22);
  // The check also guards the MEDALS index, since a server rank could lie beyond the podium. Place
  // 1 takes MEDALS[0].
  if (place >= 1 && place <= PODIUM_COUNT) {
    if (auto* badge = row->find_child_as<engine::TextureRect>("RankBadge")) {
      badge->set_texture(engine::TextureLibrary::shared().get(art::MEDALS[place - 1]));
      badge->show();
    }
  }

  if (_is_me(r.name)) {
    set_picture(row, "Pill", TEX_ROW_MINE);
    set_picture(row, "Avatar", TEX_AV_MINE);
    for (const char* text : {"Rank", "Score", "PName"}) set_text_colour(row, text, C_MINE);
    // The player's own picture, never a download, whatever the entry names.
    auto* global = singleton<Global>(this, GLOBAL);
    _apply_row_avatar_texture(row, global ? global->avatar_texture : nullptr);
  } else {
    // Owned by the row: a row that goes takes its download's wait with it.
    row->start(_apply_row_avatar(row, r.avatar_url));
  }
  return row;
}

// A null texture is valid and puts the row back to its silhouette with no frame. Both the own row
// and the download path end here.
void Leaderboard::_apply_row_avatar_texture(Control* row, std::shared_ptr<engine::Texture> tex) {
  auto* avatar = row ? row->get_node_as<engine::Panel>("Avatar/avatar") : nullptr;
  if (!avatar || !avatar->avatar_style()) return;
  // The panel keeps its style by value: each row changes its own copy only.
  engine::AvatarStyle style = *avatar->avatar_style();
  // Must be read before the next line moves tex away, after which it is null. Otherwise the
  // picture would be set but not drawn.
  style.draw_center = tex != nullptr;
  style.texture = std::move(tex);
  avatar->set_avatar_style(style);
  if (auto* frame = row->get_node_as<Control>("Avatar/Frame")) frame->set_visible(style.draw_center);
}

// The url is taken by value because the caller's row data may be gone when the download ends; a
// reference might not outlive the wait.
engine::Task<void> Leaderboard::_apply_row_avatar(Control* row, std::string url) {
  auto* avatar = row->get_node_as<engine::Panel>("Avatar/avatar");
  if (!avatar || !avatar->avatar_style()) co_return;
  // Clears what came from the template first, so an entry with no url or a failed download keeps
  // the silhouette.
  _apply_row_avatar_texture(row, nullptr);
  auto* global = singleton<Global>(this, GLOBAL);
  if (url.empty() || !global) co_return;
  std::shared_ptr<engine::Texture> tex = co_await global->fetch_avatar_texture(url);
  // The wait may have outlasted the row's time in the tree, as when _populate() replaced it.
  if (!tex || !row->is_inside_tree()) co_return;
  _apply_row_avatar_texture(row, std::move(tex));
}

void Leaderboard::_show_status(const std::string& msg) {
  if (auto* status = find_child_as<engine::Label>("StatusLabel", false)) {
    status->set_text(msg);
    status->show();
  }
  if (scroll_) scroll_->hide();
  if (podium_) podium_->hide();
}

void Leaderboard::_hide_status() {
  if (auto* status = find_child_as<engine::Label>("StatusLabel", false)) status->hide();
  if (scroll_) scroll_->show();
  if (podium_) podium_->show();
}

void Leaderboard::_on_back_pressed() {
  if (leaving_) return;
  // Set before the scene switch, so a second press during it does nothing and a _refresh() that
  // resumes then stops.
  leaving_ = true;
  if (auto* cache = singleton<SceneSwitch>(this, SCENE_CACHE)) cache->go_to_main_menu();
}

}  // namespace wobbin
