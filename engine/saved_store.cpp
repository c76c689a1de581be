#include "engine/saved_store.h"

#include <sqlite3.h>

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>
#include <thread>

// Durability: WAL with synchronous=NORMAL. A commit has written its frames
// into the WAL file (the OS page cache) before COMMIT returns, so a process
// killed at any moment loses at most the transaction in flight, and SQLite's
// WAL recovery never leaves a torn transaction behind. NORMAL skips the fsync
// per commit (a frame costs no disk flush). The checkpoints, which sync the
// WAL, copy it into the database and sync that, run on the DiskSync thread
// (Flush, and whenever the WAL has grown), so after Flush even a power loss
// keeps the data once the thread is done. WAL + NORMAL may lose the commits
// since the last sync on power loss but never corrupts the file.
//
// Waiting: the connection has no busy time-out during play, so a file held
// by another program costs a frame one failed BEGIN, and the commit is tried
// again next frame. Passive checkpoints never hold the writer's lock, so the
// DiskSync thread never delays a frame's commit.

namespace vt {

namespace {

namespace fs = std::filesystem;

constexpr int32_t kApplicationId = 0x56545256;  // marks the file as ours
constexpr int kSchemaVersion = 1;
constexpr int kTypeInt = 0;
constexpr int kTypeText = 1;
// Opening may wait for a file held elsewhere; no frame runs yet.
constexpr int kOpenBusyMs = 2000;
// The last commit, at destruction, waits this long for a held file.
constexpr int kCloseBusyMs = 10000;
// WAL frames after which the DiskSync thread checkpoints.
constexpr int kCheckpointFrames = 1000;

// The type column says which of the two the key holds; the check keeps a
// row's value in line with it.
constexpr const char* kCreateSchema =
    "CREATE TABLE saved_values("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value NOT NULL,"
    " CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    "     OR (type = 1 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The first column of the first row, as text ("" when there is none).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    std::string text;
    int rc = QueryText(db, sql, text);
    out = text.empty() ? 0 : std::stoll(text);
    return rc;
}

// Error codes that say the file's content is bad, as opposed to the file
// being out of reach (permissions, a full disk, a lock held elsewhere).
bool MeansCorrupt(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return rc == SQLITE_IOERR_SHORT_READ;
    }
}

struct OpenFailure {
    bool corrupt = false;
    std::string reason;
};

}  // namespace

bool SavedStore::ReadOnlyFile(const std::string& path) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    constexpr auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (st.permissions() & anyWrite) == fs::perms::none || access(path.c_str(), W_OK) != 0;
}

namespace {

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the file and its WAL and shared-memory companions to
// PATH.corrupt-STAMP (-wal, -shm), so the set-aside copy still opens as it
// was. Returns the new name, or "" when the file could not be moved.
std::string SetAside(const std::string& path) {
    std::string base = path + ".corrupt-" + UtcStamp();
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string companion = path + suffix;
        if (!fs::exists(companion, ec)) continue;
        fs::rename(companion, aside + suffix, ec);
        if (!ec) continue;
        // A stale WAL must never meet the fresh file.
        fs::remove(companion, ec);
        if (ec) return {};
    }
    return aside;
}

}  // namespace

