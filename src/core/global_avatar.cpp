/*
 * Keeps the player's avatar texture current and fetches avatar pictures by address. At load the
 * texture comes from the cached file; a server response then starts a download unless its address
 * matches the cached one and a texture is loaded. avatar_generation_ ties each download to its
 * start, so a late answer cannot replace a newer picture. fetch_avatar_texture is a separate path:
 * it touches neither the cache file nor avatar_texture, and its callers share one request and one
 * stored result per address.
 */
#include <span>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/files.h"
#include "engine/io/json.h"
#include "engine/io/user_data.h"
#include "engine/net/http_client.h"
#include "engine/render/texture.h"
#include "src/core/api_result.h"
#include "src/core/global.h"
#include "src/core/singletons.h"

namespace wobbin {

namespace {

// What the server sends for "no avatar", spelled as a missing value reads as text too.
bool no_address(std::string_view address) { return address.empty() || address == "null" || address == "<null>"; }

// " a b \n" gives first 1 and last 3, so the three characters "a b" are kept.
std::string trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

std::string describe(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return "<null>";
  return engine::log::format("<Texture %dx%d>", texture->pixel_size().x, texture->pixel_size().y);
}

}  // namespace

// One download of the player's avatar, as its caller waits for it.
struct Global::AvatarDownload {
  bool finished = false;
  engine::Signal<> done;
};

void Global::load_avatar_cache(const engine::ConfigFile& cfg) {
  avatar_url_ = cfg.get_value("avatar", "url", "").to_text();
  if (avatar_url_.empty()) return;
  const std::string path = engine::UserData::path(AVATAR_CACHE_PATH);
  // The url stays set even when the file is missing or does not decode; with no texture,
  // apply_avatar_response then downloads that same address again instead of skipping it.
  if (!engine::file_exists(path)) return;
  auto bytes = engine::read_file(path);
  if (!bytes) return;
  auto decoded = avatar_download.decode(*bytes);
  if (decoded.image) avatar_texture = engine::Texture::from_image(std::move(*decoded.image));
}

engine::Task<void> Global::apply_avatar_response(nlohmann::json result) {
  engine::log::info("[Avatar] apply_avatar_response: " + engine::dump_json(result));
  if (!ApiResult{result}.success()) co_return;
  const std::string address = engine::json_text(engine::json_object(result, "data"), "avatar_url", "<null>");
  if (no_address(address)) co_return;
  if (address == avatar_url_ && avatar_texture) {
    engine::log::info("[Avatar] skip download — cached url matches, avatar_texture=" + describe(avatar_texture));
    co_return;
  }

  engine::log::info("[Avatar] downloading: " + address);
  avatar_loading = true;
  // A newer download, or a reset, makes this one's answer stale whenever it comes.
  const uint64_t generation = ++avatar_generation_;
  avatar_updated.emit(avatar_texture);
  auto download = std::make_shared<AvatarDownload>();
  start(run_avatar_download(address, generation, download));
  // A download that ended inside start() has already emitted done, and waiting for it now would
  // not wake; finished tells the two cases apart.
  if (!download->finished) co_await engine::wait_for(download->done);
}

engine::Task<void> Global::run_avatar_download(std::string address, uint64_t generation,
                                               std::shared_ptr<AvatarDownload> download) {
  // download_avatar has several exits; marking the end here wakes the caller after each of them,
  // failed and superseded ones included.
  co_await download_avatar(std::move(address), generation);
  download->finished = true;
  download->done.emit();
}

engine::Task<void> Global::download_avatar(std::string address, uint64_t generation) {
  auto current = [this, generation] { return generation == avatar_generation_; };
  // A superseded download must leave avatar_loading alone, or it would clear the flag while the
  // newer one is still running.
  auto stop = [this, &current] {
    if (current()) avatar_loading = false;
  };

  auto* client = singleton<engine::HttpClient>(this, HTTP_CLIENT_NAME);
  // avatar_updated went out before this task started, so a listener may already have begun a newer
  // download; then no request is sent.
  if (!client || !current()) {
    if (!client) engine::log::warn("[Avatar] request failed, err=no http client");
    stop();
    co_return;
  }
  const engine::HttpResponse response = co_await client->request(avatar_download.request(address));
  if (!response.ok()) {
    engine::log::warn("[Avatar] request failed, err=" + response.error);
    stop();
    co_return;
  }
  engine::log::infof("[Avatar] response status=%d body_bytes=%zu", response.status, response.body.size());
  if (!current()) {
    // A later download or a reset came meanwhile: this picture is no longer the player's.
    engine::log::info("[Avatar] download superseded, dropped: " + address);
    co_return;
  }
  if (response.status != 200) {
    stop();
    co_return;
  }
  auto decoded = avatar_download.decode(response.body);
  if (!decoded.image) {
    engine::log::warnf("[Avatar] image decode failed (not valid png/jpg), load_err=%d",
                       engine::error_code(decoded.error));
    stop();
    co_return;
  }
  const engine::Vec2i size = decoded.image->size();
  engine::log::infof("[Avatar] image decoded OK, size=(%d, %d)", size.x, size.y);

  const std::string png = decoded.image->encode_png();
  // An image that failed to encode counts as a failed write, so an empty file does not replace the
  // cached picture.
  const engine::Error written = png.empty() ? engine::Error::FAILED
                                            : engine::write_file_atomic(engine::UserData::path(AVATAR_CACHE_PATH), png);
  if (written != engine::Error::OK) {
    engine::log::warnf("[Avatar] %s not written (%s)", AVATAR_CACHE_PATH, engine::error_name(written));
  }
  // Moves the image out, so size() and encode_png() have to come before it.
  avatar_texture = engine::Texture::from_image(std::move(*decoded.image));
  avatar_url_ = address;
  engine::ConfigFile cfg;
  settings_file_.load(cfg);
  cfg.set_value("avatar", "url", address);
  save_config(cfg);
  avatar_loading = false;
  avatar_updated.emit(avatar_texture);
}

engine::Task<std::shared_ptr<engine::Texture>> Global::fetch_avatar_texture(std::string address) {
  address = trimmed(address);
  if (no_address(address)) co_return nullptr;
  // A failed fetch is stored as null and returned here too, so it is not requested again while the
  // entry stays.
  if (auto it = avatar_fetched_.find(address); it != avatar_fetched_.end()) co_return it->second;
  if (!avatar_fetching_.count(address)) {
    // Inserted before start(): a fetch that finishes inside it erases the address, and inserting
    // afterwards would leave it in the set and keep its waiters asleep.
    avatar_fetching_.insert(address);
    start(run_avatar_fetch(address));
  }
  co_return co_await await_avatar_fetch(std::move(address));
}

// The signal is shared by all addresses, so each wake-up checks again whether this one is done.
engine::Task<std::shared_ptr<engine::Texture>> Global::await_avatar_fetch(std::string address) {
  while (avatar_fetching_.count(address)) co_await engine::wait_for(avatar_fetch_finished_);
  auto it = avatar_fetched_.find(address);
  co_return it == avatar_fetched_.end() ? nullptr : it->second;
}

engine::Task<void> Global::run_avatar_fetch(std::string address) {
  auto image = co_await PictureDownload::fetch(avatar_download, singleton<engine::HttpClient>(this, HTTP_CLIENT_NAME),
                                               address);
  // Stored before the erase and the signal: a waiter that finds the address gone from
  // avatar_fetching_ reads the result at once.
  avatar_fetched_[address] = image ? engine::Texture::from_image(std::move(*image)) : nullptr;
  avatar_fetching_.erase(address);
  avatar_fetch_finished_.emit(address);
}

}  // namespace wobbin
