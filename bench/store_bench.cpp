// Saved-state store: reads are answered from memory (budget: 50 ns each);
// a frame commit of a few changed keys is one small SQLite transaction.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/saved_store.h"

namespace {

namespace fs = std::filesystem;

// ~50 keys, like the game's own: half integers, half texts.
void Fill(vt::SavedStore& store) {
    for (int i = 0; i < 25; ++i) store.SetInt("counter" + std::to_string(i), i * 7);
    for (int i = 0; i < 25; ++i) store.SetString("marker" + std::to_string(i), "marker" + std::to_string(i));
    store.SetString("world", "world1");
    store.SetInt("highscore2", 420);
    store.CommitFrame();
}

struct TempStore {
    std::string dir = (fs::temp_directory_path() / ("vantrel-bench-" + std::to_string(getpid()))).string();
    std::string path = dir + "/save.db";
    TempStore() { fs::remove_all(dir); }
    ~TempStore() { fs::remove_all(dir); }
};

void BM_StoreGetInt(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    const std::string key = "highscore2";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt(key));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetString(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    const std::string key = "world";
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString(key));
}
BENCHMARK(BM_StoreGetString);

void BM_StoreHasKey(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    const std::string present = "marker12", absent = "homescreen";
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.HasKey(flip ? present : absent));
        flip = !flip;
    }
}
BENCHMARK(BM_StoreHasKey);

// The game's usual call: a literal key, so a std::string is built per read.
void BM_StoreGetIntLiteralKey(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("highscore2"));
}
BENCHMARK(BM_StoreGetIntLiteralKey);

// A write of the value already held: no queue entry, no SQL.
void BM_StoreUnchangedWrite(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    const std::string key = "counter3";
    for (auto _ : state) {
        store.SetInt(key, 21);
        store.CommitFrame();
    }
}
BENCHMARK(BM_StoreUnchangedWrite);

// A frame that changes `state.range(0)` keys, then commits.
void BM_StoreFrameCommit(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    std::vector<std::string> keys;
    for (int i = 0; i < state.range(0); ++i) keys.push_back("counter" + std::to_string(i));
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (const std::string& k : keys) store.SetInt(k, n);
        store.CommitFrame();
    }
}
BENCHMARK(BM_StoreFrameCommit)->Arg(1)->Arg(3)->Arg(8);

// A frame's commit while another program holds the file: one refused BEGIN,
// the change kept for the next frame (budget: well under a millisecond).
void BM_StoreFrameCommitWhileHeld(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    sqlite3* other = nullptr;
    sqlite3_open(tmp.path.c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int32_t n = 0;
    for (auto _ : state) {
        store.SetInt("level", ++n);
        benchmark::DoNotOptimize(store.CommitFrame());
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_StoreFrameCommitWhileHeld)->Unit(benchmark::kMicrosecond);

// Flush after a frame's change, as the frame sees it (pause, scene load): the
// commit; the checkpoint with its fsyncs runs on the store's own thread.
void BM_StoreFlush(benchmark::State& state) {
    TempStore tmp;
    vt::SavedStore store(tmp.path);
    Fill(store);
    int32_t n = 0;
    for (auto _ : state) {
        store.SetInt("level", ++n);
        store.Flush();
    }
}
BENCHMARK(BM_StoreFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
