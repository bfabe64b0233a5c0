/*
 * Keeps typed values under text keys in an SQLite table. Opening tests the file in steps and sorts
 * trouble in two: a damaged file is renamed and a fresh one tried once, while one that is merely
 * out of reach stays put and is copied into memory if it can be read. Reads check the stored kind
 * against SQLite's storage class; setters bind into one shared upsert statement and then run it.
 * Transactions nest by a counter, and only the outermost pair issues SQL. The connection is opened
 * without SQLite's own locking, so one thread at a time may use a store.
 */
#include "engine/platform/SaveStore.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {

namespace {

namespace fs = std::filesystem;

// No declared type on value: SQLite then keeps each value in the class it was bound with.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)), "
    "value NOT NULL"
    ") WITHOUT ROWID";

// How long SQLite keeps retrying while another connection holds a lock. After that the call
// reports busy, which Classify treats as Unavailable and not as damage.
constexpr int kBusyTimeoutMs = 1000;

// What to do with a file that could not be opened as a store.
enum class Verdict { Usable, Damaged, Unavailable };

// The default value means success, so the checks below return {} when they find nothing wrong.
struct Probe {
    Verdict verdict = Verdict::Usable;
    std::string problem;
};

// Resets a cached statement however the caller leaves, so the next use starts clean.
class StatementScope {
public:
    explicit StatementScope(sqlite3_stmt* statement) : statement(statement) {}
    // The reset ends the statement's hold on the database, and clearing the bindings drops
    // pointers bound with SQLITE_STATIC, whose text may be gone once the caller returns.
    ~StatementScope() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* statement;
};

// Busy, read-only, not allowed, cannot open, out of memory, disk full or I/O trouble says nothing about the
// file itself, so it is left alone rather than moved aside.
Verdict Classify(int resultCode) {
    // Extended codes keep the primary code in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR. A code not listed counts as damage and leads Open to rename the
    // file, so a new harmless code has to be added here.
    switch (resultCode & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_INTERRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Verdict::Unavailable;
        default:
            return Verdict::Damaged;
    }
}

// sqlite3_errmsg describes the latest call on the connection, so this has to run before anything
// else uses db.
Probe Failure(sqlite3* db, int resultCode, std::string_view during) {
    return {Classify(resultCode), fmt::format("{}: {} (code {})", during, sqlite3_errmsg(db), resultCode)};
}

// Empty string_views may carry a null data pointer, which SQLite would bind as NULL.
const char* TextData(std::string_view text) {
    // The text need not end in a zero byte, so callers pass its size along with this pointer.
    return text.data() != nullptr ? text.data() : "";
}

// A path as the file part of an SQLite URI: '%', '?' and '#' escaped, absolute.
std::string UriPath(const fs::path& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    std::string out;
    // A '%' left alone would be decoded as an escape, and '?' or '#' would end the path early:
    // "/a#1.db" becomes "/a%231.db". If no absolute path can be made, the path is used as given.
    for (const char c : (ec ? file : absolute).string()) {
        if (c == '%' || c == '?' || c == '#') {
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

Probe Execute(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return Failure(db, rc, sql);
    }
    return {};
}

// quick_check answers with a single "ok" row or with one row per finding. It skips comparing
// indexes with their tables, which makes it cheaper than the full integrity check at each opening.
Probe QuickCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    // Holds the statement before rc is looked at, so every return finalizes it; finalizing null
    // does nothing.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) {
        return Failure(db, rc, "reading the database");
    }
    std::string report;
    int lines = 0;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const std::string_view text = line != nullptr ? line : "";
        if (text == "ok") {
            continue;
        }
        // The first few findings are enough to tell what went wrong.
        if (lines++ < 3) {
            report += report.empty() ? "" : "; ";
            report += text;
        }
    }
    // The loop also ends when a step fails, for instance on an unreadable page. The code then
    // decides between Damaged and Unavailable, and the findings so far are dropped.
    if (rc != SQLITE_DONE) {
        return Failure(db, rc, "integrity check");
    }
    if (!report.empty()) {
        return {Verdict::Damaged, "integrity check failed: " + report};
    }
    return {};
}

