/*
 * Builds a read-only JSON tree inside a store of growing memory blocks, and answers lookups and
 * conversions on it. A builder takes room for children from NewNodes or NewMembers, fills them in,
 * and then hands them to the parent with SetArray or SetObject. SetObject sorts the members and
 * drops repeated keys, and both Find and ToJson rely on that order. Nodes hold bare pointers into
 * the blocks, so nothing read from a tree by pointer or view may outlive its JsonNodes.
 */
#include "engine/json_node.h"

#include <algorithm>
#include <cstring>

namespace vt {

namespace {
// Blocks double from the first up to the largest: a small text takes one
// small block, the content (about 900 KB of text) a few large ones.
constexpr size_t kFirstBlockBytes = 8 * 1024;
// Caps the doubling, not the block: sizes run 8, 16, 32 KiB and so on to 512 KiB at the seventh
// block, but one larger request still gets a block that fits it.
constexpr size_t kLargestBlockBytes = 512 * 1024;
}  // namespace

namespace {
// An empty key may have a null data pointer (CopyString returns such a view), so memcmp is skipped
// for it.
bool SameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}
}  // namespace

const JsonNode* JsonNode::Find(std::string_view key) const {
    std::span<const JsonMember> m = members();
    // the content's objects hold a few members each: their keys' lengths
    // mostly tell them apart, cheaper than ordering them
    if (m.size() <= 16) {
        for (const JsonMember& member : m)
            if (SameKey(member.key, key)) return &member.value;
        return nullptr;
    }
    // Needs the order SetObject leaves: members sorted by the same string_view comparison, each
    // key once.
    auto it = std::lower_bound(m.begin(), m.end(), key,
                               [](const JsonMember& a, std::string_view k) { return a.key < k; });
    // lower_bound stops at the first key not below the wanted one, which may be a greater key or
    // the end, so equality is still to be tested.
    return it != m.end() && it->key == key ? &it->value : nullptr;
}

// A missing key and a member of another type both give nullopt. The view points into the store and
// is not a copy.
std::optional<std::string_view> JsonNode::FindString(std::string_view key) const {
    const JsonNode* v = Find(key);
    if (!v || !v->IsString()) return std::nullopt;
    return v->AsString();
}

const char* JsonNode::TypeName() const {
    switch (type_) {
        case Type::Null: return "null";
        case Type::Bool: return "a bool";
        case Type::String: return "a string";
        case Type::Array: return "a list";
        case Type::Object: return "an object";
        case Type::Float: return "a real number";
        case Type::Int:
        case Type::Unsigned: return "an integer";
    }
    return "null";
}

// Makes a deep copy that no longer depends on the store, recursing once per level of nesting.
nlohmann::json JsonNode::ToJson() const {
    switch (type_) {
        case Type::Null: return nullptr;
        case Type::Bool: return value_.b;
        case Type::Int: return value_.i;
        case Type::Unsigned: return value_.u;
        case Type::Float: return value_.d;
        case Type::String: return std::string(AsString());
        case Type::Array: {
            nlohmann::json out = nlohmann::json::array();
            // The underlying vector is taken out so that its room can be reserved before the items
            // are added.
            auto& list = out.get_ref<nlohmann::json::array_t&>();
            list.reserve(size_);
            for (const JsonNode& item : items()) list.push_back(item.ToJson());
            return out;
        }
        case Type::Object: {
            nlohmann::json out = nlohmann::json::object();
            auto& map = out.get_ref<nlohmann::json::object_t&>();
            // Members are already in the map's own order, so the end is the right hint each time
            // and no insertion has to search the tree.
            for (const JsonMember& m : members()) map.emplace_hint(map.end(), std::string(m.key), m.value.ToJson());
            return out;
        }
    }
    return nullptr;
}

// nlohmann's dump throws on invalid UTF-8 by default, where DumpJsonText replaces the bad bytes.
std::string JsonNode::Dump() const { return ToJson().dump(); }

JsonNodes::JsonNodes() = default;
JsonNodes::~JsonNodes() = default;

// Called when the current block has no room; what is left of that block is given up. Adding
// `align` to the request leaves space for any padding, so the Allocate call at the end succeeds
// and does not come back here.
void* JsonNodes::AllocateInNewBlock(size_t bytes, size_t align) {
    size_t grown = blocks_.empty() ? kFirstBlockBytes : std::min(kLargestBlockBytes, 2 * lastBlock_);
    size_t size = std::max(grown, bytes + align);
    // Remembers the planned size, not the real one: a 1,000,000-byte request as the first block is
    // followed by one of 16 KiB, not by a doubled giant.
    lastBlock_ = grown;
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    // Counts whole blocks, including padding and room not yet used.
    bytes_ += size;
    next_ = blocks_.back().get();
    left_ = size;
    return Allocate(bytes, align);
}

JsonNode* JsonNodes::NewNodes(size_t n) {
    if (n == 0) return nullptr;
    auto* p = static_cast<JsonNode*>(Allocate(n * sizeof(JsonNode), alignof(JsonNode)));
    // The block's bytes are uninitialized; this runs the member initializers, so each node starts
    // as Null. No destructor is run later, which is fine only while nodes and members stay
    // trivially destructible.
    std::uninitialized_default_construct_n(p, n);
    return p;
}

