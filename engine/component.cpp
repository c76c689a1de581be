/*
 * Reports a component's switch on or off only when its effective state changes, and forwards
 * sequence calls to the engine.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace vt {

Engine& Component::engine() const { return object_->engine(); }

void Component::ChangeEnabled(bool enabled) {
    bool was = IsActiveAndEnabled();
    enabled_ = enabled;
    // On an inactive object both readings are false, so the flag changes without any notice.
    if (object_ && was != IsActiveAndEnabled()) {
        EnabledChanged(was);
        object_->engine().ComponentActivityChanged(*this, was);
    }
}

void Behaviour::EnabledChanged(bool wasActiveAndEnabled) {
    if (wasActiveAndEnabled && created_) OnDeactivate();
}

SequenceHandle Behaviour::StartSequence(Sequence sequence) { return engine().StartSequence(*this, std::move(sequence)); }

// With id 0, or without a current engine to ask, nothing counts as running.
bool SequenceHandle::Running() const { return id_ && Engine::HasCurrent() && Engine::Current().SequenceRunning(id_); }

void SequenceHandle::Stop() const {
    if (id_ && Engine::HasCurrent()) Engine::Current().StopSequence(id_);
}

}  // namespace vt