// Accepts an empty database (the table is created later) or one whose kv table has exactly our columns.
Probe CheckSchema(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    // One query answers two questions. The first half lists the columns of kv with pk as the
    // 1-based place in the primary key, or 0 outside it; the second half gives one row with pk -1
    // for each other table. SQLite's internal tables are left out.
    int rc = sqlite3_prepare_v2(db,
                                "SELECT name, pk FROM pragma_table_info('kv') UNION ALL "
                                "SELECT '', -1 FROM sqlite_schema WHERE type = 'table' AND name <> 'kv' "
                                "AND name NOT LIKE 'sqlite%'",
                                -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) {
        return Failure(db, rc, "reading the schema");
    }
    int columns = 0;
    int otherTables = 0;
    bool hasKeyPrimary = false;
    bool hasKind = false;
    bool hasValue = false;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const int pk = sqlite3_column_int(statement.get(), 1);
        if (pk < 0) {
            ++otherTables;
            continue;
        }
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        const std::string_view column = name != nullptr ? name : "";
        ++columns;
        // The flags are gathered with |= so the order of the columns does not matter. key must be
        // the whole primary key, because the upsert's ON CONFLICT(key) needs a unique key to
        // match.
        hasKeyPrimary |= column == "key" && pk == 1;
        hasKind |= column == "kind" && pk == 0;
        hasValue |= column == "value" && pk == 0;
    }
    if (rc != SQLITE_DONE) {
        return Failure(db, rc, "reading the schema");
    }
    // Other tables matter only when there is no kv; beside a fitting kv they are tolerated.
    if (columns == 0) {
        if (otherTables > 0) {
            // Somebody else's database; never write into it.
            return {Verdict::Damaged, fmt::format("no kv table but {} other table(s)", otherTables)};
        }
        return {};
    }
    // The count catches extra columns: key, kind, value and a fourth one set all three flags, yet
    // 4 is not 3 and the file is refused.
    if (columns != 3 || !hasKeyPrimary || !hasKind || !hasValue) {
        return {Verdict::Damaged, "kv table does not have the columns (key primary key, kind, value)"};
    }
    return {};
}

Probe UseWal(sqlite3* db, bool& wal) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement.get());
    }
    if (rc != SQLITE_ROW) {
        return Failure(db, rc, "PRAGMA journal_mode=WAL");
    }
    const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    wal = mode != nullptr && std::string_view(mode) == "wal";
    if (!wal) {
        // Still durable with a rollback journal and synchronous=FULL, only slower.
        spdlog::warn("SaveStore {}: WAL journal not available, using '{}'", sqlite3_db_filename(db, "main"),
                     mode != nullptr ? mode : "?");
    }
    return {};
}

// The order matters: the integrity and column checks come before the journal switch and the table
// creation, which may write, so a damaged or foreign file is turned down before it is changed.
Probe SetUpFile(sqlite3* db) {
    // Set first, so that each statement below waits for a lock instead of failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Defensive mode turns off SQL features that could corrupt the file, such as direct writes to
    // the schema table.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (Probe probe = QuickCheck(db); probe.verdict != Verdict::Usable) {
        return probe;
    }
    if (Probe probe = CheckSchema(db); probe.verdict != Verdict::Usable) {
        return probe;
    }
    bool wal = false;
    if (Probe probe = UseWal(db, wal); probe.verdict != Verdict::Usable) {
        return probe;
    }
    // With WAL, NORMAL syncs only at checkpoints: a commit survives any crash or kill of the process, and
    // an OS crash or power cut can at worst lose the last commits, never corrupt the file. A rollback
    // journal needs FULL for that.
    if (Probe probe = Execute(db, wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        probe.verdict != Verdict::Usable) {
        return probe;
    }
    if (Probe probe = Execute(db, kCreateSchema); probe.verdict != Verdict::Usable) {
        return probe;
    }
    // An existing store in a read-only folder passes everything above; taking the write lock does not.
    if (Probe probe = Execute(db, "BEGIN IMMEDIATE"); probe.verdict != Verdict::Usable) {
        return probe;
    }
    // Nothing was written in between, so this just gives the lock back; taking it was the test.
    return Execute(db, "COMMIT");
}

