// Temporary files of writes in progress, known to the signal handlers so that
// a crash or a stop leaves none behind, and the leftovers of earlier runs
// that were killed outright.
#pragma once

#include <string_view>

namespace zelto {

constexpr int temporary_slots = 33;  // one per open block (32), and one for a copy
constexpr int copy_temporary_slot = temporary_slots - 1;

// Creates a fresh hidden temporary file ".zelto-<pid>-<n>.tmp" in the current
// folder and publishes its name in the slot before it exists, so that no
// moment leaves it unknown to the handlers. Returns the descriptor, or -1
// with errno set. A `mode` of 0 or more is given to the new file.
int create_temporary(int slot, long mode);
// The published name of a slot (NUL-terminated).
const char* temporary_name(int slot);
// The temporary was renamed over its target: forget it.
void forget_temporary(int slot);
// Removes the temporary and forgets it.
void discard_temporary(int slot);
// Removes every published temporary; safe in a signal handler.
void remove_temporary_files_now();
// Removes the temporaries of processes that no longer run (SIGKILL, a power cut).
void remove_stale_temporary_files();
// The process a name of create_temporary's form belongs to: <pid> of
// ".zelto-<pid>-<n>.tmp", both decimal without leading zeros; 0 for any
// other name.
long temporary_file_pid(std::string_view name);

}  // namespace zelto
