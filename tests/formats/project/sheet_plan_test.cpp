#include <gtest/gtest.h>

#include "formats/project/sheet_plan.h"

namespace {

TileSource source(const std::string& image, int64_t tile_size, std::unordered_set<int64_t> solid = {}) {
    TileSource s;
    s.name = image;
    s.image_path = image;
    s.tile_size = tile_size;
    s.columns = 8;
    s.solid = std::move(solid);
    return s;
}

}  // namespace

// Tilesets of one image and geometry are one source; tiles take sheet places in the order of
// their first use, whatever the source, each once.
TEST(SheetPlan, OneSourceAnImageAndEachTileOncePlacedInOrderOfFirstUse) {
    SheetPlan plan;
    const int a = plan.source_of(source("a.png", 16, {3}), {1, 0, 2});
    const int b = plan.source_of(source("b.png", 16), {0, 4, 0});
    EXPECT_EQ(plan.source_of(source("a.png", 16), {1, 0, 0}), a);  // the same image again
    EXPECT_NE(plan.source_of(source("a.png", 8), {}), a);           // cut at another size
    ASSERT_EQ(plan.sources().size(), 3u);
    const struct { int source; int64_t local; int index; } uses[] = {
        {b, 5, 0}, {a, 3, 1}, {b, 5, 0}, {a, 0, 2}, {a, 3, 1}, {b, 0, 3},
    };
    for (const auto& u : uses) EXPECT_EQ(plan.index_of(u.source, u.local), u.index) << u.source << " " << u.local;
    ASSERT_EQ(plan.tiles().size(), 4u);
    EXPECT_EQ(plan.tiles()[1].source, a);
    EXPECT_EQ(plan.tiles()[1].local, 3);
    EXPECT_TRUE(plan.solid(1));
    EXPECT_FALSE(plan.solid(0));
    EXPECT_TRUE(plan.any_solid());
    // Counted once a source: the repeated a.png is not counted again.
    EXPECT_EQ(plan.dropped().properties, 1);
    EXPECT_EQ(plan.dropped().animations, 4);
    EXPECT_EQ(plan.dropped().collision_shapes, 2);
}
