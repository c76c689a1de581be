#pragma once
// Plays many runs on all cores: the content is read once, then worker
// processes are forked (they share the parsed content copy-on-write, and
// the game's process-wide values stay each worker's own). Each worker takes
// the next chunk of runs of one level from a shared counter, plays the level
// once up to each press and forks a process for each run, which plays it to
// its outcome and sends the result back through the worker's pipe as one
// JSON line (a run's frames before its press are the same for every press
// moment, so they are played once per chunk).

#include <functional>
#include <memory>
#include <vector>

#include "apps/vantrel-levels/level_run.h"

namespace vt::levels {

// `progress(done, total)` is called in this process as results come in.
// A run whose worker died is a failed run saying so.
std::vector<RunResult> PlayAll(std::shared_ptr<const Content> content, const std::vector<RunPlan>& jobs,
                               const RunSettings& settings, int workers,
                               const std::function<void(size_t, size_t)>& progress = {});

}  // namespace vt::levels
