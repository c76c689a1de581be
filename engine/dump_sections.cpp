/*
 * Keeps the dump sections by name in a function-local map, so static initialisers elsewhere can
 * register in any order.
 */
#include "engine/dump_sections.h"

namespace vt {

namespace {
std::map<std::string, DumpSection>& Sections() {
    static std::map<std::string, DumpSection> sections;
    return sections;
}
}  // namespace

void RegisterDumpSection(const std::string& name, DumpSection section) { Sections()[name] = std::move(section); }

const std::map<std::string, DumpSection>& DumpSections() { return Sections(); }

}  // namespace vt
