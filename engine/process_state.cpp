/*
 * Keeps a list of reset callbacks and runs them in registration order.
 */
#include "engine/process_state.h"

#include <vector>

namespace vt {

namespace {
// Built on first use, so static initialisers in any file can register.
std::vector<ProcessStateReset>& Resets() {
    static std::vector<ProcessStateReset> resets;
    return resets;
}
}  // namespace

void RegisterProcessStateReset(ProcessStateReset reset) { Resets().push_back(std::move(reset)); }

void ResetProcessState() {
    for (const ProcessStateReset& reset : Resets()) reset();
}

}  // namespace vt
