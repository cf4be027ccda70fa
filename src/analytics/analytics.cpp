#include "src/analytics/analytics.h"

namespace wobbin {

void Analytics::on_app_exit(const std::string&) {}

void Analytics::enter_screen(const std::string&) {}

}  // namespace wobbin
