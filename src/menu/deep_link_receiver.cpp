/*
 * Turns addresses waiting in the inbox into deeplink_received signals, both at once when
 * initialize() runs and again whenever the inbox reports an arrival.
 */
#include "src/menu/deep_link_receiver.h"

#include "engine/core/scene_tree.h"
#include "engine/platform/deep_link_inbox.h"
#include "src/core/singletons.h"

namespace wobbin {

void DeepLinkReceiver::initialize() {
  auto* inbox = singleton<engine::DeepLinkInbox>(this, engine::DeepLinkInbox::DEEP_LINK_INBOX_NAME);
  if (!inbox) return;
  // A second initialize() must not connect again, or one arrival would call take_held() twice.
  if (!listening_) {
    listening_ = true;
    inbox->address_arrived.connect(this, [this] { take_held(); });
  }
  take_held();
}

void DeepLinkReceiver::take_held() {
  auto* inbox = singleton<engine::DeepLinkInbox>(this, engine::DeepLinkInbox::DEEP_LINK_INBOX_NAME);
  if (!inbox) return;
  if (auto address = inbox->take()) deeplink_received.emit(to_deeplink_url(*address));
}

}  // namespace wobbin
