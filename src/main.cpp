#include <cstdlib>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/sdl_mixer_backend.h"
#include "engine/core/log.h"
#include "engine/core/scene_templates.h"
#include "engine/core/scene_tree.h"
#include "engine/core/unix_clock.h"
#include "engine/io/user_data.h"
#include "engine/net/curl_http_client.h"
#include "engine/platform/app_shell.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/deep_link_handover.h"
#include "engine/platform/deep_link_inbox.h"
#include "engine/platform/desktop_url_opener.h"
#include "engine/platform/rewarded_ads.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_library.h"
#include "engine/ui/gui_router.h"
#include "src/achievements/achievement_scene.h"
#include "src/app/register_singletons.h"
#include "src/app/scenes.h"
#include "src/onboarding/addon/onboarding_manager.h"

namespace {

// The one kind of address the game takes from outside: the account page's return.
constexpr std::string_view AUTH_CALLBACK_PREFIX = "wobbin://auth-callback?";

// The desktop passes a link as the first argument (the entry's %u).
std::string link_argument(int argc, char** argv) {
  if (argc < 2 || !argv[1]) return "";
  std::string_view arg = argv[1];
  return arg.starts_with("wobbin:") ? std::string(arg) : "";
}

// WOBBIN_RENDERER=software|gl chooses the renderer by hand; unset or "auto" lets the
// engine pick (software in place of GL on a software rasteriser).
engine::RendererChoice renderer_choice() {
  const char* v = std::getenv("WOBBIN_RENDERER");
  std::string choice = v ? v : "";
  if (choice == "software") return engine::RendererChoice::Software;
  if (choice == "gl" || choice == "opengl") return engine::RendererChoice::Accelerated;
  if (!choice.empty() && choice != "auto") {
    engine::log::warnf("[Render] WOBBIN_RENDERER '%s' is not auto, software or gl: using auto", choice.c_str());
  }
  return engine::RendererChoice::Auto;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pictures are megabytes at a large window and come and go with the screens. By default
  // glibc raises its mapping threshold after the first such free, and later pictures then
  // come from the heap, which does not give back what they leave behind: tens of megabytes.
  // Fixed, every large block is a mapping of its own and goes back to the system when freed.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  engine::UserData::configure("wobbin", "WOBBIN_DATA_DIR");

  // One game per data folder, settled before anything opens or writes a file in it: a
  // second start hands its link (or a wish for the window) to the running game and ends.
  const std::string link = link_argument(argc, argv);
  engine::DeepLinkHandover handover = engine::start_deep_link_handover(
      {"wobbin", engine::UserData::locate(), std::string(AUTH_CALLBACK_PREFIX)},
      link.empty() ? engine::HANDOVER_FOCUS : link);
  if (handover.result == engine::DeepLinkHandover::Result::HandedOver) {
    engine::log::info("[App] the game already runs with this data folder: handed over to it");
    return 0;
  }
  if (handover.result == engine::DeepLinkHandover::Result::NotHandedOver) return 1;

  engine::log::infof("[App] data folder: %s", engine::UserData::dir().c_str());

  const engine::RendererChoice choice = renderer_choice();
  // Before SDL starts and before any thread.
  if (choice == engine::RendererChoice::Auto) engine::Renderer::probe_sdl_driver(true);

  // The boot screen's pictures are drawn while the window and its renderer start.
  const engine::AppConfig config;
  wobbin::register_scenes();
  wobbin::start_boot_pictures(config.width, config.height);

  engine::AppShell shell;
  if (!shell.init(config)) return 1;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::create_sdl(shell.window(), true, choice);
  if (!renderer) return 1;
  renderer->set_clear_color(engine::Color(0.23, 0.18, 0.42, 1.0));

  // Pictures are drawn at the window's real pixel scale, so they stay sharp.
  engine::TextureLibrary::shared().set_scale(renderer->pixel_scale());
  renderer->viewport_changed.connect([r = renderer.get()] { engine::TextureLibrary::shared().set_scale(r->pixel_scale()); });

  engine::SceneTree tree(engine::SceneTree::ClockKind::Real);
  // The screen that went leaves its pictures packed, not as window-sized uploads.
  tree.scene_changed.connect([] { engine::TextureLibrary::shared().release_unheld(); });
  engine::GuiRouter::of(tree).follow(*renderer);
  wobbin::Services services;
  services.audio_backend = [] { return engine::SdlMixerBackend::open(); };
  services.rewarded_ads = [] { return std::make_unique<engine::DesktopRewardedAds>(); };
  services.http_client = [] { return std::make_unique<engine::CurlHttpClient>(); };
  // One wall clock for every service; the credential store is left to the start, which
  // takes the desktop keyring when one answers.
  services.unix_clock = std::make_shared<engine::SystemUnixClock>();
  services.url_opener = [] {
    auto opener = std::make_unique<engine::DesktopUrlOpener>();
    // Besides web pages, the desktop's viewer shows the shelf's shared picture, and no other file.
    opener->allow_file(wobbin::AchievementScene::share_path());
    return opener;
  };
  services.clipboard = [] { return std::make_unique<engine::SdlClipboard>(); };
  services.renderer = renderer.get();
  services.onboarding = [] { return std::make_unique<wobbin::OnboardingManager>(); };
  wobbin::register_singletons(tree, services);

  // Links wait in the inbox for the menu: the one this start came with, then those of
  // later starts.
  auto* inbox = tree.singleton<engine::DeepLinkInbox>();
  if (!link.empty()) {
    if (link.starts_with(AUTH_CALLBACK_PREFIX)) {
      if (inbox) inbox->deliver(link);
    } else {
      engine::log::warn("[App] the start's address is not a login callback: dropped");
    }
  }
  if (handover.listener) {
    engine::DeepLinkListener* listener = tree.root()->add_child(std::move(handover.listener));
    if (inbox) {
      listener->address_received.connect(inbox, [inbox](std::string address) { inbox->deliver(std::move(address)); });
    }
    listener->focus_requested.connect([&shell] { shell.raise_window(); });
  }

  // The boot screen is the first screen; it leads to the main menu.
  if (auto boot = wobbin::load_boot_screen()) {
    engine::change_scene(tree, *boot);
  }

  engine::Renderer* r = renderer.get();
  shell.set_screen_to_logical([r](engine::Vec2 p) { return r->window_to_logical(p); });

  int code = shell.run(tree, *renderer);
  engine::SceneTemplates::shared().wait_all();
  return code;
}
