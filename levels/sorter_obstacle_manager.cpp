/*
 * Switches on the obstacles of a list in timed groups. Loading checks that the list is long
 * enough, and filled, for the route orders that are set. On the first frame every set flag starts
 * its own sequence, and each sequence calls Release with fixed list positions between its waits.
 * The sequences share nothing but the list, so the order of its entries decides which obstacle
 * starts when.
 */
#include "levels/sorter_obstacle_manager.h"

#include <string>

#include "engine/engine.h"
#include "obstacles/obstacle.h"

namespace {

// A list too short for a set route order, or an empty entry in the part of
// the list that it releases, is refused at load.
void CheckRouteEntries(const SorterObstacleManager& s, vt::LoadContext& ctx) {
    size_t needed = 0;
    if (s.modelRoute1 || s.modelRoute2 || s.modelRoute4) needed = 4;
    // Comes second so that the larger need wins: routes 1 and 3 together ask for 5 entries.
    if (s.modelRoute3 || s.modelRoute5) needed = 5;
    if (s.obstacles.size() < needed) {
        vt::FieldError(ctx, "obstacles", "list too short for the route orders that are set: needs at least " +
                                             std::to_string(needed) + " entries, has " +
                                             std::to_string(s.obstacles.size()));
        // Leaving here keeps the loop below from reading past the end of a short list.
        return;
    }
    for (size_t i = 0; i < needed; ++i)
        if (!s.obstacles[i])
            vt::FieldError(ctx, "obstacles[" + std::to_string(i) + "]",
                           "missing reference: a route order that is set releases this entry");
}

}  // namespace

void SorterObstacleManager::DescribeFields(vt::FieldTable<SorterObstacleManager>& t) {
    t.Field("obstacles", &SorterObstacleManager::obstacles);
    t.Field("modelRoute1", &SorterObstacleManager::modelRoute1);
    t.Field("modelRoute2", &SorterObstacleManager::modelRoute2);
    t.Field("modelRoute3", &SorterObstacleManager::modelRoute3);
    t.Field("modelRoute4", &SorterObstacleManager::modelRoute4);
    t.Field("modelRoute5", &SorterObstacleManager::modelRoute5);
    t.Validate(CheckRouteEntries);
}
VT_REGISTER(SorterObstacleManager, -50)

void SorterObstacleManager::OnFirstFrame() {
    // Not exclusive: with several flags set the sequences run side by side, and an entry goes on
    // at the earliest time one of them releases it.
    if (modelRoute1) StartSequence(RouteOrder());
    if (modelRoute2) StartSequence(RouteOrder2());
    if (modelRoute3) StartSequence(RouteOrder3());
    if (modelRoute4) StartSequence(RouteOrder4());
    if (modelRoute5) StartSequence(RouteOrder5());
}

// Skips a position past the end or an empty entry silently, so a sequence carries on with its
// later groups.
void SorterObstacleManager::Release(size_t index) {
    if (index >= obstacles.size()) return;
    if (Obstacle* o = obstacles[index].get()) o->SetEnabled(true);
}

// Groups 0.2 scaled seconds apart; no wait after the last group.
vt::Sequence SorterObstacleManager::RouteOrder() {
    Release(0);
    co_await vt::WaitSeconds(0.2);
    Release(1);
    co_await vt::WaitSeconds(0.2);
    Release(2);
    Release(3);
}

vt::Sequence SorterObstacleManager::RouteOrder2() {
    Release(0);
    co_await vt::WaitSeconds(0.2);
    Release(1);
    co_await vt::WaitSeconds(0.2);
    Release(2);
    co_await vt::WaitSeconds(0.2);
    Release(3);
}

vt::Sequence SorterObstacleManager::RouteOrder3() {
    Release(0);
    Release(1);
    Release(2);
    Release(3);
    co_await vt::WaitSeconds(0.2);
    Release(4);
}

vt::Sequence SorterObstacleManager::RouteOrder4() {
    Release(0);
    co_await vt::WaitSeconds(0.2);
    Release(1);
    Release(2);
    co_await vt::WaitSeconds(0.2);
    Release(3);
}

vt::Sequence SorterObstacleManager::RouteOrder5() {
    Release(0);
    Release(1);
    co_await vt::WaitSeconds(0.2);
    Release(2);
    co_await vt::WaitSeconds(0.2);
    Release(3);
    co_await vt::WaitSeconds(0.2);
    Release(4);
}
