#include "engine/fields.h"

#include <cstdio>
#include <limits>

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

void LoadContext::Error(const std::string& what) {
    if (errors) errors->push_back(Where() + ": " + what);
}

void FieldError(LoadContext& ctx, const std::string& field, const std::string& what) {
    ctx.fieldPath.push_back(field);
    ctx.Error(what);
    ctx.fieldPath.pop_back();
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a real number";
        default: return "an integer";
    }
}

void FieldTraits<int32_t>::Load(const Json& j, int32_t& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
        auto x = j.get<int64_t>();
        if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
            return ctx.Error("integer out of 32-bit range: " + j.dump());
        v = static_cast<int32_t>(x);
        return;
    }
    if (j.is_number_unsigned()) return ctx.Error("integer out of 32-bit range: " + j.dump());
    ctx.Error("expected an integer, got " + JsonTypeName(j));
}

namespace {
bool ReadFloats(const Json& j, float* out, size_t n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.Error(std::string("expected ") + what + ", got " + j.dump());
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + ", got " + j.dump());
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

void FieldTraits<Vec2>::Load(const Json& j, Vec2& v, LoadContext& ctx) {
    float f[2];
    if (ReadFloats(j, f, 2, ctx, "[x, y]")) v = {f[0], f[1]};
}

void FieldTraits<Vec3>::Load(const Json& j, Vec3& v, LoadContext& ctx) {
    float f[3];
    if (ReadFloats(j, f, 3, ctx, "[x, y, z]")) v = {f[0], f[1], f[2]};
}

void FieldTraits<Color>::Load(const Json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        if (s.size() == 7 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
        if (s.size() == 9 && s[0] == '#') ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok) return ctx.Error("expected a colour \"#rrggbb\", got " + j.dump());
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        if (!ReadFloats(j, f, j.size(), ctx, "[r, g, b] or [r, g, b, a]")) return;
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    ctx.Error("expected a colour [r, g, b, a] or \"#rrggbb\", got " + j.dump());
}

void LoadObjectRef(const Json& j, ObjectRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = ObjectRef();
        return;
    }
    if (!j.is_string()) return ctx.Error("expected an object id, got " + JsonTypeName(j));
    Object* o = ctx.findObject ? ctx.findObject(j.get_ref<const std::string&>()) : nullptr;
    if (!o) return ctx.Error("dangling reference: no object with id '" + j.get<std::string>() + "'");
    v = ObjectRef(o);
}

Json FieldTraits<ObjectRef>::Dump(const ObjectRef& v) {
    Object* o = v.get();
    return o ? Json(o->name) : Json();
}

void FieldTraits<TemplateRef>::Load(const Json& j, TemplateRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) return ctx.Error("expected a template id, got " + JsonTypeName(j));
    v = ctx.findTemplate ? ctx.findTemplate(j.get_ref<const std::string&>()) : nullptr;
    if (!v) ctx.Error("dangling reference: no template with id '" + j.get<std::string>() + "'");
}

Json FieldTraits<TemplateRef>::Dump(const TemplateRef& v) { return v ? Json(v->id) : Json(); }

void LoadFieldList(const FieldList& fields, void* owner, const Json& json, LoadContext& ctx) {
    for (auto& [key, value] : json.items()) {
        if (key == "type") continue;
        const FieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.name == key) {
                field = &f;
                break;
            }
        ctx.fieldPath.push_back(key);
        if (!field)
            ctx.Error("unknown field");
        else
            field->load(owner, value, ctx);
        ctx.fieldPath.pop_back();
    }
    CheckFieldList(fields, owner, ctx);
}

void CheckFieldList(const FieldList& fields, const void* owner, LoadContext& ctx) {
    for (const auto& f : fields) {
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
    Json out = Json::object();
    for (const auto& f : fields) out[f.name] = f.dump(owner);
    return out;
}

void CloneFieldList(const FieldList& fields, const void* src, void* dst, const CloneContext& ctx) {
    for (const auto& f : fields) f.clone(src, dst, ctx);
}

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

void ClassInfo::LoadFields(Reflected& r, const Json& json, LoadContext& ctx) const {
    void* s = self(&r);
    LoadFieldList(fields, s, json, ctx);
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
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(const ClassInfo* info) {
    if (byName_.count(info->name)) return;
    byName_[info->name] = info;
    all_.push_back(info);
}

const ClassInfo* ClassRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace vt
