// Content values as nodes: an object's members are met and found as in
// nlohmann's value of the same text (sorted, the last of a repeated key), a
// value copied from nlohmann's comes back the same, and values larger than a
// store's block are kept whole.

#include <gtest/gtest.h>

#include <string>

#include "engine/json_node.h"
#include "engine/json_text.h"

namespace vt::test {
namespace {

using nlohmann::json;

// Every key of every object, in the order a walk meets them, with its value's dump.
std::string Walked(const json& v) {
    std::string out;
    if (v.is_object())
        for (const auto& [k, child] : v.items()) out += k + "=" + child.dump() + ";" + Walked(child);
    else if (v.is_array())
        for (const json& child : v) out += Walked(child);
    return out;
}

// Builds the same string as the json walk, so the two can be compared directly. It never asks for
// the kind: the match relies on members() giving nothing for a value that is not an object, and
// items() nothing for one that is not a list.
std::string Walked(const JsonNode& n) {
    std::string out;
    for (const JsonMember& m : n.members()) out += std::string(m.key) + "=" + m.value.Dump() + ";" + Walked(m.value);
    for (const JsonNode& child : n.items()) out += Walked(child);
    return out;
}

TEST(JsonNodes, ObjectsAreWalkedAndSearchedAsNlohmannsValue) {
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"keys out of order", R"({"z": 1, "a": 2, "m": {"y": [], "b": null}})"},
        {"a repeated key, the last kept", R"({"k": 1, "a": 0, "k": {"deep": [2]}, "b": 3, "k": "last"})"},
        {"repeats next to each other", R"({"x": 1, "x": 2, "x": 3})"},
        {"keys that share a beginning", R"({"ab": 1, "a": 2, "abc": 3, "": 4, "B": 5})"},
        {"objects in lists", R"([{"b": 1, "a": 2}, {"a": [{"d": 1, "c": 2, "d": 3}]}])"},
        {"an empty object", "{}"},
    };
    JsonReader reader;
    for (const auto& [what, text] : texts) {
        // Each text gets its own store while the reader is shared. The store is declared before n,
        // which is a reference to the parsed value, and so outlives it.
        JsonNodes nodes;
        const JsonNode& n = reader.Parse(text, nodes);
        const json expected = json::parse(text);
        // This is the check that sees the order of members. ToJson gives an nlohmann object, which
        // sorts its keys itself, so a misplaced member would go unnoticed in the next comparison.
        EXPECT_EQ(Walked(n), Walked(expected)) << what;
        EXPECT_EQ(n.ToJson(), expected) << what;
        if (!expected.is_object()) continue;
        // The text with the repeated k writes five members, but only a, b and k remain, so the
        // size there must be 3.
        EXPECT_EQ(n.size(), expected.size()) << what;
        for (const auto& [k, v] : expected.items()) {
            const JsonNode* found = n.Find(k);
            // Stops the test on a null result, since the next line dereferences it.
            ASSERT_NE(found, nullptr) << what << ": " << k;
            EXPECT_EQ(found->ToJson(), v) << what << ": " << k;
        }
        EXPECT_EQ(n.Find("missing"), nullptr) << what;
    }
}

