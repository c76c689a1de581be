/*
 * Runs the panel on which the player picks a world. On the first frame it fills in the high
 * scores, sets the world-2 lock and places the selection frame on the saved world's card. Picking
 * the other world moves the frame and starts ApplyWorld, which saves the choice, refreshes the
 * hearts, waits, closes the panel and reloads level, score and music. The saved world key ties
 * these steps together: the reload calls take no world argument, so the key has to be written
 * first.
 */
#include "ui/home_screen_world_panel.h"

#include <string>

#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"
#include "levels/level_generator.h"
#include "presentation/sound_manager.h"

using vt::Store;

// The references are Required because the methods below use most of them without a null check. The
// names also appear in the dump, where the tests read `limitScore`, so renaming one affects more
// than this class.
void HomeScreenWorldPanel::DescribeFields(vt::FieldTable<HomeScreenWorldPanel>& t) {
    t.Field("manager", &HomeScreenWorldPanel::manager).Required();
    t.Field("levelGenerator", &HomeScreenWorldPanel::levelGenerator).Required();
    t.Field("world2", &HomeScreenWorldPanel::world2).Required();
    t.Field("world3", &HomeScreenWorldPanel::world3).Required();
    t.Field("limitScore", &HomeScreenWorldPanel::limitScore);
    t.Field("highScoreText", &HomeScreenWorldPanel::highScoreText).Required();
    t.Field("highScoreText2", &HomeScreenWorldPanel::highScoreText2).Required();
    t.Field("requirenmentScoreTextWorld2", &HomeScreenWorldPanel::requirenmentScoreTextWorld2).Required();
    t.Field("textOfHighScoreWolrd2", &HomeScreenWorldPanel::textOfHighScoreWolrd2).Required();
    t.Field("lockObjectWorld2", &HomeScreenWorldPanel::lockObjectWorld2).Required();
    t.Field("darkScreenWorld2", &HomeScreenWorldPanel::darkScreenWorld2).Required();
    t.Field("debugMode", &HomeScreenWorldPanel::debugMode);
    t.Field("world2Open", &HomeScreenWorldPanel::world2Open);
    t.Field("transformOfTheWorld1", &HomeScreenWorldPanel::transformOfTheWorld1).Required();
    t.Field("transformOfTheWorld2", &HomeScreenWorldPanel::transformOfTheWorld2).Required();
    t.Field("selectionTransform", &HomeScreenWorldPanel::selectionTransform).Required();
    t.Field("animatorWorld1", &HomeScreenWorldPanel::animatorWorld1).Required();
    t.Field("animatorWorld2", &HomeScreenWorldPanel::animatorWorld2).Required();
    t.Operation("ToWorld1", &HomeScreenWorldPanel::ToWorld1);
    t.Operation("ToWorld2", &HomeScreenWorldPanel::ToWorld2);
    t.Operation("ExitManager", &HomeScreenWorldPanel::ExitManager);
}
VT_REGISTER(HomeScreenWorldPanel, 0)

void HomeScreenWorldPanel::OnFirstFrame() {
    HighScoreEachLevel();
    LockManager();
    LoadSelectionPos();
}

// Switches off the highlight that ApplyWorld turned on, so it is not still enabled when the panel
// opens again.
void HomeScreenWorldPanel::OnDeactivate() {
    if (animatorWorld1) animatorWorld1->SetEnabled(false);
    if (animatorWorld2) animatorWorld2->SetEnabled(false);
}

void HomeScreenWorldPanel::HighScoreEachLevel() {
    highScoreText->text = "High Score : " + std::to_string(keys::GetInt(keys::kWorldScore1));
    highScoreText2->text = "High Score : " + std::to_string(keys::GetInt(keys::kWorldScore2));
}

// In debugMode the `world2Open` field decides and the score is ignored. Otherwise reaching the
// limit is enough: with a limit of 150, 149 is locked and 150 is open.
bool HomeScreenWorldPanel::World2IsOpen() const {
    if (debugMode) return world2Open;
    return static_cast<float>(keys::GetInt(keys::kWorldScore1)) >= limitScore;
}

// Sets each widget in both directions, so it gives the right picture whatever state the widgets
// were in before.
void HomeScreenWorldPanel::LockManager() {
    bool open = World2IsOpen();
    world2->interactable = open;
    textOfHighScoreWolrd2->SetEnabled(open);
    lockObjectWorld2->SetActive(!open);
    requirenmentScoreTextWorld2->SetEnabled(!open);
    darkScreenWorld2->SetActive(!open);
    // World 3 is locked whatever the score; debugMode leaves its button as it was set.
    if (!debugMode) world3->interactable = false;
}

// If the saved world is neither of the two, the frame stays where it is.
void HomeScreenWorldPanel::LoadSelectionPos() {
    if (keys::IsWorld1())
        OperateSelectionWindow(*transformOfTheWorld1);
    else if (keys::IsWorld2())
        OperateSelectionWindow(*transformOfTheWorld2);
}

