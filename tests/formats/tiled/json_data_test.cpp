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

// Pieces that make "data" values of every kind: plain, nearly plain, and not at all.
const char* const kValues[] = {
    "[1,2,3]", "[0]", "[ 7 , 8 ]", "[\n1,\n2\n]", "[01,2]", "[-1,2]", "[1.0]", "[1e2]", "[4294967295]",
    "[4294967296]", "[12345678901]", "[1,,2]", "[1,]", "[,1]", "[1 2]", "[]", "[ ]", "[[1],2]",
    "[{\"data\":[5]}]", "[\"1\"]", "\"QUJD\"", "\"QU\\u004aD\"", "\"\"", "\"caf\xc3\xa9\"", "\"a\tb\"", "5",
    "null", "{\"data\":[9,9]}", "[1,2", "\"QUJD", "[18446744073709551616]"};
const char* const kKeys[] = {"\"data\"", "\"data\"", "\"data\"", "\"d\\u0061ta\"", "\"name\"", "\"data \"",
                             "\"dat\""};

std::string random_document(std::mt19937& rng, int depth = 0) {
    std::string doc = "{";
    const int fields = int(rng() % 4) + 1;
    for (int f = 0; f < fields; ++f) {
        if (f) doc += rng() % 2 ? "," : " ,\n ";
        doc += kKeys[rng() % std::size(kKeys)];
        doc += rng() % 2 ? ":" : " : ";
        const unsigned kind = rng() % 6;
        if (kind == 0 && depth < 3)
            doc += random_document(rng, depth + 1);
        else if (kind == 1 && depth < 3)
            doc += "[" + random_document(rng, depth + 1) + "," + random_document(rng, depth + 1) + "]";
        else
            doc += kValues[rng() % std::size(kValues)];
    }
    return doc + "}";
}

}  // namespace

TEST(JsonDataValues, ReadAsTheWholeParseReadsThem) {
    std::mt19937 rng(8);
    for (int round = 0; round < 5000; ++round) {
        std::string text = random_document(rng);
        if (round % 4 == 0) text[rng() % text.size()] = "[]{},:\"\\x1 "[rng() % 12];  // a stray byte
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
