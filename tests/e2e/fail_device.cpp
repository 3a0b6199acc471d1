// Preloaded into the editor (LD_PRELOAD): the install of the device named in
// TILEMAP_FAIL_DEVICE ("keyboard", "mouse" or "timer") fails as when the library finds no
// driver; every other install goes through to the library.
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

int install(const char* device, const char* function) {
    const char* failing = std::getenv("TILEMAP_FAIL_DEVICE");
    if (failing && std::strcmp(failing, device) == 0) return -1;
    auto real = reinterpret_cast<int (*)()>(::dlsym(RTLD_NEXT, function));
    return real ? real() : -1;
}

}  // namespace

extern "C" int install_keyboard() { return install("keyboard", "install_keyboard"); }
extern "C" int install_mouse() { return install("mouse", "install_mouse"); }
extern "C" int install_timer() { return install("timer", "install_timer"); }
