// Game over and continue: hearts of each world, the automatic retry, the
// watch-video offer, the game-over window and the death interstitial.

#include <algorithm>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/manager.h"
#include "game/saved_keys.h"

using vt::Store;

// With kSave present the hearts come from the store plus any additional value; without it world 1
// or 2 starts with 3. RetryPressed deletes kSave to get back to that fresh start.
void Manager::GetContinueData() {
    if (keys::Has(keys::kSave)) {
        if (keys::IsWorld1()) {
            continueManager.continueHealth = keys::GetInt(keys::kContinue) + keys::GetInt(keys::kAdditionalValue);
        } else {
            if (!keys::Has(keys::kWorld2Open)) {
                keys::SetMarker(keys::kWorld2Open);
                Store().SetInt(keys::kContinue2, 3);
            }
            continueManager.continueHealth2 =
                keys::GetInt(keys::kContinue2) + keys::GetInt(keys::kAdditionalValue);
        }
        // The extra value is used up here so the next load does not add it again; the raised count
        // reaches the store with the next heart taken or given.
        Store().DeleteKey(keys::kAdditionalValue);
        return;
    }
    if (keys::IsWorld1())
        continueManager.continueHealth = 3;
    else if (keys::IsWorld2())
        continueManager.continueHealth2 = 3;
}

void Manager::ContinueManagerPrinted() {
    if (keys::IsWorld1())
        continueSystemText->text = std::to_string(continueManager.continueHealth);
    else if (keys::IsWorld2())
        continueSystemText->text = std::to_string(continueManager.continueHealth2);
}

void Manager::LoadDeadCounter() { logic.deadCounter = keys::GetInt(keys::kDeadCounter); }

void Manager::GameOverOperation() {
    // A count of 3 holds the window back until DeadCounterIntertitialLogic has reset it to 0; a
    // later call then starts WindowAppear.
    if (logic.gameOverOperation || logic.deadCounter > 2) return;
    StartSequence(WindowAppear());
    logic.gameOverOperation = true;
}

// Starting from 3 hearts, the first and second deaths leave 2 and 1 and reload 2.8 seconds after
// the start; the third leaves 0 and opens the offer, with no reload from here.
vt::Sequence Manager::WindowAppear() {
    co_await vt::WaitSeconds(1.8);
    scoreManagerTotal.totalScoreGameplayObject->SetActive(false);
    int32_t hearts;
    if (keys::IsWorld1())
        hearts = continueManager.continueHealth;
    else if (keys::IsWorld2())
        hearts = continueManager.continueHealth2;
    else
        co_return;
    if (hearts < 1) {
        watchAdWindow->SetActive(true);
        engine().events().Emit("rewardedOffer", {{"hearts", hearts}});
        co_return;
    }
    co_await vt::WaitSeconds(1);
    engine().LoadScene("retry level after game over");
}

void Manager::DecreaseContinueOperation() {
    if (continueManager.decreasing) return;
    continueManager.decreasing = true;
    logic.deadCounter += 1;
    // Stored at once because the retry reloads the scene, and LoadDeadCounter reads the count back
    // from this key.
    Store().SetInt(keys::kDeadCounter, logic.deadCounter);
    if (keys::IsWorld1())
        continueManager.continueHealth -= 1;
    else if (keys::IsWorld2())
        continueManager.continueHealth2 -= 1;
    // Without this marker GetContinueData would ignore the stored count and hand out 3 hearts
    // again on the next load.
    keys::SetMarker(keys::kSave);
    if (keys::IsWorld1())
        Store().SetInt(keys::kContinue, continueManager.continueHealth);
    else if (keys::IsWorld2())
        Store().SetInt(keys::kContinue2, continueManager.continueHealth2);
    vt::Json taken{{"world", keys::World()}, {"deadCounter", logic.deadCounter}};
    if (keys::IsWorld1()) taken["hearts"] = continueManager.continueHealth;
    if (keys::IsWorld2()) taken["hearts"] = continueManager.continueHealth2;
    engine().events().Emit("heartTaken", taken);
}

