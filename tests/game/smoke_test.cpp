/*
 * Loads the real content, starts the engine and runs five frames; a content error prints its
 * messages and fails, otherwise debug sections and events go to stderr.
 */
#include <gtest/gtest.h>
#include "engine/engine.h"
#include "engine/dump_sections.h"
#include <iostream>
TEST(Smoke, Loads) {
    vt::Engine e;
    try { e.LoadContent(); } catch (const vt::ContentError& err) { for (auto& s : err.errors) std::cerr << s << "\n"; FAIL(); }
    e.Start();
    for (int i = 0; i < 5; ++i) e.RunFrame();
    for (auto& [n, f] : vt::DumpSections()) std::cerr << n << ": " << f(e).dump() << "\n";
    for (auto& ev : e.events().events()) std::cerr << ev.dump() << "\n";
}