struct SavedStore::Backend {
    sqlite3* db = nullptr;
    bool persistent = false;
    bool readOnly = false;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Backend() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        if (db) sqlite3_close_v2(db);
    }

    // Brings an opened file into use: WAL, integrity, schema, values. Rows
    // too long to keep are left out, with a line each in `notes`.
    std::optional<OpenFailure> Prepare(ValueMap& values,
                                       std::vector<std::string>& notes) {
        auto failure = [this](int rc) {
            return OpenFailure{MeansCorrupt(rc), sqlite3_errmsg(db)};
        };
        sqlite3_busy_timeout(db, kOpenBusyMs);
        readOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
        if (int rc = Exec(db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return failure(rc);
        // Everything up to the switch to WAL only reads, so a file turned
        // down here is set aside exactly as it was found.
        std::string check;
        if (int rc = QueryText(db, "PRAGMA integrity_check", check); rc != SQLITE_OK) return failure(rc);
        if (check != "ok") {
            // The report opens with a "*** in database main ***" line; keep the first finding.
            std::string finding = check.substr(check.find('\n') == std::string::npos ? 0 : check.find('\n') + 1);
            finding = finding.substr(0, finding.find('\n'));
            return OpenFailure{true, "the integrity check failed: " + finding};
        }

        int64_t appId = 0, version = 0, objects = 0;
        if (int rc = QueryInt(db, "PRAGMA application_id", appId); rc != SQLITE_OK) return failure(rc);
        if (int rc = QueryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) return failure(rc);
        if (int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK) return failure(rc);

        bool fresh = appId == 0 && objects == 0;
        if (!fresh && appId != kApplicationId) return OpenFailure{true, "it is a database of another program"};
        if (!fresh && version > kSchemaVersion)
            return OpenFailure{false, "it was written by a newer version of the game"};
        if (!fresh) {
            // The table exactly as the game makes it: its key and checks are
            // what the writes rely on.
            std::string table;
            if (int rc = QueryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'saved_values'",
                                   table);
                rc != SQLITE_OK)
                return failure(rc);
            if (table != kCreateSchema) return OpenFailure{true, "its table of saved values is missing or malformed"};
            // The game makes no triggers and no indexes of its own on the
            // table: either could undo or refuse the writes.
            int64_t extra = 0;
            if (int rc = QueryInt(db,
                                  "SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"
                                  " OR (tbl_name = 'saved_values' AND name <> 'saved_values')",
                                  extra);
                rc != SQLITE_OK)
                return failure(rc);
            if (extra != 0) return OpenFailure{true, "it holds triggers or indexes the game does not make"};
        }

        if (!readOnly) {
            std::string mode;
            if (int rc = QueryText(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK) return failure(rc);
            if (mode != "wal") return OpenFailure{false, "write-ahead logging could not be switched on"};
        }
        if (fresh && !readOnly) {
            // A new file. One transaction, so a kill leaves it either empty or complete.
            std::string sql = std::string("BEGIN IMMEDIATE;") + kCreateSchema + ";PRAGMA application_id=" +
                              std::to_string(kApplicationId) + ";PRAGMA user_version=" +
                              std::to_string(kSchemaVersion) + ";COMMIT;";
            if (int rc = Exec(db, sql.c_str()); rc != SQLITE_OK) {
                OpenFailure f = failure(rc);
                Exec(db, "ROLLBACK");
                return f;
            }
        }
        if (!fresh) {
            if (int rc = LoadRows(values, notes); rc != SQLITE_OK) {
                values.Clear();
                return failure(rc);
            }
        }
        if (readOnly) return std::nullopt;

        const char* upsertSql =
            "INSERT INTO saved_values(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
        if (int prc = sqlite3_prepare_v3(db, upsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr); prc != SQLITE_OK)
            return failure(prc);
        if (int prc = sqlite3_prepare_v3(db, "DELETE FROM saved_values WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                                         &remove, nullptr);
            prc != SQLITE_OK)
            return failure(prc);
        // A WAL reset after a checkpoint cuts the file back to this size.
        Exec(db, "PRAGMA journal_size_limit=1048576");
        // From now on a held file is never waited for.
        sqlite3_busy_timeout(db, 0);
        persistent = true;
        return std::nullopt;
    }

    // The rows that fit the store's limits; the others are named in `notes`
    // (their values are never read into memory).
    int LoadRows(ValueMap& values, std::vector<std::string>& notes) {
        const std::string fits = "length(CAST(key AS BLOB)) <= " + std::to_string(kMaxKeyBytes) +
                                 " AND (type = 0 OR length(CAST(value AS BLOB)) <= " + std::to_string(kMaxTextBytes) +
                                 ")";
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT key, type, value FROM saved_values WHERE " + fits;
        if (int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr); rc != SQLITE_OK) return rc;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            if (sqlite3_column_int(st, 1) == kTypeInt) {
                values[key] = static_cast<int32_t>(sqlite3_column_int64(st, 2));
            } else {
                const unsigned char* text = sqlite3_column_text(st, 2);
                values[key] = std::string(reinterpret_cast<const char*>(text),
                                          static_cast<size_t>(sqlite3_column_bytes(st, 2)));
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return rc;

        sql = "SELECT CAST(substr(CAST(key AS BLOB), 1, 40) AS TEXT), length(CAST(key AS BLOB)),"
              " length(CAST(value AS BLOB)) FROM saved_values WHERE NOT (" + fits + ")";
        if (rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr); rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const unsigned char* start = sqlite3_column_text(st, 0);
            std::string name(start ? reinterpret_cast<const char*>(start) : "",
                             static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            int64_t keyBytes = sqlite3_column_int64(st, 1);
            if (keyBytes > static_cast<int64_t>(name.size())) name += "...";
            notes.push_back("The saved value \"" + name + "\" (key " + std::to_string(keyBytes) + " bytes, value " +
                            std::to_string(sqlite3_column_int64(st, 2)) + " bytes) is longer than the game keeps (" +
                            std::to_string(kMaxKeyBytes) + " and " + std::to_string(kMaxTextBytes) +
                            " bytes); play goes on without it.");
        }
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Opens `path` as a store file, filling `values`; on failure says why.
    static std::unique_ptr<Backend> Open(const std::string& path, ValueMap& values,
                                         std::vector<std::string>& notes, OpenFailure& failure) {
        auto backend = std::make_unique<Backend>();
        values.Clear();
        notes.clear();
        backend->readOnly = ReadOnlyFile(path);
        int flags = backend->readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        int rc = sqlite3_open_v2(path.c_str(), &backend->db, flags, nullptr);
        if (rc != SQLITE_OK) {
            failure = {MeansCorrupt(rc), backend->db ? sqlite3_errmsg(backend->db) : sqlite3_errstr(rc)};
            return nullptr;
        }
        sqlite3_extended_result_codes(backend->db, 1);
        if (auto f = backend->Prepare(values, notes)) {
            // Closing must not checkpoint into (or delete the WAL of) a file
            // about to be set aside as it is.
            sqlite3_db_config(backend->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            failure = *f;
            values.Clear();
            notes.clear();
            return nullptr;
        }
        return backend;
    }

    bool Write(const std::string& key, const std::optional<Value>& value) {
        sqlite3_stmt* st = value ? upsert : remove;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (const int32_t* i = std::get_if<int32_t>(&*value)) {
                sqlite3_bind_int(st, 2, kTypeInt);
                sqlite3_bind_int(st, 3, *i);
            } else {
                const std::string& s = std::get<std::string>(*value);
                sqlite3_bind_int(st, 2, kTypeText);
                sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    }
};

// Checkpoints the file on request, on a thread of its own with its own
// connection, so the syncs to disk never hold up a frame.
class SavedStore::DiskSync {
public:
    explicit DiskSync(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
    ~DiskSync() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void Request() {
        {
            std::lock_guard lock(mutex_);
            ++requested_;
        }
        changed_.notify_all();
    }
    bool Wait(double seconds) {
        std::unique_lock lock(mutex_);
        uint64_t target = requested_;
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return synced_ >= target; });
    }

private:
    void Run() {
        sqlite3* db = nullptr;
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || synced_ < requested_; });
            if (stop_) break;
            uint64_t target = requested_;
            lock.unlock();
            bool done = Checkpoint(db);
            lock.lock();
            if (done) {
                synced_ = std::max(synced_, target);
                changed_.notify_all();
            } else {
                // held by a reader or another checkpoint: try again shortly
                changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return stop_; });
            }
        }
        lock.unlock();
        if (db) sqlite3_close_v2(db);
    }

    // A passive checkpoint of the whole WAL; true when every frame reached
    // the database file (and so the disk).
    bool Checkpoint(sqlite3*& db) {
        if (!db) {
            if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close_v2(db);
                db = nullptr;
                return false;
            }
            sqlite3_busy_timeout(db, 100);
        }
        // A read first: a connection learns that the file is in WAL mode
        // (and so has something to checkpoint) only when it reads it.
        if (Exec(db, "SELECT count(*) FROM sqlite_schema") != SQLITE_OK) return false;
        int log = -1, checkpointed = -1;
        int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &checkpointed);
        return rc == SQLITE_OK && log >= 0 && log == checkpointed;
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t requested_ = 0;
    uint64_t synced_ = 0;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is in place
};

