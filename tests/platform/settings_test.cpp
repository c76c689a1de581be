/*
 * Checks how settings are read from the content folder's defaults, an override file and KEY=VALUE
 * texts, looking at both the values read back and the messages of SettingsError. Small cases work
 * on the four keys of Sample(). Cases about the game's full set of keys load the content folder
 * directly or start from GameDefaults(), edit the parsed JSON and write it to a temporary folder.
 * One test runs the game itself and checks its exit status and error output. Tests that write to
 * disk make their own temporary folder and remove it as their last step.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/settings.h"
#include "tests/support/run_game.h"

namespace vt::platform {
namespace {

// One key of each kind: text, number, integer and flag. The literals 1.0 and 10 keep number and
// integer apart, since the tests expect ads.fillRate to take 0.25 and timeout to refuse 3.5.
Settings Sample() {
    return Settings::FromJson({{"probe.address", ""}, {"ads.fillRate", 1.0}, {"timeout", 10}, {"debug", false}});
}

// The game's own content/settings.json as it stands.
nlohmann::json GameDefaults() {
    std::ifstream in(std::string(VANTREL_CONTENT_DIR) + "/settings.json");
    // Parsed by the JSON library alone, so a test can alter the table before Settings sees it. If
    // the file can't be opened, parse throws and the calling test fails.
    return nlohmann::json::parse(in);
}

TEST(Settings, TheGameContentDefaultsLoadWithEveryServiceKey) {
    Settings s = LoadSettings(VANTREL_CONTENT_DIR, "", {});
    for (const char* key : {"app.version", "privacy.address", "store.address", "probe.address",
                            "remoteConfig.address", "topics.first", "topics.second", "ads.bannerUnitId",
                            "ads.interstitialUnitId", "ads.rewardedUnitId", "leaderboard.world1",
                            "leaderboard.world2"})
        EXPECT_TRUE(s.Has(key)) << key;
    // no network is reached with the defaults
    EXPECT_EQ(s.Text("probe.address"), "");
    EXPECT_EQ(s.Text("remoteConfig.address"), "");
}

TEST(Settings, OverridesAreReadAsTheKeysType) {
    Settings s = Sample();
    // The value has an '=' of its own: the text is split at the first one, so "a=b" must survive
    // at the end of the address.
    s.Override("probe.address=http://127.0.0.1:8080/a=b");
    s.Override("ads.fillRate=0.25");
    s.Override("timeout=3");
    s.Override("debug=true");
    EXPECT_EQ(s.Text("probe.address"), "http://127.0.0.1:8080/a=b");
    EXPECT_DOUBLE_EQ(s.Number("ads.fillRate"), 0.25);
    EXPECT_EQ(s.Integer("timeout"), 3);
    EXPECT_TRUE(s.Flag("debug"));
    s.Override("ads.fillRate=1");  // an integer text for a number
    EXPECT_DOUBLE_EQ(s.Number("ads.fillRate"), 1.0);
}

// The rows cover near misses as well as plain errors: " 4" shows that a leading space is not
// skipped, and "inf" that a number must be finite. "=3" has no key and "timeout" no '=', so both
// are reported as a wrong form, not as an unknown setting.
TEST(Settings, BadOverridesNameTheKey) {
    struct Case {
        const char* text;
        // Searched for anywhere in the message, so a row may leave out what comes before it. The
        // first UTF-8 row spells out the start as well: the value is shown there as "...", not as
        // its raw bytes.
        const char* expect;
    } cases[] = {
        {"nope=1", "unknown setting 'nope'"},
        {"timeout=3.5", "setting 'timeout': expected an integer"},
        {"timeout=", "setting 'timeout': expected an integer"},
        {"timeout= 4", "setting 'timeout': expected an integer"},
        {"ads.fillRate=lots", "setting 'ads.fillRate': expected a number"},
        {"ads.fillRate=inf", "setting 'ads.fillRate': expected a number"},
        {"debug=yes", "setting 'debug': expected true or false"},
        {"=3", "expected KEY=VALUE"},
        {"timeout", "expected KEY=VALUE"},
        {"probe.address=\xff\xfe", "--setting probe.address=...: setting 'probe.address': the value is not UTF-8"},
        {"probe.address=\xc0\xaf", "setting 'probe.address': the value is not UTF-8"},  // an overlong '/'
        {"\xff=1", "the key is not UTF-8"},
    };
    for (const Case& c : cases) {
        // A fresh table for each row, so an override that is wrongly accepted can't change the
        // outcome of the next.
        Settings s = Sample();
        try {
            s.Override(c.text);
            // Records the failure without throwing, so the remaining rows still run.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

TEST(Settings, AnOverrideFileIsCheckedLikeTheCommandLine) {
    std::string dir = test::MakeTempDir();
    std::string path = dir + "/settings.json";
    auto write = [&](const std::string& text) {
        // The stream is a temporary: it truncates the old text, and is flushed and closed at the
        // end of this statement, before the file is read back.
        std::ofstream(path) << text;
    };
    Settings s = Sample();
    write(R"({"timeout": 7, "probe.address": "http://127.0.0.1:1/"})");
    s.OverrideFromFile(path);
    EXPECT_EQ(s.Integer("timeout"), 7);
    EXPECT_EQ(s.Text("probe.address"), "http://127.0.0.1:1/");

    using Bad = std::pair<std::string, const char*>;
    // In the deep row, {"timeout": and its space fill columns 1 to 12, and the object is level 1.
    // The first '[' is level 2 at column 13, so level 101, the first one too deep, is at column
    // 112. The last row puts kMaxFileBytes spaces between two braces, which makes the file 2 bytes
    // too large although its JSON is valid. The row with \xff is an ordinary literal because a raw
    // string would keep the escape as four characters.
    for (const auto& [text, expect] : {Bad{R"({"timeout": "7"})", "setting 'timeout': expected an integer"},
                                Bad{R"({"debug": 1})", "setting 'debug': expected true or false"},
                                Bad{R"({"probe": 1})", "unknown setting 'probe'"},
                                Bad{R"([1])", "expected a JSON object"},
                                Bad{R"({"timeout": )", "bad JSON"},
                                Bad{R"({"timeout": 1e999})", "bad JSON"},
                                Bad{"{\"timeout\": \"\xff\"}", "bad JSON"},
                                Bad{"{\"timeout\": " + std::string(30000, '[') + "1" + std::string(30000, ']') + "}",
                                          "nested deeper than 100 levels at line 1, column 112"},
                                Bad{"{" + std::string(Settings::kMaxFileBytes, ' ') + "}",
                                          "is larger than 256 KiB"}}) {
        write(text);
        try {
            Settings t = Sample();
            t.OverrideFromFile(path);
            ADD_FAILURE() << text << " was accepted";
        } catch (const SettingsError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(expect), std::string::npos) << what;
            EXPECT_NE(what.find(path), std::string::npos) << "the file is named: " << what;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(Settings, AFolderInPlaceOfTheFileIsNamedAsOne) {
    std::string dir = test::MakeTempDir();
    // Makes every part of the path a folder, settings.json included.
    std::filesystem::create_directories(dir + "/vantrel/settings.json");
    try {
        LoadSettings(VANTREL_CONTENT_DIR, dir + "/vantrel/settings.json", {});
        ADD_FAILURE() << "a folder was read as settings";
    } catch (const SettingsError& e) {
        // Compared whole, so nothing may be added before the path or after the reason.
        EXPECT_EQ(std::string(e.what()), dir + "/vantrel/settings.json: is a folder, not a file");
    }
    std::filesystem::remove_all(dir);
}

// The defaults file (content/settings.json) is checked against the settings
// the game reads, like every other settings file.
TEST(Settings, TheDefaultsHoldEverySettingOfTheGameWithItsType) {
    const nlohmann::json game = GameDefaults();
    struct Case {
        const char* what;
        nlohmann::json edit;  // null removes the key
        const char* key;
        const char* expect;  // empty: loads
    } cases[] = {
        {"missing", nullptr, "ads.fillRate", "setting 'ads.fillRate' is missing"},
        {"text for a number", "x", "ads.fillRate", "setting 'ads.fillRate': expected a number, got \"x\""},
        {"real for an integer", 1.5, "remoteConfig.timeoutSeconds",
         "setting 'remoteConfig.timeoutSeconds': expected an integer, got 1.5"},
        {"number for a flag", 0, "gameServices.signInFails", "setting 'gameServices.signInFails': expected true or false"},
        {"number for text", 3, "topics.first", "setting 'topics.first': expected text, got 3"},
        {"a list", nlohmann::json::array({1}), "app.version",
         "setting 'app.version': expected text, a number or true/false"},
        {"unknown", 1, "ads.fillrate", "unknown setting 'ads.fillrate'"},
        {"an integer for a number", 1, "ads.fillRate", ""},
    };
    for (const Case& c : cases) {
        std::string dir = test::MakeTempDir();
        // Each row edits its own copy, so exactly one key differs from the game's defaults.
        nlohmann::json edited = game;
        if (c.edit.is_null())
            edited.erase(c.key);
        else
            edited[c.key] = c.edit;
        std::ofstream(dir + "/settings.json") << edited.dump();
        try {
            // The override names the key that the first two rows spoil. They must fail all the
            // same: a good value from the command line doesn't make up for a bad or missing
            // default.
            Settings s = LoadSettings(dir, "", {"ads.fillRate=0.5"});
            EXPECT_STREQ(c.expect, "") << c.what << ": loaded";
            EXPECT_DOUBLE_EQ(s.Number("ads.fillRate"), 0.5) << "any number overrides a number";
        } catch (const SettingsError& e) {
            // rfind from position 0 can match only at the start, so this is a prefix test: the
            // message must open with the path of the defaults file, while text after the expected
            // part is free.
            EXPECT_EQ(std::string(e.what()).rfind(dir + "/settings.json: " + c.expect, 0), 0u) << c.what << ": " << e.what();
        }
        std::filesystem::remove_all(dir);
    }
    EXPECT_DOUBLE_EQ(LoadSettings(VANTREL_CONTENT_DIR, "", {"comfort.textScale=1.5"}).Number("comfort.textScale"), 1.5)
        << "the defaults write 1 for a setting that is a number";
}

// The game stops with status 2 and the message instead of asserting or
// writing text that is not UTF-8 into its JSON files.
TEST(Settings, TheGameStopsOnABadSettingNamingIt) {
    std::string content = test::MakeTempDir();
    nlohmann::json settings = GameDefaults();
    settings["ads.fillRate"] = "x";
    std::ofstream(content + "/settings.json") << settings.dump();
    struct Case {
        std::vector<std::string> args;
        // A std::string and not a literal, because the first row's message begins with the
        // temporary folder's path.
        std::string expect;
    } cases[] = {
        {{"--content", content}, content + "/settings.json: setting 'ads.fillRate': expected a number"},
        {{"--setting", "topics.first=\xff"}, "setting 'topics.first': the value is not UTF-8 text"},
        {{"--setting", "topics.second=a\xfe"}, "setting 'topics.second': the value is not UTF-8 text"},
        {{"--setting", "leaderboard.world1=\xff"}, "setting 'leaderboard.world1': the value is not UTF-8 text"},
        {{"--setting", "remoteConfig.address=http://\xff/"},
         "setting 'remoteConfig.address': the value is not UTF-8 text"},
        {{"--setting", "ads.bannerUnitId=\xff"}, "setting 'ads.bannerUnitId': the value is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        test::RunOptions options;
        options.frames = 5;
        options.extraArgs = c.args;
        test::GameRun run = test::RunGame("", options);
        EXPECT_EQ(run.exitCode, 2) << c.expect << "\n" << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.expect), std::string::npos) << run.errorOutput;
    }
    std::filesystem::remove_all(content);
}

TEST(Settings, LoadOrderIsDefaultsThenFileThenCommandLine) {
    std::string dir = test::MakeTempDir();
    // Both keys are in the file but only topics.second is on the command line. The first then
    // shows that the file beats the defaults, the second that the command line beats the file.
    std::ofstream(dir + "/override.json") << R"({"topics.first": "from-file", "topics.second": "from-file"})";
    Settings s = LoadSettings(VANTREL_CONTENT_DIR, dir + "/override.json", {"topics.second=from-command-line"});
    EXPECT_EQ(s.Text("topics.first"), "from-file");
    EXPECT_EQ(s.Text("topics.second"), "from-command-line");
    // a missing override file is no error
    EXPECT_NO_THROW(LoadSettings(VANTREL_CONTENT_DIR, dir + "/absent.json", {}));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vt::platform
