#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/settings.h"
#include "tests/support/run_game.h"

namespace vt::platform {
namespace {

Settings Sample() {
    return Settings::FromJson({{"probe.address", ""}, {"ads.fillRate", 1.0}, {"timeout", 10}, {"debug", false}});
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

TEST(Settings, BadOverridesNameTheKey) {
    struct Case {
        const char* text;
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
    };
    for (const Case& c : cases) {
        Settings s = Sample();
        try {
            s.Override(c.text);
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
        std::ofstream(path) << text;
    };
    Settings s = Sample();
    write(R"({"timeout": 7, "probe.address": "http://127.0.0.1:1/"})");
    s.OverrideFromFile(path);
    EXPECT_EQ(s.Integer("timeout"), 7);
    EXPECT_EQ(s.Text("probe.address"), "http://127.0.0.1:1/");

    for (auto [text, expect] : {std::pair{R"({"timeout": "7"})", "setting 'timeout': expected an integer"},
                                std::pair{R"({"debug": 1})", "setting 'debug': expected true or false"},
                                std::pair{R"({"probe": 1})", "unknown setting 'probe'"},
                                std::pair{R"([1])", "expected a JSON object"},
                                std::pair{R"({"timeout": )", "bad JSON"}}) {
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

TEST(Settings, LoadOrderIsDefaultsThenFileThenCommandLine) {
    std::string dir = test::MakeTempDir();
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
