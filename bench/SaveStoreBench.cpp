/*
 * Times one small write per iteration by three routes: through SaveStore, through
 * SaveManager::SetKey, and through a prepared statement on a raw connection. Each run opens a new
 * database file in its own temporary directory and skips with an error if that fails. The loops
 * share MakeKeys and a rising integer value, so their per-item figures can be compared. Real time
 * is used because waiting on the disk does not count as CPU time.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/SaveStore.h"
#include "game/core/SaveManager.h"

// SaveStore's durable write against the same write done straight on SQLite with identical settings: the
// wrapper should cost next to nothing on top of the fsync each commit pays.

namespace {

namespace fs = std::filesystem;

constexpr int kKeyCount = 64;

// Declare it before whatever opens the file: locals are destroyed in reverse order, so the
// database closes before its directory is removed.
class BenchDir {
public:
    BenchDir() {
        static std::atomic<int> counter{0};
        std::random_device random;
        // The pid separates concurrent processes, the counter separates instances within one, and
        // the random number avoids leftovers from an earlier process with the same pid.
        dir = fs::temp_directory_path() / ("towerball-savestore-bench-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter++) + "-" + std::to_string(random()));
        fs::create_directories(dir);
    }
    ~BenchDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    fs::path File() const { return dir / "save.db"; }

private:
    fs::path dir;
};

// A game rewrites a handful of settings and counters, so writes cycle over a small key set.
std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeyCount; ++i) {
        keys.push_back("progress.key" + std::to_string(i));
    }
    return keys;
}

void BM_SaveStoreSetInt(benchmark::State& state) {
    const BenchDir dir;
    const auto store = engine::SaveStore::Open(dir.File());
    if (store == nullptr || !store->IsPersistent()) {
        state.SkipWithError("could not open a file-backed store");
        return;
    }
    const std::vector<std::string> keys = MakeKeys();
    int i = 0;
    for (auto _ : state) {
        // The first 64 writes add keys and later ones overwrite them: i = 130 gives 130 % 64 = 2,
        // so "progress.key2" goes from 66 to 130.
        store->SetInt(keys[static_cast<std::size_t>(i % kKeyCount)], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveStoreSetInt)->UseRealTime();

// What the game pays per write: prefix in front of the key, ban switch checked, then the store.
void BM_SaveManagerSetKey(benchmark::State& state) {
    const BenchDir dir;
    engine::World world;
    engine::SaveStore* store = world.services.Set(engine::SaveStore::Open(dir.File()));
    if (store == nullptr || !store->IsPersistent()) {
        state.SkipWithError("could not open a file-backed store");
        return;
    }
    engine::GameObject* object = world.CreateObject("SaveManager");
    world.BeginBatch();
    object->AddComponent<SaveManager>()->nameProject = "TB";
    world.EndBatch();
    const std::vector<std::string> keys = MakeKeys();
    int i = 0;
    for (auto _ : state) {
        // The call takes neither world nor object, so the component is set up before timing
        // starts.
        SaveManager::SetKey(keys[static_cast<std::size_t>(i % kKeyCount)], i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SaveManagerSetKey)->UseRealTime();

void BM_BareSqliteAutocommitWrite(benchmark::State& state) {
    const BenchDir dir;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dir.File().c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, "
                     "kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), value NOT NULL) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is read before closing. A failed open can
        // still leave a handle that needs closing.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES (?1, ?2, ?3)", -1, &insert,
                       nullptr);
    const std::vector<std::string> keys = MakeKeys();
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<std::size_t>(i % kKeyCount)];
        // SQLITE_STATIC makes no copy, which works because keys outlives the statement.
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, 0);
        sqlite3_bind_int64(insert, 3, i);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // A stepped statement must be reset before it can be bound again.
        sqlite3_reset(insert);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    // sqlite3_close refuses with SQLITE_BUSY while a statement is unfinalized, so this comes
    // first.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteAutocommitWrite)->UseRealTime();

}  // namespace
