#pragma once
// The saved-state store: 32-bit integers and strings by key, answered from
// memory. Changed values reach SQLite (WAL) at the end of the frame in at most
// one transaction, so a killed process keeps every committed value; Flush
// makes everything durable on disk (pause, focus loss, quit). A corrupt or
// unreadable file is set aside and play goes on with an empty store; a
// read-only file is played from without keeping progress.
//
// A frame never waits for the database: a commit that finds the file held
// by another program leaves the changes queued for the next frame, and the
// disk syncs of Flush run on a background thread with its own connection.
// Only the last commit at destruction waits (a while) for a held file.
//
// Other tables in the same file (local leaderboards, the notification queue)
// use database(). The store never leaves a transaction open between its own
// calls, so at any other time plain statements run in autocommit, or inside
// RunTransaction. To land atomically with this frame's saved values, hand the
// work to AddToFrame: it runs inside CommitFrame's transaction.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/string_table.h"

struct sqlite3;

namespace vt {

class SavedStore {
public:
    using Value = std::variant<int32_t, std::string>;
    // Looked up by any string kind (the game's keys are literals) without
    // making a std::string of the key.
    using ValueMap = StringTable<Value>;
    // Statements of another table; returns false to undo what it did.
    using Work = std::function<bool(sqlite3* db)>;

    // An in-memory store (tests, validation runs).
    SavedStore();
    // A store kept in `path` (an SQLite file); the file and its folder are
    // created when missing.
    explicit SavedStore(const std::string& path);
    ~SavedStore();
    SavedStore(const SavedStore&) = delete;
    SavedStore& operator=(const SavedStore&) = delete;

    // The longest key and text the store keeps, in bytes. Longer ones are
    // refused on writing and left out (with a note) when a file holds them.
    static constexpr size_t kMaxKeyBytes = 1024;
    static constexpr size_t kMaxTextBytes = 64 * 1024;
    static bool Fits(std::string_view key) { return key.size() <= kMaxKeyBytes; }
    static bool Fits(std::string_view key, std::string_view text) {
        return Fits(key) && text.size() <= kMaxTextBytes;
    }

    // True when the file exists and its permissions (or the process's
    // rights) allow no writing: the store plays from it as it is.
    static bool ReadOnlyFile(const std::string& path);

    bool HasKey(std::string_view key) const;
    int32_t GetInt(std::string_view key) const;          // absent or text: 0
    std::string GetString(std::string_view key) const;   // absent or integer: ""
    // GetString(key) == text, without a copy (read every frame).
    bool StringEquals(std::string_view key, std::string_view text) const;
    // The value held for `key` (nullptr: none), valid while revision() is
    // what it was when it was found.
    const Value* Find(std::string_view key) const { return values_.Find(key); }
    // A write takes the new type when the key held the other one. A key or
    // text longer than the store keeps changes nothing and returns false.
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    // Every key in key order (dumps, tests); reads go through the calls above.
    std::map<std::string, Value> values() const { return {values_.entries().begin(), values_.entries().end()}; }
    // Keys changed since the last commit (a write of the current value is none).
    size_t pendingWrites() const { return pending_.size(); }
    // Taken anew at every change of a value; no two states of any stores in
    // the process share one. A reader may keep what it worked out from the
    // values for as long as the revision it read them at is the current one.
    uint64_t revision() const { return revision_; }

    // Writes this frame's changes and the queued frame work in one
    // transaction (called once per frame). Nothing to write: no transaction.
    // A commit that fails (the file held by another program, a full disk)
    // keeps everything queued for the next frame. True when nothing is left
    // queued.
    bool CommitFrame();
    // Commits and has the file made durable on disk in the background.
    void Flush();
    // Waits until what Flush asked for is on disk; false when `seconds` pass
    // first or the changes are still queued (tests, the end of a run).
    bool WaitUntilDurable(double seconds);

    // Set when the file could not be used as it is: it was moved aside as
    // corrupt, could not be opened at all (the store then lives in memory),
    // or can only be read (play goes on from it; nothing is kept).
    const std::string& recoveryMessage() const { return recoveryMessage_; }
    // Values of the file that were left out at open (too long), one line each.
    const std::vector<std::string>& notes() const { return notes_; }
    const std::string& path() const { return path_; }
    // True when writes reach a file.
    bool persistent() const;

    // The open SQLite connection, for other tables kept in the same file. A
    // store without a file has a private in-memory database instead, so
    // callers need no special case.
    sqlite3* database() const;

    // Runs `work` inside the next CommitFrame's transaction, after the frame's
    // saved values, under its own savepoint: work that returns false is rolled
    // back alone and the frame's other writes still commit. The work must not
    // BEGIN or COMMIT itself (savepoints are fine).
    void AddToFrame(Work work);
    // Runs `work` now in a transaction of its own (a savepoint, so it also
    // nests inside frame work). Returns false, with everything undone, when
    // the work returns false or the commit fails.
    bool RunTransaction(const Work& work);

private:
    struct Backend;
    class DiskSync;
    ValueMap values_;
    uint64_t revision_ = NextRevision();
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt: delete
    std::vector<Work> frameWork_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<DiskSync> diskSync_;
    std::string path_;
    std::string recoveryMessage_;
    std::vector<std::string> notes_;

    static uint64_t NextRevision();
    // Every change of a value after the store is opened goes through here.
    void Queue(std::string_view key, std::optional<Value> value);
    void OpenFile();
    void OpenInMemory();
};

}  // namespace vt
