#pragma once
// Process-wide state that outlives scene loads (the game's shared run-time
// flags, the kept music objects) and how each returns to its start-up value.
// Each owner registers the reset beside its statics:
//
//   VT_PROCESS_STATE_RESET([] { Manager::Logic::gameOverGlobal = false; })
//
// A tool or test that plays several runs in one process calls
// ResetProcessState() before each, so every run starts as a fresh process.

#include <functional>

namespace vt {

using ProcessStateReset = std::function<void()>;

void RegisterProcessStateReset(ProcessStateReset reset);
void ResetProcessState();

}  // namespace vt

#define VT_PROCESS_STATE_CAT2(a, b) a##b
#define VT_PROCESS_STATE_CAT(a, b) VT_PROCESS_STATE_CAT2(a, b)
#define VT_PROCESS_STATE_RESET(...)                                                                 \
    [[maybe_unused]] static const bool VT_PROCESS_STATE_CAT(vt_process_state_reset_, __LINE__) = \
        (::vt::RegisterProcessStateReset(__VA_ARGS__), true);
