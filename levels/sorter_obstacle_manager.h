#pragma once
// Releases a row of obstacles one group after another, 0.2 s apart, so that
// their motions begin as a travelling wave. The listed obstacles are stored
// switched off in the level content; this only ever switches them on.

#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

class Obstacle;

class SorterObstacleManager : public vt::Behaviour {
    VT_CLASS(SorterObstacleManager)
public:
    std::vector<vt::Ref<Obstacle>> obstacles;
    bool modelRoute1 = false;
    bool modelRoute2 = false;
    bool modelRoute3 = false;
    bool modelRoute4 = false;
    bool modelRoute5 = false;

    static void DescribeFields(vt::FieldTable<SorterObstacleManager>& t);

    void OnFirstFrame() override;

    vt::Sequence RouteOrder();
    vt::Sequence RouteOrder2();
    vt::Sequence RouteOrder3();
    vt::Sequence RouteOrder4();
    vt::Sequence RouteOrder5();

private:
    void Release(size_t index);
};
