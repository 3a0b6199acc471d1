// The run of decimal digits at a place in a text, read eight bytes at once: the millions of
// short numbers of a layer's CSV then cost no mispredicted branch each on where they end.
#pragma once

#include <cstdint>
#include <cstring>

struct DigitRun {
    unsigned length = 0;  // 0..7
    uint32_t value = 0;
};

// False when fewer than eight bytes are left or all eight are digits; the caller then reads
// the run a byte at a time.
inline bool short_digit_run(const char* p, const char* end, DigitRun& run) {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    return false;  // the first byte must be the lowest
#endif
    if (end - p < 8) return false;
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    // A high bit in each byte below '0' (by the borrow) or above '9' (by the carry); borrows
    // and carries run only towards later bytes, so the first marked byte is exact.
    const uint64_t other = ((bytes - kOnes * '0') | (bytes + kOnes * (0x80 - ':'))) & kHigh;
    if (!other) return false;
    run.length = unsigned(__builtin_ctzll(other)) / 8;
    if (!run.length) return true;
    // The digits moved to the top bytes, zeros below them: eight digits with leading zeros.
    uint64_t digits = (bytes - kOnes * '0') << (8 * (8 - run.length));
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
              (((digits >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    run.value = uint32_t(digits);
    return true;
}
