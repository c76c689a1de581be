/*
 * Stores notification channels and planned notifications in SQLite and hands out those that have
 * come due. A re-plan runs from BeginPlan through CancelScheduled and a series of Add calls to
 * EndPlan: rows planned again unchanged are kept, Settle deletes the rest, and the changes share
 * one transaction. The lists in memory (scheduled_, nextDue_, savedChannels_) mirror the file to
 * spare reads, and each has to be dropped or marked unknown when the file may no longer agree with
 * it.
 */
#include "platform/notification_queue.h"

#include <sqlite3.h>

#include <algorithm>

#include "engine/engine.h"

namespace vt::platform {

namespace {

// Runs at every opening, hence IF NOT EXISTS. Row ids start at 1, which leaves 0 free as Add's
// failure value, and AUTOINCREMENT never gives a deleted row's id to a new one. A NULL badge means
// none was set, which differs from a badge of 0.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notification_channels("
    " service TEXT NOT NULL, id TEXT NOT NULL, name TEXT NOT NULL, description TEXT NOT NULL,"
    " settings TEXT NOT NULL, PRIMARY KEY(service, id));"
    "CREATE TABLE IF NOT EXISTS notifications("
    " id INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT NOT NULL, channel TEXT NOT NULL,"
    " title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, large_icon TEXT NOT NULL,"
    " deliver_at INTEGER NOT NULL, repeat_seconds INTEGER NOT NULL, badge INTEGER,"
    " reschedule INTEGER NOT NULL, state TEXT NOT NULL);";

// ReadRows picks the columns by position, so this list and its indexes must change together.
// NoteScheduled relies on the same sort order.
constexpr const char* kSelect =
    "SELECT id, service, channel, title, body, small_icon, large_icon, deliver_at, repeat_seconds, badge,"
    " reschedule, state FROM notifications ORDER BY deliver_at, id";

// The upsert updates the row in place and keeps its rowid, so a changed channel holds its position
// in the listing by rowid.
constexpr const char* kSaveChannel =
    "INSERT INTO notification_channels(service, id, name, description, settings)"
    " VALUES(?, ?, ?, ?, ?) ON CONFLICT(service, id) DO UPDATE SET"
    " name = excluded.name, description = excluded.description, settings = excluded.settings";
constexpr const char* kChannels =
    "SELECT service, id, name, description, settings FROM notification_channels WHERE service = ? ORDER BY rowid";
constexpr const char* kAdd =
    "INSERT INTO notifications(service, channel, title, body, small_icon, large_icon, deliver_at,"
    " repeat_seconds, badge, reschedule, state) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// MIN over no rows still returns one row, holding NULL; DeliverDue checks for that.
constexpr const char* kNextDue = "SELECT MIN(deliver_at) FROM notifications WHERE state = 'scheduled'";
constexpr const char* kMoveOn = "UPDATE notifications SET deliver_at = ? WHERE id = ?";
constexpr const char* kMarkShown = "UPDATE notifications SET state = 'shown' WHERE id = ?";
// The state condition spares a notification that has already been shown.
constexpr const char* kRemoveScheduled = "DELETE FROM notifications WHERE state = 'scheduled' AND id = ?";
constexpr const char* kBegin = "BEGIN";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";

void LogLine(const std::string& line) {
    if (Engine::HasCurrent()) engine().events().Log(line);
}

// SQLite returns a null pointer for NULL, from which a string must not be built; it becomes empty
// text.
std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// `complete`, when given, says whether every row was read (a held file can
// stop the read part way).
std::vector<QueuedNotification> ReadRows(sqlite3_stmt* s, bool* complete = nullptr) {
    std::vector<QueuedNotification> out;
    if (complete) *complete = false;
    if (!s) return out;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        QueuedNotification n;
        n.id = sqlite3_column_int64(s, 0);
        n.service = Column(s, 1);
        n.channel = Column(s, 2);
        n.title = Column(s, 3);
        n.body = Column(s, 4);
        n.smallIcon = Column(s, 5);
        n.largeIcon = Column(s, 6);
        n.deliverAt = sqlite3_column_int64(s, 7);
        n.repeatSeconds = sqlite3_column_int64(s, 8);
        if (sqlite3_column_type(s, 9) != SQLITE_NULL) n.badge = sqlite3_column_int(s, 9);
        n.reschedule = sqlite3_column_int(s, 10) != 0;
        n.state = Column(s, 11);
        out.push_back(std::move(n));
    }
    // The loop also ends on an error such as a busy file; only SQLITE_DONE means the last row was
    // reached.
    if (complete) *complete = step == SQLITE_DONE;
    return out;
}

// The same planned notification, whatever its id.
bool SamePlan(const QueuedNotification& a, const QueuedNotification& b) {
    // The delivery time must match exactly: a plan for 1001 does not match a row for 1000, so it
    // gets a new row and the old one is deleted.
    return a.service == b.service && a.channel == b.channel && a.title == b.title && a.body == b.body &&
           a.smallIcon == b.smallIcon && a.largeIcon == b.largeIcon && a.deliverAt == b.deliverAt &&
           a.repeatSeconds == b.repeatSeconds && a.badge == b.badge && a.reschedule == b.reschedule;
}

}  // namespace

