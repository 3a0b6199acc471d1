/*
 * Converts a tile layer's gids to and from the text Tiled stores. Writing sends CSV straight to
 * the TextOut cell by cell; the base64 forms first lay the gids out as little-endian bytes,
 * compress them with zlib or gzip when asked, then write base64 in pieces. Reading clears the gids
 * and either scans CSV or decodes base64 and inflates it, yielding exactly `count` gids or an
 * error worded to follow a layer's name. layer_encoding and the two name functions map Tiled's
 * encoding and compression strings to and from LayerEncoding.
 */
#include "formats/tiled/layer_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "base/one_line.h"
#include "base/text_out.h"
#include "formats/tiled/base64.h"
#include "formats/tiled/compression.h"
#include "formats/tiled/digit_run.h"
#include "formats/tiled/gid_text.h"

namespace {

constexpr size_t kGidBytes = 4;
// Ten digits of UINT32_MAX, a comma and a newline: the most one cell adds, so room(12) always
// holds a cell with its separators.
constexpr size_t kMostCsvCell = 12;  // "4294967295,\n"

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// 0..9 for a digit, more for anything else.
uint64_t digit_value(char c) { return uint64_t(uint8_t(c)) - '0'; }

void put_csv(const std::vector<uint32_t>& gids, int32_t row_width, TextOut& out) {
    // A row width of 0 or less (kOneLine) makes the countdown start at SIZE_MAX, so it never
    // reaches zero and no newline is written.
    const size_t row = row_width > 0 ? size_t(row_width) : SIZE_MAX;
    size_t left_in_row = row;
    for (size_t i = 0; i < gids.size(); ++i) {
        char* p = put_gid(gids[i], out.room(kMostCsvCell));
        // Separators go only between cells. With 4 gids and row width 2: i=0 writes "1,", i=1
        // writes "2," and the countdown hits 0 so "\n" follows, i=2 writes "3,", i=3 writes "4"
        // alone, giving "1,2,\n3,4".
        if (i + 1 < gids.size()) {
            *p++ = ',';
            if (--left_in_row == 0) *p++ = '\n', left_in_row = row;
        }
        out.wrote(p);
    }
}

// Base64 of whole 3-byte groups a piece at a time, so the text is never held whole.
void put_base64(const uint8_t* bytes, size_t size, TextOut& out) {
    // A multiple of 3, so every piece but the last encodes with no padding and the pieces join
    // into one continuous base64 text: 12288 bytes become 16384 characters.
    constexpr size_t kPiece = 3 * 4096;
    for (size_t at = 0; at < size; at += kPiece) {
        const size_t piece = std::min(kPiece, size - at);
        out.wrote(write_base64(bytes + at, piece, out.room(base64_size(piece))));
    }
}

// The gids as little-endian uint32s: on a little-endian machine, as they lie in memory.
const uint8_t* little_endian(const std::vector<uint32_t>& gids, std::vector<uint8_t>& bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    (void)bytes;
    // The vector's own storage already has the wanted byte order; `bytes` stays empty and the
    // pointer lives as long as `gids`.
    return reinterpret_cast<const uint8_t*>(gids.data());
#else
    // Each gid is split low byte first, so 0x01020304 becomes 04 03 02 01; the caller must keep
    // `bytes` alive while the pointer is in use.
    bytes.resize(gids.size() * kGidBytes);
    for (size_t i = 0; i < gids.size(); ++i)
        for (size_t b = 0; b < kGidBytes; ++b) bytes[i * kGidBytes + b] = uint8_t(gids[i] >> 8 * b);
    return bytes.data();
#endif
}

bool decode_csv(std::string_view text, size_t count, std::vector<uint32_t>& gids,
                std::string& error) {
    // "g," per cell at the least, so the text bounds what is made, whatever the map claims.
    gids.resize(std::min(count, text.size() / 2 + 1));
    // n cells need at least 2n-1 bytes ("1,2,3" is 5 bytes for 3 cells), so n never passes
    // text.size()/2+1 and, with the n < count guard, out[n] stays inside the sized buffer.
    uint32_t* const out = gids.data();
    const char *p = text.data(), *end = p + text.size();
    auto skip_space = [&] {
        while (p != end && is_space(*p)) ++p;
    };
    skip_space();
    size_t n = 0;
    auto bad_number = [&] {
        // Cells are numbered from 1 in the message.
        error = "has a bad number in its CSV data (cell " + std::to_string(n + 1) + ")";
        return false;
    };
    while (p != end) {
        uint64_t gid;
        DigitRun run;
        // When short_digit_run takes the position it gives the number's value and length, and a
        // length of 0 means no digit stood there; otherwise the digits are read one by one below.
        if (short_digit_run(p, end, run)) {
            if (!run.length) return bad_number();
            gid = run.value;
            p += run.length;
        } else {
            // A byte below '0' wraps to a huge value, so the single test > 9 rejects every
            // non-digit.
            gid = digit_value(*p);
            if (gid > 9) return bad_number();
            for (uint64_t d; ++p != end && (d = digit_value(*p)) <= 9;)
                if ((gid = gid * 10 + d) > UINT32_MAX) return bad_number();
        }
        // Cells past `count` are still counted, so the error can report how many the text really
        // has.
        if (n < count) out[n] = uint32_t(gid);
        ++n;
        if (p == end) break;
        // Fast path: a comma followed at once by a digit needs no space skipping.
        if (*p == ',' && p + 1 != end && digit_value(p[1]) <= 9) {  // "1,2,3", most of all
            ++p;
            continue;
        }
        // Otherwise spaces may stand before the comma and after it; text that ends after a number
        // and spaces ends cleanly.
        skip_space();
        if (p == end) break;
        if (*p++ != ',') {
            error = "has a bad separator in its CSV data (after cell " + std::to_string(n) + ")";
            return false;
        }
        skip_space();
        if (p == end) return bad_number();  // a trailing comma
    }
    gids.resize(std::min(n, count));
    // Too few and too many cells both fail; `gids` then holds the first min(n, count) of them.
    if (n == count) return true;
    error = wrong_cell_count(n, count);
    return false;
}

bool decode_binary(std::string_view text, LayerEncoding encoding, size_t count,
                   std::vector<uint32_t>& gids, std::string& error) {
    std::vector<uint8_t> bytes;
    bool too_long = false;
    if (!decode_base64(text, text.size(), bytes, too_long)) {
        error = "has bad base64 data";
        return false;
    }
    if (encoding != LayerEncoding::base64) {
        std::vector<uint8_t> packed = std::move(bytes);
        std::string reason;
        const Compression compression =
            encoding == LayerEncoding::base64_gzip ? Compression::gzip : Compression::zlib;
        // The wanted size, count * 4 bytes, is passed; when inflate_bytes reports too_long only a
        // lower bound on the cells is known, so the message says "more than".
        Inflated got = inflate_bytes(packed, compression, count * kGidBytes, bytes, reason);
        const char* kind = encoding == LayerEncoding::base64_gzip ? "gzip" : "zlib";
        if (got == Inflated::corrupt) {
            error = std::string("has corrupt ") + kind + " data (" + reason + ")";
            return false;
        }
        if (got == Inflated::too_long) {
            error = wrong_cell_count(count, count, true);
            return false;
        }
    }
    // A length that is not whole gids fails before the count is compared: 10 bytes give "has 10
    // bytes of data".
    if (bytes.size() % kGidBytes != 0) {
        error = "has " + std::to_string(bytes.size()) + " bytes of data, not whole 4-byte gids";
        return false;
    }
    if (bytes.size() / kGidBytes != count) {
        error = wrong_cell_count(bytes.size() / kGidBytes, count);
        return false;
    }
    gids.resize(count);
    // Bytes are assembled low byte first, so the result is the same on any machine.
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* b = &bytes[i * kGidBytes];
        gids[i] =
            uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }
    return true;
}

}  // namespace

