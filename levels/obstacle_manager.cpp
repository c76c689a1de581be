/*
 * Applies the obstacle patterns chosen by flags to the entries of one object list. At load,
 * CheckPatternEntries works out which entries the set flags will touch and reports those that
 * cannot serve. On the first frame the level patterns run, then the new-mode patterns: they double
 * speeds, switch one of two layouts on, or start timed sequences that disable obstacles and enable
 * them again. The level-1 pattern is started from the frame step instead. Patterns address entries
 * by index, so the order of the list is part of the design.
 */
#include "levels/obstacle_manager.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "obstacles/obstacle.h"

void ObstacleManager::Objects::DescribeFields(vt::FieldTable<Objects>& t) { t.Field("objects", &Objects::objects); }

// The flags are independent: GetInstance tests each with its own if, so several can apply at once.
void ObstacleManager::PatternModel::DescribeFields(vt::FieldTable<PatternModel>& t) {
    t.Field("modelA", &PatternModel::modelA);
    t.Field("modelB", &PatternModel::modelB);
    t.Field("modelC", &PatternModel::modelC);
}

void ObstacleManager::Logic::DescribeFields(vt::FieldTable<Logic>& t) {
    // A registered field as well as a latch: if it is already true at the start, Manager does not
    // start the level-1 sequence.
    t.Field("level1Condition", &Logic::level1Condition);
}

void ObstacleManager::NewModeGenerations::DescribeFields(vt::FieldTable<NewModeGenerations>& t) {
    t.Field("modeOneAndTwo", &NewModeGenerations::modeOneAndTwo);
    t.Field("modeoneAndTwoAndThree", &NewModeGenerations::modeoneAndTwoAndThree);
    t.Field("mode1And2Double", &NewModeGenerations::mode1And2Double);
    t.Field("modeOneAndTwoAndThreeDouble", &NewModeGenerations::modeOneAndTwoAndThreeDouble);
    t.Field("fourModel", &NewModeGenerations::fourModel);
}

