// The values of "data" keys in a JSON text that need no parser: arrays of whole numbers
// 0..2^32-1 (a tile layer's gids) and strings of plain printable ASCII (base64). One scan of
// the bytes finds them, so that the parser can be handed the text without their insides and
// millions of numbers never pass through it one callback at a time.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

struct PlainData {
    size_t begin = 0, end = 0;  // the inside, between the brackets or the quotes
    bool string = false;
};

// In the order of the text, at most `most` (the rest is left to the parser). A key written
// with escapes is not "data" to the scan; the parser reads its value as any other.
std::vector<PlainData> find_plain_data(std::string_view text, size_t most);

// The text as an input iterator that steps over the insides of `skips`: "[1,2,3]" reads "[]"
// and "\"QUJD\"" reads "\"\"". `jumps` counts the insides stepped over so far.
class SkippingInput {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    struct Jumps {
        const char* text;
        const std::vector<PlainData>* skips;
        size_t done = 0;
    };

    SkippingInput(const char* at, Jumps* jumps) : at_(at), jumps_(jumps) {}
    const char& operator*() const { return *at_; }
    SkippingInput& operator++() {
        ++at_;
        Jumps& j = *jumps_;
        if (j.done < j.skips->size() && at_ == j.text + (*j.skips)[j.done].begin)
            at_ = j.text + (*j.skips)[j.done++].end;
        return *this;
    }
    SkippingInput operator++(int) {
        SkippingInput was = *this;
        ++*this;
        return was;
    }
    bool operator==(const SkippingInput& o) const { return at_ == o.at_; }
    bool operator!=(const SkippingInput& o) const { return at_ != o.at_; }

private:
    const char* at_;
    Jumps* jumps_;
};
