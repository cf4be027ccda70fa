#pragma once

#include <optional>

#include "engine/core/task.h"
#include "engine/net/http_response.h"

namespace engine::test {

// Awaits `task` and keeps its answer in `*out`; started under an owner with start_task.
inline Task<void> keep_answer(Task<HttpResponse> task, std::optional<HttpResponse>* out) {
  *out = co_await std::move(task);
}

}  // namespace engine::test
