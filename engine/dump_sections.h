#pragma once
// Sections of the headless runner's dump contributed by the game's folders.
// Each registers a function that writes the public state of its behaviours:
//
//   VT_DUMP_SECTION("manager", [](vt::Engine& e) { return vt::Json{...}; })

#include <functional>
#include <map>
#include <string>

#include "engine/fields.h"

namespace vt {

class Engine;
using DumpSection = std::function<Json(Engine&)>;

void RegisterDumpSection(const std::string& name, DumpSection section);
const std::map<std::string, DumpSection>& DumpSections();

// The field-table values of a component, for sections that dump a behaviour whole.
inline Json DumpComponent(const Component& c) { return c.classInfo().DumpFields(c); }

}  // namespace vt

#define VT_DUMP_CAT2(a, b) a##b
#define VT_DUMP_CAT(a, b) VT_DUMP_CAT2(a, b)
#define VT_DUMP_SECTION(name, ...) \
    [[maybe_unused]] static const bool VT_DUMP_CAT(vt_dump_section_, __LINE__) = (::vt::RegisterDumpSection(name, __VA_ARGS__), true);
