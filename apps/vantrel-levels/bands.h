#pragma once
// The designed difficulty curve: for every level the band its share of
// winning press moments must lie in, in percent. The file is JSON:
//   {"world1": [{"level": 1, "min": 80, "max": 100}, ...], "world2": [...]}
// A level where something new enters alone (easier than the level before
// it) says what: {"level": 4, "min": 67, "max": 77, "enters": "windmills"}.

#include <map>
#include <string>

#include "apps/vantrel-levels/run_result.h"

namespace vt::levels {

struct Band {
    double min = 0;  // percent
    double max = 100;
    std::string enters;  // what enters alone here; empty when nothing new does
};

class Bands {
public:
    // Throws std::runtime_error naming the file and what is wrong with it.
    static Bands Read(const std::string& path);

    // Null when the file gives the level no band.
    const Band* Find(const LevelId& level) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::map<std::pair<int, int>, Band> bands_;  // (world, index)
};

}  // namespace vt::levels
