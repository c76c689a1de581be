#pragma once
// Plays runs in this process on content read once. A `LevelSession` opens
// a level as a fresh `vantrel --headless` would (every process-wide value of
// the game reset first) and plays it without a press; a run branches off it
// at its press frame and stops as soon as its outcome is known (the finish,
// or the death the character plays). Runs of the same level differ only
// from their press on, so the sweep plays the frames before the presses
// once and forks a process for each run (sweep_pool.h).

#include <memory>
#include <optional>
#include <vector>

#include "apps/vantrel-levels/framing.h"
#include "apps/vantrel-levels/run_observer.h"
#include "apps/vantrel-levels/run_result.h"
#include "engine/headless_runner.h"

namespace vt {
class Content;
}

namespace vt::levels {

struct RunSettings {
    int maxFrames = 9000;    // a run still undecided then is a time-out
    bool framing = false;    // measure the framing (framing.h)
    float framingAspect = kFramingAspect;  // of the window the framing is measured in
    // With the framing measure, a won run plays on this long after the
    // finish so the near plane is checked through the finish orbit too.
    int framesAfterFinish = 240;
};

class LevelSession {
public:
    // The level, seed and route of `plan`; its press frame is not used.
    // Throws std::runtime_error when the session cannot start.
    LevelSession(std::shared_ptr<const Content> content, const RunPlan& plan);

    // Plays the frames before `frame`, with no press.
    void PlayUntil(int frame);
    int framesPlayed() const { return frame_; }
    // What the level's obstacles are and do now, as the runner's dump gives
    // them: after the first frames it tells apart the layouts that the
    // level's random picks chose.
    Json ObstacleState();
    // Presses in the next frame (plan.pressFrame must be framesPlayed() + 1)
    // and plays on to the outcome; the session is spent afterwards.
    RunResult Play(const RunPlan& plan, const RunSettings& settings);

private:
    GameSession session_;
    RunResult result_;      // what the frames before the press decided, if anything
    RunObserver observer_;
    int frame_ = 0;
};

// The layout that `seed` gives the level: its obstacle state once the
// level's random picks are made (its first frames), before any press.
Json LayoutOf(std::shared_ptr<const Content> content, const LevelId& level, unsigned long seed);

// Groups `seeds` by the layout they give the level; the first seed of each
// layout stands for it.
Layouts LayoutsOf(const std::shared_ptr<const Content>& content, const LevelId& level,
                  const std::vector<unsigned long>& seeds);

// One run from the start: a session, the frames before the press, the run.
RunResult PlayRun(std::shared_ptr<const Content> content, const RunPlan& plan, const RunSettings& settings);

}  // namespace vt::levels
