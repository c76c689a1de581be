// The content loader: the input is the one scene file of a content folder,
// read and checked as the game does at start-up. Any content either loads or
// is refused with errors that each name the file.

#include <cstdlib>

#include "engine/content.h"
#include "engine/engine.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = vt::fuzz::ScratchDir() + "/content";
    const std::string file = dir + "/scene/main.json";
    vt::fuzz::WriteFile(file, data, size);
    vt::EngineConfig config;
    config.contentDir = dir;
    vt::Engine engine(config);
    try {
        engine.LoadContent();
    } catch (const vt::ContentError& e) {
        if (e.errors.empty()) std::abort();
        for (const std::string& error : e.errors)
            if (error.rfind(file + ": ", 0) != 0) std::abort();  // every error names the file first
    }
    return 0;
}
