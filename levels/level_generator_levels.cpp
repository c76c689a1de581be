// Field tables and the generator family of the level generator: fifty
// operations that differ only in the template list they clone.

#include "levels/level_generator.h"

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "presentation/color_change.h"

// Each line pairs a text name with a member pointer. All thirty members have the same type, so the
// compiler accepts a line whose name and pointer belong to different levels; after an edit, check
// that both numbers on the line agree.
void LevelGenerator::LevelDesignManager::DescribeFields(vt::FieldTable<LevelDesignManager>& t) {
    // The minimum of one entry follows from how the list is used: cloning takes entry 0, so an
    // empty list would leave the level without a template.
    t.Field("level1Objects", &LevelDesignManager::level1Objects).MinLength(1);
    t.Field("level2Objects", &LevelDesignManager::level2Objects).MinLength(1);
    t.Field("level3Objects", &LevelDesignManager::level3Objects).MinLength(1);
    t.Field("level4Objects", &LevelDesignManager::level4Objects).MinLength(1);
    t.Field("level5Objects", &LevelDesignManager::level5Objects).MinLength(1);
    t.Field("level6Objects", &LevelDesignManager::level6Objects).MinLength(1);
    t.Field("level7Objects", &LevelDesignManager::level7Objects).MinLength(1);
    t.Field("level8Objects", &LevelDesignManager::level8Objects).MinLength(1);
    t.Field("level9Objects", &LevelDesignManager::level9Objects).MinLength(1);
    t.Field("level10Objects", &LevelDesignManager::level10Objects).MinLength(1);
    t.Field("level11Objects", &LevelDesignManager::level11Objects).MinLength(1);
    t.Field("level12Objects", &LevelDesignManager::level12Objects).MinLength(1);
    t.Field("level13Objects", &LevelDesignManager::level13Objects).MinLength(1);
    t.Field("level14Objects", &LevelDesignManager::level14Objects).MinLength(1);
    t.Field("level15Objects", &LevelDesignManager::level15Objects).MinLength(1);
    t.Field("level16Objects", &LevelDesignManager::level16Objects).MinLength(1);
    t.Field("level17Objects", &LevelDesignManager::level17Objects).MinLength(1);
    t.Field("level18Objects", &LevelDesignManager::level18Objects).MinLength(1);
    t.Field("level19Objects", &LevelDesignManager::level19Objects).MinLength(1);
    t.Field("level20Objects", &LevelDesignManager::level20Objects).MinLength(1);
    t.Field("level21Objects", &LevelDesignManager::level21Objects).MinLength(1);
    t.Field("level22Objects", &LevelDesignManager::level22Objects).MinLength(1);
    t.Field("level23Objects", &LevelDesignManager::level23Objects).MinLength(1);
    t.Field("level24Objects", &LevelDesignManager::level24Objects).MinLength(1);
    t.Field("level25Objects", &LevelDesignManager::level25Objects).MinLength(1);
    t.Field("level26Objects", &LevelDesignManager::level26Objects).MinLength(1);
    t.Field("level27Objects", &LevelDesignManager::level27Objects).MinLength(1);
    t.Field("level28Objects", &LevelDesignManager::level28Objects).MinLength(1);
    t.Field("level29Objects", &LevelDesignManager::level29Objects).MinLength(1);
    // The last list has to stay in step with kWorld1Generators. A thirty-first level needs a list,
    // a line here, a generator, an operation, a table entry and a wider bound in LevelSelection.
    t.Field("level30Objects", &LevelDesignManager::level30Objects).MinLength(1);
}

