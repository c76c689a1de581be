/*
 * Exercises SavedStore against real SQLite files in a temporary folder: value semantics, frame
 * commits, flushes, recovery from bad files, read-only and locked files, extra tables and killed
 * processes. Many tests close a store by leaving its scope and open the path again, so that the
 * values they check come from the file and not from the first store's memory. Plain sqlite3
 * connections play other programs that damage, alter or lock the file. The last test forks writers
 * that replay reproducible frames, kills them, and compares the file with the same frames computed
 * in memory.
 */
#include "engine/saved_store.h"

#include "engine/engine.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

namespace vt {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, SavedStore::Value>;

// Gives a test its own new folder, so files left beside the store, such as a WAL or a set-aside
// copy, can be counted by name.
class SavedStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vantrel-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so tmpl holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        // A test may have taken write permission from the folder, and without it the files inside
        // could not be removed. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    static std::string ReadAll(const std::string& path) {
        // Binary mode keeps the bytes as they are. A file that cannot be opened reads as empty
        // text.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteAll(const std::string& path, const std::string& bytes) {
        // Replaces an existing file. The temporary stream is closed at the end of the statement,
        // so the bytes are written before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The files in the folder whose name starts with `prefix`.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
        // Directory order is unspecified. Sorted, a name comes before the same name with a suffix,
        // "x" before "x-wal", so the first entry is the database file itself.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    std::string path_;
};

// --- operations ------------------------------------------------------------

struct OperationCase {
    const char* name;
    std::function<void(SavedStore&)> act;
    bool has;
    // What GetInt and GetString must return afterwards. Reading a value as the other type gives
    // the same default as an absent key: after SetString("k", "12") GetInt gives 0, not 12.
    int32_t integer;
    std::string text;
};

TEST_F(SavedStoreTest, OperationsReadBackTheirValuesInMemoryAndOnFile) {
    const std::vector<OperationCase> cases = {
        {"absent", [](SavedStore&) {}, false, 0, ""},
        {"integer", [](SavedStore& s) { s.SetInt("k", 7); }, true, 7, ""},
        {"text", [](SavedStore& s) { s.SetString("k", "on"); }, true, 0, "on"},
        {"zero is a value", [](SavedStore& s) { s.SetInt("k", 0); }, true, 0, ""},
        {"empty text is a value", [](SavedStore& s) { s.SetString("k", ""); }, true, 0, ""},
        {"integer then text", [](SavedStore& s) { s.SetInt("k", 5); s.SetString("k", "x"); }, true, 0, "x"},
        {"text then integer", [](SavedStore& s) { s.SetString("k", "x"); s.SetInt("k", 5); }, true, 5, ""},
        {"text that looks like a number", [](SavedStore& s) { s.SetString("k", "12"); }, true, 0, "12"},
        {"delete", [](SavedStore& s) { s.SetInt("k", 3); s.DeleteKey("k"); }, false, 0, ""},
        {"delete then write", [](SavedStore& s) { s.SetInt("k", 3); s.DeleteKey("k"); s.SetString("k", "b"); }, true, 0, "b"},
        {"lowest", [](SavedStore& s) { s.SetInt("k", INT32_MIN); }, true, INT32_MIN, ""},
        {"highest", [](SavedStore& s) { s.SetInt("k", INT32_MAX); }, true, INT32_MAX, ""},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stores of the case before are closed by now, so this case starts without a database
        // file.
        fs::remove(path_);
        SavedStore memory;
        c.act(memory);
        // The same operations go to a store without a file, whose values later serve as the
        // expected content of the reopened one.
        memory.CommitFrame();
        {
            SavedStore file(path_);
            c.act(file);
            file.CommitFrame();
            for (SavedStore* s : {&memory, &file}) {
                EXPECT_EQ(s->HasKey("k"), c.has);
                EXPECT_EQ(s->GetInt("k"), c.integer);
                EXPECT_EQ(s->GetString("k"), c.text);
                EXPECT_FALSE(s->HasKey("other"));
            }
        }
        // The file store was closed at the end of the block, so these values have been through the
        // disk.
        SavedStore reopened(path_);
        EXPECT_EQ(reopened.recoveryMessage(), "");
        EXPECT_EQ(reopened.values(), memory.values());
    }
}

