/*
 * Exercises the notification queue through the two services that feed it, and the JSON-lines files
 * that analytics and topic subscriptions are appended to. Notifications go in through the manager
 * component or the local service, frames move the headless clock and deliver what is due, and the
 * results are read from the queue, the event log or the database file itself. Much of it is about
 * re-planning: a cancel-all followed by the same notifications must keep their rows and ids. Each
 * test works in a temporary folder of its own that holds the database and the line files.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/notifications.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/run_game.h"

namespace vt::platform {
namespace {

// Gives each test a new folder and a platform that keeps its files there. Manager and Note build
// the component and the notifications the tests schedule.
class NotificationsTest : public test::PlatformTest {
protected:
    // The folder has to exist before the platform is set up, as both the data directory and the
    // database path point into it.
    void SetUp() override {
        dir_ = test::MakeTempDir();
        SetUpPlatform({}, dir_, dir_ + "/save.db");
    }
    // The base class destroys the engine first; the folder and the files the engine worked with
    // are removed after that.
    void TearDown() override {
        test::PlatformTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // Each call clones a new object into the scene and returns its component, which the engine
    // owns. A test that wants one manager throughout must keep the reference.
    GameNotificationsManager& Manager() {
        Template t;
        t.id = "n";
        t.file = "test";
        t.SetTree({{"name", "Services"}, {"components", Json::array({{{"type", "GameNotificationsManager"}}})}});
        return *engine().Clone(t)->Get<GameNotificationsManager>();
    }
    GameNotification Note(const std::string& title, const std::string& channel, int inSeconds) {
        GameNotification n;
        n.title = title;
        n.body = "body";
        n.channelId = channel;
        // Counted from the platform's clock, not the system's, so two calls with no frame between
        // them give the same delivery time.
        n.deliveryTime = WallClock().Now() + std::chrono::seconds(inSeconds);
        return n;
    }
    std::string dir_;
};

TEST_F(NotificationsTest, TheManagerRefusesUntilInitialisedAndForUnknownChannels) {
    GameNotificationsManager& m = Manager();
    EXPECT_FALSE(m.ScheduleNotification(Note("early", "game", 10), false));
    m.Initialize({{"game", "Game Alerts", "Game notifications"}});
    EXPECT_FALSE(m.ScheduleNotification(Note("stray", "other", 10), false));
    EXPECT_TRUE(m.ScheduleNotification(Note("ok", "game", 10), false));
    auto list = Notifications().List();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].title, "ok");
    EXPECT_EQ(list[0].deliverAt, UnixSeconds(WallClock().Now()) + 10);
    // Two refusals are expected in the log: "early", sent before Initialize, and "stray", sent to
    // a channel that was never registered.
    int refusals = 0;
    for (const auto& l : LogLines()) refusals += l.find("refused") != std::string::npos;
    EXPECT_EQ(refusals, 2);
}

// The file keeps a channel's other settings as the JSON text of an object;
// every form of each setting reads back as the value it was.
TEST_F(NotificationsTest, ChannelSettingsAreKeptAsTheirJsonObject) {
    using Style = GameNotificationChannel::Style;
    using Privacy = GameNotificationChannel::Privacy;
    struct Case {
        bool badge, vibrates, lights, high;
        Style style;
        Privacy privacy;
        std::vector<int64_t> pattern;
    };
    // Between them the cases use both values of each flag and style, all three privacy values, and
    // patterns that are empty, of one entry, or hold a number too large for 32 bits and a negative
    // one.
    const std::vector<Case> cases = {
        {true, true, false, false, Style::Popup, Privacy::Public, {}},
        {false, false, true, true, Style::None, Privacy::Private, {0, 250, 9000000000, -1}},
        {true, false, true, false, Style::Popup, Privacy::Secret, {500}},
    };
    std::vector<GameNotificationChannel> channels;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        GameNotificationChannel c;
        c.id = "c" + std::to_string(i);
        c.name = "Name";
        c.description = "About";
        c.showsBadge = k.badge;
        c.vibrates = k.vibrates;
        c.lights = k.lights;
        c.highPriority = k.high;
        c.style = k.style;
        c.privacy = k.privacy;
        c.vibrationPattern = k.pattern;
        channels.push_back(c);
    }
    Manager().Initialize(channels);
    // The rows must come back in the order they were registered, since they are compared by index
    // below.
    std::vector<QueuedChannel> saved = Notifications().Channels("manager");
    ASSERT_EQ(saved.size(), cases.size());
    // Indexed by the numeric value of Privacy, so the order here must follow the enum's: 0
    // private, 1 public, 2 secret.
    const char* privacy[] = {"private", "public", "secret"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        nlohmann::json expected = {{"showsBadge", k.badge},
                                   {"vibrates", k.vibrates},
                                   {"lights", k.lights},
                                   {"highPriority", k.high},
                                   {"style", k.style == Style::Popup ? "popup" : "none"},
                                   {"privacy", privacy[static_cast<int>(k.privacy)]},
                                   {"vibrationPattern", k.pattern}};
        EXPECT_EQ(saved[i].id, channels[i].id);
        // Compares text, not parsed values: dump writes the keys sorted and without spaces, and
        // the saved settings must match it byte for byte.
        EXPECT_EQ(saved[i].settings, expected.dump()) << "case " << i;
    }
}

TEST_F(NotificationsTest, DueNotificationsAreShownAndRepeatingOnesMoveOn) {
    GameNotificationsManager& m = Manager();
    m.Initialize({{"game", "Game Alerts", "Game notifications"}});
    m.ScheduleNotification(Note("soon", "game", 1), false);
    m.ScheduleNotification(Note("later", "game", 100), false);
    LocalNotifications().RegisterNotificationChannel({"channel_1", "first_channel", "Generic notifications"});
    // The last value is the repeat interval in seconds: first due after 1 s, then again 60 s
    // later.
    LocalNotification every{"VANTREL", "TEXT", "large_icon", WallClock().Now() + std::chrono::seconds(1), 60};
    ASSERT_TRUE(LocalNotifications().SendNotification(every, "channel_1"));
    Frames(61);  // a little over a second of the headless clock
    // "soon" and the first showing of the repeating one; "later" is still about 99 s away.
    EXPECT_EQ(CountEvents("notification", {{"event", "delivered"}}), 2);
    std::map<std::string, QueuedNotification> byTitle;
    // Keyed by title, which works because the three titles differ.
    for (auto& n : Notifications().List()) byTitle[n.title] = n;
    EXPECT_EQ(byTitle["soon"].state, "shown");
    EXPECT_EQ(byTitle["later"].state, "scheduled");
    EXPECT_EQ(byTitle["VANTREL"].state, "scheduled");
    // The clock's time points count nanoseconds, so the division gives whole seconds. A repeating
    // notification keeps its row and moves on by 60 s from its planned time, not from the frame
    // that showed it.
    EXPECT_EQ(byTitle["VANTREL"].deliverAt, every.fireTime.time_since_epoch().count() / 1000000000 + 60);

    // the manager's cancel-all takes what is still scheduled, the local
    // service's takes everything
    m.CancelAllNotifications();
    // Only "soon", already shown, is left. The repeating one goes too, although it was sent
    // through the local service, because its state was still "scheduled".
    ASSERT_EQ(Notifications().List().size(), 1u);
    EXPECT_EQ(Notifications().List()[0].title, "soon");
    LocalNotifications().CancelAllNotifications();
    EXPECT_TRUE(Notifications().List().empty());
}

// Every load cancels the plan and makes it again: what is planned again
// keeps its row and id; what is not is gone before the queue is next read,
// listed from the file or delivered.
TEST_F(NotificationsTest, PlanningTheSameAgainKeepsTheRows) {
    struct Case {
        const char* what;
        std::vector<int> again;  // seconds from now of the second plan (the first: 30, 70, 100)
        size_t kept;             // rows of the first plan still there
    };
    const Case cases[] = {
        {"the same plan", {30, 70, 100}, 3},
        {"the same in another order", {100, 30, 70}, 3},
        {"one moved", {30, 70, 101}, 2},
        {"fewer", {70}, 1},
        {"none", {}, 0},
        {"more", {30, 70, 100, 130}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the queue between cases; otherwise the plan left by the case before would be
        // matched against the first plan of this one.
        LocalNotifications().CancelAllNotifications();
        GameNotificationsManager& m = Manager();
        m.Initialize({{"game", "Game Alerts", "Game notifications"}});
        std::map<int, int64_t> first;
        // The result is dereferenced for the row's id, so scheduling must succeed here. The
        // seconds are part of the title, so a moved notification differs in both title and time.
        for (int s : {30, 70, 100}) first[s] = *m.ScheduleNotification(Note("in " + std::to_string(s), "game", s), false);
        m.CancelAllNotifications();
        std::set<int64_t> ids;
        for (int s : c.again) {
            int64_t id = *m.ScheduleNotification(Note("in " + std::to_string(s), "game", s), false);
            ids.insert(id);
            // No frame runs between the two plans, so the same seconds mean the same delivery time
            // and the first id must return. Any other notification gets a new row, whose id is
            // above that of the first plan's last row.
            if (first.count(s))
                EXPECT_EQ(id, first[s]) << "planned again at " << s;
            else
                EXPECT_GT(id, first[100]);
        }
        std::vector<QueuedNotification> listed;
        std::string error;
        Frames(1);  // the next frame's delivery settles the plan
        ASSERT_TRUE(NotificationQueue::ListFile(dir_ + "/save.db", listed, error)) << error;
        std::set<int64_t> listedIds;
        for (const auto& n : listed) listedIds.insert(n.id);
        EXPECT_EQ(listedIds, ids) << "the file holds the second plan and nothing else";
        size_t kept = 0;
        // Counts the first plan's ids still in the file. For "one moved" these are the rows of 30
        // and 70; the row of 100 is gone and 101 has a new one, which makes 2.
        for (auto& [s, id] : first) kept += listedIds.count(id);
        EXPECT_EQ(kept, c.kept);
    }
}

// Re-plans in a row, with a delivery between them: each one keeps the rows
// of the one before that it plans again (rows added by a re-plan too), and
// the file ends with the shown notification and the last plan only.
TEST_F(NotificationsTest, RePlansInARowKeepWhatTheLastOneMade) {
    GameNotificationsManager& m = Manager();
    m.Initialize({{"game", "Game Alerts", "Game notifications"}});
    // Fixed once for the whole test: frames run between the plans, and times taken from the
    // current clock would no longer match the earlier ones.
    TimePoint start = WallClock().Now();
    auto plan = [&](std::vector<int> seconds) {
        std::map<int, int64_t> ids;
        for (int s : seconds) {
            GameNotification n = Note("at " + std::to_string(s), "game", 0);
            // Replaces the time Note worked out, so that "at 30" means the same moment in each
            // plan.
            n.deliveryTime = start + std::chrono::seconds(s);
            ids[s] = *m.ScheduleNotification(n, false);
        }
        return ids;
    };
    std::map<int, int64_t> first = plan({1, 30, 70});
    m.CancelAllNotifications();
    std::map<int, int64_t> second = plan({1, 30, 71});
    EXPECT_EQ(second[1], first[1]);
    EXPECT_EQ(second[30], first[30]);
    // 71 matches nothing in the first plan, so it is a new row with a higher id than 70 had.
    EXPECT_GT(second[71], first[70]);

    Frames(61);  // "at 1" is shown
    // Had the cancelled first plan left a second "at 1" row behind, two deliveries would be
    // counted.
    EXPECT_EQ(CountEvents("notification", {{"event", "delivered"}}), 1);
    m.CancelAllNotifications();
    std::map<int, int64_t> third = plan({30, 71});
    EXPECT_EQ(third[30], second[30]);
    EXPECT_EQ(third[71], second[71]) << "a row added by a re-plan is kept by the next";

    m.CancelAllNotifications();
    // Leaves out 71, so its row is no longer wanted once this plan is settled.
    plan({30});
    m.CancelAllNotifications();  // settles the re-plan before: "at 71" goes
    std::map<int, int64_t> last = plan({30, 71});
    EXPECT_EQ(last[30], third[30]);
    // The row of 71 went with the plan in between, so planning it again makes a new one with a
    // higher id, while 30 was in each plan and still has its first row.
    EXPECT_GT(last[71], third[71]);

    Frames(1);
    std::vector<QueuedNotification> listed;
    std::string error;
    ASSERT_TRUE(NotificationQueue::ListFile(dir_ + "/save.db", listed, error)) << error;
    std::map<int64_t, std::string> rows;
    for (const auto& n : listed) rows[n.id] = n.title + " " + n.state;
    // "at 1" outlives the later cancel-alls because it was already shown and they take only what
    // is scheduled. The old rows of 70 and 71 must not appear.
    std::map<int64_t, std::string> expected = {
        {first[1], "at 1 shown"}, {last[30], "at 30 scheduled"}, {last[71], "at 71 scheduled"}};
    EXPECT_EQ(rows, expected);
}

// Keeps the order of the rows, so the tests that compare titles also check the order in which they
// are listed.
std::vector<std::string> Titles(const std::vector<QueuedNotification>& rows) {
    std::vector<std::string> titles;
    for (const auto& n : rows) titles.push_back(n.title);
    return titles;
}

// A plan reaches the file whole when it ends, with no frame between: another
// reader meanwhile sees the plan before it; a file held by another program
// refuses it and keeps the last one, which the queue reads back.
TEST_F(NotificationsTest, APlanReachesTheFileWholeWhenItEnds) {
    // Reads the database file by its path instead of asking the running queue, so it sees only
    // what has really been written.
    auto inFile = [this] {
        std::vector<QueuedNotification> listed;
        std::string error;
        EXPECT_TRUE(NotificationQueue::ListFile(dir_ + "/save.db", listed, error)) << error;
        return Titles(listed);
    };
    GameNotificationsManager& m = Manager();
    m.Initialize({{"game", "Game Alerts", "Game notifications"}});
    int64_t kept = *m.ScheduleNotification(Note("old 30", "game", 30), false);
    m.ScheduleNotification(Note("old 70", "game", 70), false);
    const std::vector<std::string> oldPlan = {"old 30", "old 70"};
    // The kept row stays in its place and the new one follows it.
    const std::vector<std::string> newPlan = {"old 30", "new 50"};
    {
        // The plan lasts as long as this object: the changes made in the block are written when it
        // goes out of scope.
        NotificationPlan plan;
        m.CancelAllNotifications();
        // The id must be known during the plan already, before anything is written to the file.
        EXPECT_EQ(*m.ScheduleNotification(Note("old 30", "game", 30), false), kept);
        m.ScheduleNotification(Note("new 50", "game", 50), false);
        EXPECT_EQ(inFile(), oldPlan) << "another reader during the plan";
    }
    EXPECT_EQ(inFile(), newPlan);
    EXPECT_EQ(Titles(Notifications().List()), newPlan);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ + "/save.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the plan ending in the next block
    // cannot write while this connection holds it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        NotificationPlan plan;
        m.CancelAllNotifications();
        m.ScheduleNotification(Note("refused", "game", 40), false);
    }
    // Releases the lock before the checks, so that they and the plan after them meet a free file.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(inFile(), newPlan);
    // The queue must not go on showing "refused": after the failed write it lists what the file
    // holds.
    EXPECT_EQ(Titles(Notifications().List()), newPlan);
    {
        NotificationPlan plan;
        m.CancelAllNotifications();
        // A plan that was refused must not hinder the next one, which replaces everything
        // scheduled.
        m.ScheduleNotification(Note("later", "game", 40), false);
    }
    EXPECT_EQ(inFile(), std::vector<std::string>{"later"});
}

TEST_F(NotificationsTest, TheQueueLivesInTheStoreFileAndCanBeListedFromIt) {
    LocalNotifications().RegisterNotificationChannel({"channel_1", "first_channel", "Generic notifications"});
    EXPECT_FALSE(LocalNotifications().SendNotification({"x", "y", "", WallClock().Now(), 0}, "channel_2"))
        << "an unregistered channel";
    // Quotes and SQL text in the title must be stored as plain data; the one row read back below
    // has to hold them unchanged.
    LocalNotifications().SendNotification({"Title's \"quoted\"; DROP TABLE x", "y", "", WallClock().Now(), 0},
                                          "channel_1");
    std::vector<QueuedNotification> listed;
    std::string error;
    ASSERT_TRUE(NotificationQueue::ListFile(dir_ + "/save.db", listed, error)) << error;
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "Title's \"quoted\"; DROP TABLE x");
    EXPECT_EQ(listed[0].channel, "channel_1");
    // The folder does not exist, so no database can be opened there: listing returns false and
    // fills in the reason.
    EXPECT_FALSE(NotificationQueue::ListFile(dir_ + "/absent/save.db", listed, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(NotificationsTest, AnalyticsAndTopicsAreAppendedAsJsonLines) {
    Analytics().LogEvent(AnalyticsService::kEventLogin);
    Analytics().LogEvent(AnalyticsService::kEventLevelUp, {{AnalyticsService::kParameterLevel, 4}});
    Messaging().Subscribe("vantrel");
    // Read while the engine is still running, so a line has to be in the file by the time the
    // logging call returns.
    std::ifstream in(dir_ + "/analytics.jsonl");
    std::string a, b;
    std::getline(in, a);
    std::getline(in, b);
    EXPECT_EQ(nlohmann::json::parse(a)["event"], "login");
    EXPECT_EQ(nlohmann::json::parse(b)["parameters"]["level"], 4);
    EXPECT_EQ(nlohmann::json::parse(b)["time"], "2026-01-05T10:20:00Z") << "the headless clock";
    EXPECT_EQ(CountEvents("analytics", {{"event", "level_up"}, {"parameters", {{"level", 4}}}}), 1);
    EXPECT_EQ(CountEvents("topic", {{"topic", "vantrel"}}), 1);
    EXPECT_EQ(Topics().topics(), std::set<std::string>{"vantrel"});
    std::ifstream topics(dir_ + "/messaging.jsonl");
    std::string t;
    std::getline(topics, t);
    EXPECT_EQ(nlohmann::json::parse(t)["subscribe"], "vantrel");
}

// Each line is the JSON text of its object, written as nlohmann writes it:
// keys in order, the last parameter of a name kept, every kind of text escaped.
TEST_F(NotificationsTest, AnalyticsAndTopicLinesAreTheirObjectsJsonText) {
    const std::string time = "2026-01-05T10:20:00Z";  // the headless clock
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    // The second event gives "level" twice, and 5 must win over 4. Its parameters are written as
    // Zone, coins, level, since keys sort by byte and capitals come first. The third mixes quotes,
    // a backslash and control characters, which JSON escapes, with the byte 0x7f and UTF-8 text,
    // which dump leaves as they are.
    const std::vector<Event> events = {
        {"login", {}},
        {"level_up", {{"level", 4}, {"coins", -12}, {"level", 5}, {"Zone", 9000000000}}},
        {"say \"hi\"\\ now\n\t\x01\x7f", {{"caf\xc3\xa9", 1}}},
    };
    for (const Event& e : events) Analytics().LogEvent(e.name, e.parameters);
    const std::vector<std::string> topics = {"vantrel", "news/\"all\"", "t\xc3\xb6pic\x1f"};
    for (const std::string& t : topics) Messaging().Subscribe(t);

    std::ifstream in(dir_ + "/analytics.jsonl");
    for (const Event& e : events) {
        nlohmann::json params = nlohmann::json::object();
        // Assigning by name overwrites an earlier value, which gives the expected object the same
        // last-one-wins rule.
        for (const auto& p : e.parameters) params[p.name] = p.value;
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        // The keys are listed here in another order than they are written: dump sorts them, so the
        // line starts with "event", then "parameters", then "time".
        EXPECT_EQ(line, nlohmann::json({{"time", time}, {"event", e.name}, {"parameters", params}}).dump());
    }
    std::ifstream lines(dir_ + "/messaging.jsonl");
    for (const std::string& t : topics) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, nlohmann::json({{"time", time}, {"subscribe", t}}).dump());
    }
}

// A line that cannot be written is reported; once the folder is there again
// the next line goes to the file, whole, with its line break.
TEST_F(NotificationsTest, ALineFileAppendsAgainOnceItsFolderIsBack) {
    // Deliberately not created yet, so the first append has no folder to write to.
    const std::string folder = dir_ + "/later";
    JsonLinesFile file(folder + "/lines.jsonl");
    EXPECT_FALSE(file.Append("{\"n\":1}"));
    int reported = 0;
    for (const auto& l : LogLines()) reported += l == "cannot append to " + folder + "/lines.jsonl";
    EXPECT_EQ(reported, 1);
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(file.Append("{\"n\":2}"));
    // A long line, to show that it arrives in one piece with a single line break after it.
    EXPECT_TRUE(file.Append(std::string(70000, 'x')));
    std::ifstream in(folder + "/lines.jsonl");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line that failed is not made up for later: the file starts with the second one.
    EXPECT_EQ(text, "{\"n\":2}\n" + std::string(70000, 'x') + "\n");
}

}  // namespace
}  // namespace vt::platform
