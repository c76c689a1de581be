#pragma once
// The single behaviour of every obstacle and pick-up of a level.

#include <cstdint>

#include "engine/component.h"
#include "engine/fields.h"

class Obstacle : public vt::Behaviour {
    VT_CLASS(Obstacle)
public:
    // Shared run-time flags (process-wide).
    static inline bool managerSideSlowShootCamera = false;  // the camera uses the side shot
    static inline bool motionRotateOnce = false;            // the side shot has been switched on
    static inline bool lastObstacleSign = false;            // the "last" obstacle has been passed
    static inline int32_t currentKeyTotalTouch = 0;         // keys collected toward a gate

    static void DescribeFields(vt::FieldTable<Obstacle>& t);
};
