#pragma once
// Staggers the start of a level's obstacles: holds some and releases them
// over the first second or so, doubles the speed of others and picks at
// random between two alternative layouts. Lives in a level's content
// template; every pattern indexes the ordered list `objects.objects`. All its
// work happens when the level's copy starts.

#include <initializer_list>
#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

class Obstacle;

class ObstacleManager : public vt::Behaviour {
    VT_CLASS(ObstacleManager)
public:
    struct Objects {
        std::vector<vt::ObjectRef> objects;
        static void DescribeFields(vt::FieldTable<Objects>& t);
    };
    struct PatternModel {
        bool modelA = false;
        bool modelB = false;
        bool modelC = false;
        static void DescribeFields(vt::FieldTable<PatternModel>& t);
    };
    struct Logic {
        bool level1Condition = false;  // design 1's sequence has started
        static void DescribeFields(vt::FieldTable<Logic>& t);
    };
    struct NewModeGenerations {
        bool modeOneAndTwo = false;
        bool modeoneAndTwoAndThree = false;
        bool mode1And2Double = false;
        bool modeOneAndTwoAndThreeDouble = false;
        bool fourModel = false;
        static void DescribeFields(vt::FieldTable<NewModeGenerations>& t);
    };

    bool level1Manager = false;
    bool level2Manager = false;
    bool level3Manager = false;
    bool level4Manager = false;
    bool level5Manager = false;
    bool level6Design = false;
    bool level7Design = false;
    bool level8Design = false;
    bool level9design = false;
    bool level10Design = false;
    std::vector<vt::Ref<Obstacle>> obstacles;
    Objects objects;
    PatternModel patternModel;
    Logic logic;
    NewModeGenerations newModeGenerations;

    static void DescribeFields(vt::FieldTable<ObstacleManager>& t);

    void OnFirstFrame() override;
    void OnFrame() override;

    void GetInstance();
    void NewModeGenerationsManager();
    void Manager();

    vt::Sequence WaitBeforeTheOtherActive();
    vt::Sequence WaitBeforeTheOtherActive2();
    vt::Sequence WaitBeforeTheItherActive3();
    vt::Sequence WaitBeforeDoubleOtherActive();
    vt::Sequence WaitBeforeTripleDoubleOtherActive();
    vt::Sequence WaitBeforeFourthDoubelActive();

private:
    Obstacle* EntryObstacle(size_t index) const;
    std::vector<vt::Ref<Obstacle>> LookUp(std::initializer_list<size_t> indices) const;
    void DoubleEntry(size_t index);
    void DoubleAll();
    void SetEntryActive(size_t index, bool active);
    void PickLayout(size_t a, size_t b);
};
