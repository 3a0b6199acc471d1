// Preloaded into the editor (LD_PRELOAD): each blit to the screen ends a frame, and then the
// frame's number and the input the library holds go to the file named by TILEMAP_FRAME_PROBE.
// The tests pace their input by it: a press is let go once frames have seen it down.
#include <allegro.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "frame_probe.h"

namespace {

using Blit = void (*)(BITMAP*, BITMAP*, int, int, int, int, int, int);

e2e::FrameProbeData* shared() {
    static e2e::FrameProbeData* data = [] {
        const char* path = std::getenv(e2e::kFrameProbeVariable);
        if (!path || !*path) return static_cast<e2e::FrameProbeData*>(nullptr);
        const int fd = ::open(path, O_RDWR);
        if (fd < 0) return static_cast<e2e::FrameProbeData*>(nullptr);
        void* p = ::mmap(nullptr, sizeof(e2e::FrameProbeData), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<e2e::FrameProbeData*>(p);
    }();
    return data;
}

void note_frame() {
    e2e::FrameProbeData* d = shared();
    if (!d) return;
    uint32_t held[4] = {};
    for (int k = 1; k < KEY_MAX && k < 128; ++k)
        if (key[k]) held[k / 32] |= 1u << (k % 32);
    d->seq.fetch_add(1);
    d->pid = int32_t(::getpid());
    d->mouse_x = mouse_x, d->mouse_y = mouse_y, d->mouse_b = mouse_b;
    d->screen_w = screen ? screen->w : 0, d->screen_h = screen ? screen->h : 0;
    for (int w = 0; w < 4; ++w) d->keys[w] = held[w];
    d->seq.fetch_add(1);
}

}  // namespace

extern "C" void blit(BITMAP* source, BITMAP* dest, int source_x, int source_y, int dest_x, int dest_y, int width,
                     int height) {
    static const Blit real = reinterpret_cast<Blit>(::dlsym(RTLD_NEXT, "blit"));
    real(source, dest, source_x, source_y, dest_x, dest_y, width, height);
    if (dest == screen) note_frame();
}
