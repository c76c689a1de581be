#pragma once
// Plays one level headless from a chosen press moment and says how the run
// ended; sweeps a level over many press moments.

#include <string>
#include <vector>

namespace vt::levels {

struct LevelId {
    int world = 1;  // 1 or 2
    int index = 0;  // from 0
    std::string Name() const;  // "w1-01"
};

enum class Outcome { Win, Death, Timeout, Failed };
const char* OutcomeName(Outcome o);

struct RunResult {
    int pressFrame = 0;  // frames after the level opened
    Outcome outcome = Outcome::Failed;
    int endFrame = 0;        // frame of the finish or the fatal contact
    std::string deathTag;      // tag of what killed the character, when known
    std::string deathVariant;  // the death the character played
};

struct SweepOptions {
    std::string binary;      // the vantrel executable
    std::string contentDir;  // empty: the game's own
    int firstPress = 1;
    int lastPress = 120;
    int step = 2;
    int maxFrames = 9000;
    bool stopAtFirstWin = false;
    unsigned long seed = 1;
};

// One run: a fresh data directory opening the play screen on `level`, one
// press at `pressFrame`.
RunResult PlayOnce(const SweepOptions& options, const LevelId& level, int pressFrame);

}  // namespace vt::levels
