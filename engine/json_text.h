#pragma once
// JSON text that comes from outside the program (content, settings, answers
// from the network) and JSON text the program writes (dump, events).
//
// Reading is bounded: a file larger than its caller's limit is refused before
// it is read, and nesting deeper than kMaxJsonDepth is refused before it is
// parsed, because everything that walks a JSON value (copying, dumping, the
// content checks) recurses once per level and would overflow the stack.
// Writing never aborts: text that is not UTF-8 (a stored value from an old
// or foreign save) is written with U+FFFD in place of its bad bytes.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json_node.h"

namespace vt {

// Our deepest content file nests 14 levels.
constexpr int kMaxJsonDepth = 100;

// The message says what is wrong; callers put the file or source in front.
class JsonTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one JSON value. Throws JsonTextError ("bad JSON: ..." or "nested
// deeper than 100 levels at line L, column C").
nlohmann::json ParseJsonText(std::string_view text);

// Reads and parses a regular file of at most `maxBytes` bytes. Throws
// JsonTextError ("is a folder, not a file", "cannot be read", "is larger than
// ...", or a parse error).
nlohmann::json ReadJsonFile(const std::string& path, size_t maxBytes);

// ParseJsonText and ReadJsonFile for many texts in a row (a content folder):
// the parser's buffers, sized to the largest text so far, are kept between
// them and go with the reader.
class JsonReader {
public:
    JsonReader();
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;
    nlohmann::json Parse(std::string_view text);
    nlohmann::json ReadFile(const std::string& path, size_t maxBytes);
    // The same, as nodes in `nodes` (the content: no nlohmann value is made
    // unless the text is one only nlohmann's reader takes).
    const JsonNode& Parse(std::string_view text, JsonNodes& nodes);
    const JsonNode& ReadFile(const std::string& path, size_t maxBytes, JsonNodes& nodes);

private:
    // `padded`: the bytes past the text are the reader's to read (a file's
    // text, read with room to spare), so the parser needs no copy of it.
    const JsonNode& Parse(std::string_view text, bool padded, JsonNodes& nodes);

    std::unique_ptr<class FastJsonParser> parser_;
    std::string fileText_;  // the last file read; its room serves the next
};

// The value as JSON text (indent as nlohmann's dump), invalid UTF-8 replaced.
std::string DumpJsonText(const nlohmann::json& value, int indent = -1);

bool IsValidUtf8(std::string_view text);

// "4 MiB", "256 KiB": limits in messages.
std::string ByteSizeText(size_t bytes);

}  // namespace vt