TEST_F(SavedStoreTest, OnlyWritesThatChangeAValueAreQueued) {
    SavedStore store(path_);
    store.SetInt("level", 3);
    store.SetString("world", "world1");
    store.SetInt("level", 4);  // same key twice: one entry
    EXPECT_EQ(store.pendingWrites(), 2u);
    store.CommitFrame();
    EXPECT_EQ(store.pendingWrites(), 0u);

    int commits = 0;
    // The comma expression counts the commit and then yields 0; a nonzero result would make SQLite
    // turn the commit into a rollback.
    sqlite3_commit_hook(store.database(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
    // Taken after the first commit as a baseline. Together with the commit count it shows that
    // writes of equal values and the delete of an absent key cost no disk work.
    const auto walSize = fs::file_size(path_ + "-wal");
    store.SetInt("level", 4);
    store.SetString("world", "world1");
    store.DeleteKey("absent");
    EXPECT_EQ(store.pendingWrites(), 0u);
    store.CommitFrame();
    EXPECT_EQ(commits, 0);
    EXPECT_EQ(fs::file_size(path_ + "-wal"), walSize);

    store.SetString("level", "4");  // same text, other type: a change
    store.DeleteKey("world");
    store.SetInt("new", 0);
    // Three entries: the type change of "level", the delete of "world", and "new", whose 0 counts
    // as a change because the key was absent.
    EXPECT_EQ(store.pendingWrites(), 3u);
    store.CommitFrame();
    EXPECT_EQ(commits, 1) << "a frame's writes go in one transaction";
}

TEST_F(SavedStoreTest, ValuesSurviveReopenWithTheirTypes) {
    {
        SavedStore store(path_);
        store.SetString("world", "world2");
        store.SetInt("level2", 7);
        store.SetInt("score", -12);
        // Quotes and SQL inside a key have to come back unchanged, which a statement built by
        // pasting in the key would not manage.
        store.SetString("it's \"quoted\"; DROP TABLE saved_values; --", "x'y");
        // The explicit length of 3 keeps the NUL and the "b"; without it the string would end
        // after "a".
        store.SetString("nul", std::string("a\0b", 3));
        store.SetString("long", std::string(SavedStore::kMaxTextBytes, 'z'));  // the longest kept
        store.SetInt("gone", 1);
        store.CommitFrame();
        // The second frame deletes and retypes rows that are already committed, which is a
        // different path from replacing entries still in the queue.
        store.DeleteKey("gone");
        store.SetString("level2", "seven");
        store.CommitFrame();
    }
    SavedStore store(path_);
    EXPECT_EQ(store.recoveryMessage(), "");
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.GetString("world"), "world2");
    EXPECT_EQ(store.GetString("level2"), "seven");
    EXPECT_EQ(store.GetInt("level2"), 0);
    EXPECT_EQ(store.GetInt("score"), -12);
    EXPECT_EQ(store.GetString("it's \"quoted\"; DROP TABLE saved_values; --"), "x'y");
    EXPECT_EQ(store.GetString("nul"), std::string("a\0b", 3));
    EXPECT_EQ(store.GetString("long").size(), SavedStore::kMaxTextBytes);
    EXPECT_FALSE(store.HasKey("gone"));
    // Six keys are left: world, level2, score, the quoted one, nul and long. "gone" was deleted.
    EXPECT_EQ(store.values().size(), 6u);
    EXPECT_EQ(store.pendingWrites(), 0u);
}

TEST_F(SavedStoreTest, FlushLeavesEverythingInTheDatabaseFile) {
    SavedStore store(path_);
    store.SetInt("highscore", 90);
    store.Flush();
    // The checkpoint has moved the data out of the WAL: the main file alone holds it.
    ASSERT_TRUE(store.WaitUntilDurable(10));
    fs::copy_file(path_, dir_ / "copy.db");
    SavedStore copy((dir_ / "copy.db").string());
    EXPECT_EQ(copy.recoveryMessage(), "");
    EXPECT_EQ(copy.GetInt("highscore"), 90);
}

TEST_F(SavedStoreTest, CreatesTheMissingFolder) {
    std::string nested = (dir_ / "a" / "b" / "save.db").string();
    {
        SavedStore store(nested);
        EXPECT_EQ(store.recoveryMessage(), "");
        // Not committed here: the store's destructor has to write what is still queued.
        store.SetInt("level", 2);
    }
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_EQ(SavedStore(nested).GetInt("level"), 2);
}

TEST_F(SavedStoreTest, TheEngineCommitsEachFrameAndFlushesOnPause) {
    EngineConfig config;
    config.storePath = path_;
    Engine engine(config);
    // The last two fields are the text and the integer, of which an event uses the one its kind
    // calls for. The posted events take effect in RunFrame, which also commits them.
    engine.Post({PlatformEvent::Kind::StoreSetInt, "level", "", 5});
    engine.Post({PlatformEvent::Kind::StoreSetString, "world", "world2", 0});
    engine.RunFrame();
    {
        // A second connection sees the frame's writes while the game runs.
        SavedStore reader(path_);
        EXPECT_EQ(reader.GetInt("level"), 5);
        EXPECT_EQ(reader.GetString("world"), "world2");
    }
    // Set directly and left uncommitted, so the frame that handles the pause has to commit it
    // before it can flush.
    engine.store().SetInt("level", 6);
    engine.Post({PlatformEvent::Kind::Pause});
    engine.RunFrame();
    ASSERT_TRUE(engine.store().WaitUntilDurable(10)) << "the pause checkpoints everything into the file";
    fs::copy_file(path_, dir_ / "copy.db");
    EXPECT_EQ(SavedStore((dir_ / "copy.db").string()).GetInt("level"), 6);
}

// --- bad files -------------------------------------------------------------

// A store file of `keys` keys, closed.
void MakeStoreFile(const std::string& path, int keys) {
    SavedStore store(path);
    // 200 bytes a key, so 200 keys hold 40,000 bytes of text, enough for at least ten pages of
    // 4096 bytes. The damage cases need a file that long.
    for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
    // Moves the data from the WAL into the main file, which is the one the callers cut, overwrite
    // or compare.
    store.Flush();
}

// Runs sql over a plain connection, past the store's own checks, creating the file if there is
// none. A failed ASSERT leaves only this helper; the calling test goes on.
void MakeSqliteFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct BadFileCase {
    const char* name;
    // Called with an emptied folder. It must leave a file at path and no connection open on it.
    std::function<void(const std::string& path)> make;
};

TEST_F(SavedStoreTest, ABadFileIsSetAsideAndPlayGoesOnWithAFreshOne) {
    const std::vector<BadFileCase> cases = {
        {"garbage bytes",
         [](const std::string& p) {
             std::string bytes;
             // A repeatable byte pattern, 0, 37, 74 and so on, that starts over after 251 bytes
             // and does not begin with SQLite's file header.
             for (int i = 0; i < 9000; ++i) bytes += char(i * 37 % 251);
             WriteAll(p, bytes);
             // Gives this case a WAL as well, to check that it is moved along with its database.
             WriteAll(p + "-wal", "not a wal either");
         }},
        {"truncated",
         [](const std::string& p) {
             MakeStoreFile(p, 200);
             // The header at the start survives and still describes the longer file, so looking at
             // the first bytes is not enough to notice.
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"truncated inside the header", [](const std::string& p) {
             MakeStoreFile(p, 5);
             // SQLite's header takes 100 bytes, so 60 cuts it in the middle.
             fs::resize_file(p, 60);
         }},
        {"damaged page",
         [](const std::string& p) {
             MakeStoreFile(p, 200);
             std::string bytes = ReadAll(p);
             // Overwrites bytes 12296 to 12487, inside the fourth page when pages have 4096 bytes.
             // The file header and the first 8 bytes of that page stay whole, so the damage shows
             // only when the page's content is examined.
             for (size_t i = 4096 * 3 + 8; i < 4096 * 3 + 200; ++i) bytes[i] = char(0xff);
             WriteAll(p, bytes);
         }},
        {"another program's database",
         [](const std::string& p) { MakeSqliteFile(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"); }},
        {"our mark on the wrong table",
         [](const std::string& p) {
             MakeSqliteFile(p, "CREATE TABLE saved_values(name TEXT, data BLOB); PRAGMA application_id = 1448366678;");
         }},
        {"our mark and version on a table of our columns but another shape",
         [](const std::string& p) {
             // The columns have no types or constraints, so SQLite accepts rows that do not fit
             // the store: 99999999999 is far above INT32_MAX, which is 2147483647.
             MakeSqliteFile(p, "CREATE TABLE saved_values(key, type, value); INSERT INTO saved_values VALUES"
                               " ('level', 0, 99999999999), ('world', 7, x'00ff');"
                               " PRAGMA application_id = 1448366678; PRAGMA user_version = 1;");
         }},
        {"our table with a check that turns integers down",
         [](const std::string& p) {
             MakeStoreFile(p, 3);
             // Edits the stored CREATE TABLE text in place. Rows, mark and version stay as the
             // store wrote them, so the difference is in the schema text alone.
             MakeSqliteFile(p, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, 'type = 0',"
                               " 'type = 5') WHERE name = 'saved_values';");
         }},
        {"a trigger that forgets every write",
         [](const std::string& p) {
             MakeStoreFile(p, 3);
             // An insert would succeed and its row vanish at once, so no error code would ever
             // tell the store that nothing is being kept.
             MakeSqliteFile(p, "CREATE TRIGGER forget AFTER INSERT ON saved_values BEGIN DELETE FROM saved_values; END;");
         }},
        {"a trigger on another table that writes the saved values",
         [](const std::string& p) {
             MakeStoreFile(p, 3);
             // This trigger belongs to scores, so a check limited to the triggers of saved_values
             // would not find it.
             MakeSqliteFile(p, "CREATE TABLE scores(value INTEGER); CREATE TRIGGER t AFTER INSERT ON scores"
                               " BEGIN DELETE FROM saved_values; END;");
         }},
        {"an index that refuses two equal values",
         [](const std::string& p) {
             MakeStoreFile(p, 3);
             // The three existing values differ, so the index can be built. Later, saving the same
             // value under two keys would fail.
             MakeSqliteFile(p, "CREATE UNIQUE INDEX one_each ON saved_values(value);");
         }},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set-aside files from the case before must go, or aside[0] below could be one of them.
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        c.make(path_);
        // Read before the store opens the file, for comparison with the copy it sets aside.
        const std::string original = ReadAll(path_);
        const std::string originalWal = fs::exists(path_ + "-wal") ? ReadAll(path_ + "-wal") : "";
        {
            SavedStore store(path_);
            EXPECT_NE(store.recoveryMessage(), "");
            EXPECT_NE(store.recoveryMessage().find(path_), std::string::npos) << store.recoveryMessage();
            EXPECT_NE(store.recoveryMessage().find("moved to"), std::string::npos) << store.recoveryMessage();
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.values().empty());
            // Left for the destructor to commit; the reopened store below must find it in the
            // replacement file.
            store.SetString("world", "world1");
        }
        std::vector<std::string> aside = FilesStartingWith("save.db.corrupt-");
        ASSERT_FALSE(aside.empty());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole database files.
        EXPECT_TRUE(ReadAll(aside[0]) == original) << "the bad file is kept as it was";
        if (!originalWal.empty()) {
            EXPECT_TRUE(ReadAll(aside[0] + "-wal") == originalWal) << "its WAL goes with it";
        }
        // Each name must begin with the first one, so the database and its side files can still be
        // matched to each other.
        for (const std::string& f : aside) EXPECT_EQ(f.rfind(aside[0], 0), 0u) << "one set-aside name: " << f;
        SavedStore fresh(path_);
        EXPECT_EQ(fresh.recoveryMessage(), "");
        EXPECT_EQ(fresh.GetString("world"), "world1");
    }
}

TEST_F(SavedStoreTest, RepeatedRecoveriesKeepEveryBadFile) {
    for (int i = 0; i < 3; ++i) {
        // Overwrites the fresh database that the round before left at the path. The recoveries
        // follow each other quickly, so the set-aside names must differ even then for three files
        // to remain.
        WriteAll(path_, "garbage " + std::to_string(i) + std::string(600, '#'));
        SavedStore store(path_);
        EXPECT_NE(store.recoveryMessage(), "");
    }
    EXPECT_EQ(FilesStartingWith("save.db.corrupt-").size(), 3u);
}

TEST_F(SavedStoreTest, AnEmptyFileIsANewStore) {
    // To SQLite a file of zero bytes is a valid empty database, so there is nothing to recover or
    // set aside.
    WriteAll(path_, "");
    SavedStore store(path_);
    EXPECT_EQ(store.recoveryMessage(), "");
    EXPECT_TRUE(store.persistent());
}

TEST_F(SavedStoreTest, AFileOfANewerVersionIsLeftAlone) {
    MakeStoreFile(path_, 3);
    // The content stays that of a good store; the version number is all that changes.
    MakeSqliteFile(path_, "PRAGMA user_version = 99;");
    const std::string original = ReadAll(path_);
    {
        SavedStore store(path_);
        EXPECT_NE(store.recoveryMessage().find("newer version"), std::string::npos) << store.recoveryMessage();
        EXPECT_FALSE(store.persistent());
        // Accepted in memory. The byte comparison after the block shows that neither this write
        // nor the closing of the store reached the file.
        store.SetInt("level", 1);
    }
    EXPECT_TRUE(FilesStartingWith("save.db.corrupt-").empty());
    EXPECT_TRUE(ReadAll(path_) == original);
}

TEST_F(SavedStoreTest, AReadOnlyFileIsPlayedFromAndLeftAsItWas) {
    {
        SavedStore store(path_);
        store.SetInt("level", 7);
        store.SetString("world", "world2");
    }
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Taken after the first store has closed, so its closing writes are already part of these
    // bytes.
    const std::string original = ReadAll(path_);
    {
        SavedStore store(path_);
        EXPECT_NE(store.recoveryMessage().find("read-only"), std::string::npos) << store.recoveryMessage();
        EXPECT_NE(store.recoveryMessage().find("will not be kept"), std::string::npos) << store.recoveryMessage();
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.GetInt("level"), 7);
        EXPECT_EQ(store.GetString("world"), "world2");
        store.SetInt("level", 8);
        // Frame work writes to the database directly instead of through the values, so it needs
        // its own proof that it leaves the read-only file unchanged.
        store.AddToFrame([](sqlite3* db) {
            return sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr) == SQLITE_OK;
        });
        EXPECT_TRUE(store.CommitFrame());
        store.Flush();
        // With no file to bring up to date the wait has to report success; a caller would
        // otherwise wait for something that cannot happen.
        EXPECT_TRUE(store.WaitUntilDurable(1));
        EXPECT_EQ(store.GetInt("level"), 8) << "play goes on in memory";
    }
    EXPECT_TRUE(ReadAll(path_) == original);
    // SQLite may create a WAL merely to read a database in WAL mode. An empty one holds no changes
    // and is accepted.
    EXPECT_TRUE(!fs::exists(path_ + "-wal") || fs::file_size(path_ + "-wal") == 0);
    EXPECT_TRUE(FilesStartingWith("save.db.corrupt-").empty());
}

// The store keeps working in memory when the file cannot be written at all.
void ExpectWorksInMemory(SavedStore& store) {
    EXPECT_NE(store.recoveryMessage(), "");
    EXPECT_NE(store.recoveryMessage().find("will not be kept"), std::string::npos) << store.recoveryMessage();
    EXPECT_FALSE(store.persistent());
    // Code that keeps its own tables needs a database even when nothing can be saved.
    EXPECT_NE(store.database(), nullptr);
    store.SetInt("level", 4);
    store.CommitFrame();
    store.Flush();
    EXPECT_EQ(store.GetInt("level"), 4);
}

TEST_F(SavedStoreTest, AFolderThatCannotBeCreatedLeavesAnInMemoryStore) {
    // A regular file in the place of a folder makes creating the folders below it fail for root
    // too, which permissions would not.
    WriteAll((dir_ / "blocker").string(), "a file where the folder should be");
    SavedStore store((dir_ / "blocker" / "sub" / "save.db").string());
    ExpectWorksInMemory(store);
    EXPECT_EQ(ReadAll((dir_ / "blocker").string()), "a file where the folder should be");
}

TEST_F(SavedStoreTest, APathThatCannotBeOpenedIsNotMovedAside) {
    fs::create_directory(path_);  // a folder where the file should be
    // Makes the folder non-empty, so that removing or replacing it would show as a missing entry.
    WriteAll(path_ + "/keep", "x");
    {
        SavedStore store(path_);
        ExpectWorksInMemory(store);
    }
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::exists(path_ + "/keep"));
    EXPECT_TRUE(FilesStartingWith("save.db.corrupt-").empty());
}

TEST_F(SavedStoreTest, AReadOnlyFolderLeavesTheFileAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    MakeStoreFile(path_, 3);
    const std::string original = ReadAll(path_);
    // Without write permission on the folder no side file can be created in it and the database
    // cannot be renamed, although the file itself can be read.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    {
        SavedStore store(path_);
        ExpectWorksInMemory(store);
    }
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_TRUE(ReadAll(path_) == original);
    EXPECT_TRUE(FilesStartingWith("save.db.corrupt-").empty());
}

