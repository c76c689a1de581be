#include "apps/vantrel-levels/level_run.h"

#include <optional>
#include <stdexcept>

#include "apps/vantrel-levels/framing.h"
#include "apps/vantrel-levels/run_observer.h"
#include "engine/headless_runner.h"
#include "engine/process_state.h"

namespace vt::levels {

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
}

RunResult PlayRun(std::shared_ptr<const Content> content, const RunSpec& spec, const RunSettings& settings) {
    RunResult result;
    result.spec = spec;
    const int pressFrame = spec.pressFrame;
    result.framingMeasured = settings.framing;
    ResetProcessState();
    try {
        GameSession session(std::move(content), RunScript(spec), spec.seed);
        Engine& engine = session.engine();
        RunObserver observer(result);
        engine.events().StreamTo([&observer](const Json& e) { observer.See(e); });
        std::optional<FramingMeter> framing;
        int slowFrames = 0;
        int stopAt = settings.maxFrames;
        for (int f = 1; f <= stopAt; ++f) {
            session.PostScriptEvents(f);
            const bool decidedBefore = observer.decided();
            engine.RunFrame(kFrameSeconds);
            engine.events().Clear();
            if (f < pressFrame) continue;
            const Time& t = engine.time();
            const bool slow = t.dt > 0 && t.dt < t.realDt * 0.5;
            if (slow && !decidedBefore) ++slowFrames;
            if (settings.framing) {
                if (!framing) framing.emplace(engine);
                // after the outcome only the near plane is watched (the finish orbit)
                framing->Measure(f, slow && !decidedBefore, result.framing);
            }
            if (observer.complete() && stopAt == settings.maxFrames) {
                stopAt = f;
                if (settings.framing && result.outcome == Outcome::Win)
                    stopAt = std::min(settings.maxFrames, f + settings.framesAfterFinish);
            }
        }
        engine.events().StreamTo(nullptr);
        if (result.outcome == Outcome::Failed) result.outcome = Outcome::Timeout;
        if (result.outcome == Outcome::Win) {
            result.runSeconds = (result.endFrame - pressFrame) * kFrameSeconds;
            result.slowSeconds = slowFrames * kFrameSeconds;
        }
    } catch (const std::exception& e) {
        result.outcome = Outcome::Failed;
        result.error = e.what();
    }
    return result;
}

}  // namespace vt::levels