JsonMember* JsonNodes::NewMembers(size_t n) {
    if (n == 0) return nullptr;
    auto* p = static_cast<JsonMember*>(Allocate(n * sizeof(JsonMember), alignof(JsonMember)));
    std::uninitialized_default_construct_n(p, n);
    return p;
}

// The copy has no terminating zero, so its size must travel with it.
std::string_view JsonNodes::CopyString(std::string_view s) {
    if (s.empty()) return {};
    auto* p = static_cast<char*>(Allocate(s.size(), 1));
    std::memcpy(p, s.data(), s.size());
    return {p, s.size()};
}

// The scalar setters leave size_ as it was; size(), items() and members() check the type before
// using it.
void JsonNodes::SetBool(JsonNode& n, bool b) {
    n.type_ = JsonNode::Type::Bool;
    n.value_.b = b;
}

void JsonNodes::SetInt(JsonNode& n, int64_t i) {
    if (i >= 0) return SetUnsigned(n, static_cast<uint64_t>(i));
    n.type_ = JsonNode::Type::Int;
    n.value_.i = i;
}

void JsonNodes::SetUnsigned(JsonNode& n, uint64_t u) {
    n.type_ = JsonNode::Type::Unsigned;
    n.value_.u = u;
}

void JsonNodes::SetFloat(JsonNode& n, double d) {
    n.type_ = JsonNode::Type::Float;
    n.value_.d = d;
}

// Keeps the pointer only: pass what CopyString returned, or bytes that live as long as the node.
void JsonNodes::SetString(JsonNode& n, std::string_view copied) {
    n.type_ = JsonNode::Type::String;
    n.size_ = static_cast<uint32_t>(copied.size());
    n.value_.s = copied.data();
}

void JsonNodes::SetArray(JsonNode& n, const JsonNode* items, size_t count) {
    n.type_ = JsonNode::Type::Array;
    n.size_ = static_cast<uint32_t>(count);
    n.value_.items = items;
}

// Works in place and adopts the array, so `members` must come from the store. Slots past the kept
// count stay allocated but out of reach.
void JsonNodes::SetObject(JsonNode& n, JsonMember* members, size_t count) {
    auto byKey = [](const JsonMember& a, const JsonMember& b) { return a.key < b.key; };
    // a few members each, mostly in order already: sorted by insertion (stable)
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i) {
            if (!byKey(members[i], members[i - 1])) continue;
            JsonMember moving = members[i];
            size_t j = i;
            // Shifts greater keys up one slot until `moving` fits: b, c, a becomes b, c, c, then
            // b, b, c, then a, b, c. The strict comparison stops at an equal key, which keeps
            // repeated keys in their given order.
            for (; j > 0 && byKey(moving, members[j - 1]); --j) members[j] = members[j - 1];
            members[j] = moving;
        }
    } else if (!std::is_sorted(members, members + count, byKey)) {
        std::stable_sort(members, members + count, byKey);
    }
    // of a repeated key the last one stays (stable sorting keeps them in the text's order)
    size_t kept = 0;
    // Compacts towards the front: a=1, a=2, b=3 becomes a=2, b=3 with `kept` at 2. `kept` never
    // passes `i`, so no unread member is overwritten.
    for (size_t i = 0; i < count; ++i) {
        if (kept > 0 && SameKey(members[kept - 1].key, members[i].key))
            members[kept - 1] = members[i];
        else
            members[kept++] = members[i];
    }
    n.type_ = JsonNode::Type::Object;
    n.size_ = static_cast<uint32_t>(kept);
    n.value_.members = members;
}

// The reference stays valid as the store grows, because new blocks never move the old ones.
const JsonNode& JsonNodes::Add(const nlohmann::json& value) {
    JsonNode* n = NewNodes(1);
    Copy(value, *n);
    return *n;
}

// Fills a slot that already exists in the store, recursing once per level; children are complete
// before their parent points at them.
void JsonNodes::Copy(const nlohmann::json& from, JsonNode& to) {
    using T = nlohmann::json::value_t;
    switch (from.type()) {
        case T::null:
        case T::discarded: SetNull(to); return;
        case T::boolean: SetBool(to, from.get<bool>()); return;
        case T::number_integer:
            // nlohmann's own values may hold 0 and above as signed; the reader's never do
            SetInt(to, from.get<int64_t>());
            return;
        case T::number_unsigned: SetUnsigned(to, from.get<uint64_t>()); return;
        case T::number_float: SetFloat(to, from.get<double>()); return;
        case T::string: SetString(to, CopyString(from.get_ref<const std::string&>())); return;
        // Nodes have no binary type, so such a value becomes null.
        case T::binary: SetNull(to); return;
        case T::array: {
            JsonNode* items = NewNodes(from.size());
            size_t i = 0;
            for (const auto& item : from) Copy(item, items[i++]);
            SetArray(to, items, from.size());
            return;
        }
        case T::object: {
            JsonMember* members = NewMembers(from.size());
            size_t i = 0;
            for (const auto& [k, v] : from.items()) {
                members[i].key = CopyString(k);
                // Nested values may open new blocks here, yet `members` stays valid since blocks
                // do not move.
                Copy(v, members[i].value);
                ++i;
            }
            SetObject(to, members, from.size());
            return;
        }
    }
}

}  // namespace vt
