// Text written in pieces through one buffer.
#include "base/text_out.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>

namespace {

// Takes up to `room` bytes, then fails as a full disk does.
class FullAfter : public TextOut {
public:
    explicit FullAfter(size_t room) : room_(room) {}
    std::string taken;
    int drains = 0;

private:
    int drain(const char* data, size_t size) override {
        ++drains;
        if (taken.size() + size > room_) return ENOSPC;
        taken.append(data, size);
        return 0;
    }
    size_t room_;
};

}  // namespace

// Pieces of every size, past the buffer too, and numbers, against the same text made whole.
TEST(TextOut, PiecesOfAnySizeComeOutWholeAndInOrder) {
    std::mt19937 rng(4);
    std::string text, want;
    {
        StringOut out(text);
        for (int i = 0; i < 3000; ++i) {
            switch (rng() % 4) {
            case 0: {
                const std::string piece(rng() % (i % 100 == 0 ? 200000 : 100), char('a' + rng() % 26));
                out.put(piece);
                want += piece;
                break;
            }
            case 1:
                out.put(char('A' + i % 26));
                want += char('A' + i % 26);
                break;
            case 2: {
                const uint64_t n = i % 10 == 0 ? UINT64_MAX - rng() : rng() % 1000;
                out.put_number(n);
                want += std::to_string(n);
                break;
            }
            default: {
                char* p = out.room(3);
                p[0] = '<', p[1] = '>', p[2] = '!';
                out.wrote(p + 2);  // only what was kept counts
                want += "<>";
            }
            }
        }
        EXPECT_EQ(out.finish(), 0);
    }
    EXPECT_EQ(text.size(), want.size());
    EXPECT_TRUE(text == want);
}

// A destination that fails keeps its first error; nothing more is handed to it.
TEST(TextOut, TheFirstFailureIsKeptAndLaterPiecesDropped) {
    FullAfter out(100000);
    const std::string piece(70000, 'x');
    out.put(piece);
    out.put(piece);
    out.put(piece);
    out.put_number(12345);
    EXPECT_EQ(out.finish(), ENOSPC);
    EXPECT_EQ(out.taken.size(), piece.size());  // the first piece went out whole, the second not
    const int drains = out.drains;
    out.put(piece);
    EXPECT_EQ(out.finish(), ENOSPC);
    EXPECT_EQ(out.drains, drains);
}
