// A folder of its own for a target that reads and writes real files. The
// target enters it only around its work, since the fuzzer keeps its paths
// relative to where it started; the folder goes when the process ends.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/fuzz/fuzz_check.h"

namespace fuzz {

class ScratchFolder {
public:
    ScratchFolder() {
        char path[] = "/tmp/zelto-fuzz-XXXXXX";
        if (::mkdtemp(path) == nullptr) std::abort();
        path_ = path;
        fd_ = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) std::abort();
    }
    ~ScratchFolder() {
        ::close(fd_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Runs `work` in the folder, and comes back.
    template <typename Work>
    void run(Work&& work) {
        int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        FUZZ_CHECK(back >= 0 && ::fchdir(fd_) == 0);
        work();
        FUZZ_CHECK(::fchdir(back) == 0);
        ::close(back);
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace fuzz
