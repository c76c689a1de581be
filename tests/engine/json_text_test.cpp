// JSON text: the fast reader gives the value nlohmann's reader gives, and
// for text it cannot take, nlohmann's message; a reader used for many texts
// reads each as if it were the first.

#include <gtest/gtest.h>

#include <string>

#include "engine/json_text.h"

namespace vt::test {
namespace {

using nlohmann::json;

// Nested(3) is [[[]]], so the depth counts the innermost empty list too.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// What nlohmann's reader makes of `text`: the value's dump with the kind of
// every number, or "bad JSON: " and its message.
std::string Judged(const json& value) {
    // The dump alone cannot tell a signed 7 from an unsigned one, so a letter is added for each
    // number: [0, -3, 0.5] becomes [0,-3,0.5] uif.
    std::string kinds;
    // The lambda receives itself as self in order to recurse, and needs the written return type
    // because it is called inside its own body.
    auto walk = [&](auto&& self, const json& v) -> void {
        // The unsigned test must come first, because is_number_integer is also true for unsigned
        // numbers.
        if (v.is_number_unsigned())
            kinds += 'u';
        else if (v.is_number_integer())
            kinds += 'i';
        else if (v.is_number_float())
            kinds += 'f';
        if (v.is_structured())
            for (const json& child : v) self(self, child);
    };
    walk(walk, value);
    return value.dump() + " " + kinds;
}

std::string Expected(const std::string& text) {
    try {
        return Judged(json::parse(text));
    } catch (const json::exception& e) {
        // Catching the base class takes in both syntax errors and the out-of-range error that
        // nlohmann throws for 1e400.
        return std::string("bad JSON: ") + e.what();
    }
}

std::string Read(JsonReader& reader, const std::string& text) {
    try {
        return Judged(reader.Parse(text));
    } catch (const JsonTextError& e) {
        // Nothing is put in front here: the reader's own message must already begin with "bad
        // JSON: " to equal Expected.
        return e.what();
    }
}

// Among the integers of each kind only -3 is signed, giving uuiuuu. Those too large for 64 bits
// become reals in nlohmann, giving ff.
const std::vector<std::pair<const char*, std::string>> kTexts = {
    {"objects, lists and literals", R"({"a": [true, false, null, "x"], "b": {"c": {}}, "d": []})"},
    {"a repeated key keeps the last value", R"({"k": 1, "k": {"deep": [2]}, "k": "last"})"},
    {"integers of each kind", "[0, 7, -3, 9223372036854775807, 9223372036854775808, 18446744073709551615]"},
    {"integers too large for 64 bits", "[18446744073709551616, -9223372036854775809]"},
    {"reals", "[0.5, -1.25e3, 1E2, 2.5e-300, 0.1]"},
    {"escapes and UTF-8", R"(["\u00e9\n\t\"\\", "\ud83d\ude00", "caf\u00c3\u00a9", "\u0000"])"},
    {"a byte order mark", "\xEF\xBB\xBF{\"a\": 1}"},
    {"a lone surrogate", R"(["\udc00"])"},
    {"an unpaired high surrogate", R"(["\ud800x"])"},
    {"bad UTF-8", "[\"\xC3\x28\"]"},
    {"a trailing comma", "[1, 2,]"},
    {"text after the value", "{\"a\": 1} x"},
    {"a control character in a string", "[\"a\tb\"]"},
    {"a number past double", "[1e400]"},
    {"empty text", ""},
    {"blanks around a value", " \r\n\t[1] \n"},
    {"nesting at the limit", Nested(kMaxJsonDepth)},
};

TEST(JsonText, ReadsEveryTextAsNlohmannDoes) {
    // Lives across the whole table, so texts that fail are followed by others on the same reader,
    // and anything left from a failure would show in the next result.
    JsonReader reused;
    for (const auto& [what, text] : kTexts) {
        JsonReader fresh;
        EXPECT_EQ(Read(fresh, text), Expected(text)) << what;
        EXPECT_EQ(Read(reused, text), Expected(text)) << what << " (a reader that read the texts before)";
        EXPECT_EQ(Read(reused, text), Expected(text)) << what << " (read twice)";
    }
}

TEST(JsonText, NestingPastTheLimitIsRefusedWithItsPlace) {
    JsonReader reader;
    for (int depth : {kMaxJsonDepth + 1, 1000, 100000}) {
        std::string text = "{\"a\":\n" + Nested(depth - 1) + "}";
        EXPECT_EQ(Read(reader, text),
                  "nested deeper than 100 levels at line 2, column " + std::to_string(kMaxJsonDepth))
            << depth;
        EXPECT_EQ(Read(reader, Nested(3)), Expected(Nested(3))) << "the reader goes on after it";
    }
}

TEST(JsonText, ALargeTextThenASmallOneLeavesNothingBehind) {
    std::string large = "[";
    for (int i = 0; i < 20000; ++i) large += (i ? "," : "") + std::string("{\"n\": ") + std::to_string(i) + "}";
    large += "]";
    JsonReader reader;
    EXPECT_EQ(reader.Parse(large).size(), 20000u);
    // Follows 20000 objects on the same reader, so any of them left over would make this value
    // differ.
    EXPECT_EQ(reader.Parse("{\"n\": 1}"), json({{"n", 1}}));
    EXPECT_EQ(Read(reader, "[1,"), Expected("[1,"));
    // The text before broke off after its 1 had been read, and that 1 must not turn up in this
    // list.
    EXPECT_EQ(reader.Parse("[2]"), json::array({2}));
}

}  // namespace
}  // namespace vt::test
