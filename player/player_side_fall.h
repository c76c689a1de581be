#pragma once
// Sits on each of the character's two side volumes (tagged "playersideleft"
// and "playersideright") and records on which side an obstacle struck; the
// character's death falls read the flags.

#include "engine/component.h"
#include "engine/fields.h"

class PlayerSideFall : public vt::Behaviour {
    VT_CLASS(PlayerSideFall)
public:
    // Shared run-time flags (process-wide); cleared by the character's start-up.
    static inline bool leftSide = false;
    static inline bool rightSide = false;

    static void DescribeFields(vt::FieldTable<PlayerSideFall>& t);
    void OnContactBegin(vt::ContactVolume& other) override;
};
