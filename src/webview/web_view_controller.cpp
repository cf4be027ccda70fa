#include "src/webview/web_view_controller.h"

namespace wobbin {

bool WebViewController::is_available() { return false; }

}  // namespace wobbin
