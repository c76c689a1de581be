#pragma once
// Reads a run's events as they come (or from a `--events` file afterwards)
// and says how the run ended: a win at the finish, or a death with what
// killed and the death the character played.
//
// A finish counts as won, also when a hit comes with it (the level counter
// advances all the same). A death is known at the game over, but the
// character plays its death variant a few frames later, so a lost run is
// complete only at the "death" event.

#include <string>

#include <nlohmann/json.hpp>

#include "apps/vantrel-levels/run_result.h"

namespace vt::levels {

class RunObserver {
public:
    explicit RunObserver(RunResult& result) : result_(result) {}

    void See(const nlohmann::json& event);
    // The outcome is known and nothing more is to come.
    bool complete() const { return complete_; }
    // The run is won or lost (a death may still be playing).
    bool decided() const { return result_.outcome == Outcome::Win || gameOver_; }

private:
    void Struck(const std::string& object, const std::string& tag, const std::string& volume);

    RunResult& result_;
    bool gameOver_ = false;
    bool complete_ = false;
    std::string lastBumper_;  // a launched character dies when it lands
};

}  // namespace vt::levels