NotificationQueue::NotificationQueue(std::string path) : path_(std::move(path)) {}

// Statements are finalized first, because sqlite3_close refuses to close a connection that still
// has some.
NotificationQueue::~NotificationQueue() {
    if (db_) {
        Settle();
        for (auto& [sql, s] : statements_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
}

// Returns a cached statement, reset and without the values of its last use. The cache compares
// pointers, not text, so callers pass the constants above. The cache owns the statement, and
// asking for the same one while its rows are being read would restart that read.
sqlite3_stmt* NotificationQueue::Statement(const char* sql) {
    for (auto& [text, s] : statements_)
        if (text == sql) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            return s;
        }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
        // A failed preparation is not cached, so the next call tries again, for instance once the
        // tables exist.
        sqlite3_finalize(s);
        return nullptr;
    }
    statements_.emplace_back(sql, s);
    return s;
}

std::vector<QueuedNotification> NotificationQueue::Select(bool* complete) {
    sqlite3_stmt* s = Statement(kSelect);
    std::vector<QueuedNotification> out = ReadRows(s, complete);
    if (s) sqlite3_reset(s);  // ends the read, so the file is not held open by it
    return out;
}

// Opens the database on first use. True means there is a connection, not that the tables exist: if
// creating them failed, each later call tries again. A failed opening is remembered instead, so it
// is neither retried nor logged again.
bool NotificationQueue::Open() {
    if (db_) {
        if (!schemaReady_) schemaReady_ = Exec(kSchema);
        return true;
    }
    if (failed_) return false;
    // A saved game kept read-only keeps no plan either.
    bool readOnly = !path_.empty() && SavedStore::ReadOnlyFile(path_);
    std::string where = path_.empty() || readOnly ? ":memory:" : path_;
    if (readOnly) LogLine("notifications: " + path_ + " is read-only; the planned notifications are not kept");
    if (sqlite3_open_v2(where.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails; it holds the message and
        // still has to be closed.
        LogLine("notifications: cannot open " + where + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory"));
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        failed_ = true;
        return false;
    }
    // A frame never waits for a file another program holds: a change that
    // finds it held is logged and lost, and the next load plans again.
    sqlite3_busy_timeout(db_, 0);
    // WAL without a sync at every commit: a scene load plans six changes, and
    // a lost plan after a power cut is planned again at the next load.
    if (where != ":memory:") Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
    schemaReady_ = Exec(kSchema);
    return true;
}

bool NotificationQueue::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    LogLine(std::string("notifications: ") + (error ? error : "SQLite error"));
    sqlite3_free(error);
    return false;
}

// Looks in memory, then in the file, and writes only when neither holds an identical channel.
void NotificationQueue::SaveChannel(const QueuedChannel& c) {
    if (!Open()) return;
    // Every load saves the same channels: a row that is already so is left as
    // it is. This process is the file's only writer, so a channel it has seen
    // saved stays so without asking the file again.
    auto same = [&c](const QueuedChannel& kept) {
        return kept.service == c.service && kept.id == c.id && kept.name == c.name &&
               kept.description == c.description && kept.settings == c.settings;
    };
    for (const QueuedChannel& seen : savedChannels_)
        if (same(seen)) return;
    for (const QueuedChannel& kept : Channels(c.service))
        if (same(kept)) {
            savedChannels_.push_back(c);
            return;
        }
    // Called before the write so that, inside a plan, the write belongs to the plan's transaction.
    TakeFileForPlan();
    sqlite3_stmt* s = Statement(kSaveChannel);
    if (!s) return LogLine(std::string("notifications: ") + sqlite3_errmsg(db_));
    sqlite3_bind_text(s, 1, c.service.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, c.id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, c.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, c.description.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, c.settings.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_DONE) {
        // Drops the remembered older form. Otherwise a channel renamed from A to B and back to A
        // would match the stale entry and the last change would not be written.
        std::erase_if(savedChannels_, [&c](const QueuedChannel& seen) { return seen.service == c.service && seen.id == c.id; });
        savedChannels_.push_back(c);
    } else {
        LogLine(std::string("notifications: ") + sqlite3_errmsg(db_));
    }
    sqlite3_reset(s);
}

std::vector<QueuedChannel> NotificationQueue::Channels(const std::string& service) {
    std::vector<QueuedChannel> out;
    if (!Open()) return out;
    sqlite3_stmt* s = Statement(kChannels);
    if (!s) return out;
    sqlite3_bind_text(s, 1, service.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({Column(s, 0), Column(s, 1), Column(s, 2), Column(s, 3), Column(s, 4)});
    sqlite3_reset(s);
    return out;
}

// Returns the row's id, or 0 on failure. During a re-plan an identical left-over row is claimed
// instead: its old id is returned and nothing is written.
int64_t NotificationQueue::Add(const QueuedNotification& n) {
    if (!Open()) return 0;
    if (replanning_)
        for (auto it = leftOver_.begin(); it != leftOver_.end(); ++it)
            if (SamePlan(*it, n)) {
                int64_t kept = it->id;
                // Claiming the row saves it from deletion in Settle and lets it match only once,
                // so two identical notifications need two rows.
                leftOver_.erase(it);
                return kept;
            }
    TakeFileForPlan();
    sqlite3_stmt* s = Statement(kAdd);
    if (!s) {
        LogLine(std::string("notifications: ") + sqlite3_errmsg(db_));
        return 0;
    }
    sqlite3_bind_text(s, 1, n.service.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, n.channel.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, n.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 4, n.body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 5, n.smallIcon.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 6, n.largeIcon.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 7, n.deliverAt);
    sqlite3_bind_int64(s, 8, n.repeatSeconds);
    if (n.badge)
        sqlite3_bind_int(s, 9, *n.badge);
    else
        sqlite3_bind_null(s, 9);
    sqlite3_bind_int(s, 10, n.reschedule ? 1 : 0);
    sqlite3_bind_text(s, 11, n.state.c_str(), -1, SQLITE_TRANSIENT);
    int64_t id = 0;
    if (sqlite3_step(s) == SQLITE_DONE)
        id = sqlite3_last_insert_rowid(db_);
    else
        LogLine(std::string("notifications: ") + sqlite3_errmsg(db_));
    sqlite3_reset(s);
    // The new row may be due before the remembered time.
    nextDueKnown_ = false;
    // The list in memory is kept up only while it is complete; otherwise the next CancelScheduled
    // reads it from the file.
    if (id != 0 && n.state == "scheduled" && scheduledKnown_) {
        QueuedNotification kept = n;
        kept.id = id;
        NoteScheduled(kept);
    }
    return id;
}

// Inserts in the order of kSelect, by time and then id: with (100, id 3), (200, id 4) and (300, id
// 5) listed, a new (200, id 9) goes between ids 4 and 5.
void NotificationQueue::NoteScheduled(const QueuedNotification& n) {
    auto before = [](const QueuedNotification& a, const QueuedNotification& b) {
        return a.deliverAt != b.deliverAt ? a.deliverAt < b.deliverAt : a.id < b.id;
    };
    scheduled_.insert(std::upper_bound(scheduled_.begin(), scheduled_.end(), n, before), n);
}

void NotificationQueue::CancelScheduled() {
    if (!Open()) return;
    // Finishes an earlier re-plan first, since its left-over rows would be overwritten below and
    // never deleted.
    Settle();
    // Every load cancels the plan and makes it again, mostly the same: the
    // scheduled rows stay until the plan is settled, and a notification
    // planned again meanwhile keeps its row.
    replanning_ = true;
    if (!scheduledKnown_) {
        scheduled_.clear();
        // Select sets scheduledKnown_ only if it read every row; after a partial read the next
        // call reads again.
        for (auto& n : Select(&scheduledKnown_))
            if (n.state == "scheduled") scheduled_.push_back(std::move(n));
    }
    leftOver_ = scheduled_;
}

// Ends a re-plan by deleting the scheduled rows no Add has claimed. With three rows scheduled and
// two planned again unchanged, one is deleted. It does nothing outside a re-plan, so the other
// methods can call it freely before they read or change rows.
void NotificationQueue::Settle() {
    if (!replanning_) return;
    replanning_ = false;
    if (leftOver_.empty()) return;
    // one commit for them all: the plan's, or one of their own
    bool own = !inTransaction_ && Run(kBegin);
    bool removed = true;
    for (const auto& n : leftOver_) {
        sqlite3_stmt* s = Statement(kRemoveScheduled);
        if (!s) {
            removed = false;
            break;
        }
        sqlite3_bind_int64(s, 1, n.id);
        if (sqlite3_step(s) != SQLITE_DONE) removed = false;
        sqlite3_reset(s);
        if (!removed) break;
    }
    if (!removed) LogLine(std::string("notifications: ") + sqlite3_errmsg(db_));
    if (own) {
        if (removed) removed = Run(kCommit);
        // Some errors make SQLite roll back by itself; autocommit is then on again and a second
        // rollback would only fail.
        if (!removed && !sqlite3_get_autocommit(db_)) Run(kRollback);
    }
    // Inside a plan these deletions are not committed yet; if that commit fails, EndPlan marks the
    // list unknown.
    if (removed)
        std::erase_if(scheduled_, [this](const QueuedNotification& n) {
            return std::any_of(leftOver_.begin(), leftOver_.end(),
                               [&n](const QueuedNotification& gone) { return gone.id == n.id; });
        });
    else
        scheduledKnown_ = false;
    leftOver_.clear();
    nextDueKnown_ = false;
}

// Deletes shown notifications as well as scheduled ones, but keeps the channels. Settling first
// ends the re-plan; otherwise a later Add could claim a left-over and return the id of a deleted
// row.
void NotificationQueue::CancelAll() {
    if (!Open()) return;
    Settle();
    TakeFileForPlan();
    if (Exec("DELETE FROM notifications"))
        scheduled_.clear();
    else
        scheduledKnown_ = false;
    nextDueKnown_ = false;
}

// Plans may nest: only the outermost EndPlan commits.
void NotificationQueue::BeginPlan() { ++planDepth_; }

// Outside a plan this does nothing and each change commits by itself. If BEGIN fails, the flag
// stays false and the plan's next change tries again.
void NotificationQueue::TakeFileForPlan() {
    // opened at the plan's first change: a plan that changes nothing costs nothing
    if (planDepth_ > 0 && !inTransaction_) inTransaction_ = Run(kBegin);
}

void NotificationQueue::EndPlan() {
    // An EndPlan without a BeginPlan is ignored, and an inner one only lowers the depth.
    if (planDepth_ == 0 || --planDepth_ > 0) return;
    if (!inTransaction_) return Settle();
    // Runs while inTransaction_ is still set, so the deletions join the plan's commit; with the
    // flag cleared Settle would try to begin a second transaction inside the first.
    Settle();
    inTransaction_ = false;
    if (Run(kCommit)) return;
    // a held file refused the plan: the file keeps the last one, read again next time
    if (!sqlite3_get_autocommit(db_)) Run(kRollback);
    // None of the plan reached the file, so everything remembered from it is dropped. Channels
    // kept in savedChannels_ would otherwise never be written again.
    scheduledKnown_ = false;
    nextDueKnown_ = false;
    savedChannels_.clear();
}

// For statements that return no rows; one that yields a row would count as failed.
bool NotificationQueue::Run(const char* sql) {
    sqlite3_stmt* s = Statement(sql);
    bool done = s && sqlite3_step(s) == SQLITE_DONE;
    if (!done) LogLine(std::string("notifications: ") + sqlite3_errmsg(db_));
    if (s) sqlite3_reset(s);
    return done;
}

std::vector<QueuedNotification> NotificationQueue::List() {
    if (!Open()) return {};
    // Cancelled rows must not be listed. Called in the middle of a re-plan, this also ends the
    // matching, and later Add calls insert new rows.
    Settle();
    return Select();
}

// Hands each due notification to the callback after marking it in the database. The earliest
// delivery time is remembered, so a call with nothing due needs no query. The time must be in
// seconds on the same scale as deliverAt, because repeatSeconds is added to that.
void NotificationQueue::DeliverDue(int64_t now, const std::function<void(const QueuedNotification&)>& delivered) {
    if (!db_) return;  // nothing was ever queued in this process
    Settle();
    if (!nextDueKnown_) {
        nextDue_.reset();
        if (sqlite3_stmt* s = Statement(kNextDue)) {
            if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
                nextDue_ = sqlite3_column_int64(s, 0);
            sqlite3_reset(s);
        }
        nextDueKnown_ = true;
    }
    if (!nextDue_ || *nextDue_ > now) return;
    // The due rows are copied out first, so no read is open while rows are updated or the callback
    // runs.
    std::vector<QueuedNotification> due;
    for (auto& n : Select())
        if (n.state == "scheduled" && n.deliverAt <= now) due.push_back(n);
    for (auto& n : due) {
        // A repeating notification stays scheduled with a later time; a single one becomes 'shown'
        // and keeps its row.
        sqlite3_stmt* s = Statement(n.repeatSeconds > 0 ? kMoveOn : kMarkShown);
        if (!s) continue;
        if (n.repeatSeconds > 0) {
            // Missed repeats are skipped, not delivered one by one: due at 100, repeating every
            // 60, with now at 250, it steps through 160 and 220 to 280 and is delivered once. The
            // callback still sees the old time, 100.
            int64_t next = n.deliverAt;
            while (next <= now) next += n.repeatSeconds;
            sqlite3_bind_int64(s, 1, next);
            sqlite3_bind_int64(s, 2, n.id);
        } else {
            sqlite3_bind_int64(s, 1, n.id);
        }
        bool marked = sqlite3_step(s) == SQLITE_DONE;  // a held file: delivered once it can be marked
        // Reset before the callback, which may use the queue and so the same cached statement.
        sqlite3_reset(s);
        if (marked) delivered(n);
    }
    nextDueKnown_ = false;
    scheduledKnown_ = false;  // read again at the next re-plan
}

// Reads a file directly, without a queue object, and opens it read-only so that a missing file is
// an error and is not created. The caller passes an empty error, since the return value is judged
// by it. A database without the notifications table succeeds and leaves the list as it was.
bool NotificationQueue::ListFile(const std::string& path, std::vector<QueuedNotification>& out, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        if (db) sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* s = nullptr;
    bool hasTable = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'notifications'", -1,
                           &s, nullptr) == SQLITE_OK)
        hasTable = sqlite3_step(s) == SQLITE_ROW;
    else
        error = path + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (hasTable && sqlite3_prepare_v2(db, kSelect, -1, &s, nullptr) == SQLITE_OK) {
        out = ReadRows(s);
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return error.empty();
}

}  // namespace vt::platform
