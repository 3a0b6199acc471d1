// A kill at a chosen step, for tests of what a killed process leaves: with
// TILEMAP_KILL_AT_CALL=N in the environment, the Nth call of fsync, renameat or unlinkat
// (counted together from the first made with it set) ends the process with SIGKILL before it
// runs. Linked into the tests, and preloaded (LD_PRELOAD) into the tool they run.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void count_call() {
    static long calls = 0;
    const char* at = std::getenv("TILEMAP_KILL_AT_CALL");
    if (at && ++calls == std::atol(at)) ::kill(::getpid(), SIGKILL);
}

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    static const auto next = real<int (*)(int)>("fsync");
    count_call();
    return next(fd);
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    count_call();
    return next(from_dir, from, to_dir, to);
}

extern "C" int unlinkat(int dir, const char* name, int flags) {
    static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
    count_call();
    return next(dir, name, flags);
}
