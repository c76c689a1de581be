#pragma once
// Stand-in for the phone's online game-services client: sign-in of the local
// user, leaderboards, and the leaderboard list. The leaderboards are kept
// locally, in a table of the saved-state store's SQLite file (in memory when
// the store has no file); each keeps the best score reported per player.
//
// As on the phone, results come back later: every completion is delivered
// between frames (at the start of the next frame), never inside the call.
// Sign-in succeeds unless the stand-in is told to fail it, and reports need a
// signed-in user and reachable services. Every call is written to the event
// log ("gameServices"; a report as "leaderboardPost").

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vt::platform {

class GameServices {
public:
    enum class PopupGravity { Top, Bottom, CenterHorizontal };

    struct ClientConfiguration {
        bool requestServerAuthCode = false;  // the default: none of the extras
    };

    struct Settings {
        bool signInFails = false;  // every sign-in reports failure
        bool unreachable = false;  // every report fails, as when offline
        std::string playerName = "local player";
    };

    struct Score {
        std::string player;
        int64_t value = 0;
    };

    // The one client of the process.
    static GameServices& Instance();

    void Configure(Settings settings) { settings_ = std::move(settings); }
    const Settings& settings() const { return settings_; }

    void Initialize(const ClientConfiguration& config);
    void EnableDebugLog(bool on) { debugLog_ = on; }
    // Makes this client the active social platform of the game.
    void Activate();
    bool initialized() const { return initialized_; }
    bool active() const { return active_; }
    bool debugLog() const { return debugLog_; }

    // Authenticates the local user; `done` receives the success flag.
    void Authenticate(std::function<void(bool)> done);
    bool signedIn() const { return signedIn_; }

    void SetPopupGravity(PopupGravity gravity);
    PopupGravity popupGravity() const { return gravity_; }

    // Shows the list of leaderboards (headless: an event with their scores).
    void ShowLeaderboards();

    // Reports `score` to the leaderboard `leaderboardId`; `done` receives the
    // success flag.
    void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done);

    // The scores of a leaderboard, best first.
    std::vector<Score> Scores(const std::string& leaderboardId) const;

    // Forgets the signed-in user and the settings (tests).
    void Reset();

private:
    void Deliver(std::function<void(bool)> done, bool ok);
    bool Record(const std::string& leaderboardId, int64_t score);

    Settings settings_;
    bool initialized_ = false;
    bool active_ = false;
    bool debugLog_ = false;
    bool signedIn_ = false;
    PopupGravity gravity_ = PopupGravity::Top;
    // Used when the store keeps no file.
    std::map<std::string, std::map<std::string, int64_t>> memoryBoards_;
};

}  // namespace vt::platform
