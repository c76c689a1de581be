#pragma once
// Sits on each of the character's side volumes and records on which side an
// obstacle struck.

#include "engine/component.h"
#include "engine/fields.h"

class PlayerSideFall : public vt::Behaviour {
    VT_CLASS(PlayerSideFall)
public:
    // Shared run-time flags (process-wide).
    static inline bool leftSide = false;
    static inline bool rightSide = false;

    static void DescribeFields(vt::FieldTable<PlayerSideFall>& t);
};
