/*
 * Builds the promotional popup, fills it from the server's data, fetches its picture and carries
 * out its button. build() makes the tree by name and ready() finds the parts again, so open()
 * comes after the popup has entered the tree. The picture is fetched in a task; a new fetch and
 * close() both raise picture_generation_, and a task that finds another number after a wait drops
 * its result. closing_ bars a second close and further presses of the action button, while the
 * click report lives on under the server client.
 */
#include "src/menu/info_popup.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/json.h"
#include "engine/net/http_client.h"
#include "engine/render/texture.h"
#include "engine/render/texture_library.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/menu_art.h"
#include "src/art/popup_art.h"
#include "src/core/global.h"
#include "src/core/singletons.h"
#include "src/menu/popup_motion.h"
#include "src/menu/server_address.h"
#include "src/online/api.h"
#include "src/ui/screen_kit.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Vec2;

namespace {

constexpr const char* kEmptyAddress = "[InfoPopup] آدرسِ تصویر خالی است";
constexpr const char* kNotStarted = "[InfoPopup] درخواستِ تصویر شکست خورد: ";
constexpr const char* kDownloadFailed = "[InfoPopup] دانلودِ تصویر ناموفق بود (result=%s, http=%s)";
constexpr const char* kUnsupported = "[InfoPopup] فرمتِ تصویر پشتیبانی نمی‌شود (نه jpg، نه png، نه webp)";
constexpr const char* kTooLarge = "[InfoPopup] تصویر از اندازه‌ی مجاز بزرگ‌تر است";
constexpr const char* kUnknownType = "[InfoPopup] popup_type ناشناخته: ";
constexpr const char* kVideoStandIn = "[InfoPopup] video popup: no video player here, its picture shows instead";

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// The click report runs under the server client, which outlives the popup: a "scene"
// request may take the menu, and the popup with it, away before the answer comes.
struct ClickReport {
  // Set before `done` fires: a waiter that comes later sees the flag and does not wait for a
  // signal that has already gone.
  bool finished = false;
  engine::Signal<> done;
};

std::shared_ptr<ClickReport> report_click(Api* api, std::string popup_id) {
  auto report = std::make_shared<ClickReport>();
  // The values go in as parameters, not captures: a coroutine keeps its parameters in its own
  // frame, while captures would die with this temporary lambda.
  engine::start_task(api, [](Api* api, std::string id, std::shared_ptr<ClickReport> out) -> engine::Task<void> {
    co_await api->mark_popup_clicked(std::move(id));
    out->finished = true;
    out->done.emit();
  }(api, std::move(popup_id), report));
  return report;
}

PictureDownload popup_download_rules() {
  PictureDownload rules;
  rules.allow_webp = true;
  return rules;
}

}  // namespace

info_popup::info_popup() : Control("InfoPopup"), picture_download(popup_download_rules()) {}

std::unique_ptr<info_popup> info_popup::build() {
  using namespace popup_art;
  auto popup = std::make_unique<info_popup>();
  auto& art = engine::TextureLibrary::shared();
  popup->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  popup->set_mouse_filter(MouseFilter::Ignore);

  auto* backdrop = popup->make_child<engine::ColorRect>("Overlay", engine::Color(0.05, 0.02, 0.15, 0.62));
  backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  // Stops presses, so none reaches the menu behind; one landing here closes the popup, as
  // connected in ready().
  backdrop->set_mouse_filter(MouseFilter::Stop);

  auto* panel = popup->make_child<engine::TextureRect>("Panel", art.get(PROMO_PANEL));
  panel->set_ignore_texture_size(true);
  screen_kit::place_centred(panel, PROMO_PANEL_SIZE);
  // Presses on the panel end here rather than at the backdrop, where they would close the popup.
  panel->set_mouse_filter(MouseFilter::Stop);

  // The picture, cut to the well's corners; nothing until it has come.
  auto* picture = screen_kit::add<engine::Panel>(panel, "Picture", PICTURE_RECT);
  picture->set_avatar_style(engine::AvatarStyle{nullptr, false, PICTURE_RADIUS});
  picture->set_mouse_filter(MouseFilter::Ignore);
  auto* video = screen_kit::add<engine::Panel>(panel, "VideoPlayer", PICTURE_RECT);
  video->set_avatar_style(engine::AvatarStyle{art.get(VIDEO_STANDIN), true, PICTURE_RADIUS});
  video->set_mouse_filter(MouseFilter::Ignore);
  video->hide();

  engine::TextStyle loading = screen_kit::text_style(30, true, paint::lighter(paint::palette::kInk, 0.2));
  loading.align = engine::TextAlign::Center;
  auto* line = screen_kit::label(panel, "LoadingLabel", LOADING_TEXT,
                                 {PICTURE_RECT.position + Vec2{20, PICTURE_RECT.size.y * 0.56}, {PICTURE_RECT.size.x - 40, 80}},
                                 loading);
  line->set_mouse_filter(MouseFilter::Ignore);

  screen_kit::picture_button(panel, "ActionButton", ACTION_BUTTON, ACTION_RECT, ACTION_BUTTON_OFF);
  auto* check = screen_kit::picture_button(panel, "DontShowAgain", CHECK_OFF, CHECK_RECT);
  check->set_toggle_mode(true);
  engine::TextStyle caption = screen_kit::text_style(28, true);
  caption.align = engine::TextAlign::Right;
  screen_kit::label(panel, "DontShowLabel", DONT_SHOW_TEXT, CHECK_LABEL_RECT, caption)
      ->set_mouse_filter(MouseFilter::Ignore);

  screen_kit::picture_button(panel, "CloseButton", menu_art::CLOSE,
                             {{PROMO_PANEL_SIZE.x - menu_art::CLOSE_SIZE.x - 20, 16}, menu_art::CLOSE_SIZE});
  return popup;
}