namespace {

// What the set flags will touch, so that a list too short for its pattern,
// or an entry held, released or doubled that is not an obstacle, is refused
// at load.
struct PatternNeeds {
    std::set<size_t> obstacles;  // held, released or doubled
    std::set<size_t> picks;      // switched on and off whole
    // Kept as a flag because it covers whatever entries the list has. It sets no minimum length,
    // so an empty list passes.
    bool doublesAll = false;
    size_t Length() const {
        size_t n = 0;
        // A set is ordered, so rbegin is the largest index: {2, 3, 4, 5} gives 5 + 1 = 6 entries.
        if (!obstacles.empty()) n = std::max(n, *obstacles.rbegin() + 1);
        if (!picks.empty()) n = std::max(n, *picks.rbegin() + 1);
        return n;
    }
};

// The entries each sequence holds and releases, by sequence number 1 to 6.
const std::vector<size_t> kSequenceEntries[7] = {{}, {1}, {1, 2}, {1, 2}, {2, 3}, {2, 3, 4, 5}, {0, 1, 2, 3, 4}};

// Repeats the branches of Manager, GetInstance and NewModeGenerationsManager without acting on
// them. A pattern changed there has to be changed here too, or the load check looks at the wrong
// entries.
PatternNeeds NeedsOf(const ObstacleManager& m) {
    PatternNeeds n;
    // Slot 0 of the table is empty so that s is the sequence number itself, in the order in which
    // the sequences are defined at the end of this file.
    auto seq = [&n](int s) { n.obstacles.insert(kSequenceEntries[s].begin(), kSequenceEntries[s].end()); };
    auto pick = [&n](std::initializer_list<size_t> entries) { n.picks.insert(entries); };
    const auto& pm = m.patternModel;
    if (m.level1Manager) seq(1);
    if (m.level2Manager) {
        if (pm.modelA) n.doublesAll = true;
        if (pm.modelB) seq(1);
    }
    if (m.level3Manager) {
        if (pm.modelA || pm.modelC) n.doublesAll = true;
        if (pm.modelB) seq(2);
    }
    if (m.level4Manager && pm.modelA) seq(1);
    if (m.level5Manager && pm.modelA) n.obstacles.insert(1);
    if (m.level6Design) {
        if (pm.modelA) seq(3);
        if (pm.modelB || pm.modelC) seq(1);
    }
    // Picked entries are only switched with SetActive, so they need an object but no Obstacle.
    if (m.level7Design && pm.modelA) pick({0, 3});
    if (m.level8Design) {
        if (pm.modelA) pick({0, 3});
        if (pm.modelB) pick({2, 3});
        if (pm.modelC) seq(1);
    }
    if (m.level9design) {
        if (pm.modelA) pick({0, 3});
        if (pm.modelB) n.doublesAll = true;
    }
    if (m.level10Design) {
        if (pm.modelA) pick({1, 3});
        if (pm.modelB) seq(2);
        if (pm.modelC) pick({0, 1, 4, 5});
    }
    const auto& mode = m.newModeGenerations;
    if (mode.modeOneAndTwo) seq(1);
    else if (mode.modeoneAndTwoAndThree) seq(2);
    else if (mode.mode1And2Double) seq(4);
    else if (mode.modeOneAndTwoAndThreeDouble) seq(5);
    else if (mode.fourModel) seq(6);
    return n;
}

// Checks in two stages: first the length of the list, then each entry in use. A list that is too
// short gives one error; otherwise each unusable entry gets its own.
void CheckPatternEntries(const ObstacleManager& m, vt::LoadContext& ctx) {
    PatternNeeds n = NeedsOf(m);
    const auto& list = m.objects.objects;
    const size_t needed = n.Length();
    // Pushed for the errors below and popped on both ways out, so that the caller gets the path
    // back unchanged.
    ctx.fieldPath.push_back("objects");
    // The return in this branch is needed because the loop further down indexes the list up to
    // needed - 1.
    if (list.size() < needed) {
        vt::FieldError(ctx, "objects", "list too short for the patterns that are set: needs at least " +
                                           std::to_string(needed) + " entries, has " + std::to_string(list.size()));
        ctx.fieldPath.pop_back();
        return;
    }
    // Comes after the length check and takes its indices from the list itself, so doubling demands
    // an Obstacle on each entry without demanding more entries.
    if (n.doublesAll)
        for (size_t i = 0; i < list.size(); ++i) n.obstacles.insert(i);
    // Merging into one set visits a shared entry once: picks {1, 3} with obstacles {1, 2} give 1,
    // 2, 3.
    std::set<size_t> used = n.picks;
    used.insert(n.obstacles.begin(), n.obstacles.end());
    for (size_t i : used) {
        vt::Object* o = list[i].get();
        std::string field = "objects[";  // built in steps: GCC 12 at -O3 misreads "a" + s + "b"
        field += std::to_string(i);
        field += ']';
        // The null test has to come first, since the other branch dereferences o.
        if (!o) vt::FieldError(ctx, field, "missing reference: a pattern that is set uses this entry");
        else if (n.obstacles.count(i) && !o->Get<Obstacle>())
            vt::FieldError(ctx, field, "object '" + o->name.str() +
                                           "' has no Obstacle, but a pattern that is set holds, releases or doubles it");
    }
    ctx.fieldPath.pop_back();
}

}  // namespace

void ObstacleManager::DescribeFields(vt::FieldTable<ObstacleManager>& t) {
    t.Field("level1Manager", &ObstacleManager::level1Manager);
    t.Field("level2Manager", &ObstacleManager::level2Manager);
    t.Field("level3Manager", &ObstacleManager::level3Manager);
    t.Field("level4Manager", &ObstacleManager::level4Manager);
    t.Field("level5Manager", &ObstacleManager::level5Manager);
    t.Field("level6Design", &ObstacleManager::level6Design);
    t.Field("level7Design", &ObstacleManager::level7Design);
    t.Field("level8Design", &ObstacleManager::level8Design);
    t.Field("level9design", &ObstacleManager::level9design);
    t.Field("level10Design", &ObstacleManager::level10Design);
    t.Field("obstacles", &ObstacleManager::obstacles);
    t.Field("objects", &ObstacleManager::objects);
    t.Field("patternModel", &ObstacleManager::patternModel);
    t.Field("logic", &ObstacleManager::logic);
    t.Field("newModeGenerations", &ObstacleManager::newModeGenerations);
    t.Validate(CheckPatternEntries);
}
VT_REGISTER(ObstacleManager, -50)

// --- entry actions -------------------------------------------------------------