// --- limits and a file held by another program --------------------------------

TEST_F(SavedStoreTest, KeysAndTextsLongerThanTheStoreKeepsAreRefused) {
    // One byte over the limit must be refused, while the last two checks of the test accept
    // exactly the limit. Together they fix where both boundaries lie.
    const std::string longKey(SavedStore::kMaxKeyBytes + 1, 'k');
    const std::string longText(SavedStore::kMaxTextBytes + 1, 't');
    SavedStore store(path_);
    ASSERT_TRUE(store.SetString("world", "world1"));
    EXPECT_FALSE(store.SetString("world", longText));
    EXPECT_FALSE(store.SetString(longKey, "x"));
    EXPECT_FALSE(store.SetInt(longKey, 1));
    EXPECT_EQ(store.GetString("world"), "world1") << "the old value stays";
    EXPECT_FALSE(store.HasKey(longKey));
    EXPECT_TRUE(store.SetString("key", std::string(SavedStore::kMaxTextBytes, 't')));
    EXPECT_TRUE(store.SetInt(std::string(SavedStore::kMaxKeyBytes, 'k'), 1));
}

TEST_F(SavedStoreTest, ValuesTooLongInTheFileAreLeftOutWithANote) {
    {
        SavedStore store(path_);
        store.SetInt("level", 4);
        store.SetString("world", "world1");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // 20 MB by repetition, without a 20 MB statement
    std::string sql = "UPDATE saved_values SET value = replace(hex(zeroblob(10000000)), '0', 'x') WHERE key = 'world';"
                      "INSERT INTO saved_values VALUES (replace(hex(zeroblob(1000)), '0', 'k'), 0, 1);";
    // hex gives two characters a byte: the blob of 10,000,000 zero bytes becomes a text of
    // 20,000,000, and the one of 1000 becomes a key of 2000.
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    SavedStore store(path_);
    // Oversized entries are not damage: the file stays in use, and they are reported as notes
    // instead of a recovery.
    EXPECT_EQ(store.recoveryMessage(), "");
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_FALSE(store.HasKey("world"));
    EXPECT_EQ(store.values().size(), 1u);
    ASSERT_EQ(store.notes().size(), 2u);
    auto noted = [&store](const std::string& a, const std::string& b) {
        // Both fragments must be in the same note, so a key cannot be matched with the size
        // reported for another.
        for (const std::string& n : store.notes())
            if (n.find(a) != std::string::npos && n.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(noted("\"world\"", "20000000 bytes"));
    EXPECT_TRUE(noted("kkkk...\"", "key 2000 bytes"));
    // a write of the key replaces the long value in the file
    store.SetString("world", "world2");
    EXPECT_TRUE(store.CommitFrame());
    SavedStore again(path_);
    EXPECT_EQ(again.GetString("world"), "world2");
    // The note about "world" is gone with its long value. The row with the 2000-byte key is still
    // in the file and is noted again.
    EXPECT_EQ(again.notes().size(), 1u);
}

// Another program's connection holding the file's write lock.
struct HeldFile {
    sqlite3* db = nullptr;
    explicit HeldFile(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would hold no lock until its first
        // statement.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Release() {
        // Lets a test release early: the destructor calls this again and finds nothing to do.
        if (!db) return;
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~HeldFile() { Release(); }
};

TEST_F(SavedStoreTest, AHeldFileDefersTheCommitsAndLosesNothing) {
    SavedStore store(path_);
    store.SetInt("level", 1);
    // Committed before the lock is taken, so the table exists and only later writes are held up.
    ASSERT_TRUE(store.CommitFrame());
    {
        HeldFile held(path_);
        store.SetInt("level", 2);
        store.SetString("world", "world2");
        EXPECT_FALSE(store.CommitFrame()) << "the frame goes on";
        store.SetInt("level", 3);
        store.Flush();
        // The queued changes cannot reach the file while the lock is held, so the short wait has
        // to give up and return false.
        EXPECT_FALSE(store.WaitUntilDurable(0.05));
        EXPECT_EQ(store.GetInt("level"), 3) << "reads still come from memory";
        // Two keys are queued: "level", where 3 has replaced 2, and "world". The refused commit
        // and the flush must not drop either.
        EXPECT_EQ(store.pendingWrites(), 2u);
        held.Release();
        EXPECT_TRUE(store.CommitFrame()) << "the next frame commits it all";
    }
    store.Flush();
    EXPECT_TRUE(store.WaitUntilDurable(10));
    SavedStore reader(path_);
    EXPECT_EQ(reader.GetInt("level"), 3);
    EXPECT_EQ(reader.GetString("world"), "world2");
}

TEST_F(SavedStoreTest, TheLastCommitWaitsForAFileHeldAWhile) {
    // The temporary store commits in its destructor, at the end of this statement and so before
    // the lock is taken.
    SavedStore(path_).SetInt("level", 1);  // the file exists
    HeldFile held(path_);
    // Declared outside the block so that it is still running while the store's destructor waits.
    // Inside, it would be destroyed before being joined, which ends the program.
    std::thread release;
    {
        SavedStore store(path_);
        // A locked file must not be mistaken for a bad one: it can still be read while another
        // connection holds the write lock.
        EXPECT_EQ(store.recoveryMessage(), "");
        store.SetInt("highscore", 77);
        EXPECT_FALSE(store.CommitFrame());
        release = std::thread([&held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            held.Release();
        });
    }  // the destructor waits for the lock
    release.join();
    SavedStore reader(path_);
    EXPECT_EQ(reader.GetInt("highscore"), 77);
}

// --- other tables in the same file -------------------------------------------

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int64_t Count(sqlite3* db, const char* table) {
    sqlite3_stmt* st = nullptr;
    // SQLite cannot bind a table name as a parameter, so it is pasted in. Pass fixed names only.
    std::string sql = std::string("SELECT count(*) FROM ") + table;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    sqlite3_step(st);
    int64_t n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

TEST_F(SavedStoreTest, FrameWorkCommitsWithTheFrameAndFailingWorkIsUndoneAlone) {
    {
        SavedStore store(path_);
        ASSERT_TRUE(Exec(store.database(), "CREATE TABLE IF NOT EXISTS scores(value INTEGER)"));
        int commits = 0;
        // Installed after the CREATE TABLE, which commits by itself, so the count starts with the
        // first frame.
        sqlite3_commit_hook(store.database(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);

        store.SetInt("highscore", 40);
        store.AddToFrame([](sqlite3* db) { return Exec(db, "INSERT INTO scores VALUES (40)"); });
        // The insert of 41 succeeds before the work fails, so it must be undone while 40 and 42,
        // from the work before and after it, are kept: two rows.
        store.AddToFrame([](sqlite3* db) {
            Exec(db, "INSERT INTO scores VALUES (41)");
            return Exec(db, "INSERT INTO no_such_table VALUES (1)");
        });
        store.AddToFrame([](sqlite3* db) { return Exec(db, "INSERT INTO scores VALUES (42)"); });
        EXPECT_EQ(Count(store.database(), "scores"), 0) << "frame work waits for the commit";
        store.CommitFrame();
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(Count(store.database(), "scores"), 2);

        store.AddToFrame([](sqlite3* db) { return Exec(db, "INSERT INTO scores VALUES (43)"); });
        store.CommitFrame();  // frame work alone still commits
        EXPECT_EQ(commits, 2);
        // With no values and no work queued, the frame must not open a transaction at all.
        store.CommitFrame();
        EXPECT_EQ(commits, 2);
    }
    SavedStore store(path_);
    EXPECT_EQ(store.recoveryMessage(), "") << "other tables do not make the file foreign";
    EXPECT_EQ(store.GetInt("highscore"), 40);
    // The rows 40, 42 and 43.
    EXPECT_EQ(Count(store.database(), "scores"), 3);
}

TEST_F(SavedStoreTest, RunTransactionCommitsOrUndoesEverything) {
    SavedStore store(path_);
    sqlite3* db = store.database();
    ASSERT_TRUE(Exec(db, "CREATE TABLE queue(id INTEGER)"));
    EXPECT_TRUE(store.RunTransaction([](sqlite3* d) { return Exec(d, "INSERT INTO queue VALUES (1)"); }));
    // The insert itself succeeds. Returning false is what asks for the rollback, so row 2 must not
    // remain.
    EXPECT_FALSE(store.RunTransaction([](sqlite3* d) {
        Exec(d, "INSERT INTO queue VALUES (2)");
        return false;
    }));
    EXPECT_EQ(Count(db, "queue"), 1);
    EXPECT_TRUE(sqlite3_get_autocommit(db)) << "no transaction is left open";

    // Inside frame work it nests.
    store.SetInt("a", 1);
    // The frame's transaction is already open here, and SQLite refuses a second BEGIN inside one,
    // so the inner calls need a way to undo only their own part. Row 3 stays and row 4 goes, which
    // with row 1 makes two.
    store.AddToFrame([&store](sqlite3*) {
        store.RunTransaction([](sqlite3* d) { return Exec(d, "INSERT INTO queue VALUES (3)"); });
        // "&& false" runs the insert and then reports failure, so there is something to undo.
        store.RunTransaction([](sqlite3* d) { return Exec(d, "INSERT INTO queue VALUES (4)") && false; });
        return true;
    });
    store.CommitFrame();
    EXPECT_EQ(Count(db, "queue"), 2);
    EXPECT_EQ(store.pendingWrites(), 0u);
}

TEST_F(SavedStoreTest, AStoreWithoutAFileStillOffersADatabase) {
    SavedStore store;
    ASSERT_NE(store.database(), nullptr);
    EXPECT_FALSE(store.persistent());
    ASSERT_TRUE(Exec(store.database(), "CREATE TABLE t(x)"));
    // The work must run against the same database that database() returned, where the table was
    // created.
    store.AddToFrame([](sqlite3* db) { return Exec(db, "INSERT INTO t VALUES (1)"); });
    store.CommitFrame();
    EXPECT_EQ(Count(store.database(), "t"), 1);
}

// --- a process killed at any moment ------------------------------------------

// The writes of frame `f`: always "frame" = f, then a few keys picked from f,
// with type changes and deletes, and now and then a large text so the WAL
// grows into automatic checkpoints.
void ApplyFrame(int f, const std::function<void(const std::string&, std::optional<SavedStore::Value>)>& write) {
    // The seed depends on f alone, so the writer process and the checking process get the same
    // writes for a frame without exchanging them. The unsigned product may wrap, which is well
    // defined.
    std::mt19937 g(static_cast<uint32_t>(f) * 2654435761u);
    write("frame", f);
    int n = 1 + static_cast<int>(g() % 6);
    for (int i = 0; i < n; ++i) {
        // With 30 keys and up to six writes, a key can come up twice in a frame; the later write
        // wins.
        std::string key = "k" + std::to_string(g() % 30);
        // 0 to 4 writes an integer, 5 to 7 a text, 8 and 9 delete the key. Texts end in the frame
        // number: a text of frame 61 is 20000 times "j" followed by "61".
        uint32_t r = g() % 10;
        if (r < 5)
            write(key, static_cast<int32_t>(g()));
        else if (r < 8)
            write(key, std::string(f % 61 == 0 ? 20000 : g() % 300, char('a' + f % 26)) + std::to_string(f));
        else
            write(key, std::nullopt);
    }
}

void ApplyFrame(int f, SavedStore& store) {
    ApplyFrame(f, [&store](const std::string& key, std::optional<SavedStore::Value> v) {
        // No value stands for a delete; otherwise the type held by the variant picks the setter.
        if (!v)
            store.DeleteKey(key);
        else if (auto* i = std::get_if<int32_t>(&*v))
            store.SetInt(key, *i);
        else
            store.SetString(key, std::get<std::string>(*v));
    });
}

Values ExpectedAfter(int frames) {
    Values values;
    // Replays from frame 1. For 0 frames the result is empty, which matches a new store, where
    // GetInt("frame") gives 0.
    for (int f = 1; f <= frames; ++f)
        ApplyFrame(f, [&values](const std::string& key, std::optional<SavedStore::Value> v) {
            if (v)
                values[key] = *v;
            else
                values.erase(key);
        });
    return values;
}

// Reports the frame it found, then each frame once CommitFrame (or, every
// 40th frame, Flush) has returned. Never returns.
[[noreturn]] void RunWriter(const std::string& path, int reportFd) {
    SavedStore store(path);
    // _exit ends the forked child at once, without running the test program's exit handlers that
    // it inherited.
    if (!store.recoveryMessage().empty()) _exit(3);
    int frame = store.GetInt("frame");
    // Sent before any new frame, so the parent learns what this process found even if the kill
    // comes before its first commit.
    if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    for (;;) {
        ++frame;
        ApplyFrame(frame, store);
        if (frame % 40 == 0)
            store.Flush();
        else
            store.CommitFrame();
        // Nothing else holds the file, but on a loaded machine the store's
        // own disk-sync connection can hold it for a moment; the frame's
        // changes then stay queued. The frame is reported once it is in.
        for (int tries = 0; store.pendingWrites() != 0; ++tries) {
            // 2000 sleeps of 1000 microseconds make about two seconds before giving up.
            if (tries == 2000) _exit(5);
            usleep(1000);
            store.CommitFrame();
        }
        // Sent only after the commit, so the last number in the pipe is never ahead of the file. A
        // kill between the two leaves the file one frame ahead.
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) _exit(4);
    }
}

TEST_F(SavedStoreTest, AKilledProcessLosesAtMostTheFrameInFlight) {
    // The fixed seed repeats the delays from run to run; where in a frame the kill lands still
    // depends on timing.
    std::mt19937 rng(20261223);
    int known = 0;  // the last frame known committed
    const int kills = 60;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(path_, fds[1]);
        }
        // With the parent's write end closed, the child's death ends the pipe. Otherwise the
        // draining loop below would not see the end and would have to run into its timeout.
        close(fds[1]);
        auto readReports = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            // False on a timeout or error, and below at the end of the pipe, which is what stops
            // the draining loop.
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            int buf[256];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) return false;
            EXPECT_EQ(n % static_cast<ssize_t>(sizeof(int)), 0);  // writes of 4 bytes never split
            // Reports arrive in order, so the last one read is the newest: 12 bytes hold three of
            // them, and buf[2] is taken.
            known = buf[n / sizeof(int) - 1];
            return true;
        };
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(std::uniform_int_distribution<>(0, 30000)(rng));
        // Reading during the delay keeps the pipe from filling up, which would block the writer in
        // write and leave the kill nothing to interrupt.
        for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now())
            readReports(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
        // SIGKILL cannot be caught, so the child runs no destructor and no final commit.
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Collects the reports sent before the kill but not yet read, without which known would be
        // too low.
        while (readReports(1000)) {
        }
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status)
                                         << " (3: it found the file needing recovery; 5: a commit was put off for two seconds)";

        // Every other time the next writer opens the file straight after the
        // kill, finding the killed process's WAL and shared memory as they were.
        if (round % 2 == 0 && round != kills - 1) continue;
        // Opened in the parent after the child has been reaped, so this store alone replays the
        // WAL.
        SavedStore store(path_);
        ASSERT_EQ(store.recoveryMessage(), "");
        int found = store.GetInt("frame");
        // known + 1 is the frame that was committed but killed before its report. Less than known
        // would be a lost commit.
        ASSERT_TRUE(found == known || found == known + 1) << "known committed " << known << ", found " << found;
        // Comparing the complete map also catches a frame of which only some writes arrived, even
        // when its number is right.
        ASSERT_EQ(store.values(), ExpectedAfter(found)) << "frame " << found << " is not whole";
        // The next writer continues from this frame, so it becomes the new lower bound.
        known = found;
    }
    // Needs more than 60 frames over the 60 rounds, or the kills would mostly have hit writers
    // that had not committed anything.
    EXPECT_GT(known, kills) << "the writer hardly ran; the kills proved little";
}

}  // namespace
}  // namespace vt
