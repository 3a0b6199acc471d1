/*
 * Reference readers for checking the fast ones. plain_csv reads comma-separated gids with
 * std::from_chars. plain_json parses a whole document with nlohmann and rewrites each "data" array
 * into a gid array or a marker string. with_lists_resolved gives the fast parser's gid lists the
 * same form, so the two trees can be compared directly.
 */
#include "tests/support/plain_readers.h"

#include <algorithm>
#include <charconv>

#include "base/one_line.h"
#include "formats/tiled/json_gid_lists.h"
#include "formats/tiled/layer_data.h"

using nlohmann::json;

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* const kNotGids = "not gids";

json gid_form(const json& array) {
    json gids = json::array();
    for (const json& v : array) {
        // Negative values are rejected before get<uint64_t>, which would otherwise wrap them to
        // huge values. A single bad element turns the whole array into the marker; an empty array
        // stays empty.
        if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<int64_t>() < 0) ||
            v.get<uint64_t>() > UINT32_MAX)
            return kNotGids;
        gids.push_back(v.get<uint64_t>());
    }
    return gids;
}

void put_data_in_gid_form(json& j) {
    if (j.is_array())
        for (json& v : j) put_data_in_gid_form(v);
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A "data" array that has been replaced is not searched again, so nested "data" keys
        // inside it are left alone.
        if (it.key() == "data" && it->is_array())
            *it = gid_form(*it);
        else
            put_data_in_gid_form(*it);
    }
}

json resolved(const json& j, const std::vector<GidList>& lists) {
    if (const GidList* list = gid_list_of(j, lists)) {
        if (list->string) return std::string(list->text);
        if (!list->all_gids) return kNotGids;
        if (list->text.empty()) return list->gids;
        // The cell count is one more than the number of commas; for example, "1,2,3" has two
        // commas and gives 3 cells.
        const size_t count = 1 + size_t(std::count(list->text.begin(), list->text.end(), ','));
        std::vector<uint32_t> gids;
        std::string error;
        if (!decode_layer_data(list->text, LayerEncoding::csv, count, gids, error))
            return "the plain text does not read as CSV: " + error;
        return gids;
    }
    if (j.is_array()) {
        json out = json::array();
        for (const json& v : j) out.push_back(resolved(v, lists));
        return out;
    }
    if (j.is_object()) {
        json out = json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = resolved(*it, lists);
        return out;
    }
    return j;
}

}  // namespace

bool plain_csv(std::string_view text, size_t count, std::vector<uint32_t>& gids, std::string& error) {
    gids.clear();
    const char *p = text.data(), *end = p + text.size();
    auto skip_space = [&] {
        while (p != end && is_space(*p)) ++p;
    };
    skip_space();
    size_t n = 0;
    auto bad_number = [&] {
        error = "has a bad number in its CSV data (cell " + std::to_string(n + 1) + ")";
        return false;
    };
    while (p != end) {
        uint32_t gid;
        auto [next, ec] = std::from_chars(p, end, gid);
        if (ec != std::errc()) return bad_number();
        // Cells beyond count are counted but not stored, so the count error reports how many cells
        // the text really has.
        if (n++ < count) gids.push_back(gid);
        p = next;
        skip_space();
        if (p == end) break;
        if (*p++ != ',') {
            error = "has a bad separator in its CSV data (after cell " + std::to_string(n) + ")";
            return false;
        }
        skip_space();
        // A trailing comma counts as a missing number. For example, "1,2," fails as a bad number
        // at cell 3.
        if (p == end) return bad_number();
    }
    // Empty or blank text gives n 0, which succeeds only when count is 0.
    if (n == count) return true;
    error = wrong_cell_count(n, count);
    return false;
}

PlainJson plain_json(const std::string& text) {
    PlainJson out;
    try {
        out.doc = json::parse(text);
    } catch (const json::exception& e) {  // a parse error, or a number out of range
        const std::string what = e.what();
        // nlohmann's messages start with a bracketed tag; the text after "] " is kept and
        // flattened onto one escaped line.
        const size_t tag = what.find("] ");
        out.error = "malformed JSON: " +
                    utf8_escaped(one_line(tag == std::string::npos ? what : what.substr(tag + 2), ' '));
        return out;
    }
    put_data_in_gid_form(out.doc);
    out.ok = true;
    return out;
}

json with_lists_resolved(const json& doc, const std::vector<GidList>& lists) {
    return resolved(doc, lists);
}