Obstacle* ObstacleManager::EntryObstacle(size_t index) const {
    // An index past the end, an empty entry and an object without an Obstacle all give null, so
    // callers need a single test.
    if (index >= objects.objects.size()) return nullptr;
    vt::Object* o = objects.objects[index].get();
    return o ? o->Get<Obstacle>() : nullptr;
}

// Only the current speed doubles; the start speed saved at creation stays.
void ObstacleManager::DoubleEntry(size_t index) {
    // The factor applies to the current value, so repeated calls build up: 3 becomes 6, then 12.
    if (Obstacle* o = EntryObstacle(index)) o->speedObstacle *= 2;
}

void ObstacleManager::DoubleAll() {
    for (size_t i = 0; i < objects.objects.size(); ++i) DoubleEntry(i);
}

void ObstacleManager::SetEntryActive(size_t index, bool active) {
    if (index >= objects.objects.size()) return;
    if (vt::Object* o = objects.objects[index].get()) o->SetActive(active);
}

// Three times in four entry a stays, one time in four entry b.
void ObstacleManager::PickLayout(size_t a, size_t b) {
    // The draws are 0 to 3, the upper bound being left out: 0, 1 and 2 keep a, 3 keeps b. Both
    // branches set both entries, so the result does not depend on how the scene left them.
    if (vt::RandomInt(0, 4) < 3) {
        SetEntryActive(a, true);
        SetEntryActive(b, false);
    } else {
        SetEntryActive(a, false);
        SetEntryActive(b, true);
    }
}

// --- start ------------------------------------------------------------------------

void ObstacleManager::OnFirstFrame() {
    // Level patterns go first, and the new-mode patterns follow whether or not one of them
    // applied.
    GetInstance();
    NewModeGenerationsManager();
}

void ObstacleManager::OnFrame() { Manager(); }

void ObstacleManager::Manager() {
    // Tested each frame, so the sequence also starts if level1Manager is turned on after the first
    // frame. The condition is set before the start and keeps later frames from starting it again.
    if (level1Manager && !logic.level1Condition) {
        logic.level1Condition = true;
        StartSequence(WaitBeforeTheOtherActive());
    }
}

// Runs once from OnFirstFrame. The level flags do not exclude one another, so effects can combine
// on the same entries. Level 1 is absent because Manager handles it.
void ObstacleManager::GetInstance() {
    const auto& pm = patternModel;
    if (level2Manager) {
        if (pm.modelA) DoubleAll();
        if (pm.modelB) StartSequence(WaitBeforeTheOtherActive());
    }
    if (level3Manager) {
        if (pm.modelA) DoubleAll();
        if (pm.modelB) StartSequence(WaitBeforeTheOtherActive2());
        if (pm.modelC) DoubleAll();
    }
    if (level4Manager && pm.modelA) StartSequence(WaitBeforeTheOtherActive());
    if (level5Manager && pm.modelA) DoubleEntry(1);
    if (level6Design) {
        if (pm.modelA) StartSequence(WaitBeforeTheItherActive3());
        if (pm.modelB) StartSequence(WaitBeforeTheOtherActive());
        if (pm.modelC) StartSequence(WaitBeforeTheOtherActive());
    }
    if (level7Design && pm.modelA) PickLayout(0, 3);
    if (level8Design) {
        if (pm.modelA) PickLayout(0, 3);
        if (pm.modelB) PickLayout(2, 3);
        if (pm.modelC) StartSequence(WaitBeforeTheOtherActive());
    }
    if (level9design) {
        if (pm.modelA) PickLayout(0, 3);
        if (pm.modelB) DoubleAll();
    }
    if (level10Design) {
        if (pm.modelA) PickLayout(1, 3);
        if (pm.modelB) StartSequence(WaitBeforeTheOtherActive2());
        if (pm.modelC) {
            // One draw decides both pairs.
            const bool first = vt::RandomInt(0, 4) < 3;
            // Entries 0 and 1 share one state and 4 and 5 the opposite. Two PickLayout calls would
            // draw twice and could mix the pairs.
            SetEntryActive(1, first);
            SetEntryActive(4, !first);
            SetEntryActive(0, first);
            SetEntryActive(5, !first);
        }
    }
}

