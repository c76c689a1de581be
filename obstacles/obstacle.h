#pragma once
// The single behaviour of every obstacle and pick-up of a level.

#include <cstdint>

#include "engine/component.h"
#include "engine/fields.h"

class Obstacle : public vt::Behaviour {
    VT_CLASS(Obstacle)
public:
    enum class Electricity : int32_t { Visible = 0, Unvisible = 1 };

    bool electricHenge = false;  // an electric henge (its arcs run while set)
    bool knife = false;          // a hit kills with the knife pieces
    bool switchHit = false;      // the character touched this switch
    Electricity electricity = Electricity::Visible;

    // Shared run-time flags (process-wide).
    static inline bool managerSideSlowShootCamera = false;  // the camera uses the side shot
    static inline bool motionRotateOnce = false;            // the side shot has been switched on
    static inline bool lastObstacleSign = false;            // the "last" obstacle has been passed
    static inline int32_t currentKeyTotalTouch = 0;         // keys collected toward a gate

    static void DescribeFields(vt::FieldTable<Obstacle>& t);
};

template <>
struct vt::EnumInfo<Obstacle::Electricity> {
    static inline const EnumEntries entries{{"Visible", 0}, {"Unvisible", 1}};
};
