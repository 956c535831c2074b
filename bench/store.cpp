// The progress store's cost to the frame: a committed write and a cached read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// A store in a temp folder of its own, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "fc-bench-store-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
        fc::log::SetEcho(false);
        store_ = fc::SqliteStore::Open((fs::path(folder_) / "progress.db").string());
        fc::log::SetEcho(true);
    }
    ~TempStore() {
        store_.reset();
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
    }
    fc::SqliteStore& store() { return *store_; }

private:
    std::string folder_;
    std::unique_ptr<fc::SqliteStore> store_;
};

// Each call changes the value, so each one is a commit to the file.
void BM_SqliteSetInt(benchmark::State& state) {
    TempStore temp;
    if (!temp.store().IsPersistent()) state.SkipWithError("the store did not open its file");
    int value = 0;
    for (auto _ : state) temp.store().SetInt("totalCoins", ++value);
}
BENCHMARK(BM_SqliteSetInt);

void BM_SqliteSetString(benchmark::State& state) {
    TempStore temp;
    std::string flags(9, '\0');
    unsigned char turn = 0;
    for (auto _ : state) {
        flags[0] = static_cast<char>(++turn);
        temp.store().SetString("vehicleBought", flags);
    }
}
BENCHMARK(BM_SqliteSetString);

// Reads come from the cache, among as many keys as the game keeps.
void BM_SqliteGetInt(benchmark::State& state) {
    TempStore temp;
    for (const char* key : {"LevelsFinished", "HighScore", "Audio", "Token", "musicIsOn",
                            "soundsIsOn", "_vibration", "totalCoins", "_upgradesAvail"}) {
        temp.store().SetInt(key, 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(temp.store().GetInt("totalCoins", 0));
}
BENCHMARK(BM_SqliteGetInt);

}  // namespace

BENCHMARK_MAIN();