void Manager::DeadCounterIntertitialLogic() {
    if (logic.deadCounter < 3) return;
    // Resetting the counter before the sequence starts puts the next call below 3, so one run of
    // three deaths makes one request.
    logic.deadCounter = 0;
    Store().DeleteKey(keys::kDeadCounter);
    StartSequence(WaitBeforeIntertitialLoad());
}

vt::Sequence Manager::WaitBeforeIntertitialLoad() {
    co_await vt::WaitSeconds(1);
    Logic::intertitialLoadViaDead = true;
    engine().events().Emit("interstitialRequest", {{"reason", "deaths"}});
}

// Runs every Finish frame and writes the same value each time.
void Manager::SavingLabelData() {
    keys::SetMarker(keys::kSave);
    int32_t saved;
    if (keys::IsWorld1()) {
        // The member stays unchanged and the stored number is one higher: 2 in memory gives 3 in
        // the store however often this runs. Writing the sum back to the member would add a heart
        // per frame.
        saved = continueManager.continueHealth + 1;
        Store().SetInt(keys::kContinue, saved);
    } else if (keys::IsWorld2()) {
        saved = continueManager.continueHealth2 + 1;
        Store().SetInt(keys::kContinue2, saved);
    } else {
        return;
    }
    if (heartGivenReported_) return;
    heartGivenReported_ = true;
    engine().events().Emit("heartGiven", {{"world", keys::World()}, {"hearts", saved}});
}

void Manager::GameOverManager() {
    if (!gameOverWindow->ActiveInHierarchy()) return;
    auto keepBest = [](const char* highKey, const char* scoreKey) {
        int32_t score = keys::GetInt(scoreKey);
        // A best of 40 and a score of 55 store 55, while a score of 30 leaves 40; with no best yet
        // the score itself is stored.
        Store().SetInt(highKey, Store().HasKey(highKey) ? std::max(keys::GetInt(highKey), score) : score);
    };
    if (keys::IsWorld1())
        keepBest(keys::kHighScore, keys::kScore);
    else
        keepBest(keys::kHighScore2, keys::kScore2);
    if (keys::IsWorld1())
        gameOverManagerClass.highScoreText->text = std::to_string(keys::GetInt(keys::kHighScore));
    else if (keys::IsWorld2())
        gameOverManagerClass.highScoreText->text = std::to_string(keys::GetInt(keys::kHighScore2));
    gameOverManagerClass.currentScoreText->text = std::to_string(gameStatus.globalScore);
}

void Manager::OnThanksPressed() {
    watchAdWindow->SetActive(false);
    gameOverButton->SetActive(true);
    // Activating the window also switches on GameOverManager, which returns while it is inactive.
    gameOverWindow->SetActive(true);
}

void Manager::RestartSceneViaButton() { StartSequence(RetryPressed()); }

vt::Sequence Manager::RetryPressed() {
    retryButtonImage->sprite = retrySprites[1];
    // The short wait lets the pressed sprite be seen before the load replaces the scene.
    co_await vt::WaitSeconds(0.1);
    if (keys::IsWorld1()) {
        Store().DeleteKey(keys::kLevel);
        // Sets the world score to the best score, which GameOverManager has already raised if this
        // run beat it, before the run's own score is deleted.
        Store().SetInt(keys::kWorldScore1, keys::GetInt(keys::kHighScore));
        Store().DeleteKey(keys::kScore);
    } else {
        Store().DeleteKey(keys::kLevel2);
        Store().SetInt(keys::kWorldScore2, keys::GetInt(keys::kHighScore2));
        Store().DeleteKey(keys::kScore2);
    }
    Store().DeleteKey(keys::kHomeScreen);
    Store().DeleteKey(keys::kSave);
    Store().DeleteKey(keys::kContinue);
    engine().LoadScene("retry world from its first level");
}
