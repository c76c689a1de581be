#pragma once
// The running character's behaviour: turns its contacts into game events and
// plays its deaths and special sequences.

#include "engine/component.h"
#include "engine/fields.h"

class Manager;

class Player : public vt::Behaviour {
    VT_CLASS(Player)
public:
    vt::Ref<Manager> manager;
    bool trapDoor = false;  // a trap door swallowed the character

    // Shared run-time flags (process-wide).
    static inline bool coinTouch = false;
    static inline bool bumperPlayerTouch = false;
    static inline bool keyTouch = false;

    static void DescribeFields(vt::FieldTable<Player>& t);
};
