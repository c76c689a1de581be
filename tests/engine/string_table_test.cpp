#include "engine/string_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace vt {
namespace {

// Every key the model holds is found with its value, every other candidate
// is not, and the entries are exactly the model's.
void ExpectSame(const StringTable<int>& table, const std::map<std::string, int>& model,
                const std::vector<std::string>& candidates) {
    ASSERT_EQ(table.size(), model.size());
    for (const std::string& k : candidates) {
        auto it = model.find(k);
        const int* v = table.Find(k);
        if (it == model.end()) {
            EXPECT_EQ(v, nullptr) << "found a key that is not there: '" << k << "'";
        } else {
            ASSERT_NE(v, nullptr) << "lost the key '" << k << "'";
            EXPECT_EQ(*v, it->second) << k;
        }
    }
    std::map<std::string, int> listed(table.entries().begin(), table.entries().end());
    EXPECT_EQ(listed, model);
}

// Keys of every length around the 8-byte steps of the hash, some alike but
// for their last byte or their length, and the empty key.
std::vector<std::string> Candidates() {
    std::vector<std::string> keys = {"", "a", "level", "level2", "levelX", "Level", "world", "world1", "world2"};
    for (int n = 1; n <= 24; ++n) {
        keys.push_back(std::string(static_cast<size_t>(n), 'k'));
        keys.push_back(std::string(static_cast<size_t>(n - 1), 'k') + "z");
    }
    for (int i = 0; i < 150; ++i) keys.push_back("key" + std::to_string(i));
    keys.push_back(std::string("with\0nul", 8));
    keys.push_back(std::string("with\0nuk", 8));
    return keys;
}

TEST(StringTable, AgreesWithAnOrderedMapThroughInsertsOverwritesAndErasures) {
    const std::vector<std::string> keys = Candidates();
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
    StringTable<int> table;
    std::map<std::string, int> model;
    for (int step = 0; step < 4000; ++step) {
        const std::string& k = keys[pick(random)];
        // erasures often enough that long probe runs form and get broken up
        if (random() % 3 == 0) {
            EXPECT_EQ(table.Erase(k), model.erase(k) == 1) << k;
        } else {
            auto [value, added] = table.TryInsert(k);
            EXPECT_EQ(added, !model.count(k)) << k;
            if (added) EXPECT_EQ(*value, 0) << "a new key starts from the default value";
            *value = step;
            model[k] = step;
        }
        if (step % 97 == 0) ASSERT_NO_FATAL_FAILURE(ExpectSame(table, model, keys)) << "after step " << step;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(table, model, keys));

    // emptied one by one, then cleared and used again
    for (const std::string& k : keys) table.Erase(k);
    EXPECT_TRUE(table.empty());
    for (const std::string& k : keys) EXPECT_EQ(table.Find(k), nullptr) << k;
    table["level"] = 3;
    table.Clear();
    EXPECT_EQ(table.Find("level"), nullptr);
    table["world"] = 1;
    EXPECT_EQ(*table.Find("world"), 1);
    EXPECT_EQ(table.size(), 1u);
}

TEST(StringTable, AnEmptyTableFindsAndErasesNothing) {
    StringTable<int> table;
    EXPECT_EQ(table.Find(""), nullptr);
    EXPECT_EQ(table.Find("level"), nullptr);
    EXPECT_FALSE(table.Erase("level"));
    EXPECT_TRUE(table.entries().empty());
}

}  // namespace
}  // namespace vt