// World 2 reuses the names level1Objects to level20Objects. They stay apart from world 1 because
// this table belongs to LevelDesignManager2, which the outer table holds as a field of its own.
void LevelGenerator::LevelDesignManager2::DescribeFields(vt::FieldTable<LevelDesignManager2>& t) {
    t.Field("level1Objects", &LevelDesignManager2::level1Objects).MinLength(1);
    t.Field("level2Objects", &LevelDesignManager2::level2Objects).MinLength(1);
    t.Field("level3Objects", &LevelDesignManager2::level3Objects).MinLength(1);
    t.Field("level4Objects", &LevelDesignManager2::level4Objects).MinLength(1);
    t.Field("level5Objects", &LevelDesignManager2::level5Objects).MinLength(1);
    t.Field("level6Objects", &LevelDesignManager2::level6Objects).MinLength(1);
    t.Field("level7Objects", &LevelDesignManager2::level7Objects).MinLength(1);
    t.Field("level8Objects", &LevelDesignManager2::level8Objects).MinLength(1);
    t.Field("level9Objects", &LevelDesignManager2::level9Objects).MinLength(1);
    t.Field("level10Objects", &LevelDesignManager2::level10Objects).MinLength(1);
    t.Field("level11Objects", &LevelDesignManager2::level11Objects).MinLength(1);
    t.Field("level12Objects", &LevelDesignManager2::level12Objects).MinLength(1);
    t.Field("level13Objects", &LevelDesignManager2::level13Objects).MinLength(1);
    t.Field("level14Objects", &LevelDesignManager2::level14Objects).MinLength(1);
    t.Field("level15Objects", &LevelDesignManager2::level15Objects).MinLength(1);
    t.Field("level16Objects", &LevelDesignManager2::level16Objects).MinLength(1);
    t.Field("level17Objects", &LevelDesignManager2::level17Objects).MinLength(1);
    t.Field("level18Objects", &LevelDesignManager2::level18Objects).MinLength(1);
    t.Field("level19Objects", &LevelDesignManager2::level19Objects).MinLength(1);
    t.Field("level20Objects", &LevelDesignManager2::level20Objects).MinLength(1);
}

// No constraint is placed on the level numbers here, which is why LevelSelection tests their range
// before it indexes a generator table.
void LevelGenerator::ObjectManagerment::DescribeFields(vt::FieldTable<ObjectManagerment>& t) {
    t.Field("currentLevel", &ObjectManagerment::currentLevel);
    t.Field("currentLevel2", &ObjectManagerment::currentLevel2);
    t.Field("listOfTheObstacles", &ObjectManagerment::listOfTheObstacles);
}

void LevelGenerator::DistanceRandomize::DescribeFields(vt::FieldTable<DistanceRandomize>& t) {
    t.Field("distanceRandom", &DistanceRandomize::distanceRandom);
}

// Only the object reference is mandatory. The numbers carry no constraint and start from the 0
// that the struct gives them.
void LevelGenerator::PlaneGenerator::DescribeFields(vt::FieldTable<PlaneGenerator>& t) {
    t.Field("planeValueTransform", &PlaneGenerator::planeValueTransform).Required();
    t.Field("scaleXPos", &PlaneGenerator::scaleXPos);
    t.Field("zPosValue", &PlaneGenerator::zPosValue);
    t.Field("startZPos", &PlaneGenerator::startZPos);
    t.Field("startZScaleValue", &PlaneGenerator::startZScaleValue);
}

void LevelGenerator::SkyboxClass::DescribeFields(vt::FieldTable<SkyboxClass>& t) {
    // The one member here without a constraint, so the table does not rule out a missing camera;
    // code that uses it has to allow for that.
    t.Field("skyboxData", &SkyboxClass::skyboxData);
    t.Field("colorChange", &SkyboxClass::colorChange).Required();
    // One entry each for morning, dawn and night, in that order. Three is a minimum, so a longer
    // list also meets it.
    t.Field("materials", &SkyboxClass::materials).MinLength(3);
}

void LevelGenerator::World2Debugging::DescribeFields(vt::FieldTable<World2Debugging>& t) {
    t.Field("world2Debugging", &World2Debugging::world2Debugging);
    // Mandatory whatever the flag above says, so that turning debugging on does not depend on a
    // label being added as well.
    t.Field("currentLevelTextDebug", &World2Debugging::currentLevelTextDebug).Required();
}

