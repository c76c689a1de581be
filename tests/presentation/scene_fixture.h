#pragma once
// A small scene built in memory from a JSON document, for the presentation
// classes' tests: the engine loads it as it loads the game's files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/engine.h"

namespace vt::test {

inline std::unique_ptr<Engine> StartScene(const Json& document) {
    auto content = std::make_shared<Content>();
    std::vector<std::string> errors;
    content->AddDocument("fixture.json", document, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    auto engine = std::make_unique<Engine>();
    engine->UseContent(content);
    engine->Start();
    return engine;
}

inline int CountSounds(const Engine& engine, const std::string& object) {
    int n = 0;
    for (const Json& e : const_cast<Engine&>(engine).events().events())
        if (e["type"] == "sound" && e["object"] == object) ++n;
    return n;
}

}  // namespace vt::test