void info_popup::ready() {
  set_z_index(DRAW_ORDER);
  set_z_as_relative(false);
  // The names have to match those given in build(); a part that is not found leaves its pointer
  // null.
  backdrop_ = find_child_as<Control>("Overlay");
  panel_ = find_child_as<Control>("Panel");
  picture_ = find_child_as<engine::Panel>("Picture");
  video_ = find_child_as<engine::Panel>("VideoPlayer");
  loading_label_ = find_child_as<engine::Label>("LoadingLabel");
  action_button_ = find_child_as<engine::BaseButton>("ActionButton");
  dont_show_ = find_child_as<engine::TextureButton>("DontShowAgain");
  close_button_ = find_child_as<engine::BaseButton>("CloseButton");

  // Hidden and with a clear backdrop until open(). An open() before this point would be undone
  // here and would find the pointers still null.
  hide();
  if (backdrop_) {
    backdrop_->set_opacity(0.0);
    backdrop_->gui_input.connect(this, [this](engine::InputEvent& e) {
      if (e.is_pointer_press()) close();
    });
  }
  if (close_button_) {
    close_button_->pressed.connect(this, [this] { close(); });
    if (auto* global = singleton<Global>(this, GLOBAL)) global->add_button_animation(close_button_);
  }
  if (dont_show_) dont_show_->toggled.connect(this, [this](bool on) { on_dont_show_toggled(on); });
  if (action_button_) action_button_->pressed.connect(this, [this] { on_action_pressed(); });
}

uint64_t info_popup::now_ms() const { return tree() ? tree()->ticks_msec() : 0; }

void info_popup::open(const nlohmann::json& data) {
  // Kept for later: the action button and the box read their fields from data_ when pressed.
  // Anything but an object is replaced by an empty one, so these reads have an object to look in.
  data_ = data.is_object() ? data : nlohmann::json::object();
  show();
  popup_motion::fade_backdrop(backdrop_, 1.0);

  std::string type = engine::json_text(data_, "popup_type");
  // An unknown type is logged and handled as a picture.
  if (type != "img" && type != "video") {
    engine::log::warn(kUnknownType + type);
    type = "img";
  }
  if (type == "video") {
    if (picture_) picture_->hide();
    if (loading_label_) loading_label_->hide();
    if (video_) video_->show();
    engine::log::info(kVideoStandIn);
  } else {
    if (video_) video_->hide();
    if (picture_) picture_->show();
    load_picture(engine::json_text(data_, "image"));
  }

  const std::string action = engine::json_text(data_, "action");
  // The same two actions that on_action_pressed() accepts; with any other the popup shows, but its
  // button is off.
  if (action_button_) action_button_->set_disabled(action != "link" && action != "scene");

  popup_motion::pop_in(panel_, &closing_);
  // open() may run again on the same popup, and the animation is to be added to the button once.
  if (!action_animated_ && action_button_) {
    action_animated_ = true;
    if (auto* global = singleton<Global>(this, GLOBAL)) global->add_button_animation(action_button_);
  }
}

void info_popup::on_action_pressed() {
  // action_running_ stays set until the click report ends, so a second press meanwhile neither
  // reports nor opens anything twice.
  if (closing_ || action_running_) return;
  const std::string action = engine::json_text(data_, "action");
  if (action != "link" && action != "scene") return;
  const std::string url = engine::json_text(data_, "url");
  // The report goes out first: a screen request may take the popup out of the tree at once.
  const std::string popup_id = engine::json_text(data_, "popup_id");
  std::shared_ptr<ClickReport> report;
  // Without an Api or a popup id there is no report: the pointer stays null and the wait below is
  // skipped.
  if (auto* api = singleton<Api>(this, API_NAME); api && !popup_id.empty()) report = report_click(api, popup_id);
  if (action == "link") {
    open_server_address(this, url, "[InfoPopup]");
  } else if (!url.empty()) {
    scene_requested.emit(url);
  }
  // A handler of scene_requested may have removed the popup by now; the report needs nothing more
  // from it.
  if (!is_inside_tree()) return;
  action_running_ = true;
  start([](info_popup* self, std::string action, std::shared_ptr<ClickReport> report) -> engine::Task<void> {
    // A link leaves the popup open and its button usable again; a scene closes it, even when its
    // url was empty and no signal went out.
    if (report && !report->finished) co_await engine::wait_for(report->done);
    self->action_running_ = false;
    if (action == "scene") self->close();
  }(this, action, std::move(report)));
}