// Builds the outer table, fields first in the header's order, then the operations. Each nested
// struct is a single field here and lists its members in its own DescribeFields above, so a new
// nested member belongs in that function and not in this one.
void LevelGenerator::DescribeFields(vt::FieldTable<LevelGenerator>& t) {
    // LevelSelection dereferences manager without a null test and relies on this constraint.
    t.Field("manager", &LevelGenerator::manager).Required();
    t.Field("finishTransform", &LevelGenerator::finishTransform).Required();
    t.Field("backgroundState", &LevelGenerator::backgroundState);
    // Takes no constraint itself, because the minimum lengths sit on the thirty lists inside it.
    t.Field("levelDesignManager", &LevelGenerator::levelDesignManager);
    t.Field("objectManagerment", &LevelGenerator::objectManagerment);
    t.Field("levelDesignManager2", &LevelGenerator::levelDesignManager2);
    t.Field("distanceRandomize", &LevelGenerator::distanceRandomize);
    t.Field("planeGenerator", &LevelGenerator::planeGenerator);
    t.Field("skybox", &LevelGenerator::skybox);
    t.Field("world2Debugging", &LevelGenerator::world2Debugging);
    // From here on each line registers a method under a text name. The methods share one
    // signature, with no arguments and no result, so a name paired with the wrong method still
    // compiles.
    t.Operation("LevelAssignData", &LevelGenerator::LevelAssignData);
    t.Operation("LevelSelection", &LevelGenerator::LevelSelection);
    t.Operation("ResetLevelAfterFinish", &LevelGenerator::ResetLevelAfterFinish);
    // The text repeats the method's spelling, so a lookup by name has to use Level1Gnerator with
    // the same letters.
    t.Operation("Level1Gnerator", &LevelGenerator::Level1Gnerator);
    // Running a generator through its operation bypasses LevelSelection and its tests of the play
    // state, the saved world and levelSelected_. It goes straight to CloneLevel with the list of
    // that one level.
    t.Operation("Level2Generator", &LevelGenerator::Level2Generator);
    t.Operation("Level3Generator", &LevelGenerator::Level3Generator);
    t.Operation("Level4Generator", &LevelGenerator::Level4Generator);
    t.Operation("Level5Generator", &LevelGenerator::Level5Generator);
    t.Operation("Level6Generator", &LevelGenerator::Level6Generator);
    t.Operation("Level7Generator", &LevelGenerator::Level7Generator);
    t.Operation("Level8Generator", &LevelGenerator::Level8Generator);
    t.Operation("Level9Generator", &LevelGenerator::Level9Generator);
    t.Operation("Level10Generator", &LevelGenerator::Level10Generator);
    t.Operation("Level11Generator", &LevelGenerator::Level11Generator);
    t.Operation("Level12Generator", &LevelGenerator::Level12Generator);
    t.Operation("Level13Generator", &LevelGenerator::Level13Generator);
    t.Operation("Level14Generator", &LevelGenerator::Level14Generator);
    t.Operation("Level15Generator", &LevelGenerator::Level15Generator);
    t.Operation("Level16Generator", &LevelGenerator::Level16Generator);
    t.Operation("Level17Generator", &LevelGenerator::Level17Generator);
    t.Operation("Level18Generator", &LevelGenerator::Level18Generator);
    t.Operation("Level19Generator", &LevelGenerator::Level19Generator);
    t.Operation("Level20Generator", &LevelGenerator::Level20Generator);
    t.Operation("Level21Generator", &LevelGenerator::Level21Generator);
    t.Operation("Level22Generator", &LevelGenerator::Level22Generator);
    t.Operation("Level23Generator", &LevelGenerator::Level23Generator);
    t.Operation("Level24Generator", &LevelGenerator::Level24Generator);
    t.Operation("Level25Generator", &LevelGenerator::Level25Generator);
    t.Operation("Level26Generator", &LevelGenerator::Level26Generator);
    t.Operation("Level27Generator", &LevelGenerator::Level27Generator);
    t.Operation("Level28Generator", &LevelGenerator::Level28Generator);
    t.Operation("Level29Generator", &LevelGenerator::Level29Generator);
    t.Operation("Level30Generator", &LevelGenerator::Level30Generator);
    // These names need their suffix, since Level2Generator and the like are already taken by world
    // 1 in this same table.
    t.Operation("Level1GeneratorWorld2", &LevelGenerator::Level1GeneratorWorld2);
    t.Operation("Level2GeneratorWorld2", &LevelGenerator::Level2GeneratorWorld2);
    t.Operation("Level3GeneratorWorld2", &LevelGenerator::Level3GeneratorWorld2);
    t.Operation("Level4GeneratorWorld2", &LevelGenerator::Level4GeneratorWorld2);
    t.Operation("Level5GeneratorWorld2", &LevelGenerator::Level5GeneratorWorld2);
    t.Operation("Level6GeneratorWorld2", &LevelGenerator::Level6GeneratorWorld2);
    t.Operation("Level7GeneratorWorld2", &LevelGenerator::Level7GeneratorWorld2);
    t.Operation("Level8GeneratorWorld2", &LevelGenerator::Level8GeneratorWorld2);
    t.Operation("Level9GeneratorWorld2", &LevelGenerator::Level9GeneratorWorld2);
    t.Operation("Level10GeneratorWorld2", &LevelGenerator::Level10GeneratorWorld2);
    t.Operation("Level11GeneratorWorld2", &LevelGenerator::Level11GeneratorWorld2);
    t.Operation("Level12GeneratorWorld2", &LevelGenerator::Level12GeneratorWorld2);
    t.Operation("Level13GeneratorWorld2", &LevelGenerator::Level13GeneratorWorld2);
    t.Operation("Level14GeneratorWorld2", &LevelGenerator::Level14GeneratorWorld2);
    t.Operation("Level15GeneratorWorld2", &LevelGenerator::Level15GeneratorWorld2);
    t.Operation("Level16GeneratorWorld2", &LevelGenerator::Level16GeneratorWorld2);
    t.Operation("Level17GeneratorWorld2", &LevelGenerator::Level17GeneratorWorld2);
    t.Operation("Level18GeneratorWorld2", &LevelGenerator::Level18GeneratorWorld2);
    t.Operation("Level19GeneratorWorld2", &LevelGenerator::Level19GeneratorWorld2);
    t.Operation("Level20GeneratorWorld2", &LevelGenerator::Level20GeneratorWorld2);
    t.Operation("RandomizedTheWeather", &LevelGenerator::RandomizedTheWeather);
    t.Operation("WeatherState", &LevelGenerator::WeatherState);
    t.Operation("BackgroundStateManagerCustom", &LevelGenerator::BackgroundStateManagerCustom);
    t.Operation("GetPlaneValue", &LevelGenerator::GetPlaneValue);
    t.Operation("RandomScaleValue", &LevelGenerator::RandomScaleValue);
    t.Operation("LoadCurrentWorld2", &LevelGenerator::LoadCurrentWorld2);
    t.Operation("ChangeLevelManagerDebugging", &LevelGenerator::ChangeLevelManagerDebugging);
    t.Operation("TutorialManagerWorld2", &LevelGenerator::TutorialManagerWorld2);
    t.Operation("UpLevelDebug", &LevelGenerator::UpLevelDebug);
    t.Operation("DownLevelDebug", &LevelGenerator::DownLevelDebug);
    t.Operation("DebugCurrentTextPrinting", &LevelGenerator::DebugCurrentTextPrinting);
}