// Declared early because HeaderProblem needs it ahead of its definition.
bool Exists(const fs::path& file);

// Checked before SQLite sees the file: SQLite would open a stray -wal and rebuild its -shm while finding out
// that the main file is garbage, and the damaged set is meant to be kept exactly as found.
std::optional<Probe> HeaderProblem(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // A file that is there but may not be read is somebody's save all the same.
        if (Exists(file) && !fs::is_directory(file) && ::access(file.c_str(), R_OK) != 0) {
            // errno comes from the access call just above, which failed for lack of permission.
            // Unavailable keeps Open from renaming the file.
            return Probe{Verdict::Unavailable, fmt::format("cannot read the file: {}", std::strerror(errno))};
        }
        return std::nullopt;  // Left to SQLite, which reports why it cannot open the file.
    }
    // The length is given because the mark includes the zero byte at its end, which a plain
    // literal would leave out.
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    // A file of 1 to 15 bytes gives a shorter view that cannot equal the mark, so it counts as
    // damaged too.
    if (got == 0 || std::string_view(header, static_cast<std::size_t>(got)) == kMagic) {
        return std::nullopt;  // An empty file is a valid empty database.
    }
    return Probe{Verdict::Damaged, "not an SQLite database (unexpected file header)"};
}

// Local time to the second, so two calls can return the same text; MoveAside adds a number for
// that case.
std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32] = {};
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Looks at the link itself and not at its target, so a dangling symlink counts as existing and its
// name is not taken as free.
bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    // += appends to the name without a separator, where /= would start a new path element:
    // "save.db" gives "save.db-wal".
    result += suffix;
    return result;
}

// Files SQLite keeps next to a database. They travel with it: a journal left behind would be replayed into
// the fresh store, and the sqlite3 shell finds them next to the moved copy under the same suffixes.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// The companion names must be free as well, or a stale "-wal" already there would be taken for
// part of the moved database.
bool NameIsFree(const fs::path& target) {
    if (Exists(target)) {
        return false;
    }
    for (const std::string_view suffix : kCompanionSuffixes) {
        if (Exists(WithSuffix(target, suffix))) {
            return false;
        }
    }
    return true;
}

// Renames the file and its companions to a free "<name>.damaged-<time>[-n]".
std::optional<fs::path> MoveAside(const fs::path& file) {
    const std::string stem = file.filename().string() + ".damaged-" + Timestamp();
    fs::path target;
    // The first try has no number and later ones add -2, -3 up to -999. Clearing target after each
    // taken name leaves it empty if none was free, which is what the test below looks for.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
        target = file.parent_path() / name;
        if (NameIsFree(target)) {
            break;
        }
        target.clear();
    }
    if (target.empty()) {
        spdlog::error("SaveStore {}: no free name to move the damaged file to", file.string());
        return std::nullopt;
    }
    std::error_code ec;
    // The main file goes first: if this rename fails, nothing has moved and the companions are
    // still beside it. The target is in the same folder, so no copy across file systems is needed.
    fs::rename(file, target, ec);
    if (ec) {
        spdlog::error("SaveStore {}: could not move the damaged file to {}: {}", file.string(),
                      target.string(), ec.message());
        return std::nullopt;
    }
    for (const std::string_view suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (Exists(companion)) {
            fs::rename(companion, WithSuffix(target, suffix), ec);
            if (ec) {
                spdlog::error("SaveStore {}: could not move {} aside: {}", file.string(), companion.string(),
                              ec.message());
            }
        }
    }
    return target;
}

}  // namespace

void SaveStore::DbCloser::operator()(sqlite3* db) const {
    // The v2 form puts off the real close until the last statement is finalized, so the members of
    // a store may be destroyed in any order. A null handle is accepted.
    sqlite3_close_v2(db);
}

void SaveStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// Takes over the connection but prepares nothing; a store is usable only once Prepare has returned
// true.
SaveStore::SaveStore(Db db, std::filesystem::path path, bool persistent)
    : db(std::move(db)), path(std::move(path)), persistent(persistent) {}

SaveStore::~SaveStore() = default;

