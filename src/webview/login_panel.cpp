#include "src/webview/login_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/canvas_props.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/image_ops.h"
#include "engine/render/texture_library.h"
#include "engine/ui/button.h"
#include "engine/ui/color_rect.h"
#include "engine/ui/gui_router.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/texture_button.h"
#include "engine/ui/texture_rect.h"
#include "src/art/login_art.h"
#include "src/art/menu_art.h"
#include "src/art/paint.h"
#include "src/audio/sounds.h"
#include "src/core/singletons.h"
#include "src/ui/screen_kit.h"
#include "src/ui/ui_kit.h"

namespace wobbin {

using engine::Control;
using engine::MouseFilter;
using engine::Rect2;
using engine::Vec2;
using Frame = WebViewController::Frame;

namespace {

namespace palette = paint::palette;

const engine::Color kTitleRim = paint::darker(engine::Color::hex(0x2FC6C0), 0.45);

const std::map<std::string, std::string>& error_table() {
  static const std::map<std::string, std::string> table = {
      {"no_internet", "اتصال اینترنت برقرار نیست. اینترنتت رو چک کن و دوباره امتحان کن."},
      {"network", "ارتباط با سایت برقرار نشد."},
      {"timeout", "سایت دیر جواب داد. دوباره امتحان کن."},
      {"ssl", "اتصالِ امن برقرار نشد. برای امنیتت صفحه باز نشد."},
      {"http_error", "سرور فعلاً جواب نمی‌ده. کمی بعد دوباره امتحان کن."},
      {"blocked_domain", "این آدرس مجاز نیست."},
      {"renderer_crash", "صفحه یهو بسته شد. دوباره امتحان کن."},
      {"unsupported", "این بخش فقط روی اندروید کار می‌کنه."},
  };
  return table;
}

bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

Sounds* sounds_of(const engine::Node* n) { return singleton<Sounds>(n, SOUNDAUTOLOAD_NAME); }

engine::TextStyle centred(engine::TextStyle style) {
  style.align = engine::TextAlign::Center;
  return style;
}

engine::Button* retry_button(engine::Node* parent) {
  auto* button = parent->make_child<engine::Button>("RetryButton", "تلاش دوباره");
  const engine::Color base = palette::kGreen;
  engine::StyleBox face;
  face.bg_color = base;
  face.corner_radius = 36;
  face.border_width = 3;
  face.border_color = paint::darker(base, 0.25);
  face.shadow_color = engine::Color(0.1, 0.3, 0.15, 0.55);
  face.shadow_offset = {0, 7};
  engine::StyleBox pressed = face;
  pressed.bg_color = paint::darker(base, 0.1);
  pressed.shadow_offset = {0, 3};
  button->set_style(engine::BaseButton::DrawMode::Normal, face);
  button->set_style(engine::BaseButton::DrawMode::Hover, face);
  button->set_style(engine::BaseButton::DrawMode::Pressed, pressed);
  engine::TextStyle caption = centred(screen_kit::text_style(32, true, palette::kWhite));
  caption.shadow = engine::TextShadow{{0, 2}, engine::Color(0.05, 0.25, 0.1, 0.5)};
  button->set_text_style(caption);
  return button;
}

engine::Button* browser_link(engine::Node* parent) {
  auto* link = parent->make_child<engine::Button>("BrowserLink");
  engine::StyleBox face;
  face.bg_color = palette::kWhite;
  face.corner_radius = 30;
  face.border_width = 2;
  face.border_color = paint::lighter(palette::kAccent, 0.55);
  // Room at the start for the globe; the text is centred in what is left.
  face.content_margin = {52, 6};
  engine::StyleBox pressed = face;
  pressed.bg_color = paint::lighter(palette::kAccent, 0.85);
  link->set_style(engine::BaseButton::DrawMode::Normal, face);
  link->set_style(engine::BaseButton::DrawMode::Hover, face);
  link->set_style(engine::BaseButton::DrawMode::Pressed, pressed);
  link->set_text_style(centred(screen_kit::text_style(20, true, palette::kAccent)));
  return link;
}

}  // namespace

const std::map<std::string, std::string>& LoginPanel::ERROR_TEXT = error_table();

const std::string& LoginPanel::error_text(const std::string& code) {
  const auto& table = error_table();
  auto it = table.find(code);
  return it != table.end() ? it->second : table.at("network");
}

LoginPanel::LoginPanel() : Control("LoginPanel") {}

std::unique_ptr<LoginPanel> LoginPanel::build() {
  using namespace login_art;
  auto made = std::make_unique<LoginPanel>();
  LoginPanel* root = made.get();
  auto& art = engine::TextureLibrary::shared();
  root->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  root->set_mouse_filter(MouseFilter::Ignore);
  root->make_child<WebViewController>();

  auto* backdrop = root->make_child<engine::ColorRect>("Backdrop", engine::Color(0.05, 0.02, 0.15, 0.62));
  backdrop->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
  backdrop->set_mouse_filter(MouseFilter::Stop);

  auto* panel = root->make_child<engine::TextureRect>("Panel", art.get(PANEL));
  panel->set_ignore_texture_size(true);
  screen_kit::place_centred(panel, PANEL_SIZE);
  panel->set_mouse_filter(MouseFilter::Stop);

  auto* web = screen_kit::add<Control>(panel, "WebFrame", WEB_FRAME);
  web->set_mouse_filter(MouseFilter::Ignore);
  const Vec2 middle = WEB_FRAME.size * 0.5;

  auto* loading = screen_kit::add<Control>(web, "Loading", {{}, WEB_FRAME.size});
  loading->set_mouse_filter(MouseFilter::Ignore);
  auto* spinner = screen_kit::picture(loading, "Spinner", SPINNER,
                                      {middle - SPINNER_SIZE * 0.5 - Vec2{0, 60}, SPINNER_SIZE});
  spinner->set_pivot_offset(SPINNER_SIZE * 0.5);
  auto* bar = screen_kit::add<engine::ProgressBar>(loading, "ProgressBar", {{middle.x - 190, middle.y + 50}, {380, 30}});
  bar->set_min(0);
  bar->set_max(100);
  engine::StyleBox track;
  track.bg_color = paint::lighter(palette::kPanelRim, 0.8);
  track.corner_radius = 15;
  track.border_width = 2;
  track.border_color = paint::lighter(palette::kPanelRim, 0.5);
  engine::StyleBox fill;
  fill.bg_color = engine::Color::hex(0x2FC6C0);
  fill.corner_radius = 15;
  fill.border_width = 2;
  fill.border_color = paint::darker(engine::Color::hex(0x2FC6C0), 0.2);
  bar->set_background_style(track);
  bar->set_fill_style(fill);
  bar->set_mouse_filter(MouseFilter::Ignore);

  auto* error = screen_kit::add<Control>(web, "ErrorBox", {{}, WEB_FRAME.size});
  error->set_mouse_filter(MouseFilter::Ignore);
  screen_kit::picture(error, "ErrorIcon", ERROR_ICON,
                      {{middle.x - ERROR_ICON_SIZE.x / 2, middle.y - 250}, ERROR_ICON_SIZE});
  auto* message = screen_kit::add<engine::Label>(error, "ErrorMessage", {{70, middle.y - 80}, {WEB_FRAME.size.x - 140, 150}});
  engine::TextStyle body = centred(screen_kit::text_style(30, true));
  body.line_spacing = 8;
  message->set_style(body);
  message->set_autowrap(true);
  message->set_vertical_alignment(engine::VerticalAlignment::Center);
  message->set_mouse_filter(MouseFilter::Ignore);
  screen_kit::place(retry_button(error), {{middle.x - 140, middle.y + 100}, {280, 92}});
  error->hide();

  auto* strip = screen_kit::add<Control>(panel, "StatusStrip", STATUS_STRIP);
  strip->set_mouse_filter(MouseFilter::Ignore);
  auto* status = screen_kit::label(strip, "StatusText", "", {{20, 0}, {STATUS_STRIP.size.x - 40, STATUS_STRIP.size.y}},
                                   centred(screen_kit::text_style(26, true, paint::lighter(palette::kInk, 0.15))));
  status->set_mouse_filter(MouseFilter::Ignore);
  auto* link = browser_link(strip);
  screen_kit::place(link, {{16, 12}, {STATUS_STRIP.size.x - 32, STATUS_STRIP.size.y - 24}});
  auto* globe = screen_kit::picture(link, "Globe", GLOBE, {{16, (STATUS_STRIP.size.y - 24 - GLOBE_SIZE.y) / 2}, GLOBE_SIZE});
  globe->set_mouse_filter(MouseFilter::Ignore);
  link->hide();

  screen_kit::picture(panel, "FrameArt", FRAME, {{}, PANEL_SIZE});
  auto* overlay = screen_kit::add<Control>(panel, "OverlayArea", WEB_FRAME);
  overlay->set_mouse_filter(MouseFilter::Ignore);

  engine::TextStyle title = screen_kit::outlined(centred(screen_kit::text_style(42, true, palette::kWhite)), kTitleRim, 0.1);
  auto* label = screen_kit::label(panel, "Title", DEFAULT_TITLE, Rect2(RIBBON.position + Vec2{6, 6}, RIBBON.size - Vec2{12, 12}), title);
  label->set_mouse_filter(MouseFilter::Ignore);
  screen_kit::picture_button(panel, "CloseButton", menu_art::CLOSE,
                             {{PANEL_SIZE.x - menu_art::CLOSE_SIZE.x - 10, 22}, menu_art::CLOSE_SIZE});
  return made;
}

void LoginPanel::ready() {
  add_to_group(ModalBack::GROUP);
  set_z_index(DRAW_ORDER);
  set_z_as_relative(false);

  controller_ = find_child_as<WebViewController>("WebViewController");
  backdrop_ = find_child_as<Control>("Backdrop");
  panel_ = find_child_as<Control>("Panel");
  title_ = find_child_as<engine::Label>("Title");
  close_button_ = find_child_as<engine::BaseButton>("CloseButton");
  web_frame_ = find_child_as<Control>("WebFrame");
  loading_ = find_child_as<Control>("Loading");
  progress_ = find_child_as<engine::ProgressBar>("ProgressBar");
  error_box_ = find_child_as<Control>("ErrorBox");
  error_message_ = find_child_as<engine::Label>("ErrorMessage");
  retry_button_ = find_child_as<engine::BaseButton>("RetryButton");
  status_strip_ = find_child_as<Control>("StatusStrip");
  status_text_ = find_child_as<engine::Label>("StatusText");
  browser_link_ = find_child_as<engine::Button>("BrowserLink");
  frame_art_ = find_child_as<engine::TextureRect>("FrameArt");
  overlay_area_ = find_child_as<Control>("OverlayArea");
  spinner_ = find_child_as<Control>("Spinner");

  if (title_) {
    if (!blank(title_text)) {
      title_->set_text(title_text);
    } else if (blank(title_->text())) {
      title_->set_text(DEFAULT_TITLE);
    }
    title_->show();
  }

  UIKit::add_press_feedback(close_button_);
  UIKit::add_press_feedback(retry_button_);
  if (close_button_) close_button_->pressed.connect(this, [this] { close(); });
  if (retry_button_) retry_button_->pressed.connect(this, [this] { retry(); });

  if (browser_link_) {
    browser_link_->set_text(browser_link_text);
    browser_link_->pressed.connect(this, [this] { open_in_browser(); });
  }

  if (controller_) {
    controller_->page_started.connect(this, [this] { on_page_started(); });
    controller_->page_finished.connect(this, [this] { on_page_finished(); });
    controller_->progress_changed.connect(this, [this](int percent) { on_progress(percent); });
    controller_->load_failed.connect(this, [this](const std::string& code) { show_error(code); });
    controller_->navigation_blocked.connect(this, [this](const std::string& host) { on_navigation_blocked(host); });
    controller_->callback_received.connect(this, [this](const std::string& url) { on_callback(url); });
    controller_->closed.connect(this, [this](const std::string& reason) { on_web_closed(reason); });
  }

  if (web_frame_) web_frame_->item_rect_changed.connect(this, [this] { request_sync(); });
  if (tree()) {
    engine::GuiRouter::of(*tree()).viewport_changed.connect(this, [this] {
      request_sync();
      if (controller_ && controller_->is_open()) {
        tree()->call_deferred([this] { apply_corner_radius(); }, this);
      }
    });
  }

  set_up_ = true;
  set_state(State::LOADING);
  start(enter());
}

engine::Task<void> LoginPanel::enter() {
  if (backdrop_) backdrop_->set_opacity(0.0);
  if (panel_) panel_->set_opacity(0.0);
  co_await engine::next_frame();
  if (closing_) co_return;
  if (panel_) {
    panel_->set_pivot_offset(panel_->size() * 0.5);
    panel_->set_scale({0.9, 0.9});
  }
  entry_ = create_tween();
  entry_->set_parallel(true);
  if (backdrop_) entry_->tween_property(engine::prop::opacity(*backdrop_), 1.0, 0.2);
  if (panel_) {
    entry_->tween_property(engine::prop::opacity(*panel_), 1.0, 0.18);
    entry_->tween_property(engine::prop::scale(*panel_), Vec2{1, 1}, 0.28)
        .set_trans(engine::Trans::Back)
        .set_ease(engine::Ease::Out);
  } else {
    entry_->tween_interval(0.28);
  }
  if (auto* s = sounds_of(this)) s->play_menu_open_sound();
  co_await engine::wait_for(entry_->finished);
  entry_.reset();
  if (closing_) co_return;
  co_await open_web_view();
}

engine::Task<void> LoginPanel::open_web_view() {
  if (!controller_ || !controller_->is_supported()) {
    show_error("unsupported");
    co_return;
  }
  if (start_url.empty()) {
    show_error("blocked_domain");
    co_return;
  }
  set_state(State::LOADING);
  co_await engine::next_frame();
  if (closing_) co_return;
  revealed_ = false;
  if (!controller_->open(start_url, web_frame_window_rect())) {
    show_error("network");
    co_return;
  }
  // Hidden until its first page has finished: no blank white flash over the panel.
  controller_->set_web_visible(false);
  apply_corner_radius();
  send_frame_overlay();
}

// --- the page's events ---

void LoginPanel::on_page_started() {
  if (!revealed_ && controller_) controller_->set_web_visible(false);
  if (state_ == State::BROWSING) show_transient(STATUS_PAGE_LOADING);
}

void LoginPanel::on_page_finished() {
  if (state_ != State::LOADING && state_ != State::BROWSING) return;
  set_state(State::BROWSING);
  if (!revealed_) {
    revealed_ = true;
    start(reveal());
  } else if (controller_) {
    controller_->set_web_visible(true);
  }
}

engine::Task<void> LoginPanel::reveal() {
  co_await engine::next_frame();
  if (closing_) co_return;
  sync_frame(true);
  if (controller_) controller_->set_web_visible(true);
}

void LoginPanel::on_progress(int percent) {
  if (progress_) progress_->set_value(percent);
}

void LoginPanel::on_navigation_blocked(const std::string& /*host*/) { show_transient(STATUS_BLOCKED); }

void LoginPanel::on_callback(const std::string& url) {
  // A page can reach the callback more than once (a redirect and a reload, a double tap):
  // the menu acts on one, and the panel closes once.
  if (callback_taken_) return;
  callback_taken_ = true;
  set_state(State::DONE, STATUS_DONE);
  callback_received.emit(url);
  start([](LoginPanel* self) -> engine::Task<void> {
    co_await engine::wait_seconds(CLOSE_AFTER_CALLBACK_SEC);
    self->close();
  }(this));
}

void LoginPanel::on_web_closed(const std::string& reason) {
  if (reason == "back") close();
}

void LoginPanel::show_error(const std::string& code) {
  if (controller_) controller_->set_web_visible(false);
  revealed_ = false;
  if (error_message_) error_message_->set_text(error_text(code));
  set_state(State::ERROR);
}

void LoginPanel::retry() {
  if (controller_ && controller_->is_open()) {
    set_state(State::LOADING);
    controller_->set_web_visible(false);
    revealed_ = false;
    controller_->reload();
  } else {
    start(open_web_view());
  }
}

void LoginPanel::open_in_browser() {
  if (closing_) return;
  open_in_browser_requested.emit();
  close();
}

// --- states and the status strip ---

void LoginPanel::set_state(State state, const std::string& status) {
  state_ = state;
  const bool loading = state == State::LOADING;
  if (loading_) loading_->set_visible(loading);
  if (loading && progress_) progress_->set_value(0);
  if (error_box_) error_box_->set_visible(state == State::ERROR);
  status_ = !status.empty() ? status : loading ? STATUS_CONNECTING : "";
  ++status_counter_;
  transient_showing_ = false;
  spin(loading);
  refresh_strip();
}

void LoginPanel::show_transient(const std::string& text) {
  const int mine = ++status_counter_;
  transient_text_ = text;
  transient_showing_ = true;
  refresh_strip();
  start([](LoginPanel* self, int mine) -> engine::Task<void> {
    co_await engine::wait_seconds(TRANSIENT_STATUS_SEC);
    // A state change or a newer message came in between: that one decides.
    if (self->status_counter_ != mine) co_return;
    self->transient_showing_ = false;
    self->refresh_strip();
  }(this, mine));
}

void LoginPanel::refresh_strip() {
  const bool text_shows = state_ == State::LOADING || state_ == State::DONE || transient_showing_;
  if (status_text_) {
    status_text_->set_text(transient_showing_ ? transient_text_ : status_);
    status_text_->set_visible(text_shows);
  }
  if (browser_link_) browser_link_->set_visible(!text_shows && show_browser_link);
}

void LoginPanel::spin(bool on) {
  if (!on) {
    if (spin_) spin_->kill();
    spin_.reset();
    return;
  }
  if (!spinner_ || spin_) return;
  spinner_->set_rotation(0.0);
  spin_ = spinner_->create_tween();
  spin_->set_loops(0);
  spin_->tween_property(engine::prop::rotation(*spinner_), 2.0 * M_PI, 1.2).from(0.0).set_trans(engine::Trans::Linear);
}

// --- keeping the view on its frame ---

double LoginPanel::window_scale() const {
  if (!tree()) return 1.0;
  const auto* router = engine::GuiRouter::find(*tree());
  return router ? router->viewport().scale : 1.0;
}

Frame LoginPanel::web_frame_window_rect() const {
  Frame rect = WebViewController::control_to_window_rect(web_frame_);
  if (!web_frame_) return rect;
  const int inset = static_cast<int>(std::lround(web_inset * window_scale()));
  if (inset > 0) {
    rect.x += inset;
    rect.y += inset;
    rect.w = std::max(2, rect.w - 2 * inset);
    rect.h = std::max(2, rect.h - 2 * inset);
  }
  return rect;
}

int LoginPanel::corner_radius_pixels() const {
  double radius = web_corner_radius;
  if (web_corner_radius_ratio > 0.0 && panel_ && panel_->size().x > 0.0) radius = panel_->size().x * web_corner_radius_ratio;
  return static_cast<int>(std::lround(radius * window_scale()));
}

void LoginPanel::apply_corner_radius() {
  if (controller_) controller_->set_corner_radius(corner_radius_pixels());
}

void LoginPanel::request_sync() {
  if (sync_pending_ || !tree()) return;
  sync_pending_ = true;
  tree()->call_deferred(
      [this] {
        sync_pending_ = false;
        sync_frame(false);
      },
      this);
}

void LoginPanel::sync_frame(bool force) {
  if (closing_ || !controller_ || !controller_->is_open()) return;
  const Frame rect = web_frame_window_rect();
  update_overlay();
  if (force) {
    controller_->force_frame(rect);
  } else {
    controller_->set_frame(rect);
  }
}

Frame LoginPanel::overlay_crop() const {
  if (!overlay_area_ || !panel_) return {};
  return WebViewController::control_to_window_rect(overlay_area_)
      .intersection(WebViewController::control_to_window_rect(panel_));
}

void LoginPanel::send_frame_overlay() {
  const bool has_art = frame_art_ != nullptr;
  const bool has_picture = has_art && frame_art_->texture() != nullptr;
  engine::log::info(std::string("[WV] frame overlay: on=") + (use_native_frame_overlay ? "yes" : "no") +
                    " art=" + (has_art ? "yes" : "no") + " picture=" + (has_picture ? "yes" : "no"));
  if (!use_native_frame_overlay || !has_picture || !controller_) return;
  const Frame panel = WebViewController::control_to_window_rect(panel_);
  const Frame crop = overlay_crop();
  if (panel.w < 2 || panel.h < 2 || crop.w < 2 || crop.h < 2) return;
  const engine::Image art = engine::resize_lanczos(frame_art_->texture()->image(), panel.w, panel.h);
  const engine::Image part = art.get_region({crop.x - panel.x, crop.y - panel.y, crop.w, crop.h});
  controller_->set_frame_overlay(part, crop);
  overlay_size_ = engine::Vec2i{crop.w, crop.h};
}

void LoginPanel::update_overlay() {
  if (!overlay_size_ || !controller_) return;
  const Frame crop = overlay_crop();
  if (crop.w != overlay_size_->x || crop.h != overlay_size_->y) {
    send_frame_overlay();
  } else {
    controller_->set_overlay_rect(crop);
  }
}

void LoginPanel::app_notice(engine::AppNotice notice) {
  if (notice != engine::AppNotice::Resumed) return;
  if (!set_up_ || !controller_ || !controller_->is_open() || resync_running_) return;
  start(resync_after_resume());
}

engine::Task<void> LoginPanel::resync_after_resume() {
  // The view may come back from the background laid out for the old window: settle, then
  // put it back, and once more when the window has surely finished moving.
  resync_running_ = true;
  co_await engine::next_frame();
  co_await engine::next_frame();
  co_await engine::next_frame();
  sync_frame(true);
  co_await engine::wait_seconds(0.3);
  sync_frame(true);
  resync_running_ = false;
}

// --- back and closing ---

void LoginPanel::handle_back() {
  if (controller_ && controller_->is_open()) {
    controller_->go_back();
  } else {
    close();
  }
}

void LoginPanel::close() {
  if (closing_) return;
  closing_ = true;
  if (entry_) entry_->kill();
  if (controller_) controller_->close();
  if (auto* s = sounds_of(this)) s->play_menu_close_sound();
  auto tween = create_tween();
  tween->set_parallel(true);
  if (backdrop_) tween->tween_property(engine::prop::opacity(*backdrop_), 0.0, 0.18);
  if (panel_) {
    panel_->set_pivot_offset(panel_->size() * 0.5);
    tween->tween_property(engine::prop::opacity(*panel_), 0.0, 0.18);
    tween->tween_property(engine::prop::scale(*panel_), Vec2{0.92, 0.92}, 0.18);
  } else {
    tween->tween_interval(0.18);
  }
  tween->chain().tween_callback([this] {
    closed.emit();
    queue_free();
  });
}

}  // namespace wobbin
