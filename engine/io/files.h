#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/error.h"

namespace engine {

// Whole-file reads and writes. A rewrite never leaves a half-written file: it goes to
// a temporary file in the same folder, is synced and renamed over the old one. These
// functions log nothing; on failure errno still holds the cause, for the caller's line.

struct ReadResult {
  Error err = Error::OK;  // ERR_FILE_NOT_FOUND, ERR_FILE_CANT_OPEN (unreadable, a folder)
  std::string bytes;
};
ReadResult read_file_result(const std::string& path);
std::optional<std::string> read_file(const std::string& path);

// Writes path + ".tmp.<pid>.<n>" with owner-only rights (0600), syncs it, renames it
// over path and syncs the folder. On failure the temporary is removed, the old file is
// untouched and ERR_FILE_CANT_WRITE is returned. Safe from several threads at once.
Error write_file_atomic(const std::string& path, std::string_view bytes);

// Renames a file that could not be read to path + ".bad", replacing an older bad copy,
// so it is kept for a look before anything is written over it. Returns the new path.
std::optional<std::string> keep_aside(const std::string& path);

// True for a regular file (or a link to one), false for a folder.
bool file_exists(const std::string& path);
// ERR_FILE_NOT_FOUND when there was nothing, FAILED when it could not be removed.
Error remove_file(const std::string& path);

}  // namespace engine
