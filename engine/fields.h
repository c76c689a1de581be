#pragma once
// Field tables. Every class whose values come from a scene file declares its
// fields once, in a static DescribeFields(FieldTable<T>&); that one table
// loads the values from JSON, copies them when a template is cloned, names
// the field in error messages and writes the values into the headless dump.
//
//   struct Limits { float left = 0; float right = 0;
//       static void DescribeFields(vt::FieldTable<Limits>& t) {
//           t.Field("left", &Limits::left); t.Field("right", &Limits::right); } };
//
// Nested records are fields whose type has its own DescribeFields.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/copy_map.h"
#include "engine/json_node.h"
#include "engine/object.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace vt {

using Json = nlohmann::json;

class Object;
class Template;

// A content asset (material, sprite, audio clip, ...): data shared by the
// scene, read once with the content and alive as long as it.
class Asset : public Reflected {
public:
    std::string id;
};

// --- enumerations ------------------------------------------------------------
// Specialise for every enumeration used as a field:
//   template <> struct vt::EnumInfo<Manager::GameState> {
//       static inline const vt::EnumEntries entries{{"Play", 0}, {"GameOver", 1}}; };
struct EnumEntry {
    const char* name;
    int value;
};
using EnumEntries = std::vector<EnumEntry>;
template <class E>
struct EnumInfo;

template <class E>
const char* EnumName(E value) {
    for (const EnumEntry& e : EnumInfo<E>::entries)
        if (e.value == static_cast<int>(value)) return e.name;
    return "?";
}

// --- contexts ------------------------------------------------------------------

// Where a value is being read from, how references are found, and where errors go.
struct LoadContext {
    std::string file;
    std::string objectId;
    std::vector<std::string> fieldPath;
    std::vector<std::string>* errors = nullptr;
    std::function<Object*(std::string_view id)> findObject;
    std::function<const Template*(std::string_view id)> findTemplate;
    std::function<Asset*(std::string_view id)> findAsset;

    // "FILE: object 'ID': field 'a.b': WHAT"
    void Error(const std::string& what);
    std::string Where() const;
};

// Maps the objects of a cloned tree to their copies. A reference to an
// object outside the tree stays as it is, unless `outside` says where it
// points in the engine the copy lives in (a prebuilt tree's references to
// the prebuilt scene point at the live scene's objects of the same id).
struct CloneContext {
    CopyMap copies;
    std::function<Object*(const Object* original)> outside;
    Object* Map(Object* original) const {
        if (Object* copy = copies.Get(original)) return copy;
        return outside && original ? outside(original) : original;
    }
};

// --- type-erased field ---------------------------------------------------------
struct FieldInfo {
    std::string name;
    std::string typeName;
    bool required = false;
    size_t minLength = 0;
    std::function<void(void* owner, const JsonNode&, LoadContext&)> load;
    std::function<void(const void* src, void* dst, const CloneContext&)> clone;
    std::function<Json(const void* owner)> dump;
    std::function<bool(const void* owner)> isSet;      // references: set in the scene
    std::function<size_t(const void* owner)> length;   // lists
};
using FieldList = std::vector<FieldInfo>;

// Reads `json` (an object) into `owner` through `fields`: unknown names and
// wrong types are errors; then required references and least list lengths
// are checked. "type", and the key `skipped` when given, belong to the caller.
void LoadFieldList(const FieldList& fields, void* owner, const JsonNode& json, LoadContext& ctx,
                   std::string_view skipped = {});
void CheckFieldList(const FieldList& fields, const void* owner, LoadContext& ctx);
Json DumpFieldList(const FieldList& fields, const void* owner);
void CloneFieldList(const FieldList& fields, const void* src, void* dst, const CloneContext& ctx);

// --- value traits --------------------------------------------------------------
template <class T, class = void>
struct FieldTraits;

template <class T>
class FieldTable;

template <class R>
concept HasFieldTable = requires(FieldTable<R>& t) { R::DescribeFields(t); };

template <class E>
concept HasEnumInfo = std::is_enum_v<E> && requires { EnumInfo<E>::entries; };

inline std::string JsonTypeName(const JsonNode& j) { return j.TypeName(); }

template <>
struct FieldTraits<bool> {
    static std::string TypeName() { return "bool"; }
    static void Load(const JsonNode& j, bool& v, LoadContext& ctx) {
        if (!j.IsBool()) return ctx.Error("expected a bool, got " + JsonTypeName(j));
        v = j.AsBool();
    }
    static Json Dump(const bool& v) { return v; }
};

template <>
struct FieldTraits<int32_t> {
    static std::string TypeName() { return "int"; }
    static void Load(const JsonNode& j, int32_t& v, LoadContext& ctx);
    static Json Dump(const int32_t& v) { return v; }
};