// Placed in a source file and not in the header, which more than one file includes, so that the
// class is registered once.
VT_REGISTER(LevelGenerator, -90)

void LevelGenerator::Level1Gnerator() { CloneLevel(levelDesignManager.level1Objects); }
// Each generator is bound to its list at compile time and holds no check of its own: two calls
// hand the list to CloneLevel twice. Keeping a load to one level is the work of LevelSelection.
void LevelGenerator::Level2Generator() { CloneLevel(levelDesignManager.level2Objects); }
void LevelGenerator::Level3Generator() { CloneLevel(levelDesignManager.level3Objects); }
void LevelGenerator::Level4Generator() { CloneLevel(levelDesignManager.level4Objects); }
void LevelGenerator::Level5Generator() { CloneLevel(levelDesignManager.level5Objects); }
void LevelGenerator::Level6Generator() { CloneLevel(levelDesignManager.level6Objects); }
void LevelGenerator::Level7Generator() { CloneLevel(levelDesignManager.level7Objects); }
void LevelGenerator::Level8Generator() { CloneLevel(levelDesignManager.level8Objects); }
void LevelGenerator::Level9Generator() { CloneLevel(levelDesignManager.level9Objects); }
void LevelGenerator::Level10Generator() { CloneLevel(levelDesignManager.level10Objects); }
void LevelGenerator::Level11Generator() { CloneLevel(levelDesignManager.level11Objects); }
void LevelGenerator::Level12Generator() { CloneLevel(levelDesignManager.level12Objects); }
void LevelGenerator::Level13Generator() { CloneLevel(levelDesignManager.level13Objects); }
void LevelGenerator::Level14Generator() { CloneLevel(levelDesignManager.level14Objects); }
void LevelGenerator::Level15Generator() { CloneLevel(levelDesignManager.level15Objects); }
void LevelGenerator::Level16Generator() { CloneLevel(levelDesignManager.level16Objects); }
void LevelGenerator::Level17Generator() { CloneLevel(levelDesignManager.level17Objects); }
void LevelGenerator::Level18Generator() { CloneLevel(levelDesignManager.level18Objects); }
void LevelGenerator::Level19Generator() { CloneLevel(levelDesignManager.level19Objects); }
void LevelGenerator::Level20Generator() { CloneLevel(levelDesignManager.level20Objects); }
void LevelGenerator::Level21Generator() { CloneLevel(levelDesignManager.level21Objects); }
void LevelGenerator::Level22Generator() { CloneLevel(levelDesignManager.level22Objects); }
void LevelGenerator::Level23Generator() { CloneLevel(levelDesignManager.level23Objects); }
void LevelGenerator::Level24Generator() { CloneLevel(levelDesignManager.level24Objects); }
void LevelGenerator::Level25Generator() { CloneLevel(levelDesignManager.level25Objects); }
void LevelGenerator::Level26Generator() { CloneLevel(levelDesignManager.level26Objects); }
void LevelGenerator::Level27Generator() { CloneLevel(levelDesignManager.level27Objects); }
void LevelGenerator::Level28Generator() { CloneLevel(levelDesignManager.level28Objects); }
void LevelGenerator::Level29Generator() { CloneLevel(levelDesignManager.level29Objects); }
void LevelGenerator::Level30Generator() { CloneLevel(levelDesignManager.level30Objects); }