// Tries the file at most twice: as it was found, and again after a damaged one has been renamed.
// If neither works the caller gets an in-memory store whose notice says why, or null when even
// that cannot be made.
std::unique_ptr<SaveStore> SaveStore::Open(const std::filesystem::path& file) {
    std::error_code ec;
    // A bare file name has an empty parent, and there is no folder to create.
    if (const fs::path parent = file.parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            return Fallback(file,
                            fmt::format("cannot create folder {}: {}; progress will not be kept after exit",
                                        parent.string(), ec.message()));
        }
    }

    std::string firstProblem;
    std::optional<fs::path> movedTo;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Probe probe;
        Db db;
        if (std::optional<Probe> problem = HeaderProblem(file)) {
            probe = std::move(*problem);
        } else {
            sqlite3* raw = nullptr;
            const int rc =
                sqlite3_open_v2(file.c_str(), &raw,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
            // SQLite usually returns a handle even when opening fails. It is taken over before rc
            // is tested because it holds the error text and must still be closed; it is null only
            // when memory ran out.
            db.reset(raw);
            if (db == nullptr) {
                return Fallback(file, "out of memory opening the file");
            }
            sqlite3_extended_result_codes(db.get(), 1);
            probe = rc == SQLITE_OK ? SetUpFile(db.get()) : Failure(db.get(), rc, "opening");
        }
        if (probe.verdict == Verdict::Usable) {
            std::unique_ptr<SaveStore> store(new SaveStore(std::move(db), file, true));
            if (store->Prepare()) {
                if (movedTo) {
                    spdlog::error(
                        "SaveStore {}: the save file was unusable ({}); it was moved to {} and an "
                        "empty save was started",
                        file.string(), firstProblem, movedTo->string());
                }
                return store;
            }
            // The message is read while the store still owns the connection. The handle then moves
            // back to db, so the closing steps below treat this failure like the others.
            probe = {Verdict::Damaged,
                     fmt::format("preparing statements: {}", sqlite3_errmsg(store->db.get()))};
            db = std::move(store->db);
        }

        // Closing must not fold a damaged WAL into the main file: it is kept as it was found.
        if (db != nullptr) {
            sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // Closed before the file is copied or renamed, so this connection no longer holds the
            // file or its companions.
            db.reset();
        }
        // Once movedTo is set the path holds a new file without any progress, so copying it would
        // gain nothing.
        if (probe.verdict == Verdict::Unavailable && !movedTo && fs::is_regular_file(file, ec)) {
            return ReadOnlyCopy(file, probe.problem);
        }
        // Ends the attempts after the second failure, when the file is out of reach, when there is
        // nothing to rename, or when the path is a folder, which must not be renamed as if it were
        // a damaged save.
        if (attempt == 1 || probe.verdict == Verdict::Unavailable || !Exists(file) ||
            fs::is_directory(file, ec)) {
            if (movedTo) {
                return Fallback(file,
                                fmt::format("the save file was unusable ({}) and was moved to {}, but a "
                                            "new one cannot be created either ({}); progress will not be "
                                            "kept after exit",
                                            firstProblem, movedTo->string(), probe.problem));
            }
            return Fallback(file,
                            fmt::format("cannot use the save file ({}); progress will not be kept after exit",
                                        probe.problem));
        }
        // Kept for the messages of the second round, where probe describes the new file and not
        // the one that was moved.
        firstProblem = probe.problem;
        movedTo = MoveAside(file);
        if (!movedTo) {
            return Fallback(file,
                            fmt::format("the save file is unusable ({}) and was left in place; progress will "
                                        "not be kept after exit",
                                        firstProblem));
        }
    }
    return Fallback(file, "the save file cannot be used; progress will not be kept after exit");
}

