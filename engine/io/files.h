#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/error.h"

namespace engine {

// Whole-file reads and writes. A rewrite never leaves a half-written file: it goes to
// a temporary file in the same folder, is synced and renamed over the old one. These
// functions log nothing; on failure errno still holds the cause, for the caller's line.

struct ReadResult {
  // ERR_FILE_NOT_FOUND; ERR_FILE_NO_PERMISSION when the rights forbid reading (the file
  // is not damaged, only closed to us); ERR_FILE_CANT_OPEN for anything that is not a
  // regular file (a folder, a device, a pipe), a file over the size cap or a read error.
  Error err = Error::OK;
  std::string bytes;
};

// No file of ours comes near this; a larger one is not ours, or damaged.
inline constexpr size_t MAX_READ_BYTES = size_t{16} << 20;

// Reads regular files only (a link to one is fine), and never waits on opening one, so
// a settings path that points at a device or a pipe cannot hang the start.
ReadResult read_file_result(const std::string& path, size_t max_bytes = MAX_READ_BYTES);
std::optional<std::string> read_file(const std::string& path, size_t max_bytes = MAX_READ_BYTES);

// Writes path + ".tmp.<pid>.<n>" with owner-only rights (0600), syncs it, renames it
// over path and syncs the folder. On failure the temporary is removed, the old file is
// untouched and ERR_FILE_CANT_WRITE is returned. Safe from several threads at once.
Error write_file_atomic(const std::string& path, std::string_view bytes);

// Adds `bytes` at the end of path, creating it with owner-only rights (0600) when it is
// missing. Not synced: what was written survives a crash of the game, only a power cut
// may cut it short. On failure (a full disk, the write gate, anything that is not a
// regular file) the file is cut back to its old length and ERR_FILE_CANT_WRITE is
// returned. Never waits on opening a pipe.
Error append_file(const std::string& path, std::string_view bytes);

// Renames a damaged file to the first free name of path + ".bad", ".bad.1", ".bad.2",
// ... so it is kept for a look before anything is written over it. An earlier kept copy
// is never replaced. Returns the new path; nullopt when there was nothing to move, no
// free name was left or the rename failed (the file is then where it was).
std::optional<std::string> keep_aside(const std::string& path);

// The same for a file that stays in use: writes `bytes` (what was read from path) under
// the first free name of that row, with owner-only rights (0600) and synced, and leaves
// path where it is. The copy appears whole or not at all. Returns the copy's path;
// nullopt when no free name was left or the write failed.
std::optional<std::string> copy_aside(const std::string& path, std::string_view bytes);

// For tests that stop the game between two saves: asked before every write of
// write_file_atomic, append_file and copy_aside, with the path; false makes that write fail as a
// full disk would, leaving the file as it was. An empty gate lets every write through.
using WriteGate = std::function<bool(const std::string& path)>;
void set_write_gate(WriteGate gate);

// Removes what write_file_atomic leaves behind when the process is killed mid-write:
// regular files named "<name>.tmp.<pid>.<n>" directly in folder, except those of another
// process still running. For the start of the game, before it writes anything. Returns
// how many were removed.
int remove_stale_temporaries(const std::string& folder);

// True for a regular file (or a link to one), false for a folder.
bool file_exists(const std::string& path);
// ERR_FILE_NOT_FOUND when there was nothing, FAILED when it could not be removed.
Error remove_file(const std::string& path);

}  // namespace engine
