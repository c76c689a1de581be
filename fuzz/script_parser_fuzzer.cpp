// The headless runner's script parser: any text gives events, or one error
// that names the script and the line.

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/headless_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto events = vt::ParseScript(text, "script");
        for (size_t i = 1; i < events.size(); ++i)
            if (events[i].frame < events[i - 1].frame) std::abort();  // in frame order
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind("script:", 0) != 0) std::abort();
    }
    return 0;
}