// Copies the file's pages into a fresh in-memory store with SQLite's backup calls. A copied text
// that is still empty at the end means success and selects the first notice. Returns null only
// when no in-memory store can be made.
std::unique_ptr<SaveStore> SaveStore::ReadOnlyCopy(const std::filesystem::path& file,
                                                   const std::string& problem) {
    std::unique_ptr<SaveStore> store = InMemory(file);
    if (!store) {
        return nullptr;
    }
    // Read-only, without creating anything next to the file; "immutable" also reads a WAL-mode
    // file in a folder where SQLite cannot make its shared-memory file (it then skips the WAL).
    std::string copied;
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        sqlite3* raw = nullptr;
        const std::string uri = fmt::format("file:{}?{}", UriPath(file), mode);
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const Db source(raw);
        if (rc != SQLITE_OK || source == nullptr) {
            copied = source != nullptr ? sqlite3_errmsg(source.get()) : "out of memory";
            continue;
        }
        // The backup replaces the whole destination, including the table InMemory created. The
        // columns are therefore checked again, the table is created if the source was empty, and
        // the statements are prepared against the new content.
        sqlite3_backup* backup = sqlite3_backup_init(store->db.get(), "main", source.get(), "main");
        // -1 copies all pages in one step. Without a backup object the step counts as failed, and
        // finishing a null backup does nothing.
        const int step = backup != nullptr ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        sqlite3_backup_finish(backup);
        if (step == SQLITE_DONE && CheckSchema(store->db.get()).verdict == Verdict::Usable &&
            Execute(store->db.get(), kCreateSchema).verdict == Verdict::Usable && store->Prepare()) {
            copied.clear();
            break;
        }
        // Backup errors are recorded on the destination connection, so the text comes from the
        // store and is read before the store is replaced.
        copied =
            step == SQLITE_DONE ? std::string("it does not hold a save") : sqlite3_errmsg(store->db.get());
        // A failed attempt may have left foreign or partial content behind. Starting over keeps
        // the next attempt clear of it and makes sure the last failure leaves an empty store, as
        // the notice says.
        store = InMemory(file);
        if (!store) {
            return nullptr;
        }
    }
    store->notice =
        copied.empty()
            ? fmt::format(
                  "the save file cannot be written ({}); the game plays on from what it holds, but "
                  "progress made now will not be kept after exit. The file is left as it is.",
                  problem)
            : fmt::format(
                  "the save file cannot be used ({}; reading it failed too: {}); the game starts "
                  "from nothing and progress will not be kept after exit. The file is left as it is.",
                  problem, copied);
    spdlog::error("SaveStore {}: {}", file.string(), store->notice);
    return store;
}

// The store keeps the file's path although it never writes there, so later log lines still name
// the save they concern. The notice is logged before it is moved into the store.
std::unique_ptr<SaveStore> SaveStore::Fallback(const std::filesystem::path& file, std::string notice) {
    spdlog::error("SaveStore {}: {}", file.string(), notice);
    std::unique_ptr<SaveStore> store = InMemory(file);
    if (store) {
        store->notice = std::move(notice);
    }
    return store;
}

std::unique_ptr<SaveStore> SaveStore::OpenInMemory() {
    return InMemory({});
}

// The data belongs to this one connection and disappears with it; path serves only as a label, and
// persistent is false.
std::unique_ptr<SaveStore> SaveStore::InMemory(std::filesystem::path path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK || db == nullptr) {
        spdlog::error("SaveStore: cannot create an in-memory store: {}",
                      db != nullptr ? sqlite3_errmsg(db.get()) : "out of memory");
        return nullptr;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    if (const Probe probe = Execute(db.get(), kCreateSchema); probe.verdict != Verdict::Usable) {
        spdlog::error("SaveStore: cannot create an in-memory store: {}", probe.problem);
        return nullptr;
    }
    std::unique_ptr<SaveStore> store(new SaveStore(std::move(db), std::move(path), false));
    if (!store->Prepare()) {
        spdlog::error("SaveStore: cannot prepare the in-memory store: {}", sqlite3_errmsg(store->db.get()));
        return nullptr;
    }
    return store;
}

