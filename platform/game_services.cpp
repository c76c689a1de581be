/*
 * Imitates an online game-services client with local sign-in state and leaderboards. Initialize
 * must come before Authenticate for sign-in to succeed, and ReportScore needs that sign-in before
 * it hands a score to Record. Record and Scores use the store's database when BoardDatabase
 * returns one and the in-memory boards otherwise. Results go back to the caller through Deliver,
 * and calls are noted in the engine's event log.
 */
#include "platform/game_services.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/engine.h"

namespace vt::platform {

namespace {
const char* GravityName(GameServices::PopupGravity g) {
    switch (g) {
        case GameServices::PopupGravity::Top: return "top";
        case GameServices::PopupGravity::Bottom: return "bottom";
        case GameServices::PopupGravity::CenterHorizontal: return "centerHorizontal";
    }
    return "?";
}

// The store's SQLite connection, with the leaderboard table in place; null
// when the store keeps no file (or the table cannot be made).
sqlite3* BoardDatabase() {
    if (!vt::Engine::HasCurrent()) return nullptr;
    // The connection belongs to the store, so nothing here closes it.
    sqlite3* db = vt::Store().database();
    if (!db) return nullptr;
    const char* create =
        "CREATE TABLE IF NOT EXISTS leaderboard_scores ("
        " leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
        " PRIMARY KEY (leaderboard, player))";
    // Runs on each call, which IF NOT EXISTS makes harmless once the table is there.
    if (sqlite3_exec(db, create, nullptr, nullptr, nullptr) != SQLITE_OK) return nullptr;
    return db;
}

void Emit(const std::string& call, nlohmann::json fields = nlohmann::json::object()) {
    // Leaves before the fields are completed when there is no engine or nobody wants events.
    if (!vt::Engine::HasCurrent() || !vt::engine().events().wanted()) return;
    fields["call"] = call;
    vt::engine().events().Emit("gameServices", std::move(fields));
}
}  // namespace

GameServices& GameServices::Instance() {
    static GameServices services;
    return services;
}

void GameServices::Initialize(const ClientConfiguration& config) {
    initialized_ = true;
    Emit("initialize", {{"requestServerAuthCode", config.requestServerAuthCode}});
}

void GameServices::Activate() {
    active_ = true;
    Emit("activate", {{"debugLog", debugLog_}});
}

void GameServices::Deliver(std::function<void(bool)> done, bool ok) {
    if (!done) return;
    // Without an engine there is no queue to post to, so the callback runs inside the call. With
    // one, it is posted as an event and the caller returns first.
    if (!vt::Engine::HasCurrent()) return done(ok);
    vt::PlatformEvent e;
    e.kind = vt::PlatformEvent::Kind::Callback;
    e.callback = [done = std::move(done), ok] { done(ok); };
    vt::engine().Post(std::move(e));
}

void GameServices::Authenticate(std::function<void(bool)> done) {
    bool ok = initialized_ && !settings_.signInFails;
    // Set before the callback is delivered, so the callback already sees the new state. A failed
    // attempt also signs out a user who was signed in.
    signedIn_ = ok;
    Emit("authenticate", {{"success", ok}});
    Deliver(std::move(done), ok);
}

void GameServices::SetPopupGravity(PopupGravity gravity) {
    gravity_ = gravity;
    Emit("popupGravity", {{"gravity", GravityName(gravity)}});
}

void GameServices::ShowLeaderboards() {
    nlohmann::json boards = nlohmann::json::object();
    if (signedIn_) {
        if (sqlite3* db = BoardDatabase()) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT DISTINCT leaderboard FROM leaderboard_scores ORDER BY leaderboard", -1,
                                   &st, nullptr) == SQLITE_OK) {
                // The text SQLite returns is valid only until the next step, so it is copied into
                // a key here. The arrays are filled later, after this statement is finalised.
                while (sqlite3_step(st) == SQLITE_ROW)
                    boards[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = nlohmann::json::array();
            }
            // Also reached when the prepare failed; finalising a null statement does nothing.
            sqlite3_finalize(st);
        } else {
            for (const auto& [id, scores] : memoryBoards_) boards[id] = nlohmann::json::array();
        }
        // Signed out, this is skipped and the event carries an empty list with shown set to false.
        for (auto& [id, list] : boards.items())
            for (const Score& s : Scores(id)) list.push_back({{"player", s.player}, {"score", s.value}});
    }
    Emit("showLeaderboards", {{"shown", signedIn_}, {"leaderboards", boards}});
}

bool GameServices::Record(const std::string& leaderboardId, int64_t score) {
    if (sqlite3* db = BoardDatabase()) {
        sqlite3_stmt* st = nullptr;
        // The table's key is leaderboard and player, so each pair has one row. With 120 stored, a
        // report of 90 keeps 120 and a report of 150 replaces it.
        const char* upsert =
            "INSERT INTO leaderboard_scores (leaderboard, player, score) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (leaderboard, player) DO UPDATE SET score = max(score, excluded.score)";
        // Each step runs only if the one before it succeeded. An insert returns no rows, so
        // success is SQLITE_DONE rather than SQLITE_ROW.
        bool ok = sqlite3_prepare_v2(db, upsert, -1, &st, nullptr) == SQLITE_OK &&
                  sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                  sqlite3_bind_text(st, 2, settings_.playerName.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                  sqlite3_bind_int64(st, 3, score) == SQLITE_OK && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
        return ok;
    }
    int64_t& best = memoryBoards_[leaderboardId][settings_.playerName];
    best = std::max(best, score);
    return true;
}

void GameServices::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
    // Record comes last, so a report that is signed out, unreachable or without a leaderboard id
    // writes nothing. The event and the callback still report the failure.
    bool ok = signedIn_ && !settings_.unreachable && !leaderboardId.empty() && Record(leaderboardId, score);
    if (vt::Engine::HasCurrent())
        vt::engine().events().Emit("leaderboardPost",
                                   {{"leaderboard", leaderboardId}, {"score", score}, {"success", ok}});
    Deliver(std::move(done), ok);
}

std::vector<GameServices::Score> GameServices::Scores(const std::string& leaderboardId) const {
    std::vector<Score> out;
    if (sqlite3* db = BoardDatabase()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT player, score FROM leaderboard_scores WHERE leaderboard = ?1"
                               " ORDER BY score DESC, player",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_int64(st, 1)});
        }
        sqlite3_finalize(st);
        // Returns even when the list is empty: with a database in use, the in-memory boards are
        // not consulted.
        return out;
    }
    auto it = memoryBoards_.find(leaderboardId);
    if (it == memoryBoards_.end()) return out;
    for (const auto& [player, value] : it->second) out.push_back({player, value});
    std::sort(out.begin(), out.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
    return out;
}

// Assigning a fresh object also clears the initialised and active flags, the popup gravity and the
// in-memory boards. Rows already in the database stay.
void GameServices::Reset() { *this = GameServices(); }

}  // namespace vt::platform
