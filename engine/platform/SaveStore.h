#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Values in the store are stored in the matching SQLite class (integer, real, text) so the file reads
// naturally in the sqlite3 shell: `select key, kind, typeof(value), value from kv`.
enum class StoredKind { Integer = 0, Float = 1, Text = 2 };

// Persistent key/value store for settings and progress, one SQLite file per store.
//
// Every Set/Delete outside a transaction is its own autocommit statement in WAL mode with synchronous=NORMAL,
// so a value is in the file when the call returns and survives the process crashing or being killed right
// after; only an OS crash or power cut can roll back the last few commits, never damage the store (the file
// is synced at every WAL checkpoint). Without WAL the store falls back to a rollback journal with
// synchronous=FULL. A Set that changes neither the kind nor the value writes nothing.
//
// A damaged file (not a database, corrupt, unusable schema) is never deleted: it is renamed next to itself
// as "<name>.damaged-YYYYMMDD-HHMMSS" (with its -wal/-shm/-journal) and a fresh store is started in its
// place. A file that is fine but cannot be written or opened right now (read-only file or folder, no
// permission, locked, disk full) is not damage: it is left exactly as it is, whatever of it can be read is
// copied into a store in memory, and the log says that progress will not be kept. If no file can be
// created at all, the store lives in memory too. IsPersistent() tells these apart. Nothing here throws;
// failures are logged through spdlog.
//
// Not thread-safe: use one store from one thread (even the const readers reuse cached statements).
class SaveStore {
public:
    // Never null except when SQLite cannot even allocate an in-memory database.
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<SaveStore> OpenInMemory();

    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Getters return std::nullopt when the key is missing or holds a value of another kind, an integer
    // beyond 32 bits or a finite double beyond a float's range; there is no conversion between kinds. A
    // present value that does not fit is logged once per key.
    std::optional<int> GetInt(std::string_view key) const;
    std::optional<float> GetFloat(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    bool Has(std::string_view key) const;
    std::optional<StoredKind> KindOf(std::string_view key) const;

    // Setting a key replaces its value and its kind. NaN floats are refused (SQLite would turn them into
    // NULL) and leave the key unchanged.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void Delete(std::string_view key);

    // Sorted bytewise.
    std::vector<std::string> Keys() const;

    // The writes between BeginTransaction and the matching EndTransaction reach the file together or
    // not at all: a process that dies before the outermost end leaves the store as it was before the
    // begin. Pairs nest; inner ones join the outermost. Reads in between see the writes already made.
    // When a write inside fails, the whole transaction is rolled back at its end and logged.
    void BeginTransaction();
    // False when the transaction's writes were not kept.
    bool EndTransaction();
    bool InTransaction() const { return transactionDepth > 0; }

    // Called after every statement that writes to the store: a value set or deleted (inside a
    // transaction or not) and a transaction committed. For tools and tests that watch the writes.
    void SetWriteListener(std::function<void()> listener) { writeListener = std::move(listener); }

    // The file asked for, even when the store fell back to memory; empty for OpenInMemory().
    const std::filesystem::path& Path() const { return path; }
    bool IsPersistent() const { return persistent; }
    // What the player is to be told about a store that fell back to memory (why progress will not
    // be kept, and that the file was left alone); empty for a working file and for OpenInMemory().
    const std::string& Notice() const { return notice; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Db = std::unique_ptr<sqlite3, DbCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // Index follows StoredKind shifted by one; monostate is a row whose kind and value disagree (edited
    // by hand), which still counts as present.
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

    SaveStore(Db db, std::filesystem::path path, bool persistent);
    static std::unique_ptr<SaveStore> InMemory(std::filesystem::path path);
    // An in-memory store holding what a file we may not write (or not even open for writing) holds.
    // Logs `notice` and returns an empty store in memory that carries it.
    static std::unique_ptr<SaveStore> Fallback(const std::filesystem::path& file, std::string notice);
    static std::unique_ptr<SaveStore> ReadOnlyCopy(const std::filesystem::path& file,
                                                   const std::string& problem);
    bool Prepare();
    void ReportUnfit(std::string_view key, const std::string& what) const;
    std::optional<Value> Read(std::string_view key) const;
    bool BindKeyAndKind(std::string_view key, StoredKind kind);
    void Commit(std::string_view key, int bindResult);
    void Wrote(bool ok);
    bool Refused() const;

    Db db;
    std::filesystem::path path;
    bool persistent = false;
    std::string notice;
    Statement selectStatement;
    Statement upsertStatement;
    Statement deleteStatement;
    Statement keysStatement;
    int transactionDepth = 0;
    bool transactionFailed = false;
    bool transactionOpen = false;  // BEGIN succeeded
    std::function<void()> writeListener;
    // Keys already logged for holding what their reader cannot take.
    mutable std::set<std::string, std::less<>> reportedKeys;
};

}  // namespace engine