// Same shape as world 1, but reading levelDesignManager2. The list names are equal in both
// structs, so dropping the 2 would still compile and give a world 2 level the content of world 1.
void LevelGenerator::Level1GeneratorWorld2() { CloneLevel(levelDesignManager2.level1Objects); }
void LevelGenerator::Level2GeneratorWorld2() { CloneLevel(levelDesignManager2.level2Objects); }
void LevelGenerator::Level3GeneratorWorld2() { CloneLevel(levelDesignManager2.level3Objects); }
void LevelGenerator::Level4GeneratorWorld2() { CloneLevel(levelDesignManager2.level4Objects); }
void LevelGenerator::Level5GeneratorWorld2() { CloneLevel(levelDesignManager2.level5Objects); }
void LevelGenerator::Level6GeneratorWorld2() { CloneLevel(levelDesignManager2.level6Objects); }
void LevelGenerator::Level7GeneratorWorld2() { CloneLevel(levelDesignManager2.level7Objects); }
void LevelGenerator::Level8GeneratorWorld2() { CloneLevel(levelDesignManager2.level8Objects); }
void LevelGenerator::Level9GeneratorWorld2() { CloneLevel(levelDesignManager2.level9Objects); }
void LevelGenerator::Level10GeneratorWorld2() { CloneLevel(levelDesignManager2.level10Objects); }
void LevelGenerator::Level11GeneratorWorld2() { CloneLevel(levelDesignManager2.level11Objects); }
void LevelGenerator::Level12GeneratorWorld2() { CloneLevel(levelDesignManager2.level12Objects); }
void LevelGenerator::Level13GeneratorWorld2() { CloneLevel(levelDesignManager2.level13Objects); }
void LevelGenerator::Level14GeneratorWorld2() { CloneLevel(levelDesignManager2.level14Objects); }
void LevelGenerator::Level15GeneratorWorld2() { CloneLevel(levelDesignManager2.level15Objects); }
void LevelGenerator::Level16GeneratorWorld2() { CloneLevel(levelDesignManager2.level16Objects); }
void LevelGenerator::Level17GeneratorWorld2() { CloneLevel(levelDesignManager2.level17Objects); }
void LevelGenerator::Level18GeneratorWorld2() { CloneLevel(levelDesignManager2.level18Objects); }
void LevelGenerator::Level19GeneratorWorld2() { CloneLevel(levelDesignManager2.level19Objects); }
// Reached with currentLevel2 19. World 1 has a level 20 as well, reached with currentLevel 19, and
// its list is a separate one.
void LevelGenerator::Level20GeneratorWorld2() { CloneLevel(levelDesignManager2.level20Objects); }

