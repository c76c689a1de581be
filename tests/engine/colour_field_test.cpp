// A colour field takes "#rrggbb", "#rrggbbaa", [r, g, b] and [r, g, b, a];
// what is not one of them is an error that quotes the value.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/fields.h"
#include "engine/json_text.h"

namespace vt::test {
namespace {

// Holds either a colour with an empty error, or no colour and the first error reported.
struct Read {
    std::optional<Color> colour;
    std::string error;
};

// Parses the text as JSON and runs the colour loader on it. An error decides the outcome, whatever
// the loader may have written to the colour by then.
Read ReadColour(const std::string& text) {
    JsonNodes nodes;
    const JsonNode& value = JsonReader().Parse(text, nodes);
    std::vector<std::string> errors;
    LoadContext ctx;
    ctx.errors = &errors;
    // Starts at -1, which no expected colour contains, so a channel the loader leaves unwritten
    // fails the comparison.
    Color c{-1, -1, -1, -1};
    FieldTraits<Color>::Load(value, c, ctx);
    if (!errors.empty()) return {std::nullopt, errors.front()};
    return {c, ""};
}

TEST(ColourField, ReadsEachFormAndNamesWhatItCannotRead) {
    auto rgba = [](unsigned r, unsigned g, unsigned b, unsigned a) {
        return Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    };
    // Six hex digits are read as three pairs: in "#12345g" the last pair "5g" yields 5, and in
    // "#+1ff00" the first pair "+1" yields 1. "ff8000f" is as long as "#ff8000", so it shows that
    // length alone is not enough.
    struct Case {
        const char* text;
        std::optional<Color> colour;
        const char* error;
    } cases[] = {
        {R"("#ff8000")", rgba(255, 128, 0, 255), ""},
        {R"("#FF800080")", rgba(255, 128, 0, 128), ""},
        {R"("#0a0B0c")", rgba(10, 11, 12, 255), ""},
        // scanf's reading of hex stands for text that is not plain digits
        {R"("#12345g")", rgba(0x12, 0x34, 5, 255), ""},
        {R"("#+1ff00")", rgba(1, 255, 0, 255), ""},
        {"[0.5, 0.25, 1]", Color{0.5f, 0.25f, 1, 1}, ""},
        {"[0, 1, 0, 0.5]", Color{0, 1, 0, 0.5f}, ""},
        {R"("#ff80")", std::nullopt, "expected a colour \"#rrggbb\", got \"#ff80\""},
        {R"("ff8000f")", std::nullopt, "expected a colour \"#rrggbb\", got \"ff8000f\""},
        {R"("#gg0000")", std::nullopt, "expected a colour \"#rrggbb\", got \"#gg0000\""},
        {"[1, 2]", std::nullopt, "expected a colour [r, g, b, a] or \"#rrggbb\", got [1,2]"},
        {R"([1, "x", 0])", std::nullopt, "expected [r, g, b] or [r, g, b, a], got [1,\"x\",0]"},
        {"7", std::nullopt, "expected a colour [r, g, b, a] or \"#rrggbb\", got 7"},
    };
    for (const Case& c : cases) {
        Read r = ReadColour(c.text);
        if (!c.colour) {
            EXPECT_FALSE(r.colour) << c.text;
            // A substring search, so the message may carry other text around the expected part.
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << "\n  got: " << r.error;
            continue;
        }
        // Must be an ASSERT: the lines below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(r.colour) << c.text << ": " << r.error;
        EXPECT_FLOAT_EQ(r.colour->r, c.colour->r) << c.text;
        EXPECT_FLOAT_EQ(r.colour->g, c.colour->g) << c.text;
        EXPECT_FLOAT_EQ(r.colour->b, c.colour->b) << c.text;
        EXPECT_FLOAT_EQ(r.colour->a, c.colour->a) << c.text;
    }
}

}  // namespace
}  // namespace vt::test
