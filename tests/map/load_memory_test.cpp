// A map file that claims more cells than memory holds: the editor's load fails with one line
// and keeps the map it had.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "map/map_file.h"
#include "tests/support/in_child.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr long long kHeadroom = 32LL << 20;  // less than the 64 MiB the claimed cells need

// The address space the process uses now.
long long address_space() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    statm >> pages;
    return pages * 4096;
}

TEST(LoadMemory, ALoadThatRunsOutOfMemoryIsAFailedLoad) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than a limit leaves";
#endif
    ScratchDir dir;
    const std::string path = dir / "big.map";
    std::ofstream(path) << "4096 4096 1 16\n0 0 0\n";
    const int status = in_child([&] {
        TileMap map;
        map.set_size(1, 2, 2);
        map.tiles[1].index = 5;
        const TileMap before = map;
        const long long limit = address_space() + kHeadroom;
        const rlimit r = {rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_AS, &r) != 0) return complain("setrlimit failed");
        std::string failure;
        if (load_map(path.c_str(), map, &failure)) return complain("loaded");
        if (failure != "cannot load \"" + path + "\": out of memory") return complain(failure);
        return map == before ? 0 : complain("the map changed");
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