template <>
struct FieldTraits<float> {
    static std::string TypeName() { return "float"; }
    static void Load(const JsonNode& j, float& v, LoadContext& ctx) {
        if (!j.IsNumber()) return ctx.Error("expected a number, got " + JsonTypeName(j));
        v = j.AsNumber<float>();
    }
    static Json Dump(const float& v) { return v; }
};

template <>
struct FieldTraits<double> {
    static std::string TypeName() { return "double"; }
    static void Load(const JsonNode& j, double& v, LoadContext& ctx) {
        if (!j.IsNumber()) return ctx.Error("expected a number, got " + JsonTypeName(j));
        v = j.AsNumber<double>();
    }
    static Json Dump(const double& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static std::string TypeName() { return "string"; }
    static void Load(const JsonNode& j, std::string& v, LoadContext& ctx) {
        if (!j.IsString()) return ctx.Error("expected a string, got " + JsonTypeName(j));
        v = j.AsString();
    }
    static Json Dump(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vec2> {
    static std::string TypeName() { return "vec2"; }
    static void Load(const JsonNode& j, Vec2& v, LoadContext& ctx);
    static Json Dump(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
    static std::string TypeName() { return "vec3"; }
    static void Load(const JsonNode& j, Vec3& v, LoadContext& ctx);
    static Json Dump(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Color> {
    static std::string TypeName() { return "colour"; }
    // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa"
    static void Load(const JsonNode& j, Color& v, LoadContext& ctx);
    static Json Dump(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <HasEnumInfo E>
struct FieldTraits<E> {
    static std::string TypeName() { return "enumeration"; }
    static void Load(const JsonNode& j, E& v, LoadContext& ctx) {
        for (const EnumEntry& e : EnumInfo<E>::entries) {
            if ((j.IsString() && j.AsString() == e.name) || (j.IsInteger() && j.AsNumber<int>() == e.value)) {
                v = static_cast<E>(e.value);
                return;
            }
        }
        std::string names;
        for (const EnumEntry& e : EnumInfo<E>::entries) names += std::string(names.empty() ? "" : ", ") + e.name;
        ctx.Error("expected one of " + names + ", got " + j.Dump());
    }
    static Json Dump(const E& v) { return EnumName(v); }
};

void LoadObjectRef(const JsonNode& j, ObjectRef& v, LoadContext& ctx);

template <>
struct FieldTraits<ObjectRef> {
    static std::string TypeName() { return "object reference"; }
    static void Load(const JsonNode& j, ObjectRef& v, LoadContext& ctx) { LoadObjectRef(j, v, ctx); }
    static void Clone(const ObjectRef& src, ObjectRef& dst, const CloneContext& ctx) { dst = ObjectRef(ctx.Map(src.get())); }
    static Json Dump(const ObjectRef& v);
    static bool IsSet(const ObjectRef& v) { return static_cast<bool>(v); }
};

// Finds the component of class T on the object `j` names.
template <class T>
struct FieldTraits<Ref<T>> {
    static std::string TypeName() { return "reference"; }
    static void Load(const JsonNode& j, Ref<T>& v, LoadContext& ctx) {
        ObjectRef o;
        LoadObjectRef(j, o, ctx);
        if (!o) {
            v = Ref<T>();
            return;
        }
        T* c = o->template Get<T>();
        if (!c)
            return ctx.Error("object '" + std::string(j.AsString()) + "' has no component of the referenced class");
        v = Ref<T>(c);
    }
    static void Clone(const Ref<T>& src, Ref<T>& dst, const CloneContext& ctx) {
        Object* o = src.object();
        if (!o) {
            dst = Ref<T>();
            return;
        }
        Object* mapped = ctx.Map(o);
        if (mapped == o) {
            dst = src;
            return;
        }
        if (!mapped) {
            dst = Ref<T>();
            return;
        }
        // the same component position on the copy
        size_t index = 0;
        for (auto& c : o->components()) {
            if (c.get() == static_cast<const Component*>(src.get())) break;
            ++index;
        }
        dst = Ref<T>(index < mapped->components().size() ? dynamic_cast<T*>(mapped->components()[index].get())
                                                         : nullptr);
    }
    static Json Dump(const Ref<T>& v) { return FieldTraits<ObjectRef>::Dump(ObjectRef(v.object())); }
    static bool IsSet(const Ref<T>& v) { return static_cast<bool>(v); }
};

// An object template of the content (cloned at run time). Lives as long as
// the content.
using TemplateRef = const Template*;

template <>
struct FieldTraits<TemplateRef> {
    static std::string TypeName() { return "template reference"; }
    static void Load(const JsonNode& j, TemplateRef& v, LoadContext& ctx);
    static Json Dump(const TemplateRef& v);
    static bool IsSet(const TemplateRef& v) { return v != nullptr; }
};

// A content asset (material, sprite, audio clip). Lives as long as the content.
template <class A>
    requires std::is_base_of_v<Asset, A>
struct FieldTraits<A*> {
    static std::string TypeName() { return "asset reference"; }
    static void Load(const JsonNode& j, A*& v, LoadContext& ctx) {
        if (j.IsNull()) {
            v = nullptr;
            return;
        }
        if (!j.IsString()) return ctx.Error("expected an asset id, got " + JsonTypeName(j));
        Asset* a = ctx.findAsset ? ctx.findAsset(j.AsString()) : nullptr;
        if (!a) return ctx.Error("no asset with id '" + std::string(j.AsString()) + "'");
        v = dynamic_cast<A*>(a);
        if (!v) ctx.Error("asset '" + std::string(j.AsString()) + "' is of another kind");
    }
    static Json Dump(A* const& v) { return v ? Json(v->id) : Json(); }
    static bool IsSet(A* const& v) { return v != nullptr; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string TypeName() { return "list of " + FieldTraits<T>::TypeName(); }
    static void Load(const JsonNode& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.IsArray()) return ctx.Error("expected a list, got " + JsonTypeName(j));
        v.clear();
        v.resize(j.size());
        std::span<const JsonNode> items = j.items();
        for (size_t i = 0; i < items.size(); ++i) {
            ctx.fieldPath.back() += "[" + std::to_string(i) + "]";
            FieldTraits<T>::Load(items[i], v[i], ctx);
            ctx.fieldPath.back().erase(ctx.fieldPath.back().rfind('['));
        }
    }
    static void Clone(const std::vector<T>& src, std::vector<T>& dst, const CloneContext& ctx) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) CloneValue(src[i], dst[i], ctx);
    }
    static Json Dump(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldTraits<T>::Dump(x));
        return a;
    }
    template <class U>
    static void CloneValue(const U& s, U& d, const CloneContext& ctx) {
        if constexpr (requires { FieldTraits<U>::Clone(s, d, ctx); })
            FieldTraits<U>::Clone(s, d, ctx);
        else
            d = s;
    }
};

template <class R>
const FieldList& RecordFields();

template <HasFieldTable R>
struct FieldTraits<R> {
    static std::string TypeName() { return "record"; }
    static void Load(const JsonNode& j, R& v, LoadContext& ctx) {
        if (!j.IsObject()) return ctx.Error("expected a record (JSON object), got " + JsonTypeName(j));
        LoadFieldList(RecordFields<R>(), &v, j, ctx);
    }
    static void Clone(const R& src, R& dst, const CloneContext& ctx) { CloneFieldList(RecordFields<R>(), &src, &dst, ctx); }
    static Json Dump(const R& v) { return DumpFieldList(RecordFields<R>(), &v); }
};

// --- classes ---------------------------------------------------------------------
struct ClassInfo {
    std::string name;
    int executionOrder = 0;
    bool isBehaviour = false;
    bool isAsset = false;
    // The per-frame hooks a behaviour class gives a body of its own: the
    // frame's steps pass over behaviours that would only run the empty one.
    bool hasOnFrame = false;
    bool hasOnAfterFrame = false;
    bool hasOnPhysics = false;
    size_t index = 0;  // its own number, counted from 0 as classes are built (for per-class tables)
    std::function<std::unique_ptr<Reflected>()> create;
    std::function<void*(Reflected*)> self;  // the object as its own class
    FieldList fields;
    std::vector<std::pair<std::string, std::function<void(Reflected&)>>> operations;
    std::vector<std::function<void(const void* self, LoadContext&)>> validators;

    const FieldInfo* FindField(const std::string& field) const;
    const std::function<void(Reflected&)>* FindOperation(const std::string& operation) const;

    // `skipped`: a key of `json` that is the caller's (as LoadFieldList).
    void LoadFields(Reflected& r, const JsonNode& json, LoadContext& ctx, std::string_view skipped = {}) const;
    void CloneFields(const Reflected& src, Reflected& dst, const CloneContext& ctx) const;
    Json DumpFields(const Reflected& r) const;
};

class ClassRegistry {
public:
    static ClassRegistry& Get();
    void Add(const ClassInfo* info);
    const ClassInfo* Find(std::string_view name) const;
    const std::vector<const ClassInfo*>& all() const { return all_; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, const ClassInfo*, NameHash, std::equal_to<>> byName_;
    std::vector<const ClassInfo*> all_;
};

// Returned by FieldTable::Field to add checks to the field just declared.
class FieldOptions {
public:
    FieldOptions(FieldList& list, size_t index) : list_(list), index_(index) {}
    // A reference that the scene must set.
    FieldOptions& Required() {
        list_[index_].required = true;
        return *this;
    }
    // A list with at least `n` entries.
    FieldOptions& MinLength(size_t n) {
        list_[index_].minLength = n;
        return *this;
    }

private:
    FieldList& list_;
    size_t index_;
};

template <class C>
class FieldTable {
public:
    FieldTable(FieldList& fields, ClassInfo* info) : fields_(fields), info_(info) {}

    template <class F>
    FieldOptions Field(const char* name, F C::*member) {
        FieldInfo f;
        f.name = name;
        f.typeName = FieldTraits<F>::TypeName();
        f.load = [member](void* o, const JsonNode& j, LoadContext& ctx) {
            FieldTraits<F>::Load(j, static_cast<C*>(o)->*member, ctx);
        };
        f.clone = [member](const void* s, void* d, const CloneContext& ctx) {
            const F& src = static_cast<const C*>(s)->*member;
            F& dst = static_cast<C*>(d)->*member;
            if constexpr (requires { FieldTraits<F>::Clone(src, dst, ctx); })
                FieldTraits<F>::Clone(src, dst, ctx);
            else
                dst = src;
        };
        f.dump = [member](const void* o) { return FieldTraits<F>::Dump(static_cast<const C*>(o)->*member); };
        if constexpr (requires(const F& v) { FieldTraits<F>::IsSet(v); })
            f.isSet = [member](const void* o) { return FieldTraits<F>::IsSet(static_cast<const C*>(o)->*member); };
        if constexpr (requires(const F& v) { v.size(); } && !std::is_same_v<F, std::string>)
            f.length = [member](const void* o) { return (static_cast<const C*>(o)->*member).size(); };
        fields_.push_back(std::move(f));
        return FieldOptions(fields_, fields_.size() - 1);
    }

    // A public no-argument operation that a control of the scene (or the
    // headless runner's `op`) can run.
    void Operation(const char* name, void (C::*fn)()) {
        if (!info_) return;
        info_->operations.emplace_back(name, [fn](Reflected& r) { (static_cast<C&>(r).*fn)(); });
    }

    // A check that runs after the fields are loaded, for rules that depend on
    // several fields (a list as long as the highest index a set flag uses).
    void Validate(std::function<void(const C&, LoadContext&)> check) {
        if (!info_) return;
        info_->validators.push_back(
            [check](const void* o, LoadContext& ctx) { check(*static_cast<const C*>(o), ctx); });
    }

private:
    FieldList& fields_;
    ClassInfo* info_;
};

template <class R>
const FieldList& RecordFields() {
    static const FieldList fields = [] {
        FieldList list;
        FieldTable<R> table(list, nullptr);
        R::DescribeFields(table);
        return list;
    }();
    return fields;
}

// Reports a field error for a validator: "... field 'NAME': WHAT".
void FieldError(LoadContext& ctx, const std::string& field, const std::string& what);

namespace detail {
size_t NextClassIndex();

template <class T>
const ClassInfo& BuildClass(const char* name, int order) {
    auto* info = new ClassInfo();  // lives for the process
    info->index = NextClassIndex();
    info->name = name;
    info->executionOrder = order;
    info->isBehaviour = std::is_base_of_v<Behaviour, T>;
    info->isAsset = std::is_base_of_v<Asset, T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        // &T::Hook names Behaviour's own unless T or a class between declares it
        info->hasOnFrame = !std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>;
        info->hasOnAfterFrame = !std::is_same_v<decltype(&T::OnAfterFrame), void (Behaviour::*)()>;
        info->hasOnPhysics = !std::is_same_v<decltype(&T::OnPhysics), void (Behaviour::*)()>;
    }
    info->create = [] { return std::unique_ptr<Reflected>(new T()); };
    info->self = [](Reflected* r) { return static_cast<void*>(static_cast<T*>(r)); };
    FieldTable<T> table(info->fields, info);
    T::DescribeFields(table);
    ClassRegistry::Get().Add(info);
    return *info;
}
}  // namespace detail

}  // namespace vt

// Inside the class body of every component, behaviour or asset class.
#define VT_CLASS(Type)                                      \
public:                                                     \
    static const ::vt::ClassInfo& StaticClass();            \
    const ::vt::ClassInfo& classInfo() const override { return StaticClass(); }

// In the class's .cpp, in the class's namespace. `order` is the execution
// order of behaviours (lower runs first); 0 for everything else.
#define VT_REGISTER(Type, order)                                                     \
    const ::vt::ClassInfo& Type::StaticClass() {                                     \
        static const ::vt::ClassInfo& info = ::vt::detail::BuildClass<Type>(#Type, order); \
        return info;                                                                 \
    }                                                                                \
    [[maybe_unused]] static const ::vt::ClassInfo& vt_registered_##Type = Type::StaticClass();
