/*
 * Keeps the level counters of both worlds, builds a level from a template, dresses the scene with
 * a sky and shows the world 2 hints. On the first frame a level is selected if the gameplay-start
 * marker is stored, and then the sky is settled in three steps, each using the result of the one
 * before. Every frame checks whether a world has been played past its end, and if so clears its
 * progress. The counters in objectManagerment are shared with Manager, which reads them for its
 * score and hints.
 */
#include "levels/level_generator.h"

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "presentation/color_change.h"

using vt::Store;

void LevelGenerator::OnCreate() { LoadCurrentWorld2(); }

// The order of the weather calls matters: a random style flag is set, the flag becomes
// backgroundState, and the state picks the skybox. Swapping them would show the sky of an older
// state.
void LevelGenerator::OnFirstFrame() {
    if (keys::Has(keys::kGameplayStart)) LevelSelection();
    manager->CurrentLevelManager();
    RandomizedTheWeather();
    WeatherState();
    BackgroundStateManagerCustom();
    GetPlaneValue();
}

// The hints come last so that they see a counter that was reset to 0 in the same frame.
void LevelGenerator::OnFrame() {
    ChangeLevelManagerDebugging();
    ResetLevelAfterFinish();
    TutorialManagerWorld2();
}

// --- level selection ---------------------------------------------------------------------

void LevelGenerator::LevelAssignData() {
    // While world 2 is being debugged, the level loaded by LoadCurrentWorld2 must not be
    // overwritten by the stored progress.
    if (world2Debugging.world2Debugging) return;
    objectManagerment.currentLevel = keys::GetInt(keys::kLevel);
    objectManagerment.currentLevel2 = keys::GetInt(keys::kLevel2);
}

// Builds only the first template of the list and announces it with its id.
void LevelGenerator::CloneLevel(const std::vector<vt::TemplateRef>& list) {
    // The field table requires every list to hold a template; this guards
    // levels built in code by tests.
    if (list.empty() || !list[0]) return;
    engine().Clone(*list[0]);
    engine().events().Emit("levelBuilt", {{"template", list[0]->id}});
}

// Index 30 in world 1 and 20 in world 2 are still valid; the reset comes one later, at 31 and 21.
// Deleting the home-screen marker also sends the player back to the menu layout.
void LevelGenerator::ResetLevelAfterFinish() {
    auto resetWorld = [](const char* levelKey, const char* scoreKey) {
        for (const char* key : {levelKey, scoreKey, keys::kHomeScreen, keys::kSave, keys::kContinue})
            Store().DeleteKey(key);
    };
    if (keys::IsWorld1() && objectManagerment.currentLevel > 30) {
        resetWorld(keys::kLevel, keys::kScore);
        // The counter has to drop together with the keys, or the test would hold again on the next
        // frame and delete them once more.
        objectManagerment.currentLevel = 0;
    }
    if (keys::IsWorld2() && objectManagerment.currentLevel2 > 20) {
        resetWorld(keys::kLevel2, keys::kScore2);
        objectManagerment.currentLevel2 = 0;
    }
}

// --- weather, sky and track plane ------------------------------------------------------------

void LevelGenerator::RandomizedTheWeather() {
    ColorChange& styles = *skybox.colorChange;
    switch (vt::RandomInt(0, 3)) {
        case 0: styles.morningStyle = true; break;
        case 1: styles.dawnStyle = true; break;
        // Takes every value other than 0 and 1, so some style is set whatever is drawn.
        default: styles.nightStyle = true; break;
    }
}

// The tests run in sequence and the last match wins: with both the morning and night flags set,
// the result is Night. With no flag set the state keeps its value.
void LevelGenerator::WeatherState() {
    const ColorChange& styles = *skybox.colorChange;
    if (styles.morningStyle) backgroundState = BackgroundState::Morning;
    if (styles.dawnStyle) backgroundState = BackgroundState::Dawn;
    if (styles.nightStyle) backgroundState = BackgroundState::Night;
}

