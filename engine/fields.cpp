/*
 * Turns JSON content into the values of C++ objects, and back into JSON for a dump, by walking the
 * type-erased entries of a field list. LoadFieldList matches each JSON key to an entry and runs
 * its loader; the loaders read numbers, vectors, colours and references, and a record's loader
 * comes back to LoadFieldList. Problems are collected through the LoadContext rather than thrown
 * here, so one pass can report several. ClassInfo wraps the same walks for whole objects, adding
 * the cast to the real class and the validators, and ClassRegistry finds a ClassInfo by name.
 */
#include "engine/fields.h"

#include <cstdio>
#include <limits>
#include <span>

#include "engine/content.h"
#include "engine/object.h"

namespace vt {

std::string LoadContext::Where() const {
    std::string w = file.empty() ? std::string("<content>") : file;
    if (!objectId.empty()) w += ": object '" + objectId + "'";
    if (!fieldPath.empty()) {
        std::string path;
        for (const auto& p : fieldPath) path += (path.empty() ? "" : ".") + p;
        w += ": field '" + path + "'";
    }
    return w;
}

// With no error list set, the message is dropped and loading carries on.
void LoadContext::Error(const std::string& what) {
    if (errors) errors->push_back(Where() + ": " + what);
}

// For checks made after the loading loop has popped the field's name: the name goes back on the
// path just long enough to be reported.
void FieldError(LoadContext& ctx, const std::string& field, const std::string& what) {
    ctx.fieldPath.push_back(field);
    ctx.Error(what);
    ctx.fieldPath.pop_back();
}

void FieldTraits<int32_t>::Load(const JsonNode& j, int32_t& v, LoadContext& ctx) {
    if (j.IsInteger()) {
        constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        // Unsigned values are compared before any signed conversion, so a huge one cannot wrap to
        // a negative and pass. The signed branch tests only the minimum and so relies on large
        // positive integers arriving as Unsigned.
        bool inRange = j.type() == JsonNode::Type::Unsigned ? j.AsUnsigned() <= kMax
                                                            : j.AsInt() >= std::numeric_limits<int32_t>::min();
        if (!inRange) return ctx.Error("integer out of 32-bit range: " + j.Dump());
        v = static_cast<int32_t>(j.AsInt());
        return;
    }
    ctx.Error("expected an integer, got " + JsonTypeName(j));
}

namespace {
// On failure `out` may be partly written, so callers read into a local array and assign only on
// success, leaving the field as it was.
bool ReadFloats(const JsonNode& j, float* out, size_t n, LoadContext& ctx, const char* what) {
    if (!j.IsArray() || j.size() != n) {
        ctx.Error(std::string("expected ") + what + ", got " + j.Dump());
        return false;
    }
    std::span<const JsonNode> items = j.items();
    for (size_t i = 0; i < n; ++i) {
        if (!items[i].IsNumber()) {
            ctx.Error(std::string("expected ") + what + ", got " + j.Dump());
            return false;
        }
        out[i] = items[i].AsNumber<float>();
    }
    return true;
}
// "#rrggbb" or "#rrggbbaa" of hex digits only, the content's own form.
bool ReadHexColour(std::string_view s, unsigned& r, unsigned& g, unsigned& b, unsigned& a) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    unsigned channels[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                         : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                : 16;
        if (digit == 16) return false;
        // Two digits share a channel: i = 1 and 2 give index 0, 7 and 8 give 3. The odd position
        // starts the channel and the even one shifts it: "1a" gives 1, then 1 * 16 + 10 = 26. With
        // six digits alpha stays 255.
        unsigned& channel = channels[(i - 1) / 2];
        channel = (i % 2 ? 0 : channel * 16) + digit;
    }
    r = channels[0];
    g = channels[1];
    b = channels[2];
    a = channels[3];
    return true;
}
}  // namespace

void FieldTraits<Vec2>::Load(const JsonNode& j, Vec2& v, LoadContext& ctx) {
    float f[2];
    if (ReadFloats(j, f, 2, ctx, "[x, y]")) v = {f[0], f[1]};
}

void FieldTraits<Vec3>::Load(const JsonNode& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    if (ReadFloats(j, f, 3, ctx, "[x, y, z]")) v = {f[0], f[1], f[2]};
}

