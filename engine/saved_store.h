#pragma once
// The saved-state store: 32-bit integers and strings by key, answered from
// memory. Changed values reach SQLite (WAL) at the end of the frame in at most
// one transaction; Flush makes everything durable (pause, focus loss, quit,
// scene load). A corrupt or unreadable file is set aside and play goes on
// with an empty store.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vt {

class SavedStore {
public:
    using Value = std::variant<int32_t, std::string>;

    // An in-memory store (tests, validation runs).
    SavedStore();
    // A store kept in `path` (an SQLite file); created when missing.
    explicit SavedStore(const std::string& path);
    ~SavedStore();
    SavedStore(const SavedStore&) = delete;
    SavedStore& operator=(const SavedStore&) = delete;

    bool HasKey(const std::string& key) const;
    int32_t GetInt(const std::string& key) const;          // absent or text: 0
    std::string GetString(const std::string& key) const;   // absent or integer: ""
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    const std::map<std::string, Value>& values() const { return values_; }

    // Writes this frame's changes in one transaction (called once per frame).
    void CommitFrame();
    // Commits and makes the file durable on disk.
    void Flush();

    // Set when the file at open was unreadable and was moved aside.
    const std::string& recoveryMessage() const { return recoveryMessage_; }
    const std::string& path() const { return path_; }

    // The open SQLite connection, for other tables kept in the same file
    // (local leaderboards, the notification queue); null for an in-memory store.
    struct sqlite3* database() const;

private:
    struct Backend;
    std::map<std::string, Value> values_;
    std::map<std::string, std::optional<Value>> pending_;  // nullopt: delete
    std::unique_ptr<Backend> backend_;
    std::string path_;
    std::string recoveryMessage_;
};

}  // namespace vt
