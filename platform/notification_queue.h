#pragma once
// The queue of local notifications, kept in the saved-state store's SQLite
// file (tables notification_channels and notifications) so that it outlives
// the process and `vantrel --notifications` can list it. A notification is
// scheduled until its delivery time passes, then shown (a repeating one moves
// on by its interval and stays scheduled).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vt::platform {

struct QueuedNotification {
    int64_t id = 0;
    std::string service;  // "manager" or "local": which service planned it
    std::string channel;
    std::string title;
    std::string body;
    std::string smallIcon;
    std::string largeIcon;
    int64_t deliverAt = 0;      // Unix seconds
    int64_t repeatSeconds = 0;  // 0: once
    std::optional<int32_t> badge;
    bool reschedule = false;
    std::string state = "scheduled";  // or "shown"
};

struct QueuedChannel {
    std::string service;
    std::string id;
    std::string name;
    std::string description;
    std::string settings;  // JSON of the channel's other settings
};

class NotificationQueue {
public:
    // Opens lazily: on first use, the store file at `path` (or an in-memory
    // database when it is empty).
    explicit NotificationQueue(std::string path);
    ~NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    void SaveChannel(const QueuedChannel& channel);
    std::vector<QueuedChannel> Channels(const std::string& service);
    int64_t Add(const QueuedNotification& n);
    // Removes the scheduled notifications (all services). Those added again
    // before the queue is next read or delivered keep their rows and ids, so
    // an unchanged plan writes nothing.
    void CancelScheduled();
    // Removes every notification, scheduled and shown.
    void CancelAll();
    // Every notification, by delivery time.
    std::vector<QueuedNotification> List();
    // The changes between these two (nested pairs join the outer one) reach
    // the file in one transaction, with what a re-plan did not add again
    // removed: a scene load's plan costs one commit, and another reader, or
    // the file after a kill, sees the plan before it or after it, whole.
    void BeginPlan();
    void EndPlan();
    // Marks what is due at `now` as shown; calls `delivered` for each.
    void DeliverDue(int64_t now, const std::function<void(const QueuedNotification&)>& delivered);

    // The store file's queue for `vantrel --notifications`; false with `error`
    // when the file cannot be read.
    static bool ListFile(const std::string& path, std::vector<QueuedNotification>& out, std::string& error);

private:
    bool Open();
    bool Exec(const char* sql);
    // Steps `sql` (one of this file's constants) once, prepared; false, logged, when it fails.
    bool Run(const char* sql);
    // Before a change: inside a plan, opens the plan's transaction.
    void TakeFileForPlan();
    // The prepared statement of `sql` (one of this file's constants), reset
    // and unbound; prepared on first use and kept until the queue closes.
    // Null when it cannot be prepared (sqlite3_errmsg says why).
    sqlite3_stmt* Statement(const char* sql);
    // Every notification, by delivery time; `complete`, when given, says
    // whether the file gave every row.
    std::vector<QueuedNotification> Select(bool* complete = nullptr);
    // Removes what a re-plan cancelled and did not add again.
    void Settle();
    std::string path_;
    sqlite3* db_ = nullptr;
    bool failed_ = false;
    bool schemaReady_ = false;  // the tables exist (made again when a held file refused them)
    std::optional<int64_t> nextDue_;  // earliest scheduled delivery, once known
    bool nextDueKnown_ = false;
    int planDepth_ = 0;
    bool inTransaction_ = false;               // the plan's, opened at its first change
    bool replanning_ = false;                  // between CancelScheduled and Settle
    std::vector<QueuedNotification> leftOver_;  // scheduled rows not planned again yet
    // The file's scheduled rows by delivery time and id, as this process
    // (the file's only writer) last left them, once read; a change the file
    // refused makes them unknown again.
    std::vector<QueuedNotification> scheduled_;
    bool scheduledKnown_ = false;
    void NoteScheduled(const QueuedNotification& n);
    std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
    std::vector<QueuedChannel> savedChannels_;  // channels known to be in the file as they are
};

}  // namespace vt::platform