namespace {
using Generator = void (LevelGenerator::*)();
// Maps a level number counted from 0 to its generator, so order is what matters: entry 4 is
// Level5Generator, which clones from level5Objects. The size has to agree with the bound of 30 in
// LevelSelection. A larger bound would read past the end, and a larger size with too few entries
// would leave null member pointers at the tail. The generators have to stay public, because this
// table takes their addresses from outside the class.
const Generator kWorld1Generators[30] = {
    &LevelGenerator::Level1Gnerator,
    &LevelGenerator::Level2Generator,
    &LevelGenerator::Level3Generator,
    &LevelGenerator::Level4Generator,
    &LevelGenerator::Level5Generator,
    &LevelGenerator::Level6Generator,
    &LevelGenerator::Level7Generator,
    &LevelGenerator::Level8Generator,
    &LevelGenerator::Level9Generator,
    &LevelGenerator::Level10Generator,
    &LevelGenerator::Level11Generator,
    &LevelGenerator::Level12Generator,
    &LevelGenerator::Level13Generator,
    &LevelGenerator::Level14Generator,
    &LevelGenerator::Level15Generator,
    &LevelGenerator::Level16Generator,
    &LevelGenerator::Level17Generator,
    &LevelGenerator::Level18Generator,
    &LevelGenerator::Level19Generator,
    &LevelGenerator::Level20Generator,
    &LevelGenerator::Level21Generator,
    &LevelGenerator::Level22Generator,
    &LevelGenerator::Level23Generator,
    &LevelGenerator::Level24Generator,
    &LevelGenerator::Level25Generator,
    &LevelGenerator::Level26Generator,
    &LevelGenerator::Level27Generator,
    &LevelGenerator::Level28Generator,
    &LevelGenerator::Level29Generator,
    &LevelGenerator::Level30Generator,
};
// World 2's counterpart, indexed by currentLevel2 and bounded by 20 in LevelSelection. Both tables
// have the same element type, so only the code that picks the table keeps a world 2 number from
// starting a world 1 level.
const Generator kWorld2Generators[20] = {
    &LevelGenerator::Level1GeneratorWorld2,
    &LevelGenerator::Level2GeneratorWorld2,
    &LevelGenerator::Level3GeneratorWorld2,
    &LevelGenerator::Level4GeneratorWorld2,
    &LevelGenerator::Level5GeneratorWorld2,
    &LevelGenerator::Level6GeneratorWorld2,
    &LevelGenerator::Level7GeneratorWorld2,
    &LevelGenerator::Level8GeneratorWorld2,
    &LevelGenerator::Level9GeneratorWorld2,
    &LevelGenerator::Level10GeneratorWorld2,
    &LevelGenerator::Level11GeneratorWorld2,
    &LevelGenerator::Level12GeneratorWorld2,
    &LevelGenerator::Level13GeneratorWorld2,
    &LevelGenerator::Level14GeneratorWorld2,
    &LevelGenerator::Level15GeneratorWorld2,
    &LevelGenerator::Level16GeneratorWorld2,
    &LevelGenerator::Level17GeneratorWorld2,
    &LevelGenerator::Level18GeneratorWorld2,
    &LevelGenerator::Level19GeneratorWorld2,
    &LevelGenerator::Level20GeneratorWorld2,
};
}  // namespace

// Turns the saved world and its level number into one generator call. The order of the tests
// matters: the play state comes first, so a call made outside gameplay leaves levelSelected_ clear
// and a later call can still build the level. Only then is the flag tested and set, and after that
// the world decides which number and which table are used.
void LevelGenerator::LevelSelection() {
    // Relies on manager being set. In any state other than Gameplay nothing is read from the store
    // and nothing is cloned.
    if (manager->homeMenuManager != Manager::HomeMenuManager::Gameplay) return;
    // A second call in the same load ends here, whichever caller came first, so the level's
    // content is not cloned on top of itself.
    if (levelSelected_) return;
    // Set before the world and level are looked at, so the one attempt is used up even when the
    // saved world matches neither name or the number is out of range. Changing currentLevel
    // afterwards does not bring about another selection on this object while the flag is set.
    levelSelected_ = true;
    // Read once into a local string, so both comparisons below see the same value. A text equal to
    // neither world name selects no generator at all.
    std::string world = vt::Store().GetString(keys::kWorld);
    if (world == keys::kWorld1) {
        // Counts from 0: with 6 stored, entry 6 of the table is Level7Generator and level7Objects
        // is cloned. Numbers below 0 or from 30 up are ignored and not clamped to the nearest
        // level.
        int32_t level = objectManagerment.currentLevel;
        // through a local copy: GCC 12's sanitizers miscompile a call made
        // straight out of an array of member-function pointers
        if (level >= 0 && level < 30) {
            // The member pointer needs an object to run on, and this supplies it, so the generator
            // works on the lists of this same component.
            Generator generate = kWorld1Generators[level];
            (this->*generate)();
        }
    } else if (world == keys::kWorld2) {
        // World 2 has its own number, so a currentLevel of 25 left over from world 1 plays no part
        // here.
        int32_t level = objectManagerment.currentLevel2;
        // The bound is 20 and not 30: a value of 19 reaches level20Objects, while 20 clones
        // nothing, although the same number would be valid in world 1.
        if (level >= 0 && level < 20) {
            // Copied to a local first for the compiler reason given in the world 1 branch.
            Generator generate = kWorld2Generators[level];
            (this->*generate)();
        }
    }
}
