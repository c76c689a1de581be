/*
 * Plays a level frame by frame at a fixed 60 frames a second and turns its events into one result.
 * PlayUntil brings a session to the frame before the press, then Play posts the press and runs on
 * to the outcome; `frame_`, the last frame played, ties the two together. The observer writes into
 * `result_` from the first frame on, so Play completes that same result instead of starting a new
 * one. LayoutOf stops before any press and reads the obstacles instead.
 */
#include "apps/vantrel-levels/level_run.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "apps/vantrel-levels/framing.h"
#include "engine/dump_sections.h"
#include "engine/process_state.h"

namespace vt::levels {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

// The script of the session: the run's own without its press.
std::string UnpressedScript(RunPlan plan) {
    plan.pressFrame = 0;
    return RunScript(plan);
}

// Called in the argument list of the first member, so the reset is done before the GameSession
// constructor begins; in the constructor body it would come too late.
std::shared_ptr<const Content> AfterReset(std::shared_ptr<const Content> content) {
    ResetProcessState();
    return content;
}
}  // namespace

// The event stream holds `this`, so a session must stay at its address while it streams.
LevelSession::LevelSession(std::shared_ptr<const Content> content, const RunPlan& plan)
    : session_(AfterReset(std::move(content)), UnpressedScript(plan), plan.seed), observer_(result_) {
    Engine& engine = session_.engine();
    engine.events().StreamTo([this](const Json& e) { observer_.See(e); });
}

void LevelSession::PlayUntil(int frame) {
    Engine& engine = session_.engine();
    // Stops one frame short: from `frame_` 0, a `frame` of 3 plays frames 1 and 2, and a `frame`
    // of 1 plays none.
    while (frame_ + 1 < frame) {
        session_.PostScriptEvents(++frame_);
        engine.RunFrame(kFrameSeconds);
        engine.events().Clear();
    }
}

Json LevelSession::ObstacleState() {
    const auto& sections = DumpSections();
    auto it = sections.find("obstacles");
    return it == sections.end() ? Json() : it->second(session_.engine());
}

RunResult LevelSession::Play(const RunPlan& plan, const RunSettings& settings) {
    RunResult& result = result_;
    result.plan = plan;
    result.framingMeasured = settings.framing;
    Engine& engine = session_.engine();
    const int pressFrame = plan.pressFrame;
    if (pressFrame != frame_ + 1) {
        result.outcome = Outcome::Failed;
        result.error = "a session at frame " + std::to_string(frame_) + " cannot press at frame " +
                       std::to_string(pressFrame);
        return result;
    }
    std::optional<FramingMeter> framing;
    int slowFrames = 0;
    int stopAt = std::max(settings.maxFrames, pressFrame);
    for (int f = pressFrame; f <= stopAt; ++f) {
        session_.PostScriptEvents(f);
        if (f == pressFrame) engine.Post({PlatformEvent::Kind::PrimaryPress, {}, {}, 0});
        // Read before the frame runs, so the frame that brings the outcome can still count as slow
        // motion.
        const bool decidedBefore = observer_.decided();
        engine.RunFrame(kFrameSeconds);
        engine.events().Clear();
        frame_ = f;
        const Time& t = engine.time();
        // Game time runs at less than half of real time; a stopped clock (dt 0) does not count.
        const bool slow = t.dt > 0 && t.dt < t.realDt * 0.5;
        if (slow && !decidedBefore) ++slowFrames;
        if (settings.framing) {
            if (!framing) framing.emplace(engine, settings.framingAspect);
            // after the outcome only the near plane is watched (the finish orbit)
            framing->Measure(f, slow && !decidedBefore, result.framing);
        }
        // Once stopAt lies below maxFrames it is left alone, or the tail would move on with each
        // frame: a win complete at frame 1200 sets 1440 and ends there.
        if (observer_.complete() && stopAt >= settings.maxFrames) {
            stopAt = f;
            if (settings.framing && result.outcome == Outcome::Win)
                stopAt = std::min(settings.maxFrames, f + settings.framesAfterFinish);
        }
    }
    engine.events().StreamTo(nullptr);
    // Still Failed after the loop means that no outcome came; the early return above keeps its
    // Failed.
    if (result.outcome == Outcome::Failed) result.outcome = Outcome::Timeout;
    if (result.outcome == Outcome::Win) {
        result.runSeconds = (result.endFrame - pressFrame) * kFrameSeconds;
        result.slowSeconds = slowFrames * kFrameSeconds;
    }
    return result;
}

Json LayoutOf(std::shared_ptr<const Content> content, const LevelId& level, unsigned long seed) {
    // the picks come in the level's first frame, after its clone
    constexpr int kPicksMade = 3;
    LevelSession session(std::move(content), {level, 0, seed});
    session.PlayUntil(kPicksMade);
    return session.ObstacleState();
}

Layouts LayoutsOf(const std::shared_ptr<const Content>& content, const LevelId& level,
                  const std::vector<unsigned long>& seeds) {
    Layouts out;
    std::vector<std::pair<Json, unsigned long>> seen;  // a layout and the seed that stands for it
    for (unsigned long s : seeds) {
        Json layout = LayoutOf(content, level, s);
        // If seeds 1 and 3 give equal layouts and seed 2 another, the result is 1: {1, 3} and 2:
        // {2}.
        auto same = std::find_if(seen.begin(), seen.end(), [&](const auto& p) { return p.first == layout; });
        if (same == seen.end()) {
            seen.emplace_back(std::move(layout), s);
            out[s] = {s};
        } else {
            out[same->second].push_back(s);
        }
    }
    return out;
}

RunResult PlayRun(std::shared_ptr<const Content> content, const RunPlan& plan, const RunSettings& settings) {
    try {
        LevelSession session(std::move(content), plan);
        session.PlayUntil(plan.pressFrame);
        return session.Play(plan, settings);
    } catch (const std::exception& e) {
        RunResult result;
        result.plan = plan;
        result.outcome = Outcome::Failed;
        result.error = e.what();
        return result;
    }
}

}  // namespace vt::levels
