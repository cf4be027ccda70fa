// The trophy screen's share: the shelf drawn off-screen, saved as a PNG in the data folder
// and handed on with its message. The desktop has no share sheet, so the message goes to
// the clipboard and the desktop's viewer shows the picture.

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/user_data.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/share.h"
#include "engine/platform/url_opener.h"
#include "engine/render/offscreen_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/viewport.h"
#include "src/achievements/achievement_manager.h"
#include "src/achievements/achievement_scene.h"
#include "src/core/analytics_tracker.h"
#include "src/core/singletons.h"
#include "src/online/game_manager.h"
#include "src/ui/leave_app_confirm.h"
#include "src/ui/toast.h"

namespace wobbin {

std::string AchievementScene::share_path() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(engine::UserData::path(SHARE_FILE), ec);
  return ec ? engine::UserData::path(SHARE_FILE) : path.string();
}

std::string AchievementScene::share_link(const std::string& web_base) {
  return web_base.empty() ? std::string() : web_base + SHARE_LINK_PATH;
}

std::string AchievementScene::share_text(const std::string& link) { return SHARE_MESSAGE + link; }

std::string AchievementScene::saved_note(const std::string& path) {
  // The mark keeps the path reading left to right on its line, its first "/" included.
  return std::string(SHARE_SAVED_NOTE) + "\n\u200E" + path;
}

double AchievementScene::share_scale(const engine::Viewport& viewport) {
  const double visible = viewport.visible.size.x;
  return std::max(1.0, visible > 0.0 ? viewport.pixels.x / visible : 1.0);
}

void AchievementScene::_on_share() {
  if (_share_asking || !tree()) return;
  _share_asking = true;
  start(_share());
}

engine::Task<void> AchievementScene::_share() {
  const bool ok = co_await LeaveAppConfirm::ask(this, SHARE_ASK_TITLE, SHARE_ASK_MESSAGE, SHARE_ASK_CONFIRM);
  _share_asking = false;
  if (!ok || !is_inside_tree()) co_return;
  // Before the picture is made: a share that then fails still counts.
  _track_share();
  _share_picture();
}

void AchievementScene::_track_share() {
  auto* analytics = singleton<AnalyticsTracker>(this, ANALYTICS_NAME);
  if (!analytics) return;
  const int64_t cups = mgr ? static_cast<int64_t>(mgr->get_earned_cups().size()) : 0;
  analytics->track("share", {{"context", "cabinet"}, {"cups", cups}});
}

std::optional<engine::Image> AchievementScene::_capture_cabinet_image() const {
  auto* offscreen = singleton<engine::OffscreenRenderer>(this, engine::OffscreenRenderer::OFFSCREEN_RENDERER_NAME);
  engine::Renderer* renderer = offscreen ? offscreen->renderer() : nullptr;
  if (!renderer || !_cabinet) return std::nullopt;
  // The shelf alone, where it stands in its canvas: nothing behind it is drawn.
  const engine::Rect2 rect{_cabinet->global_position(), _cabinet->size()};
  return renderer->render_node_to_image(*_cabinet, rect, share_scale(renderer->viewport()));
}

void AchievementScene::_share_picture() {
  std::optional<engine::Image> picture = _capture_cabinet_image();
  if (!picture) {
    engine::log::warn("[AchievementScene] no picture of the shelf (no off-screen renderer): nothing shared");
    Toast::show(this, SHARE_FAILED_NOTE);
    return;
  }
  // Written whole or not at all; on failure the old picture is never shared in its place.
  const std::string path = share_path();
  const std::string png = picture->encode_png();
  const engine::Error written = png.empty() ? engine::Error::FAILED : engine::write_file_atomic(path, png);
  if (written != engine::Error::OK) {
    engine::log::warnf("[AchievementScene] %s not written (%s): nothing shared", SHARE_FILE,
                       engine::error_name(written));
    Toast::show(this, SHARE_FAILED_NOTE);
    return;
  }

  const std::string link = share_link(GameManager::web_base_for(GameManager::api_base()));
  if (link.empty()) {
    engine::log::warn("[AchievementScene] no web host (WOBBIN_WEB_BASE): the share text goes without its link");
  }
  const std::string text = share_text(link);
  auto* share = find_child_as<engine::Share>(engine::Share::SHARE_NAME, false);
  if (share && share->share_image(path, SHARE_TITLE, SHARE_TITLE, text)) return;

  auto* opener = singleton<engine::UrlOpener>(this, engine::UrlOpener::URL_OPENER_NAME);
  if (!opener) {
    engine::log::warn("[AchievementScene] nothing opens pictures here: the shelf was not shared");
    return;
  }
  auto* clipboard = singleton<engine::Clipboard>(this, engine::Clipboard::CLIPBOARD_NAME);
  if (!clipboard || !clipboard->set_text(text)) {
    engine::log::warn("[AchievementScene] the share text did not reach the clipboard: the shelf was not shared");
    Toast::show(this, SHARE_FAILED_NOTE);
    return;
  }
  // The opener writes its own line when it cannot start; the note still says where the
  // picture lies.
  opener->open(path);
  Toast::show(this, saved_note(path));
}

}  // namespace wobbin