void HomeScreenWorldPanel::OperateSelectionWindow(vt::Object& parent) {
    // The parent is set first because the position and scale that follow are relative to it; the
    // same offsets then fit either card.
    selectionTransform->SetParent(&parent);
    selectionTransform->SetLocalPosition(vt::Vec3(-0.07f, 2.7f, 0));
    // Flat: only x and y matter.
    selectionTransform->SetLocalScale(vt::Vec3(0.8f, 0.87f, 0));
}

void HomeScreenWorldPanel::ToWorld1() {
    // ApplyWorld saves the key before its wait, so a second click on the same card during that
    // half second also ends here.
    if (keys::IsWorld1()) return;
    OperateSelectionWindow(*transformOfTheWorld1);
    StartSequence(World1Operation());
}

void HomeScreenWorldPanel::ToWorld2() {
    if (keys::IsWorld2()) return;
    OperateSelectionWindow(*transformOfTheWorld2);
    StartSequence(World2Operation());
}

vt::Sequence HomeScreenWorldPanel::World1Operation() { return ApplyWorld(keys::kWorld1, animatorWorld1); }

vt::Sequence HomeScreenWorldPanel::World2Operation() { return ApplyWorld(keys::kWorld2, animatorWorld2); }

// The sequence keeps the `world` pointer across the wait and reads it again afterwards, so it must
// point to text that lives that long, as the key constants do.
vt::Sequence HomeScreenWorldPanel::ApplyWorld(const char* world, vt::Ref<vt::Animator> highlight) {
    Store().SetString(keys::kWorld, world);
    engine().events().Emit("worldPick", {{"world", world}});
    manager->soundManager->ButtonPressed();
    manager->GetContinueData();
    manager->ContinueManagerPrinted();
    highlight->SetEnabled(true);
    // Real time is needed because the time scale is 0 on the home screen; a wait in game time
    // would not run out.
    co_await vt::WaitRealSeconds(0.5);

    // The panel closes; the rest still runs in this resumption.
    object().SetActive(false);
    Manager::Logic::audioSystem = false;
    levelGenerator->LevelAssignData();
    manager->LoadScore();
    manager->CurrentLevelManager();
    // Either tag may be absent from the scene. The listener is then null and the volume change
    // below is skipped.
    vt::Object* bgm1 = engine().FindByTag("bgm1");
    vt::Object* bgm2 = engine().FindByTag("bgm2");
    manager->audioListenerBGM = bgm1 ? bgm1->Get<vt::AudioSource>() : nullptr;
    manager->audioListenerBGM2 = bgm2 ? bgm2->Get<vt::AudioSource>() : nullptr;
    if (keys::TextIs(keys::kSound, keys::kSoundOn) && manager->audioListenerBGM && manager->audioListenerBGM2) {
        // Wrapped in std::string so that == compares the text and not two pointers.
        bool first = std::string(world) == keys::kWorld1;
        // Picking world 2 sets the first track to 0 and the second to 1, so only one of them is
        // heard.
        manager->audioListenerBGM->volume = first ? 1.0f : 0.0f;
        manager->audioListenerBGM2->volume = first ? 0.0f : 1.0f;
    }
}

// Leaves the saved world alone and closes at once, without the delay that follows a pick.
void HomeScreenWorldPanel::ExitManager() {
    object().SetActive(false);
    manager->soundManager->ButtonPressed();
}

namespace {
// Gives null when the scene has no panel. References are checked before use, so a partly set up
// panel can still be dumped.
vt::Json DumpWorldPanel(vt::Engine& e) {
    HomeScreenWorldPanel* p = e.FindFirst<HomeScreenWorldPanel>();
    if (!p) return nullptr;
    vt::Json j = vt::DumpComponent(*p);
    j["shown"] = p->object().ActiveInHierarchy();
    j["world2Interactable"] = p->world2 && p->world2->interactable;
    j["world3Interactable"] = p->world3 && p->world3->interactable;
    j["lockShown"] = p->lockObjectWorld2 && p->lockObjectWorld2->activeSelf();
    j["requirementShown"] = p->requirenmentScoreTextWorld2 && p->requirenmentScoreTextWorld2->enabled();
    j["world2ScoreShown"] = p->textOfHighScoreWolrd2 && p->textOfHighScoreWolrd2->enabled();
    vt::Object* frameParent = p->selectionTransform ? p->selectionTransform->parent() : nullptr;
    // Names the card that holds the frame, or null when the frame has no parent.
    j["selectionOn"] = frameParent ? vt::Json(frameParent->name) : vt::Json();
    j["scoreLines"] = {p->highScoreText ? p->highScoreText->text : "", p->highScoreText2 ? p->highScoreText2->text : ""};
    return j;
}
}  // namespace
VT_DUMP_SECTION("worldPanel", DumpWorldPanel)
