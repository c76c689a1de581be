/*
 * Boils a run's events down to one RunResult. See notes the first hit through Struck and settles
 * the outcome at Finish or GameOver; a lost run closes only at the death event after it, so events
 * must come in order.
 */
#include "apps/vantrel-levels/run_observer.h"

namespace vt::levels {

void RunObserver::Struck(const std::string& object, const std::string& tag, const std::string& volume) {
    if (!result_.killedBy.empty() || result_.outcome == Outcome::Win) return;
    result_.killedBy = object;
    result_.killedVia = tag;
    result_.hitOn = volume;
}

void RunObserver::See(const nlohmann::json& e) {
    if (complete_) return;
    const std::string type = e.value("type", "");
    const int frame = e.value("frame", 0);
    if (type == "contact") {
        const std::string tag = e.value("tag", "");
        // Only remembered here, as the launch itself ends nothing; the name is used if a death
        // follows.
        if (tag == "bumper")
            lastBumper_ = e.value("object", "");
        else if (KillingTag(tag) || tag == "last")
            Struck(e.value("object", ""), tag, "player");
    } else if (type == "sideHit") {
        Struck(e.value("object", ""), "obstacle", e.value("volume", ""));
    } else if (type == "gameState") {
        const std::string value = e.value("value", "");
        // Also turns a game over into a win, as long as the death event has not come yet.
        if (value == "Finish") {
            // a hit in the same frame does not undo the win
            result_.killedBy.clear();
            result_.killedVia.clear();
            result_.hitOn.clear();
            result_.outcome = Outcome::Win;
            result_.endFrame = frame;
            complete_ = true;
        } else if (value == "GameOver" && !gameOver_ && result_.outcome != Outcome::Win) {
            gameOver_ = true;
            result_.outcome = Outcome::Death;
            result_.gameOverFrame = frame;
        }
    } else if (type == "death" && gameOver_) {
        result_.deathVariant = e.value("variant", "");
        result_.endFrame = frame;
        // Blames the bumper only when no other hit was recorded.
        if (result_.killedBy.empty() && e.value("bumper", false)) Struck(lastBumper_, "bumper", "player");
        complete_ = true;
    }
}

}  // namespace vt::levels
