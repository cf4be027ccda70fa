#include "src/online/api.h"

namespace wobbin {

engine::Task<ApiResult> Api::push_player_state(bool, bool) {
  co_return ApiResult::failure("network error");
}

}  // namespace wobbin
