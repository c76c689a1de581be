// The "outcome" section of the headless dump: what the player sees of the
// run's outcome (score lines, hearts, the game-over and finish windows, the
// fade), for the scenario tests of score, game over and finish.

#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/manager.h"

namespace {

vt::Json Shown(const vt::ObjectRef& o) { return o && o->ActiveInHierarchy(); }
vt::Json Text(const vt::Ref<vt::TextLabel>& label) { return label ? vt::Json(label->text) : vt::Json(); }

vt::Json DumpOutcome(vt::Engine& e) {
    Manager* m = e.FindFirst<Manager>();
    if (!m) return nullptr;
    return {
        {"shown",
         {{"watchAdWindow", Shown(m->watchAdWindow)},
          {"gameOverWindow", Shown(m->gameOverWindow)},
          {"gameOverButton", Shown(m->gameOverButton)},
          {"finishButton", Shown(m->finishButtonObject)},
          {"blackPanel", Shown(m->blackPanelObject)},
          {"levelCompletedBanner", Shown(m->levelCompletedBannerObject)},
          {"rewardHeart", Shown(m->rewardHeart)},
          {"world2Notice", Shown(m->world2CanvasGroup)},
          {"totalScoreRect", Shown(m->totalScoreRect)},
          {"totalScorePanel", Shown(m->scoreManagerTotal.totalScoreGameplayObject)}}},
        {"texts",
         {{"score", Text(m->ScoreText)},
          {"total", Text(m->totalScoreText)},
          {"level", Text(m->levelText)},
          {"hearts", Text(m->continueSystemText)},
          {"gameOverCurrent", Text(m->gameOverManagerClass.currentScoreText)},
          {"gameOverHigh", Text(m->gameOverManagerClass.highScoreText)}}},
        {"fadeAlpha", m->fadeOutBlackOperation ? vt::Json(m->fadeOutBlackOperation->alpha) : vt::Json()},
    };
}

}  // namespace

VT_DUMP_SECTION("outcome", DumpOutcome)