void info_popup::on_dont_show_toggled(bool ticked) {
  if (dont_show_) {
    dont_show_->set_texture_normal(engine::TextureLibrary::shared().get(ticked ? popup_art::CHECK_ON : popup_art::CHECK_OFF));
  }
  auto* global = singleton<Global>(this, GLOBAL);
  if (!global) return;
  const std::string popup_id = engine::json_text(data_, "popup_id");
  if (!ticked) {
    global->set_dismissed_popup_id("");
  } else if (!popup_id.empty()) {
    // Ticking a popup without an id stores nothing, since "" is what unticking stores and would
    // forget the one dismissed before.
    global->set_dismissed_popup_id(popup_id);
  }
}

void info_popup::load_picture(std::string address) {
  loading_ = true;
  // Makes a fetch still under way out of date. The old picture is cleared now and the label's text
  // set again, as it may still say FAILED_TEXT.
  const uint64_t generation = ++picture_generation_;
  if (picture_) {
    if (auto* style = picture_->avatar_style()) {
      style->texture = nullptr;
      style->draw_center = false;
    }
  }
  if (loading_label_) {
    loading_label_->set_text(LOADING_TEXT);
    loading_label_->show();
  }
  start(fetch_picture(std::move(address), generation, now_ms()));
}

engine::Task<void> info_popup::fetch_picture(std::string address, uint64_t generation, uint64_t started_ms) {
  // Stays empty on each failure below, so they all meet at the same end: the minimum wait, then
  // FAILED_TEXT.
  std::optional<engine::Image> image;
  if (blank(address)) {
    engine::log::warn(kEmptyAddress);
  } else if (!is_web_address(address)) {
    engine::log::error(std::string(kNotStarted) + "only http and https addresses are fetched");
  } else if (auto* client = singleton<engine::HttpClient>(this, HTTP_CLIENT_NAME); !client) {
    engine::log::error(std::string(kNotStarted) + "no http client");
  } else {
    const engine::HttpResponse response = co_await client->request(picture_download.request(address));
    // A newer picture took this one's place meanwhile.
    if (generation != picture_generation_) co_return;
    // ok() speaks for the transfer alone; an answered 404 has to be caught by its status.
    if (!response.ok() || response.status != 200) {
      engine::log::errorf(kDownloadFailed, response.ok() ? "ok" : response.error.c_str(),
                          std::to_string(response.status).c_str());
    } else {
      PictureDownload::Decoded decoded = picture_download.decode(response.body);
      if (decoded.error == engine::Error::ERR_PARAMETER_RANGE_ERROR) {
        engine::log::error(kTooLarge);
      } else if (!decoded.image) {
        engine::log::error(kUnsupported);
      }
      image = std::move(decoded.image);
    }
  }
  co_await show_after_minimum(started_ms);
  // Checked again, because close() or another open() may have come during the minimum wait, and
  // this result must then leave the popup alone.
  if (generation != picture_generation_) co_return;
  loading_ = false;
  if (image && picture_) {
    if (auto* style = picture_->avatar_style()) {
      style->texture = engine::Texture::from_image(std::move(*image));
      style->draw_center = true;
    }
    if (loading_label_) loading_label_->hide();
  } else if (loading_label_) {
    loading_label_->set_text(FAILED_TEXT);
    loading_label_->show();
  }
}

engine::Task<void> info_popup::show_after_minimum(uint64_t started_ms) {
  // Started at 10000 ms with 2000 ms to show, the line stays until 12000: at 10700 this waits 1.3
  // s, at 12500 not at all. The test also keeps the unsigned difference from wrapping.
  const uint64_t until = started_ms + static_cast<uint64_t>(MIN_LOADING_DISPLAY_MS);
  const uint64_t now = now_ms();
  if (now < until) co_await engine::wait_seconds(static_cast<double>(until - now) / 1000.0);
}

void info_popup::close() {
  if (closing_) return;
  closing_ = true;
  // A picture still on its way is dropped when it comes.
  ++picture_generation_;
  popup_motion::dismiss(this, backdrop_, panel_, [this] {
    hide();
    // Sent while the popup still exists, so listeners can use it; queue_free() comes last.
    closed.emit();
    queue_free();
  });
}

}  // namespace wobbin
