#include <iostream>

#include "engine/media/media_main.h"

// Until the window and renderer back ends land, the game runs headless.

namespace vt::media {

int RunWindowed(const RunnerOptions& options) {
    std::cerr << "vantrel: this build has no window yet; running headless\n";
    return RunHeadless(options);
}

int RunScreenshot(const RunnerOptions&) {
    std::cerr << "vantrel: this build cannot take screenshots yet\n";
    return 1;
}

}  // namespace vt::media