bool SaveStore::Prepare() {
    // PERSISTENT tells SQLite that the statement will be kept for long. A null raw with an OK code
    // would mean the SQL held no statement, so both are tested.
    const auto prepare = [this](const char* sql, Statement& statement) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement.reset(raw);
        return rc == SQLITE_OK && raw != nullptr;
    };
    // The chain stops at the first failure, so sqlite3_errmsg still describes it when the caller
    // asks. The upsert compares kind as well as value because SQLite finds 1 and 1.0 equal:
    // changing an integer 1 into a float 1.0 must still be written.
    return prepare("SELECT kind, value FROM kv WHERE key = ?1", selectStatement) &&
           // A value set again unchanged writes nothing, so it costs no sync of the file.
           prepare(
               "INSERT INTO kv(key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) DO UPDATE SET "
               "kind = excluded.kind, value = excluded.value "
               "WHERE kind IS NOT excluded.kind OR value IS NOT excluded.value",
               upsertStatement) &&
           prepare("DELETE FROM kv WHERE key = ?1", deleteStatement) &&
           prepare("SELECT key FROM kv ORDER BY key", keysStatement);
}

// Has three outcomes: nothing for a missing row or a failed read, a monostate for a row whose kind
// and content disagree, and otherwise the typed value. The getters report only the middle one as
// unfit.
std::optional<SaveStore::Value> SaveStore::Read(std::string_view key) const {
    sqlite3_stmt* const statement = selectStatement.get();
    const StatementScope scope(statement);
    // SQLITE_STATIC means the key is not copied. It outlives the step, and scope clears the
    // binding before this method returns.
    int rc = sqlite3_bind_text(statement, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        spdlog::error("SaveStore {}: reading '{}' failed: {}", path.string(), key, sqlite3_errmsg(db.get()));
        return std::nullopt;
    }
    // The type is asked before the value, since fetching a column as another type may convert it.
    // Without this test a text in the kind column would be read as a number and could pass for a
    // valid kind.
    const bool kindIsInteger = sqlite3_column_type(statement, 0) == SQLITE_INTEGER;
    const sqlite3_int64 kind = sqlite3_column_int64(statement, 0);
    const int storage = sqlite3_column_type(statement, 1);
    if (kindIsInteger && kind == static_cast<int>(StoredKind::Integer) && storage == SQLITE_INTEGER) {
        return Value(std::in_place_type<std::int64_t>, sqlite3_column_int64(statement, 1));
    }
    if (kindIsInteger && kind == static_cast<int>(StoredKind::Float) && storage == SQLITE_FLOAT) {
        return Value(std::in_place_type<double>, sqlite3_column_double(statement, 1));
    }
    if (kindIsInteger && kind == static_cast<int>(StoredKind::Text) && storage == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        // Asked after the text, so it is the length in UTF-8 bytes; passing it on keeps zero bytes
        // inside the value.
        const int size = sqlite3_column_bytes(statement, 1);
        return Value(std::in_place_type<std::string>, text != nullptr ? text : "",
                     static_cast<std::size_t>(size));
    }
    // For example a row marked Float that holds a text: it exists, but no getter may interpret it.
    return Value(std::monostate{});
}

namespace {

// The numbers are positions in the variant's type list, so reordering that list needs a change
// here and in KindOf.
const char* KindName(const std::variant<std::monostate, std::int64_t, double, std::string>& value) {
    switch (value.index()) {
        case 1:
            return "an integer";
        case 2:
            return "a float";
        case 3:
            return "a text";
        default:
            return "a value of no known kind";
    }
}

}  // namespace

void SaveStore::ReportUnfit(std::string_view key, const std::string& what) const {
    // insert reports true only for a key that was not in the set, so repeated reads of the same
    // bad value warn once per store.
    if (reportedKeys.insert(std::string(key)).second) {
        spdlog::warn("SaveStore {}: '{}' holds {}; it reads as its default", path.string(), key, what);
    }
}

std::optional<int> SaveStore::GetInt(std::string_view key) const {
    const std::optional<Value> value = Read(key);
    if (!value) {
        return std::nullopt;
    }
    const auto* stored = std::get_if<std::int64_t>(&*value);
    if (stored == nullptr) {
        ReportUnfit(key, fmt::format("{} where an integer belongs", KindName(*value)));
        return std::nullopt;
    }
    // 3000000000 fits the 64-bit column but is above 2147483647; it is reported and read as
    // absent, where a plain cast would give a different number.
    if (*stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max()) {
        ReportUnfit(key, fmt::format("{}, beyond 32 bits", *stored));
        return std::nullopt;
    }
    return static_cast<int>(*stored);
}

