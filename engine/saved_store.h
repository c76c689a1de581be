#pragma once
// The saved-state store: 32-bit integers and strings by key, answered from
// memory. Changed values reach SQLite (WAL) at the end of the frame in at most
// one transaction; Flush makes everything durable (pause, focus loss, quit,
// scene load). A corrupt or unreadable file is set aside and play goes on
// with an empty store.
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
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace vt {

class SavedStore {
public:
    using Value = std::variant<int32_t, std::string>;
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

    bool HasKey(const std::string& key) const;
    int32_t GetInt(const std::string& key) const;          // absent or text: 0
    std::string GetString(const std::string& key) const;   // absent or integer: ""
    // A write takes the new type when the key held the other one.
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // Every key in key order (dumps, tests); reads go through the calls above.
    std::map<std::string, Value> values() const { return {values_.begin(), values_.end()}; }
    // Keys changed since the last commit (a write of the current value is none).
    size_t pendingWrites() const { return pending_.size(); }

    // Writes this frame's changes and the queued frame work in one
    // transaction (called once per frame). Nothing to write: no transaction.
    // A failed commit (disk full) keeps everything queued for the next frame.
    void CommitFrame();
    // Commits and makes the file durable on disk.
    void Flush();

    // Set when the file could not be used at open: it was moved aside as
    // corrupt, or could not be opened at all (the store then lives in memory).
    const std::string& recoveryMessage() const { return recoveryMessage_; }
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
    std::unordered_map<std::string, Value> values_;  // hashed: a read is one probe
    std::map<std::string, std::optional<Value>> pending_;  // nullopt: delete
    std::vector<Work> frameWork_;
    std::unique_ptr<Backend> backend_;
    std::string path_;
    std::string recoveryMessage_;

    void Queue(const std::string& key, std::optional<Value> value);
    void OpenFile();
    void OpenInMemory();
};

}  // namespace vt
