#pragma once
// Parsed JSON that is only read: the content's files as the start-up checks
// them and builds their object trees. Nodes and their strings live in a
// JsonNodes store, a few large blocks instead of a map node and a string per
// member, so reading the content allocates little and frees at once.
//
// An object keeps its members sorted by key, a repeated key holding the last
// value given, as nlohmann's reader keeps them: a walk over the members meets
// the keys in the same order, and a lookup is a binary search.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

struct JsonMember;

class JsonNode {
public:
    // Integers of 0 and above are Unsigned, as nlohmann's reader stores them.
    enum class Type : uint8_t { Null, Bool, Int, Unsigned, Float, String, Array, Object };

    Type type() const { return type_; }
    bool IsNull() const { return type_ == Type::Null; }
    bool IsBool() const { return type_ == Type::Bool; }
    bool IsInteger() const { return type_ == Type::Int || type_ == Type::Unsigned; }
    bool IsNumber() const { return IsInteger() || type_ == Type::Float; }
    bool IsString() const { return type_ == Type::String; }
    bool IsArray() const { return type_ == Type::Array; }
    bool IsObject() const { return type_ == Type::Object; }

    bool AsBool() const { return value_.b; }
    int64_t AsInt() const { return type_ == Type::Int ? value_.i : static_cast<int64_t>(value_.u); }
    uint64_t AsUnsigned() const { return value_.u; }
    // Any number, converted from the stored type (as nlohmann's get<T>).
    template <class T>
    T AsNumber() const {
        switch (type_) {
            case Type::Int: return static_cast<T>(value_.i);
            case Type::Unsigned: return static_cast<T>(value_.u);
            case Type::Float: return static_cast<T>(value_.d);
            default: return T();
        }
    }
    std::string_view AsString() const { return {value_.s, size_}; }

    // Items of an array, members of an object, 0 for anything else.
    size_t size() const { return IsArray() || IsObject() ? size_ : 0; }
    std::span<const JsonNode> items() const { return IsArray() ? std::span(value_.items, size_) : std::span<const JsonNode>(); }
    std::span<const JsonMember> members() const;
    // The member `key` of an object, or null.
    const JsonNode* Find(std::string_view key) const;
    // Its member `key` if that is a string.
    std::optional<std::string_view> FindString(std::string_view key) const;

    // "null", "a bool", "an integer", "a real number", "a string", "a list", "an object".
    const char* TypeName() const;
    // The value as nlohmann's value (tools that read the content, messages).
    nlohmann::json ToJson() const;
    // Its text as nlohmann's dump writes it.
    std::string Dump() const;

private:
    friend class JsonNodes;
    Type type_ = Type::Null;
    uint32_t size_ = 0;  // a string's bytes, an array's items, an object's members
    union {
        bool b;
        int64_t i;
        uint64_t u;
        double d;
        const char* s;
        const JsonNode* items;
        const JsonMember* members;
    } value_{};
};

struct JsonMember {
    std::string_view key;
    JsonNode value;
};

inline std::span<const JsonMember> JsonNode::members() const {
    return IsObject() ? std::span(value_.members, size_) : std::span<const JsonMember>();
}

// Owns nodes and their strings; a node lives as long as its store.
class JsonNodes {
public:
    JsonNodes();
    ~JsonNodes();
    JsonNodes(const JsonNodes&) = delete;
    JsonNodes& operator=(const JsonNodes&) = delete;

    // A copy of nlohmann's value (content made in code, text only nlohmann reads).
    const JsonNode& Add(const nlohmann::json& value);

    // For readers that build nodes: room for `n` nodes or members, and a copy of a string.
    JsonNode* NewNodes(size_t n);
    JsonMember* NewMembers(size_t n);
    std::string_view CopyString(std::string_view s);
    static void SetNull(JsonNode& n) { n = JsonNode(); }
    static void SetBool(JsonNode& n, bool b);
    static void SetInt(JsonNode& n, int64_t i);  // 0 and above is stored as Unsigned
    static void SetUnsigned(JsonNode& n, uint64_t u);
    static void SetFloat(JsonNode& n, double d);
    static void SetString(JsonNode& n, std::string_view copied);
    static void SetArray(JsonNode& n, const JsonNode* items, size_t count);
    // Sorts `members` by key and keeps the last of a repeated key.
    static void SetObject(JsonNode& n, JsonMember* members, size_t count);

    // Bytes held, for tests and figures.
    size_t bytes() const { return bytes_; }

private:
    void* Allocate(size_t bytes, size_t align) {
        size_t pad = (align - reinterpret_cast<uintptr_t>(next_) % align) % align;
        if (!next_ || pad + bytes > left_) return AllocateInNewBlock(bytes, align);
        std::byte* p = next_ + pad;
        next_ = p + bytes;
        left_ -= pad + bytes;
        return p;
    }
    void* AllocateInNewBlock(size_t bytes, size_t align);
    void Copy(const nlohmann::json& from, JsonNode& to);

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
    size_t lastBlock_ = 0;
    size_t bytes_ = 0;
};

}  // namespace vt