// Only a value stored as a float is accepted; an integer row is reported, not converted. A double
// such as 1e39 lies beyond the float range and reads as absent.
std::optional<float> SaveStore::GetFloat(std::string_view key) const {
    const std::optional<Value> value = Read(key);
    if (!value) {
        return std::nullopt;
    }
    const auto* stored = std::get_if<double>(&*value);
    if (stored == nullptr) {
        ReportUnfit(key, fmt::format("{} where a float belongs", KindName(*value)));
        return std::nullopt;
    }
    // Narrowing a finite double no float can hold is undefined; infinities round-trip as they are.
    if (std::isfinite(*stored) &&
        std::abs(*stored) > static_cast<double>(std::numeric_limits<float>::max())) {
        ReportUnfit(key, fmt::format("{}, beyond what a float holds", *stored));
        return std::nullopt;
    }
    return static_cast<float>(*stored);
}

std::optional<std::string> SaveStore::GetString(std::string_view key) const {
    std::optional<Value> value = Read(key);
    if (!value) {
        return std::nullopt;
    }
    auto* stored = std::get_if<std::string>(&*value);
    if (stored == nullptr) {
        ReportUnfit(key, fmt::format("{} where a text belongs", KindName(*value)));
        return std::nullopt;
    }
    // The text is moved out of the local value, which saves a copy.
    return std::move(*stored);
}

bool SaveStore::Has(std::string_view key) const {
    // Also true for a row that does not fit its kind, so a key can exist while each getter and
    // KindOf return nothing.
    return Read(key).has_value();
}

std::optional<StoredKind> SaveStore::KindOf(std::string_view key) const {
    const std::optional<Value> value = Read(key);
    if (!value || std::holds_alternative<std::monostate>(*value)) {
        return std::nullopt;
    }
    // Alternative 0 is the monostate, so 1, 2 and 3 become 0, 1 and 2. This holds only while
    // StoredKind lists integer, float and text in the variant's order and starts at 0.
    return static_cast<StoredKind>(value->index() - 1);
}

// Asked before each write: without it, writes after a failed BEGIN would be committed one by one.
bool SaveStore::Refused() const {
    // A transaction that could not start keeps none of its writes, not some of them.
    return transactionDepth > 0 && !transactionOpen;
}

// First half of a write. On success the key and kind stay bound in the shared upsert statement, so
// the caller must bind the value and call Commit next, while the key's text is still alive.
bool SaveStore::BindKeyAndKind(std::string_view key, StoredKind kind) {
    if (Refused()) {
        return false;
    }
    sqlite3_stmt* const statement = upsertStatement.get();
    int rc = sqlite3_bind_text(statement, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        rc = sqlite3_bind_int(statement, 2, static_cast<int>(kind));
    }
    if (rc != SQLITE_OK) {
        spdlog::error("SaveStore {}: writing '{}' failed: {}", path.string(), key, sqlite3_errstr(rc));
        // No Commit follows a failure, so the pointer to the key has to be dropped here.
        sqlite3_clear_bindings(statement);
        return false;
    }
    return true;
}

void SaveStore::Commit(std::string_view key, int bindResult) {
    sqlite3_stmt* const statement = upsertStatement.get();
    const StatementScope scope(statement);
    // A value that could not be bound must not run the statement. An upsert yields no rows, so
    // SQLITE_DONE is success, also when the value was unchanged and nothing was written.
    const int rc = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    if (rc != SQLITE_DONE) {
        spdlog::error("SaveStore {}: writing '{}' failed: {}", path.string(), key,
                      bindResult == SQLITE_OK ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc));
    }
    Wrote(rc == SQLITE_DONE);
}

// One failed write marks the whole transaction for rollback. The listener runs after failed
// attempts too, and inside a transaction it runs before the outcome is known.
void SaveStore::Wrote(bool ok) {
    if (!ok && transactionDepth > 0) {
        transactionFailed = true;
    }
    if (writeListener) {
        writeListener();
    }
}

