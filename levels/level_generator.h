/*
 * Declares the component that picks the level to play and clones its content. The choice starts
 * from the saved world and that world's own level number in objectManagerment; the number leads to
 * one of fifty generators, each of which hands its level's list to CloneLevel. Callers of
 * LevelSelection share levelSelected_, which holds a load to one level. The nested structs group
 * the scene fields, and each has its own DescribeFields, so the outer table names a struct once
 * and the struct's own table lists its members.
 */
#pragma once
// The level generator: which level of which world is played, the cloning of
// that level's content template, the end-of-world reset, the weather and sky,
// the track-plane record, the world-2 hints and the level debugging controls.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
// Declarations are enough here, since the members below hold these types through Ref or a pointer.
// A source file that reaches into one of them needs its full header.
class Camera;
class Material;
class TextLabel;
}  // namespace vt

class Manager;
class ColorChange;

class LevelGenerator : public vt::Behaviour {
    VT_CLASS(LevelGenerator)
public:
    // The numbers are written out because they appear again in the EnumInfo entries at the end of
    // this file, and they follow the order of SkyboxClass::materials. A new or moved state has to
    // be changed in all three places.
    enum class BackgroundState : int32_t { Morning = 0, Dawn = 1, Night = 2 };

    // World 1: entry 0 of the list of level N is level N's content template.
    struct LevelDesignManager {
        // List names count from 1 and currentLevel from 0, so currentLevel 0 plays level1Objects
        // and 29 plays level30Objects.
        std::vector<vt::TemplateRef> level1Objects;
        std::vector<vt::TemplateRef> level2Objects;
        std::vector<vt::TemplateRef> level3Objects;
        std::vector<vt::TemplateRef> level4Objects;
        std::vector<vt::TemplateRef> level5Objects;
        std::vector<vt::TemplateRef> level6Objects;
        std::vector<vt::TemplateRef> level7Objects;
        std::vector<vt::TemplateRef> level8Objects;
        std::vector<vt::TemplateRef> level9Objects;
        std::vector<vt::TemplateRef> level10Objects;
        std::vector<vt::TemplateRef> level11Objects;
        std::vector<vt::TemplateRef> level12Objects;
        std::vector<vt::TemplateRef> level13Objects;
        std::vector<vt::TemplateRef> level14Objects;
        std::vector<vt::TemplateRef> level15Objects;
        std::vector<vt::TemplateRef> level16Objects;
        std::vector<vt::TemplateRef> level17Objects;
        std::vector<vt::TemplateRef> level18Objects;
        std::vector<vt::TemplateRef> level19Objects;
        std::vector<vt::TemplateRef> level20Objects;
        std::vector<vt::TemplateRef> level21Objects;
        std::vector<vt::TemplateRef> level22Objects;
        std::vector<vt::TemplateRef> level23Objects;
        std::vector<vt::TemplateRef> level24Objects;
        std::vector<vt::TemplateRef> level25Objects;
        std::vector<vt::TemplateRef> level26Objects;
        std::vector<vt::TemplateRef> level27Objects;
        std::vector<vt::TemplateRef> level28Objects;
        std::vector<vt::TemplateRef> level29Objects;
        std::vector<vt::TemplateRef> level30Objects;
        static void DescribeFields(vt::FieldTable<LevelDesignManager>& t);
    };

    // World 2, likewise.
    struct LevelDesignManager2 {
        // The member names repeat those of world 1, so only the owning struct tells the worlds
        // apart. This world ends at 20 levels, with currentLevel2 running from 0 to 19.
        std::vector<vt::TemplateRef> level1Objects;
        std::vector<vt::TemplateRef> level2Objects;
        std::vector<vt::TemplateRef> level3Objects;
        std::vector<vt::TemplateRef> level4Objects;
        std::vector<vt::TemplateRef> level5Objects;
        std::vector<vt::TemplateRef> level6Objects;
        std::vector<vt::TemplateRef> level7Objects;
        std::vector<vt::TemplateRef> level8Objects;
        std::vector<vt::TemplateRef> level9Objects;
        std::vector<vt::TemplateRef> level10Objects;
        std::vector<vt::TemplateRef> level11Objects;
        std::vector<vt::TemplateRef> level12Objects;
        std::vector<vt::TemplateRef> level13Objects;
        std::vector<vt::TemplateRef> level14Objects;
        std::vector<vt::TemplateRef> level15Objects;
        std::vector<vt::TemplateRef> level16Objects;
        std::vector<vt::TemplateRef> level17Objects;
        std::vector<vt::TemplateRef> level18Objects;
        std::vector<vt::TemplateRef> level19Objects;
        std::vector<vt::TemplateRef> level20Objects;
        static void DescribeFields(vt::FieldTable<LevelDesignManager2>& t);
    };

    // Keeps one level number for each world. LevelSelection reads only the one that matches the
    // saved world, so the other has no effect on the choice.
    struct ObjectManagerment {
        int32_t currentLevel = 0;   // world 1, from 0
        int32_t currentLevel2 = 0;  // world 2, from 0
        std::vector<vt::ObjectRef> listOfTheObstacles;
        static void DescribeFields(vt::FieldTable<ObjectManagerment>& t);
    };

