// Any bytes as a tile sheet image, named as a user would name it: .png after the PNG
// signature, .bmp after "BM", .pcx after 0x0A, .tga otherwise. An image that reads fits the
// sheet and has every pixel; one that does not gives one line.
//
// The reader loads BMP, PCX and TGA in a child process, whose death is its refusal. Forked from
// the fuzzer, that child inherits libFuzzer's crash reports, which would record each input that
// misleads Allegro as a finding; so in the child a death inside Allegro's loaders is only the
// reader's refusal, and a death anywhere else is a finding of the fuzzer's.
#include <allegro.h>
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/sizes.h"
#include "formats/image/image_file.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/support/file_bytes.h"

extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

volatile sig_atomic_t in_allegro = 0;   // the child's own: inside one of Allegro's loaders
volatile sig_atomic_t* child_fault;     // shared with the children: one died outside them

void child_died() {
    if (!in_allegro) *child_fault = 1;
    ::_exit(1);
}

void child_signalled(int) { child_died(); }

void in_child() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a child hung past the timeout ends with the fuzzer
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(child_died);
    for (int s : {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV}) ::signal(s, child_signalled);
}

BITMAP* watched(const char* loader, const char* file, RGB* pal) {
    using Load = BITMAP* (*)(const char*, RGB*);
    const auto load = reinterpret_cast<Load>(::dlsym(RTLD_NEXT, loader));
    // Else every death would pass for the loader's, and the loaders would go unfuzzed.
    require(load != nullptr, std::string("Allegro's ") + loader + " is not found");
    in_allegro = 1;
    BITMAP* bmp = load(file, pal);
    in_allegro = 0;
    return bmp;
}

const char* extension(const uint8_t* data, size_t size) {
    if (size >= 4 && std::memcmp(data, "\x89PNG", 4) == 0) return "png";
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return "bmp";
    if (size >= 1 && data[0] == 0x0A) return "pcx";
    return "tga";
}

}  // namespace

// Allegro's own, through the watch; the reader's calls bind to these.
extern "C" BITMAP* load_bmp(const char* file, RGB* pal) { return watched("load_bmp", file, pal); }
extern "C" BITMAP* load_pcx(const char* file, RGB* pal) { return watched("load_pcx", file, pal); }
extern "C" BITMAP* load_tga(const char* file, RGB* pal) { return watched("load_tga", file, pal); }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    void* shared = ::mmap(nullptr, sizeof *child_fault, PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    require(shared != MAP_FAILED && ::pthread_atfork(nullptr, nullptr, in_child) == 0,
            "cannot watch the reader's child");
    child_fault = static_cast<volatile sig_atomic_t*>(shared);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFiles files;
    const std::string path = files.scratch(std::string("input.") + extension(data, size));
    write_file(path, std::string(reinterpret_cast<const char*>(data), size));
    SourceImage image;
    std::string error;
    const bool read = read_image(path, kSheetWidth, kSheetHeight, image, error);
    require(!*child_fault, "the reader's child died outside Allegro's loaders");
    if (!read) {
        require(!error.empty() && error.find('\n') == std::string::npos,
                "a refusal gave no one-line reason: \"" + error + "\"");
        return 0;
    }
    require(image.width >= 1 && image.width <= kSheetWidth && image.height >= 1 &&
                image.height <= kSheetHeight,
            "an image read does not fit the sheet");
    require(image.pixels.size() == size_t(image.width) * size_t(image.height) * (image.indexed ? 1 : 4),
            "an image read lacks pixels");
    return 0;
}
