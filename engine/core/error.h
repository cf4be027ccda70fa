#pragma once

namespace engine {

// Result codes of file and system operations. The numbers are what the game logs
// ("load_err=%s save_err=%s"), so they stay stable.
enum class Error {
  OK = 0,
  FAILED = 1,
  ERR_PARAMETER_RANGE_ERROR = 5,
  ERR_FILE_NOT_FOUND = 7,
  ERR_FILE_NO_PERMISSION = 10,
  ERR_FILE_CANT_OPEN = 12,
  ERR_FILE_CANT_WRITE = 15,
  ERR_FILE_CORRUPT = 16,
  ERR_FILE_UNRECOGNIZED = 17,
  ERR_INVALID_PARAMETER = 31,
  ERR_PARSE_ERROR = 43,
};

inline int error_code(Error e) { return static_cast<int>(e); }
const char* error_name(Error e);

}  // namespace engine
