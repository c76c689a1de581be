#pragma once
// One run of the level analysis: a level opened on the play screen (as after
// a restart), one press at a chosen frame, and how it ended. The same script
// plays in this process and in `vantrel --headless`, and the same observer
// reads the run's events in both, so the two can be compared.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt::levels {

struct LevelId {
    int world = 1;  // 1 or 2
    int index = 0;  // from 0
    std::string Name() const;  // "w1-01"
    bool operator==(const LevelId&) const = default;
};

enum class Outcome { Win, Death, Timeout, Failed };
const char* OutcomeName(Outcome o);

// What the framing measure saw in one run (see framing.h).
struct FramingTally {
    int slowFrames = 0;    // slow-motion frames measured
    int framedFrames = 0;  // of those, frames with the character and the next obstacle in view
    int nearPlaneFrames = 0;  // frames whose near plane cut an obstacle or the character
    std::string firstMiss;    // "frame 812: obstacle w3 out of view", the first frame that failed
    std::string firstNearPlane;
};

// How a run reaches its level: opened at once on the play screen (as after a
// restart), or from a fresh start through the home screen's Play, as the
// off-screen demo plays (engine/demo_moment.h).
enum class Route { Restart, FromHome };

struct RunPlan {
    LevelId level;
    int pressFrame = 0;  // the frame of the one press (the level opens in frame 1 after a restart)
    unsigned long seed = 1;
    Route route = Route::Restart;
};

struct RunResult {
    RunPlan plan;
    Outcome outcome = Outcome::Failed;
    int endFrame = 0;      // frame of the finish, or of the death the character played
    int gameOverFrame = 0;  // frame the game was over (deaths)
    std::string killedBy;   // the obstacle that killed (its object's name)
    std::string killedVia;  // the tag of the volume it touched
    std::string hitOn;      // the character's volume it struck: "player", "playersideleft", "playersideright"
    std::string deathVariant;  // the death the character played: fall, sideleft, sideright, trapdoor, knife, chainsaw
    double runSeconds = 0;   // wins: real seconds from the press to the finish
    double slowSeconds = 0;  // wins: real seconds of those in slow motion
    bool framingMeasured = false;
    FramingTally framing;
    std::string error;       // why a run failed
};

// The seed played for each layout of a level -> every seed that gives it.
using Layouts = std::map<unsigned long, std::vector<unsigned long>>;

nlohmann::json ToJson(const RunResult& r);
RunResult RunResultFromJson(const nlohmann::json& j);

// Tags of volumes whose touch can end a run (a bumper's launch ends on the
// road). The "last" marker kills as well but marks the end of the course.
bool KillingTag(std::string_view tag);

// The runner script of a run. After a restart: the saved state of a player
// who is on the level, has answered the consent pop-up and seen the tap
// hint; the play screen opening at once; one press (none when the press
// frame is 0). From home: the demo's script.
std::string RunScript(const RunPlan& plan);

}  // namespace vt::levels