void FieldTraits<Color>::Load(const JsonNode& j, Color& v, LoadContext& ctx) {
    if (j.IsString()) {
        std::string_view text = j.AsString();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = ReadHexColour(text, r, g, b, a);
        // scanf also takes what is not plain hex digits ("#+1ff00"): kept as it was read before
        if (!ok) {
            // sscanf needs a terminated string, which a string_view does not promise.
            std::string s(text);
            if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
            if (s.size() == 9 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        }
        if (!ok) return ctx.Error("expected a colour \"#rrggbb\", got " + j.Dump());
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.IsArray() && (j.size() == 3 || j.size() == 4)) {
        // Three entries overwrite only the first three, so alpha stays 1.
        float f[4] = {1, 1, 1, 1};
        if (!ReadFloats(j, f, j.size(), ctx, "[r, g, b] or [r, g, b, a]")) return;
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    ctx.Error("expected a colour [r, g, b, a] or \"#rrggbb\", got " + j.Dump());
}

void LoadObjectRef(const JsonNode& j, ObjectRef& v, LoadContext& ctx) {
    // Null is a valid way to leave a reference unset; whether that is allowed is decided later by
    // CheckFieldList.
    if (j.IsNull()) {
        v = ObjectRef();
        return;
    }
    if (!j.IsString()) return ctx.Error("expected an object id, got " + JsonTypeName(j));
    Object* o = ctx.findObject ? ctx.findObject(j.AsString()) : nullptr;
    if (!o) return ctx.Error("dangling reference: no object with id '" + std::string(j.AsString()) + "'");
    v = ObjectRef(o);
}

Json FieldTraits<ObjectRef>::Dump(const ObjectRef& v) {
    Object* o = v.get();
    return o ? Json(o->name) : Json();
}

void FieldTraits<TemplateRef>::Load(const JsonNode& j, TemplateRef& v, LoadContext& ctx) {
    if (j.IsNull()) {
        v = nullptr;
        return;
    }
    if (!j.IsString()) return ctx.Error("expected a template id, got " + JsonTypeName(j));
    // A failed lookup leaves the reference null, where LoadObjectRef keeps the earlier value.
    v = ctx.findTemplate ? ctx.findTemplate(j.AsString()) : nullptr;
    if (!v) ctx.Error("dangling reference: no template with id '" + std::string(j.AsString()) + "'");
}

Json FieldTraits<TemplateRef>::Dump(const TemplateRef& v) { return v ? Json(v->id) : Json(); }

// Walks the JSON's members, not the table, so a field the JSON omits keeps the value it already
// had in `owner`.
void LoadFieldList(const FieldList& fields, void* owner, const JsonNode& json, LoadContext& ctx,
                   std::string_view skipped) {
    for (const JsonMember& m : json.members()) {
        const std::string_view key = m.key;
        const JsonNode& value = m.value;
        if (key == "type" || (!skipped.empty() && key == skipped)) continue;
        const FieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.name == key) {
                field = &f;
                break;
            }
        // The name must be on the path before the loader runs: nested records append to it, and
        // the list loader edits the last entry in place, making "items" into "items[2]" while it
        // reads that element.
        ctx.fieldPath.emplace_back(key);
        if (!field)
            ctx.Error("unknown field");
        else
            field->load(owner, value, ctx);
        ctx.fieldPath.pop_back();
    }
    // Runs after all members, so omitted fields are checked too. A required reference that was
    // unset and fails to load is therefore reported twice: as dangling, then as missing.
    CheckFieldList(fields, owner, ctx);
}

void CheckFieldList(const FieldList& fields, const void* owner, LoadContext& ctx) {
    for (const auto& f : fields) {
        // isSet exists only for types whose traits define IsSet; on others `required` has no
        // effect.
        if (f.required && f.isSet && !f.isSet(owner)) FieldError(ctx, f.name, "missing required reference");
        if (f.minLength && f.length) {
            size_t n = f.length(owner);
            if (n < f.minLength)
                FieldError(ctx, f.name,
                           "list too short: needs at least " + std::to_string(f.minLength) + " entries, has " +
                               std::to_string(n));
        }
    }
}

Json DumpFieldList(const FieldList& fields, const void* owner) {
    // Starting from an object makes an empty field list dump as {} rather than null.
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.dump(owner);
    return out;
}

// Both pointers must address the class the list was built for, since the entries cast them from
// void* unchecked.
void CloneFieldList(const FieldList& fields, const void* src, void* dst, const CloneContext& ctx) {
    for (const auto& f : fields) f.clone(src, dst, ctx);
}

// The result points into `fields`, so adding a field afterwards can invalidate it.
const FieldInfo* ClassInfo::FindField(const std::string& field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const std::function<void(Reflected&)>* ClassInfo::FindOperation(const std::string& operation) const {
    for (const auto& [n, fn] : operations)
        if (n == operation) return &fn;
    return nullptr;
}

void ClassInfo::LoadFields(Reflected& r, const JsonNode& json, LoadContext& ctx, std::string_view skipped) const {
    // The field lambdas cast void* straight to the concrete class, so the pointer must come from
    // `self`, which adjusts the address when Reflected is not at the object's start.
    void* s = self(&r);
    LoadFieldList(fields, s, json, ctx, skipped);
    // Validators run even when fields failed to load, so they must cope with default or partly
    // loaded values.
    for (const auto& v : validators) v(s, ctx);
}

void ClassInfo::CloneFields(const Reflected& src, Reflected& dst, const CloneContext& ctx) const {
    CloneFieldList(fields, self(const_cast<Reflected*>(&src)), self(&dst), ctx);
}

Json ClassInfo::DumpFields(const Reflected& r) const { return DumpFieldList(fields, self(const_cast<Reflected*>(&r))); }

size_t detail::NextClassIndex() {
    static size_t next = 0;
    return next++;
}

ClassRegistry& ClassRegistry::Get() {
    // Built on first use, because VT_REGISTER adds classes during static initialisation, whose
    // order across source files is unspecified.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(const ClassInfo* info) {
    // The first class registered under a name wins; a later one enters neither the map nor the
    // list, which keeps the two in step.
    if (byName_.count(info->name)) return;
    byName_[info->name] = info;
    all_.push_back(info);
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace vt