SavedStore::SavedStore() { OpenInMemory(); }

SavedStore::SavedStore(const std::string& path) : path_(path) {
    OpenFile();
    if (!persistent()) return;
    diskSync_ = std::make_unique<DiskSync>(path_);
    // The WAL's growth asks the DiskSync thread for a checkpoint; the commit
    // itself never runs one (this hook replaces the automatic checkpoint).
    sqlite3_wal_hook(
        backend_->db,
        [](void* sync, sqlite3*, const char*, int frames) {
            if (frames >= kCheckpointFrames) static_cast<DiskSync*>(sync)->Request();
            return SQLITE_OK;
        },
        diskSync_.get());
}

SavedStore::~SavedStore() {
    if (backend_ && backend_->db) sqlite3_wal_hook(backend_->db, nullptr, nullptr);
    diskSync_.reset();  // its connection closes before the last commit
    if (!persistent()) {
        CommitFrame();
        return;
    }
    // The end of the run may wait a while for a file held elsewhere.
    sqlite3_busy_timeout(backend_->db, kCloseBusyMs);
    if (!CommitFrame())
        std::cerr << "vantrel: the saved game " << path_
                  << " stayed held by another program; the last changes could not be saved\n";
    sqlite3_wal_checkpoint_v2(backend_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void SavedStore::OpenInMemory() {
    backend_ = std::make_unique<Backend>();
    if (sqlite3_open_v2(":memory:", &backend_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(backend_->db);
        backend_->db = nullptr;
    }
}

void SavedStore::OpenFile() {
    auto inMemory = [this](const std::string& why) {
        values_.Clear();
        notes_.clear();
        OpenInMemory();
        recoveryMessage_ = "The saved game " + path_ + " could not be opened (" + why +
                           "); play goes on with an empty saved state that will not be kept.";
    };
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) return inMemory("its folder could not be created: " + ec.message());
    }
    OpenFailure failure;
    backend_ = Backend::Open(path_, values_, notes_, failure);
    if (backend_) {
        if (backend_->readOnly)
            recoveryMessage_ = "The saved game " + path_ +
                               " is read-only; play goes on from it, but progress will not be kept.";
        return;
    }
    if (!failure.corrupt) return inMemory(failure.reason);

    std::string aside = SetAside(path_);
    if (aside.empty()) return inMemory(failure.reason + ", and it could not be moved aside");
    OpenFailure again;
    backend_ = Backend::Open(path_, values_, notes_, again);
    if (!backend_ || backend_->readOnly) return inMemory("a fresh file failed too: " + again.reason);
    recoveryMessage_ = "The saved game " + path_ + " could not be read (" + failure.reason + "); it was moved to " + aside +
                       " and play goes on with an empty saved state.";
}

bool SavedStore::persistent() const { return backend_ && backend_->persistent; }

sqlite3* SavedStore::database() const { return backend_ ? backend_->db : nullptr; }

bool SavedStore::HasKey(std::string_view key) const { return values_.Contains(key); }

int32_t SavedStore::GetInt(std::string_view key) const {
    const Value* v = values_.Find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : 0;
}

std::string SavedStore::GetString(std::string_view key) const {
    const Value* v = values_.Find(key);
    const std::string* text = v ? std::get_if<std::string>(v) : nullptr;
    return text ? *text : std::string();
}

bool SavedStore::StringEquals(std::string_view key, std::string_view text) const {
    const Value* v = values_.Find(key);
    const std::string* held = v ? std::get_if<std::string>(v) : nullptr;
    return held ? *held == text : text.empty();
}

uint64_t SavedStore::NextRevision() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void SavedStore::Queue(std::string_view key, std::optional<Value> value) {
    revision_ = NextRevision();
    auto it = pending_.find(key);
    if (it == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

bool SavedStore::SetInt(std::string_view key, int32_t value) {
    if (!Fits(key)) return false;
    auto [held, added] = values_.TryInsert(key);
    if (const int32_t* v = std::get_if<int32_t>(held); !added && v && *v == value) return true;
    *held = value;
    Queue(key, Value(value));
    return true;
}

bool SavedStore::SetString(std::string_view key, std::string_view value) {
    if (!Fits(key, value)) return false;
    auto [held, added] = values_.TryInsert(key);
    if (const std::string* v = std::get_if<std::string>(held); !added && v && *v == value) return true;
    *held = std::string(value);
    Queue(key, *held);
    return true;
}

void SavedStore::DeleteKey(std::string_view key) {
    if (!values_.Erase(key)) return;
    Queue(key, std::nullopt);
}

void SavedStore::AddToFrame(Work work) { frameWork_.push_back(std::move(work)); }

bool SavedStore::RunTransaction(const Work& work) {
    sqlite3* db = database();
    if (!db) return false;
    bool outermost = sqlite3_get_autocommit(db) != 0;
    if (Exec(db, "SAVEPOINT store_work") != SQLITE_OK) return false;
    bool ok = work(db);
    if (ok) ok = Exec(db, "RELEASE store_work") == SQLITE_OK;
    if (!ok) {
        Exec(db, "ROLLBACK TO store_work");
        Exec(db, "RELEASE store_work");
        if (outermost && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    }
    return ok;
}

bool SavedStore::CommitFrame() {
    // Without a file the values live in memory only; frame work still runs
    // on the private database.
    if (!persistent()) pending_.clear();
    if (pending_.empty() && frameWork_.empty()) return true;
    sqlite3* db = database();
    if (!db) {
        frameWork_.clear();
        return true;
    }
    if (!sqlite3_get_autocommit(db)) {
        assert(!"a transaction on the store's database was left open; end it before the frame commit");
        return false;
    }
    if (Exec(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        if (persistent()) return false;  // held elsewhere: next frame
        frameWork_.clear();              // a read-only file keeps nothing
        return true;
    }
    bool ok = true;
    for (const auto& [key, value] : pending_) {
        if (!backend_->Write(key, value)) {
            ok = false;
            break;
        }
    }
    for (size_t i = 0; ok && i < frameWork_.size(); ++i) {
        if (Exec(db, "SAVEPOINT frame_work") != SQLITE_OK) {
            ok = false;
            break;
        }
        if (!frameWork_[i](db)) Exec(db, "ROLLBACK TO frame_work");
        Exec(db, "RELEASE frame_work");
        assert(!sqlite3_get_autocommit(db) && "frame work must not end the frame's transaction");
    }
    if (ok) ok = Exec(db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        // Disk full or an I/O error: undo and keep everything for the next frame.
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return false;
    }
    pending_.clear();
    frameWork_.clear();
    return true;
}

void SavedStore::Flush() {
    CommitFrame();
    if (diskSync_) diskSync_->Request();
}

bool SavedStore::WaitUntilDurable(double seconds) {
    if (!pending_.empty() || !frameWork_.empty()) return false;
    return !diskSync_ || diskSync_->Wait(seconds);
}

}  // namespace vt