    struct DistanceRandomize {
        float distanceRandom = 0;
        static void DescribeFields(vt::FieldTable<DistanceRandomize>& t);
    };

    // Record of the track plane. The object reference is required by the field table, while the
    // four numbers start at 0 and are what the dump prints.
    struct PlaneGenerator {
        vt::ObjectRef planeValueTransform;
        float scaleXPos = 0;
        float zPosValue = 0;
        float startZPos = 0;
        float startZScaleValue = 0;
        static void DescribeFields(vt::FieldTable<PlaneGenerator>& t);
    };

    // The field table demands colorChange and at least three materials, but not skyboxData.
    struct SkyboxClass {
        vt::Ref<vt::Camera> skyboxData;
        vt::Ref<ColorChange> colorChange;
        // Raw pointers: destroying the list does not free the materials.
        std::vector<vt::Material*> materials;  // morning, dawn, night
        static void DescribeFields(vt::FieldTable<SkyboxClass>& t);
    };

    struct World2Debugging {
        bool world2Debugging = false;
        vt::Ref<vt::TextLabel> currentLevelTextDebug;
        static void DescribeFields(vt::FieldTable<World2Debugging>& t);
    };

    // --- scene fields, in declaration order -----------------------------------------
    vt::Ref<Manager> manager;
    vt::ObjectRef finishTransform;
    BackgroundState backgroundState = BackgroundState::Morning;
    LevelDesignManager levelDesignManager;
    ObjectManagerment objectManagerment;
    LevelDesignManager2 levelDesignManager2;
    DistanceRandomize distanceRandomize;
    PlaneGenerator planeGenerator;
    SkyboxClass skybox;
    World2Debugging world2Debugging;

    // Registers fields and operations under their text names. A member added above stays unknown
    // to the table until it gets a line there.
    static void DescribeFields(vt::FieldTable<LevelGenerator>& t);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    // --- level selection ---------------------------------------------------------------
    void LevelAssignData();
    // Does its work on the first call made in gameplay; later calls find levelSelected_ set and
    // return without cloning a second level.
    void LevelSelection();
    void ResetLevelAfterFinish();
    // The operation is registered under this same spelling, so a rename has to cover the
    // declaration, the definition, the field table and kWorld1Generators.
    void Level1Gnerator();
    void Level2Generator();
    void Level3Generator();
    void Level4Generator();
    void Level5Generator();
    void Level6Generator();
    void Level7Generator();
    void Level8Generator();
    void Level9Generator();
    void Level10Generator();
    void Level11Generator();
    void Level12Generator();
    void Level13Generator();
    void Level14Generator();
    void Level15Generator();
    void Level16Generator();
    void Level17Generator();
    void Level18Generator();
    void Level19Generator();
    void Level20Generator();
    void Level21Generator();
    void Level22Generator();
    void Level23Generator();
    void Level24Generator();
    void Level25Generator();
    void Level26Generator();
    void Level27Generator();
    void Level28Generator();
    void Level29Generator();
    void Level30Generator();
    // The suffix is needed because both worlds' generators live in one class and share the level
    // numbers 1 to 20.
    void Level1GeneratorWorld2();
    void Level2GeneratorWorld2();
    void Level3GeneratorWorld2();
    void Level4GeneratorWorld2();
    void Level5GeneratorWorld2();
    void Level6GeneratorWorld2();
    void Level7GeneratorWorld2();
    void Level8GeneratorWorld2();
    void Level9GeneratorWorld2();
    void Level10GeneratorWorld2();
    void Level11GeneratorWorld2();
    void Level12GeneratorWorld2();
    void Level13GeneratorWorld2();
    void Level14GeneratorWorld2();
    void Level15GeneratorWorld2();
    void Level16GeneratorWorld2();
    void Level17GeneratorWorld2();
    void Level18GeneratorWorld2();
    void Level19GeneratorWorld2();
    void Level20GeneratorWorld2();

    // --- weather, sky and track plane ------------------------------------------------------
    void RandomizedTheWeather();
    void WeatherState();
    void BackgroundStateManagerCustom();
    void GetPlaneValue();
    void RandomScaleValue();

    // --- world-2 hints and level debugging ---------------------------------------------------
    void LoadCurrentWorld2();
    void ChangeLevelManagerDebugging();
    void TutorialManagerWorld2();
    void UpLevelDebug();
    void DownLevelDebug();
    void DebugCurrentTextPrinting();

private:
    // Clones entry 0 of a level's list.
    void CloneLevel(const std::vector<vt::TemplateRef>& list);
    // This load's level has been selected: a load builds one level, also
    // when Play runs in the load's first frame, before this object's own
    // first-frame step selects the level too.
    bool levelSelected_ = false;
};

// Pairs each state with its text. The numbers are plain literals, so the compiler does not notice
// when they drift from BackgroundState.
template <>
struct vt::EnumInfo<LevelGenerator::BackgroundState> {
    static inline const EnumEntries entries{{"Morning", 0}, {"Dawn", 1}, {"Night", 2}};
};