void SaveStore::BeginTransaction() {
    // Inner calls only raise the counter, and each needs its own EndTransaction. The depth stays
    // raised even if BEGIN fails, so the matching end is still required.
    if (transactionDepth++ > 0) {
        return;
    }
    transactionFailed = false;
    // IMMEDIATE takes the write lock now, so no other writer can come between the writes.
    const Probe probe = Execute(db.get(), "BEGIN IMMEDIATE");
    transactionOpen = probe.verdict == Verdict::Usable;
    if (!transactionOpen) {
        transactionFailed = true;
        spdlog::error("SaveStore {}: cannot start a transaction ({}); its writes are not kept", path.string(),
                      probe.problem);
    }
}

bool SaveStore::EndTransaction() {
    if (transactionDepth == 0) {
        spdlog::error("SaveStore {}: a transaction ended that was never begun", path.string());
        return false;
    }
    if (--transactionDepth > 0) {
        // An inner end can only say that nothing has failed so far; the outermost one may still
        // roll everything back.
        return !transactionFailed;
    }
    if (!transactionOpen) {
        return false;
    }
    // Cleared before the commit, so the listener called below already sees a finished transaction.
    transactionOpen = false;
    if (!transactionFailed) {
        const Probe probe = Execute(db.get(), "COMMIT");
        if (probe.verdict == Verdict::Usable) {
            if (writeListener) {
                writeListener();
            }
            return true;
        }
        spdlog::error("SaveStore {}: committing a transaction failed ({})", path.string(), probe.problem);
    } else {
        spdlog::error("SaveStore {}: a write of a transaction failed; none of its writes are kept",
                      path.string());
    }
    // A failed COMMIT may leave the transaction open; rolling back closes it either way.
    if (sqlite3_get_autocommit(db.get()) == 0) {
        Execute(db.get(), "ROLLBACK");
    }
    return false;
}

void SaveStore::SetInt(std::string_view key, int value) {
    if (BindKeyAndKind(key, StoredKind::Integer)) {
        // The argument binds the value before Commit runs the statement.
        Commit(key, sqlite3_bind_int64(upsertStatement.get(), 3, value));
    }
}

void SaveStore::SetFloat(std::string_view key, float value) {
    // SQLite stores NaN as NULL, which the value column does not allow. The value already under
    // the key stays.
    if (std::isnan(value)) {
        spdlog::warn("SaveStore {}: refusing to store NaN under '{}'", path.string(), key);
        return;
    }
    // Widening to double is exact, so GetFloat returns the same float.
    if (BindKeyAndKind(key, StoredKind::Float)) {
        Commit(key, sqlite3_bind_double(upsertStatement.get(), 3, static_cast<double>(value)));
    }
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    if (BindKeyAndKind(key, StoredKind::Text)) {
        // TextData keeps an empty text from becoming NULL, and the text is still alive when Commit
        // runs the statement.
        Commit(key, sqlite3_bind_text(upsertStatement.get(), 3, TextData(value),
                                      static_cast<int>(value.size()), SQLITE_STATIC));
    }
}

// Deleting a key that does not exist also ends in SQLITE_DONE, so it counts as a successful write
// and the listener is told.
void SaveStore::Delete(std::string_view key) {
    if (Refused()) {
        return;
    }
    sqlite3_stmt* const statement = deleteStatement.get();
    const StatementScope scope(statement);
    int rc = sqlite3_bind_text(statement, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
    }
    if (rc != SQLITE_DONE) {
        spdlog::error("SaveStore {}: deleting '{}' failed: {}", path.string(), key, sqlite3_errmsg(db.get()));
    }
    Wrote(rc == SQLITE_DONE);
}

// Keys come in the order of their bytes and include rows whose values no getter accepts. If a step
// fails, the keys read up to then are still returned.
std::vector<std::string> SaveStore::Keys() const {
    sqlite3_stmt* const statement = keysStatement.get();
    const StatementScope scope(statement);
    std::vector<std::string> keys;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        keys.emplace_back(text != nullptr ? text : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    if (rc != SQLITE_DONE) {
        spdlog::error("SaveStore {}: listing keys failed: {}", path.string(), sqlite3_errmsg(db.get()));
    }
    return keys;
}

}  // namespace engine
