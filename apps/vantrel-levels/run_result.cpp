/*
 * Turns the data of a run into its outside forms: a level name, JSON and the script that plays it.
 * ToJson and RunResultFromJson are a pair and must agree on keys and defaults, because fields that
 * do not apply are left out when writing and filled with defaults when reading. RunScript builds
 * the restart script itself and hands the home route to DemoScript.
 */
#include "apps/vantrel-levels/run_result.h"

#include <cstdio>
#include <sstream>

#include "engine/demo_moment.h"

namespace vt::levels {

std::string LevelId::Name() const {
    // World 1 with index 0 becomes "w1-01", as names count levels from 1.
    char buf[16];
    std::snprintf(buf, sizeof buf, "w%d-%02d", world, index + 1);
    return buf;
}

const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Win: return "win";
        case Outcome::Death: return "death";
        case Outcome::Timeout: return "timeout";
        case Outcome::Failed: return "failed";
    }
    return "failed";
}

namespace {
Outcome OutcomeFromName(const std::string& name) {
    for (Outcome o : {Outcome::Win, Outcome::Death, Outcome::Timeout})
        if (name == OutcomeName(o)) return o;
    // "failed" itself, a missing outcome and any unknown word all end up here.
    return Outcome::Failed;
}
}  // namespace

// Times are written only for wins, and the killer and death only for deaths, so a timeout carries
// neither.
nlohmann::json ToJson(const RunResult& r) {
    nlohmann::json j = {{"level", r.plan.level.Name()},
                        {"world", r.plan.level.world},
                        {"index", r.plan.level.index},
                        {"press", r.plan.pressFrame},
                        {"seed", r.plan.seed},
                        {"outcome", OutcomeName(r.outcome)},
                        {"endFrame", r.endFrame}};
    if (r.outcome == Outcome::Win) {
        j["runSeconds"] = r.runSeconds;
        j["slowSeconds"] = r.slowSeconds;
    }
    if (r.outcome == Outcome::Death) {
        j["gameOverFrame"] = r.gameOverFrame;
        j["killedBy"] = r.killedBy;
        j["killedVia"] = r.killedVia;
        j["hitOn"] = r.hitOn;
        j["death"] = r.deathVariant;
    }
    if (r.framingMeasured)
        j["framing"] = {{"slowFrames", r.framing.slowFrames},
                        {"framedFrames", r.framing.framedFrames},
                        {"nearPlaneFrames", r.framing.nearPlaneFrames},
                        {"firstMiss", r.framing.firstMiss},
                        {"firstNearPlane", r.framing.firstNearPlane}};
    // Only the home route is written; a missing key reads back as a restart.
    if (r.plan.route == Route::FromHome) j["route"] = "fromHome";
    if (!r.error.empty()) j["error"] = r.error;
    return j;
}

RunResult RunResultFromJson(const nlohmann::json& j) {
    RunResult r;
    // The level comes back from the two numbers; the "level" name is written for readers only.
    r.plan.level = {j.value("world", 1), j.value("index", 0)};
    r.plan.pressFrame = j.value("press", 0);
    r.plan.seed = j.value("seed", 1ul);
    r.plan.route = j.value("route", "") == "fromHome" ? Route::FromHome : Route::Restart;
    r.outcome = OutcomeFromName(j.value("outcome", ""));
    r.endFrame = j.value("endFrame", 0);
    r.gameOverFrame = j.value("gameOverFrame", 0);
    r.runSeconds = j.value("runSeconds", 0.0);
    r.slowSeconds = j.value("slowSeconds", 0.0);
    r.killedBy = j.value("killedBy", "");
    r.killedVia = j.value("killedVia", "");
    r.hitOn = j.value("hitOn", "");
    r.deathVariant = j.value("death", "");
    // The presence of this key is what marks the framing as measured, so a tally of zeros stays
    // distinct from none.
    if (j.contains("framing")) {
        const auto& f = j["framing"];
        r.framingMeasured = true;
        r.framing.slowFrames = f.value("slowFrames", 0);
        r.framing.framedFrames = f.value("framedFrames", 0);
        r.framing.nearPlaneFrames = f.value("nearPlaneFrames", 0);
        r.framing.firstMiss = f.value("firstMiss", "");
        r.framing.firstNearPlane = f.value("firstNearPlane", "");
    }
    r.error = j.value("error", "");
    return r;
}

bool KillingTag(std::string_view tag) {
    // Whole, case-sensitive matches. "last" is not in the list, so RunObserver tests for it
    // separately.
    for (std::string_view t : {"obstacle", "spinningaxe", "chainsaw", "trapdoor", "timbersaw", "electric", "bumper"})
        if (tag == t) return true;
    return false;
}

std::string RunScript(const RunPlan& plan) {
    if (plan.route == Route::FromHome) {
        DemoMoment moment;
        moment.world = plan.level.world;
        moment.level = plan.level.index + 1;
        moment.pressFrame = plan.pressFrame;
        return DemoScript(moment);
    }
    std::ostringstream script;
    script << "0 set personalizedads str personalizedads\n";
    script << "0 set world str world" << plan.level.world << "\n";
    // Each world keeps its progress under its own key. The index is stored from 0, unlike the
    // demo's level, which counts from 1: w2-05 gives "level2 int 4".
    script << "0 set " << (plan.level.world == 1 ? "level" : "level2") << " int " << plan.level.index << "\n";
    script << "0 set homescreen str homescreen\n0 set gameplaystart str gameplaystart\n";
    script << "0 set tutorial str tutorial\n";
    // All the state above is set at frame 0, ahead of the press.
    if (plan.pressFrame > 0) script << plan.pressFrame << " press\n";
    return script.str();
}

}  // namespace vt::levels
