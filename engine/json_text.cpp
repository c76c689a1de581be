#include "engine/json_text.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <simdjson.h>

namespace vt {

namespace fs = std::filesystem;

namespace {

// The parser nests no deeper than the brackets open outside strings at the
// point it has reached, so counting them bounds its depth before it starts.
void CheckDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > kMaxJsonDepth)
                    throw JsonTextError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
                                        std::to_string(line) + ", column " + std::to_string(i - lineStart + 1));
                break;
            case ']':
            case '}': depth = std::max(0, depth - 1); break;
            case '\n':
                ++line;
                lineStart = i + 1;
                break;
            default: break;
        }
    }
}

// nlohmann's own reader: the judge of what is valid and of every message.
nlohmann::json ParseCarefully(std::string_view text) {
    CheckDepth(text);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax, bad UTF-8, a number out of range
        throw JsonTextError(std::string("bad JSON: ") + e.what());
    }
}

// simdjson's document as nodes: the store's objects sort their members and
// keep the last of a repeated key, as nlohmann's reader does; integers of 0
// and above are unsigned. False when the text nests deeper than we allow.
bool ConvertValue(simdjson::dom::element e, JsonNode& out, JsonNodes& nodes, int depth) {
    using Type = simdjson::dom::element_type;
    switch (e.type()) {
        case Type::OBJECT: {
            if (depth >= kMaxJsonDepth) return false;
            simdjson::dom::object object(e);
            size_t n = object.size();
            JsonMember* members = nodes.NewMembers(n);
            size_t i = 0;
            for (simdjson::dom::key_value_pair kv : object) {
                members[i].key = nodes.CopyString(kv.key);
                if (!ConvertValue(kv.value, members[i].value, nodes, depth + 1)) return false;
                ++i;
            }
            JsonNodes::SetObject(out, members, i);
            return true;
        }
        case Type::ARRAY: {
            if (depth >= kMaxJsonDepth) return false;
            simdjson::dom::array array(e);
            size_t n = array.size();
            JsonNode* items = nodes.NewNodes(n);
            size_t i = 0;
            for (simdjson::dom::element item : array)
                if (!ConvertValue(item, items[i++], nodes, depth + 1)) return false;
            JsonNodes::SetArray(out, items, i);
            return true;
        }
        case Type::STRING: JsonNodes::SetString(out, nodes.CopyString(std::string_view(e))); return true;
        case Type::INT64: JsonNodes::SetInt(out, int64_t(e)); return true;
        case Type::UINT64: JsonNodes::SetUnsigned(out, uint64_t(e)); return true;
        case Type::DOUBLE: JsonNodes::SetFloat(out, double(e)); return true;
        case Type::BOOL: JsonNodes::SetBool(out, bool(e)); return true;
        case Type::NULL_VALUE: JsonNodes::SetNull(out); return true;
    }
    return false;
}

}  // namespace

// simdjson reads the text several times faster than nlohmann; nlohmann reads
// what simdjson refuses or nests too deep, so that what is accepted and what
// every error says stay nlohmann's. (One difference is left: "-0" is the
// integer 0 either way, here unsigned, from nlohmann signed.)
class FastJsonParser : public simdjson::dom::parser {};

JsonReader::JsonReader() : parser_(std::make_unique<FastJsonParser>()) {}
JsonReader::~JsonReader() = default;

nlohmann::json JsonReader::Parse(std::string_view text) {
    JsonNodes nodes;
    return Parse(text, false, nodes).ToJson();
}

const JsonNode& JsonReader::Parse(std::string_view text, JsonNodes& nodes) { return Parse(text, false, nodes); }

const JsonNode& JsonReader::Parse(std::string_view text, bool padded, JsonNodes& nodes) {
    simdjson::dom::element root;
    if (parser_->parse(text.data(), text.size(), !padded).get(root) == simdjson::SUCCESS) {
        JsonNode* value = nodes.NewNodes(1);
        if (ConvertValue(root, *value, nodes, 0)) return *value;
        // what was built so far stays in the store, unused (only for texts nested too deep)
    }
    return nodes.Add(ParseCarefully(text));
}

nlohmann::json ParseJsonText(std::string_view text) { return JsonReader().Parse(text); }

nlohmann::json ReadJsonFile(const std::string& path, size_t maxBytes) { return JsonReader().ReadFile(path, maxBytes); }

nlohmann::json JsonReader::ReadFile(const std::string& path, size_t maxBytes) {
    JsonNodes nodes;
    return ReadFile(path, maxBytes, nodes).ToJson();
}

const JsonNode& JsonReader::ReadFile(const std::string& path, size_t maxBytes, JsonNodes& nodes) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) throw JsonTextError("is a folder, not a file");
    if (fs::exists(st) && !fs::is_regular_file(st)) throw JsonTextError("is not a regular file");
    auto tooLarge = [maxBytes] {
        return JsonTextError("is larger than " + ByteSizeText(maxBytes) + ", the most this file may hold");
    };
    uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > maxBytes) throw tooLarge();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw JsonTextError("cannot be read");
    std::string& text = fileText_;
    text.clear();
    if (!ec) text.reserve(size + simdjson::SIMDJSON_PADDING);
    // the file may grow while it is read: stop one chunk past the limit
    char chunk[64 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > maxBytes) throw tooLarge();
    }
    if (in.bad()) throw JsonTextError("cannot be read");
    return Parse(text, text.capacity() - text.size() >= simdjson::SIMDJSON_PADDING, nodes);
}

std::string DumpJsonText(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // overlong forms, surrogates and code points past U+10FFFF
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string ByteSizeText(size_t bytes) {
    constexpr size_t kKiB = 1024, kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace vt
