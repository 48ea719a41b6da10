// One program per folder: two programs started in one folder would overwrite
// each other's resume file. The lock is an flock on the folder itself, so no
// file is made for it; it is held for the process's life and goes with the
// process, however that ends (a SIGKILL too).
#pragma once

namespace zelto {

enum class FolderLock {
    taken,
    held_by_another,  // another process holds the folder
    unavailable,      // no lock can be taken here (an unreadable folder, no flock): go on without
};

// Locks the current folder. When the lock is unavailable, errno says why.
FolderLock lock_current_folder();

}  // namespace zelto