void put_layer_data(const std::vector<uint32_t>& gids, LayerEncoding encoding, int32_t row_width,
                    TextOut& out) {
    if (encoding == LayerEncoding::csv) return put_csv(gids, row_width, out);
    std::vector<uint8_t> bytes;
    const uint8_t* raw = little_endian(gids, bytes);
    const size_t size = gids.size() * kGidBytes;
    // Uncompressed base64 streams from the gids with no copy; compressed forms hold the whole
    // packed output in `packed` before writing it.
    if (encoding == LayerEncoding::base64) return put_base64(raw, size, out);
    const std::vector<uint8_t> packed = compress_bytes(
        raw, size, encoding == LayerEncoding::base64_gzip ? Compression::gzip : Compression::zlib);
    put_base64(packed.data(), packed.size(), out);
}

std::string encode_layer_data(const std::vector<uint32_t>& gids, LayerEncoding encoding,
                              int32_t row_width) {
    std::string text;
    StringOut out(text);
    put_layer_data(gids, encoding, row_width, out);
    out.finish();
    return text;
}

bool decode_layer_data(std::string_view text, LayerEncoding encoding, size_t count,
                       std::vector<uint32_t>& gids, std::string& error) {
    // Cleared first, so a base64 failure leaves `gids` empty.
    gids.clear();
    if (encoding == LayerEncoding::csv) return decode_csv(text, count, gids, error);
    return decode_binary(text, encoding, count, gids, error);
}

// (5, 6) gives "has 5 cells where the map has 6", (1, 6) "has 1 cell ...", and (6, 6, true) "has
// more than 6 cells where the map has 6".
std::string wrong_cell_count(size_t got, size_t want, bool more) {
    return "has " + std::string(more ? "more than " : "") + std::to_string(got) +
           (got == 1 && !more ? " cell" : " cells") + " where the map has " + std::to_string(want);
}

bool layer_encoding(std::string_view encoding, std::string_view compression, LayerEncoding& out,
                    std::string& error) {
    // The encoding is checked first, then zstd is refused by name, then the pair: "csv" with any
    // compression, such as "zlib", fails as an unknown compression of csv data.
    if (encoding != "csv" && encoding != "base64") {
        error = "has unknown encoding " + quoted_excerpt(encoding);
        return false;
    }
    if (compression == "zstd") {
        error = "uses zstd compression, which cannot be read (only zlib and gzip)";
        return false;
    }
    const bool csv = encoding == "csv";
    if (compression.empty())
        out = csv ? LayerEncoding::csv : LayerEncoding::base64;
    else if (!csv && compression == "zlib")
        out = LayerEncoding::base64_zlib;
    else if (!csv && compression == "gzip")
        out = LayerEncoding::base64_gzip;
    else {
        error = "has unknown compression " + quoted_excerpt(compression) + " of " +
                std::string(encoding) + " data";
        return false;
    }
    return true;
}

const char* encoding_name(LayerEncoding encoding) {
    // Every base64 form reports "base64"; compression_name gives the rest.
    return encoding == LayerEncoding::csv ? "csv" : "base64";
}

const char* compression_name(LayerEncoding encoding) {
    switch (encoding) {
    case LayerEncoding::base64_zlib: return "zlib";
    case LayerEncoding::base64_gzip: return "gzip";
    default: return "";
    }
}
