/*
 * Gives an Error its enumerator's spelling, as string literals that outlive the call and need no
 * freeing.
 */
#include "engine/core/error.h"

namespace engine {

const char* error_name(Error e) {
  switch (e) {
    case Error::OK: return "OK";
    case Error::FAILED: return "FAILED";
    case Error::ERR_PARAMETER_RANGE_ERROR: return "ERR_PARAMETER_RANGE_ERROR";
    case Error::ERR_FILE_NOT_FOUND: return "ERR_FILE_NOT_FOUND";
    case Error::ERR_FILE_NO_PERMISSION: return "ERR_FILE_NO_PERMISSION";
    case Error::ERR_FILE_CANT_OPEN: return "ERR_FILE_CANT_OPEN";
    case Error::ERR_FILE_CANT_WRITE: return "ERR_FILE_CANT_WRITE";
    case Error::ERR_FILE_CORRUPT: return "ERR_FILE_CORRUPT";
    case Error::ERR_FILE_UNRECOGNIZED: return "ERR_FILE_UNRECOGNIZED";
    case Error::ERR_INVALID_PARAMETER: return "ERR_INVALID_PARAMETER";
    case Error::ERR_PARSE_ERROR: return "ERR_PARSE_ERROR";
  }
  // Reached for a number outside the enum, such as 2 cast to Error. With no default case,
  // compilers can warn about an enumerator left out.
  return "UNKNOWN";
}

}  // namespace engine