// The material list must stay in the order morning, dawn, night, because the indices are fixed
// here.
void LevelGenerator::BackgroundStateManagerCustom() {
    switch (backgroundState) {
        case BackgroundState::Night: engine().renderSettings.skybox = skybox.materials[2]; break;
        case BackgroundState::Dawn: engine().renderSettings.skybox = skybox.materials[1]; break;
        case BackgroundState::Morning: engine().renderSettings.skybox = skybox.materials[0]; break;
    }
}

void LevelGenerator::GetPlaneValue() {
    planeGenerator.startZPos = planeGenerator.planeValueTransform->localPosition().z;
    planeGenerator.startZScaleValue = planeGenerator.planeValueTransform->localScale().z;
}

// One random number serves as both position and scale along z: a draw of 7 puts the plane at z 7
// with a z scale of 7. The x and y values are kept.
void LevelGenerator::RandomScaleValue() {
    planeGenerator.scaleXPos = static_cast<float>(vt::RandomInt(5, 10));
    planeGenerator.zPosValue = static_cast<float>(vt::RandomInt(5, 10));
    vt::Object& plane = *planeGenerator.planeValueTransform;
    vt::Vec3 p = plane.localPosition();
    plane.SetLocalPosition({p.x, p.y, planeGenerator.zPosValue});
    vt::Vec3 s = plane.localScale();
    plane.SetLocalScale({s.x, s.y, planeGenerator.zPosValue});
}

// --- world-2 hints and level debugging ------------------------------------------------------------

void LevelGenerator::LoadCurrentWorld2() {
    if (world2Debugging.world2Debugging) objectManagerment.currentLevel2 = keys::GetInt(keys::kLevelDebug);
}

void LevelGenerator::ChangeLevelManagerDebugging() {
    // In level debugging world 1 already starts over at index 30, one earlier than in
    // ResetLevelAfterFinish, and the interstitial marker is set as well.
    if (manager->debuggingMode.debuggingModeLevel && objectManagerment.currentLevel == 30) {
        for (const char* key : {keys::kLevel, keys::kScore, keys::kHomeScreen, keys::kSave, keys::kContinue})
            Store().DeleteKey(key);
        keys::SetMarker(keys::kIntertitial);
        objectManagerment.currentLevel = 0;
    }
    // Storing the index on each call lets a level chosen with the debug controls survive a reload,
    // where LoadCurrentWorld2 reads it back.
    if (world2Debugging.world2Debugging) Store().SetInt(keys::kLevelDebug, objectManagerment.currentLevel2);
}

// Sets both hints on every call, so a hint disappears as soon as Manager stores its marker on the
// start press. The two levels differ, so at most one hint shows.
void LevelGenerator::TutorialManagerWorld2() {
    auto hintDue = [this](const char* marker, int32_t level) {
        return keys::TextIs(marker, "") && objectManagerment.currentLevel2 == level && keys::IsWorld2();
    };
    manager->tutorialWorld2.keyTutorial->SetActive(hintDue(keys::kKeyTutorial, 0));
    manager->tutorialWorld2.sawTutorial->SetActive(hintDue(keys::kSawTutorial, 7));
}

void LevelGenerator::UpLevelDebug() { objectManagerment.currentLevel2 += 1; }

// There is no floor at 0: two steps down from index 1 give -1, which the range of the debug key
// allows.
void LevelGenerator::DownLevelDebug() { objectManagerment.currentLevel2 -= 1; }

void LevelGenerator::DebugCurrentTextPrinting() {
    vt::TextLabel& caption = *world2Debugging.currentLevelTextDebug;
    // Levels are counted from 0 but shown from 1, so index 7 reads as 8.
    if (caption.enabled()) caption.text = std::to_string(objectManagerment.currentLevel2 + 1);
}
