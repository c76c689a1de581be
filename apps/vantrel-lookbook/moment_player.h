#pragma once
// Plays one moment of the look book in this process and writes its picture.

#include <string>

#include "apps/vantrel-lookbook/moment.h"

namespace vt::lookbook {

struct MomentResult {
    bool written = false;
    std::string how;      // the run that reached it: level, press moment, seed
    std::string failure;  // why it was not reached
};

// Tries the moment's runs (levels, press moments, seeds) headless until one
// gets through every step, then plays that run again off-screen and writes
// the frame at which its last step ended to `png`.
MomentResult PlayMoment(const Moment& moment, const std::string& contentDir, const std::string& png);

}  // namespace vt::lookbook