TEST(JsonNodes, KindsAndNumbersAreThoseOfNlohmannsReader) {
    JsonReader reader;
    JsonNodes nodes;
    // Zero and the positive integers are expected as Unsigned, and only -3 as Int.
    // 18446744073709551615 is 2^64 - 1, which fits in an unsigned 64-bit number but not in a
    // signed one.
    const JsonNode& n = reader.Parse(R"([null, true, 0, 7, -3, 18446744073709551615, 0.5, "s", [1], {"a": 1}])", nodes);
    const std::vector<std::pair<JsonNode::Type, const char*>> expected = {
        {JsonNode::Type::Null, "null"},         {JsonNode::Type::Bool, "a bool"},
        {JsonNode::Type::Unsigned, "an integer"}, {JsonNode::Type::Unsigned, "an integer"},
        {JsonNode::Type::Int, "an integer"},      {JsonNode::Type::Unsigned, "an integer"},
        {JsonNode::Type::Float, "a real number"}, {JsonNode::Type::String, "a string"},
        {JsonNode::Type::Array, "a list"},        {JsonNode::Type::Object, "an object"},
    };
    // The loop indexes both lists by the same i, so a difference in length has to end the test
    // here.
    ASSERT_EQ(n.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(n.items()[i].type(), expected[i].first) << i;
        EXPECT_STREQ(n.items()[i].TypeName(), expected[i].second) << i;
    }
    EXPECT_EQ(n.items()[4].AsInt(), -3);
    EXPECT_EQ(n.items()[5].AsUnsigned(), 18446744073709551615u);
    // Item 3 is the Unsigned 7 and item 6 the Float 0.5, so AsNumber has to convert from either
    // kind.
    EXPECT_FLOAT_EQ(n.items()[3].AsNumber<float>(), 7.0f);
    EXPECT_FLOAT_EQ(n.items()[6].AsNumber<float>(), 0.5f);
    EXPECT_EQ(n.items()[7].AsString(), "s");
    EXPECT_EQ(n.items()[7].size(), 0u) << "a string has no items";
}

TEST(JsonNodes, AValueMadeInCodeComesBackTheSame) {
    // nlohmann turns a braced list into an object when every element is a pair that starts with a
    // string. Hence {1080, 1920} stays a list, and json::array marks the two members that must be
    // lists.
    const json made = {{"name", "Panel"},
                       {"count", 3},
                       {"below", -4},
                       {"big", 18446744073709551615u},
                       {"scale", 0.25},
                       {"on", false},
                       {"none", nullptr},
                       {"components", json::array({{{"type", "UiRect"}, {"size", {1080, 1920}}}})},
                       {"children", json::array()}};
    JsonNodes nodes;
    const JsonNode& n = nodes.Add(made);
    EXPECT_EQ(n.ToJson(), made);
    EXPECT_EQ(n.Dump(), made.dump());
    EXPECT_EQ(Walked(n), Walked(made));
    ASSERT_NE(n.Find("count"), nullptr);
    // nlohmann holds the int literal 3 as signed, whereas a 7 read from text is Unsigned, so this
    // asks for an integer without naming which.
    EXPECT_TRUE(n.Find("count")->IsInteger());
    EXPECT_EQ(n.Find("below")->AsInt(), -4);
    EXPECT_EQ(n.FindString("name"), std::optional<std::string_view>("Panel"));
    EXPECT_EQ(n.FindString("count"), std::nullopt) << "not a string";
}

TEST(JsonNodes, ValuesLargerThanABlockAreKeptWhole) {
    std::string longText(3 * 1024 * 1024, 'x');
    json big = json::array();
    for (int i = 0; i < 50000; ++i) big.push_back({{"n", i}, {"s", std::to_string(i)}});
    big.push_back(longText);
    JsonNodes nodes;
    const JsonNode& copied = nodes.Add(big);
    JsonReader reader;
    // The dumped text is a temporary that is gone after this statement, so strings checked through
    // read must not point into it. Parsing into the same store also makes it grow while copied
    // still refers to it.
    const JsonNode& read = reader.Parse(big.dump(), nodes);
    for (const JsonNode* n : {&copied, &read}) {
        ASSERT_EQ(n->size(), 50001u);
        EXPECT_EQ(n->items()[49999].Find("s")->AsString(), "49999");
        EXPECT_EQ(n->items()[50000].AsString(), longText);
    }
    EXPECT_EQ(copied.ToJson(), big) << "the first value stays as the store grows";
    // The long string is held once for each of the two values, so the store counts at least 2 *
    // 3145728 = 6291456 bytes.
    EXPECT_GE(nodes.bytes(), 2 * longText.size());
}

}  // namespace
}  // namespace vt::test
