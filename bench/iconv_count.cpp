// LD_PRELOAD library for bench_pty: counts the program's calls of
// iconv_open, iconv and iconv_close and passes them on to the C library.
// After every call the counts are written to the file named by
// ZELTO_BENCH_ICONV_LOG ("opens calls closes"), so that they survive an
// ending that skips the exit handlers.
//   built by bench/run: c++ -shared -fPIC -O2 bench/iconv_count.cpp -o iconv_count.so -ldl
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long opens = 0, calls = 0, closes = 0;

void record() {
    const char* path = std::getenv("ZELTO_BENCH_ICONV_LOG");
    if (!path) return;
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    char line[96];
    int n = std::snprintf(line, sizeof line, "%ld %ld %ld\n", opens, calls, closes);
    if (n > 0) {
        ssize_t ignored = write(fd, line, static_cast<size_t>(n));
        (void)ignored;
    }
    close(fd);
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" iconv_t iconv_open(const char* to, const char* from) {
    static auto real = next<iconv_t (*)(const char*, const char*)>("iconv_open");
    ++opens;
    record();
    return real(to, from);
}

extern "C" size_t iconv(iconv_t cd, char** in, size_t* in_left, char** out, size_t* out_left) {
    static auto real = next<size_t (*)(iconv_t, char**, size_t*, char**, size_t*)>("iconv");
    ++calls;
    record();
    return real(cd, in, in_left, out, out_left);
}

extern "C" int iconv_close(iconv_t cd) {
    static auto real = next<int (*)(iconv_t)>("iconv_close");
    ++closes;
    record();
    return real(cd);
}