// An else-if chain, unlike GetInstance: at most one sequence starts, and the earlier flag wins
// when several are set. NeedsOf uses the same order.
void ObstacleManager::NewModeGenerationsManager() {
    const auto& mode = newModeGenerations;
    if (mode.modeOneAndTwo) StartSequence(WaitBeforeTheOtherActive());
    else if (mode.modeoneAndTwoAndThree) StartSequence(WaitBeforeTheOtherActive2());
    else if (mode.mode1And2Double) StartSequence(WaitBeforeDoubleOtherActive());
    else if (mode.modeOneAndTwoAndThreeDouble) StartSequence(WaitBeforeTripleDoubleOtherActive());
    else if (mode.fourModel) StartSequence(WaitBeforeFourthDoubelActive());
}

// --- sequences ------------------------------------------------------------------------
// Each looks up its obstacles first, in index order, then holds them; the
// releases follow at the listed times. Waits are scaled seconds.

namespace {

// Disables the Obstacle component and leaves its object active. Null entries are passed over.
void Hold(const std::vector<vt::Ref<Obstacle>>& list) {
    for (const auto& o : list)
        if (Obstacle* p = o.get()) p->SetEnabled(false);
}
void Release(const vt::Ref<Obstacle>& o) {
    if (Obstacle* p = o.get()) p->SetEnabled(true);
}

}  // namespace

// Keeps a slot for an entry that yields no obstacle, so positions match the request: for {2, 3},
// o[0] is entry 2 and o[1] entry 3.
std::vector<vt::Ref<Obstacle>> ObstacleManager::LookUp(std::initializer_list<size_t> indices) const {
    std::vector<vt::Ref<Obstacle>> found;
    for (size_t i : indices) found.emplace_back(EntryObstacle(i));
    return found;
}

// Holds entry 1 for 0.5 s. The list o lives as long as the sequence does, so a change to objects
// during the wait does not change what is released.
vt::Sequence ObstacleManager::WaitBeforeTheOtherActive() {
    auto o = LookUp({1});
    Hold(o);
    co_await vt::WaitSeconds(0.5);
    Release(o[0]);
}

// The waits add up: entry 1 returns at 0.5 s and entry 2 at 0.7 s.
vt::Sequence ObstacleManager::WaitBeforeTheOtherActive2() {
    auto o = LookUp({1, 2});
    Hold(o);
    co_await vt::WaitSeconds(0.5);
    Release(o[0]);
    co_await vt::WaitSeconds(0.2);
    Release(o[1]);
}

// Same entries as the sequence above but evenly spaced: entry 1 at 0.3 s, entry 2 at 0.6 s.
vt::Sequence ObstacleManager::WaitBeforeTheItherActive3() {
    auto o = LookUp({1, 2});
    Hold(o);
    co_await vt::WaitSeconds(0.3);
    Release(o[0]);
    co_await vt::WaitSeconds(0.3);
    Release(o[1]);
}

// Entries 2 and 3 return together at 0.5 s, with no wait between the releases.
vt::Sequence ObstacleManager::WaitBeforeDoubleOtherActive() {
    auto o = LookUp({2, 3});
    Hold(o);
    co_await vt::WaitSeconds(0.5);
    Release(o[0]);
    Release(o[1]);
}

// Releases in pairs: entries 2 and 3 at 0.5 s, entries 4 and 5 at 1.0 s.
vt::Sequence ObstacleManager::WaitBeforeTripleDoubleOtherActive() {
    auto o = LookUp({2, 3, 4, 5});
    Hold(o);
    co_await vt::WaitSeconds(0.5);
    Release(o[0]);
    Release(o[1]);
    co_await vt::WaitSeconds(0.5);
    Release(o[2]);
    Release(o[3]);
}

// The one sequence that also holds entry 0: it returns at 0.5 s, entries 1 and 2 at 1.0 s, and 3
// and 4 at 1.5 s.
vt::Sequence ObstacleManager::WaitBeforeFourthDoubelActive() {
    auto o = LookUp({0, 1, 2, 3, 4});
    Hold(o);
    co_await vt::WaitSeconds(0.5);
    Release(o[0]);
    co_await vt::WaitSeconds(0.5);
    Release(o[1]);
    Release(o[2]);
    co_await vt::WaitSeconds(0.5);
    Release(o[3]);
    Release(o[4]);
}
