// The editor's first frame on the default map, pixel for pixel against a stored reference, so
// any drift of the layout shows at once. TILEMAP_WRITE_FIXTURES=1 writes the reference anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/editor.h"
#include "platform/display.h"
#include "tests/support/editor_fixture.h"

namespace {

const std::string kReference = std::string(TILEMAP_FIXTURES) + "/first_frame.pgm";

std::vector<unsigned char> buffer_indices() {
    std::vector<unsigned char> px;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) px.push_back((unsigned char)getpixel(buffer, x, y));
    return px;
}

std::string pgm_header() { return "P5\n320 240\n255\n"; }

}  // namespace

class FirstFrame : public EditorTest {};

TEST_F(FirstFrame, MatchesTheReferenceImage) {
    script::mouse(400, 400, 0);  // away from every control
    run_editor_frame(s, doc);
    const std::vector<unsigned char> got = buffer_indices();

    if (std::getenv("TILEMAP_WRITE_FIXTURES")) {
        std::ofstream out(kReference, std::ios::binary);
        out << pgm_header();
        out.write(reinterpret_cast<const char*>(got.data()), std::streamsize(got.size()));
    }
    std::ifstream in(kReference, std::ios::binary);
    ASSERT_TRUE(in) << kReference;
    std::string header(pgm_header().size(), '\0');
    in.read(&header[0], std::streamsize(header.size()));
    ASSERT_EQ(header, pgm_header());
    const std::vector<unsigned char> want{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(want.size(), got.size());
    int differing = 0, first = -1;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && differing++ == 0) first = int(i);
    EXPECT_EQ(differing, 0) << "first at (" << first % kScreenW << ", " << first / kScreenW << ")";
}
