// The values of "data" keys in JSON, read past the parser where a scan finds them plain,
// against nlohmann's parse of the whole text: the same document, the same gids, the same
// refusals in the same words.
#include "formats/tiled/json_gid_lists.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/plain_readers.h"

namespace {

// Pieces that make "data" values of every kind: plain, nearly plain, and not at all; then
// values that are no JSON, of which a document gets one at most, so that the faults of the
// scan are not hidden behind a document refused anyway.
const char* const kValues[] = {
    "[1,2,3]", "[0]", "[ 7 , 8 ]", "[\n1,\n2\n]", "[-1,2]", "[1.0]", "[1e2]", "[4294967295]",
    "[4294967296]", "[12345678901]", "[]", "[ ]", "[[1],2]", "[{\"data\":[5]}]", "[\"1\"]", "\"QUJD\"",
    "\"QU\\u004aD\"", "\"\"", "\"caf\xc3\xa9\"", "\"a b\"", "5", "null", "{\"data\":[9,9]}",
    "[18446744073709551616]"};
const char* const kNoJson[] = {"[01,2]", "[1,,2]", "[1,]", "[,1]", "[1 2]", "[1,2", "\"QUJD", "\"a\tb\""};
const char* const kKeys[] = {"\"data\"", "\"data\"", "\"data\"", "\"d\\u0061ta\"", "\"name\"", "\"data \"",
                             "\"dat\""};

// A long list of gids as writers lay them out (compact, ", ", rows on lines), with a fault a
// byte or two wide somewhere in it when `faulty`: most make it no JSON, some only no gids.
std::string random_list(std::mt19937& rng, bool faulty) {
    const char* const separators[] = {",", ",", ", ", ",\n", " ,"};
    const char* const sep = separators[rng() % std::size(separators)];
    const char* const numbers[] = {"0", "7", "481", "1234567", "12345678", "999999999", "4294967295",
                                   "4294967296", "10000000000"};
    const bool long_numbers = rng() % 4 == 0;  // some past a gid: then it is no list of gids
    std::string list = "[";
    const int n = int(rng() % 80) + 1;
    for (int i = 0; i < n; ++i) {
        if (i) list += rng() % 9 ? sep : ",";
        list += long_numbers && rng() % 8 == 0 ? numbers[rng() % std::size(numbers)]
                                                : std::to_string(rng() % 482);
    }
    list += "]";
    if (faulty) {
        const char* const faults[] = {"0", ",", " ", "-", ".5", "\n", "00", "9"};
        list.insert(1 + rng() % (list.size() - 1), faults[rng() % std::size(faults)]);
    }
    return list;
}

// `faults`: how many values that are no JSON may still go in (one at most in a document).
std::string random_document(std::mt19937& rng, int& faults, int depth = 0) {
    std::string doc = "{";
    const int fields = int(rng() % 4) + 1;
    for (int f = 0; f < fields; ++f) {
        if (f) doc += rng() % 2 ? "," : " ,\n ";
        doc += kKeys[rng() % std::size(kKeys)];
        doc += rng() % 2 ? ":" : " : ";
        const unsigned kind = rng() % 7;
        const bool fault = faults > 0 && rng() % 4 == 0;
        faults -= fault;
        if (kind == 0 && depth < 3)
            doc += random_document(rng, faults, depth + 1);
        else if (kind == 1 && depth < 3)
            doc += "[" + random_document(rng, faults, depth + 1) + "," +
                   random_document(rng, faults, depth + 1) + "]";
        else if (kind <= 3)
            doc += random_list(rng, fault);
        else
            doc += fault ? kNoJson[rng() % std::size(kNoJson)] : kValues[rng() % std::size(kValues)];
    }
    return doc + "}";
}

}  // namespace

TEST(JsonDataValues, ReadAsTheWholeParseReadsThem) {
    std::mt19937 rng(8);
    for (int round = 0; round < 20000; ++round) {
        int faults = round % 2;
        std::string text = random_document(rng, faults);
        if (round % 7 == 0) text[rng() % text.size()] = "[]{},:\"\\x1 "[rng() % 12];  // a stray byte
        SCOPED_TRACE(text);
        nlohmann::json doc;
        std::vector<GidList> lists;
        std::string error;
        const bool ok = parse_json_with_gid_lists(text, doc, lists, error);
        const PlainJson want = plain_json(text);
        ASSERT_EQ(ok, want.ok) << error;
        if (ok)
            ASSERT_EQ(with_lists_resolved(doc, lists), want.doc);
        else
            ASSERT_EQ(error, want.error);
    }
}

TEST(JsonDataValues, PlainValuesAreFoundAndOthersLeftToTheParser) {
    const struct {
        const char* text;
        size_t plain;
    } cases[] = {
        {R"({"data":[1,2,3],"x":{"data":"QUJD"}})", 2},
        {R"({"name":"data","data":[1.5]})", 0},
        {R"({"s":"\"data\":[1]","data":[01]})", 0},
        {R"({"d\u0061ta":[1],"data":[2]})", 1},  // an escaped key is read by the parser
    };
    for (const auto& c : cases) {
        nlohmann::json doc;
        std::vector<GidList> lists;
        std::string error;
        EXPECT_EQ(parse_json_with_gid_lists(c.text, doc, lists, error), plain_json(c.text).ok) << c.text;
        size_t plain = 0;
        for (const GidList& list : lists) plain += !list.text.empty();
        EXPECT_EQ(plain, c.plain) << c.text;
    }
}
