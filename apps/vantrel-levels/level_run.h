#pragma once
// Plays one run in this process on content read once: every process-wide
// value of the game is reset first, so the run starts as a fresh
// `vantrel --headless` would, and the run stops as soon as its outcome is
// known (the finish, or the death the character plays).

#include <memory>

#include "apps/vantrel-levels/run_result.h"

namespace vt {
class Content;
}

namespace vt::levels {

struct RunSettings {
    int maxFrames = 9000;    // a run still undecided then is a time-out
    bool framing = false;    // measure the framing (framing.h)
    // With the framing measure, a won run plays on this long after the
    // finish so the near plane is checked through the finish orbit too.
    int framesAfterFinish = 240;
};

RunResult PlayRun(std::shared_ptr<const Content> content, const RunSpec& spec, const RunSettings& settings);

}  // namespace vt::levels
