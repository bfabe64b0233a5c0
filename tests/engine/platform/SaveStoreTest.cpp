/*
 * Checks SaveStore, a key-value store in a SQLite file, from outside as well as through its own
 * calls: the tests read and edit the file over a second connection, compare its raw bytes, damage
 * it, take its permissions away and kill processes that write to it. Most tests write, let the
 * store close, then open the file again to see what really lasted. Where a file cannot be used,
 * the store must still open, either fresh beside a moved copy or in memory, and say so in the log.
 */
#include "engine/platform/SaveStore.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh folder per test so parallel ctest runs never share a save file.
class TempDir {
public:
    // Process id, counter and random number together keep folders apart between processes, between
    // tests in one process, and from leftovers of an earlier process with the same id.
    TempDir() {
        static std::atomic<int> counter{0};
        std::random_device random;
        dir = fs::temp_directory_path() / ("towerball-savestore-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter++) + "-" + std::to_string(random()));
        fs::create_directories(dir);
    }
    ~TempDir() {
        // The calls below take an error code because an exception leaving a destructor would end
        // the whole test run.
        std::error_code ec;
        // Read-only subfolders from the fallback tests must become writable again to be removed.
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            // Widened while walking: the iterator enters a folder on its next step, so a closed
            // one is opened in time for its contents to be reached.
            if (entry.is_directory(ec)) {
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            }
        }
        fs::remove_all(dir, ec);
    }
    // A copy would share the folder, and the first of the two to go would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Dir() const { return dir; }

private:
    fs::path dir;
};

// Routes spdlog into memory so tests can check what the player-facing log would say.
class LogCapture {
public:
    // Swaps the default logger of the whole process and keeps the old one for the destructor. The
    // sink holds the last 64 messages, so older lines are gone from Text() in a longer run.
    LogCapture()
        : sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), previous(spdlog::default_logger()) {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("savestore-test", sink));
    }
    ~LogCapture() { spdlog::set_default_logger(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() const {
        std::string text;
        for (const std::string& line : sink->last_formatted()) {
            text += line;
        }
        return text;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
    std::shared_ptr<spdlog::logger> previous;
};

// A file that does not exist reads as an empty string, without an error. Callers that compare
// contents therefore check first that there is something to compare.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a plain connection, the way the sqlite3 shell would, and returns rows as
// "a|b" lines.
std::string Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string rows;
    // SQLite usually hands out a connection even when opening fails, so it has to be closed on
    // this path as well.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return "open failed";
    }
    char* error = nullptr;
    // Called by SQLite once per row. It has no captures, so it converts to the C function pointer
    // that sqlite3_exec takes, and the output string comes in through the void pointer. Returning
    // anything but 0 would stop the query.
    const auto collect = [](void* out, int count, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? "|" : "") + std::string(values[i] != nullptr ? values[i] : "NULL");
        }
        text += "\n";
        return 0;
    };
    // A statement that yields no rows returns an empty string, which callers use as the sign of
    // success; on failure the message replaces any rows collected so far.
    if (sqlite3_exec(db, sql.c_str(), collect, &rows, &error) != SQLITE_OK) {
        rows = "error: " + std::string(error != nullptr ? error : "?");
    }
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

// Compares file contents without dumping binary garbage into the test log.
::testing::AssertionResult HasBytes(const fs::path& file, const std::string& expected) {
    const std::string actual = ReadBytes(file);
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // The form with both ends stops at the end of the shorter string. For "abc" against "abcd" the
    // reported offset is 3.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    return ::testing::AssertionFailure()
           << file << " has " << actual.size() << " bytes, expected " << expected.size()
           << ", first difference at offset " << (mismatch.first - actual.begin());
}

std::vector<fs::path> DamagedCopies(const fs::path& file) {
    // The dots of the file name are escaped so that they match nothing but dots. After the name
    // come eight digits, six digits and, optionally, a counter.
    const std::regex pattern(std::regex_replace(file.filename().string(), std::regex(R"([.])"), R"(\.)") +
                             R"(\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        // The whole name has to match, so a companion moved along with the copy, ending in -wal,
        // -shm or -journal, is not counted as another copy.
        if (std::regex_match(entry.path().filename().string(), pattern)) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

using Stored = std::variant<int, float, std::string>;

// Picks the setter by the type held in the variant, so tables of cases can mix kinds.
void Store(SaveStore& store, std::string_view key, const Stored& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                store.SetInt(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                store.SetFloat(key, v);
            } else {
                store.SetString(key, v);
            }
        },
        value);
}

// Checks kind, value (floats bit for bit) and that the other getters refuse the key.
void ExpectStored(const SaveStore& store, std::string_view key, const Stored& expected) {
    // The order of types in Stored has to match StoredKind: int is 0, float 1 and text 2. The rows
    // inserted by hand further down use the same numbers in their kind column.
    const StoredKind kind = static_cast<StoredKind>(expected.index());
    EXPECT_TRUE(store.Has(key));
    EXPECT_EQ(store.KindOf(key), kind);
    if (const int* i = std::get_if<int>(&expected)) {
        EXPECT_EQ(store.GetInt(key), *i);
    } else {
        EXPECT_EQ(store.GetInt(key), std::nullopt);
    }
    if (const float* f = std::get_if<float>(&expected)) {
        const std::optional<float> read = store.GetFloat(key);
        ASSERT_TRUE(read.has_value());
        // Compares bits because == would take -0.0f for 0.0f and hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*read), std::bit_cast<std::uint32_t>(*f))
            << *read << " vs " << *f;
    } else {
        EXPECT_EQ(store.GetFloat(key), std::nullopt);
    }
    if (const std::string* s = std::get_if<std::string>(&expected)) {
        EXPECT_EQ(store.GetString(key), *s);
    } else {
        EXPECT_EQ(store.GetString(key), std::nullopt);
    }
}

TEST(SaveStoreKinds, ValuesRoundTripThroughTheFileInTheirOwnSqliteType) {
    struct Case {
        const char* key;
        Stored value;
        const char* sqliteType;
    };
    // Values at the edges of each kind. The s suffix keeps the full length of the text with a NUL
    // inside; as a plain C string it would end after the first letter.
    const std::vector<Case> cases = {
        {"int zero", 0, "integer"},
        {"int negative", -42, "integer"},
        {"int min", INT_MIN, "integer"},
        {"int max", INT_MAX, "integer"},
        {"float half step", 2.5f, "real"},
        {"float not exact in decimal", 0.1f, "real"},
        {"float negative zero", -0.0f, "real"},
        {"float whole number", 3.0f, "real"},
        {"float smallest subnormal", std::numeric_limits<float>::denorm_min(), "real"},
        {"float max", std::numeric_limits<float>::max(), "real"},
        {"float infinity", std::numeric_limits<float>::infinity(), "real"},
        {"text empty", ""s, "text"},
        {"text plain", "hello"s, "text"},
        {"text utf8", "caf\xc3\xa9 \xe2\x9c\x93"s, "text"},
        {"text embedded nul", "a\0b"s, "text"},
        {"text digits", "123"s, "text"},
    };
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    {
        const auto store = SaveStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), file);
        for (const Case& c : cases) {
            Store(*store, c.key, c.value);
        }
        // Read once through the store that wrote them, then once more after reopening, so a value
        // that looks right just in the open store is caught.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            ExpectStored(*store, c.key, c.value);
        }
    }
    // WAL sticks to the file, so the shell can confirm it.
    EXPECT_EQ(Sql(file, "PRAGMA journal_mode"), "wal\n");
    const auto reopened = SaveStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->Keys().size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ExpectStored(*reopened, c.key, c.value);
        // Asks SQLite itself how the value is held. 3.0f must not turn into an integer, nor the
        // text 123 into a number, or the kind would no longer fit its value.
        EXPECT_EQ(Sql(file, "SELECT typeof(value) FROM kv WHERE key = '" + std::string(c.key) + "'"),
                  std::string(c.sqliteType) + "\n");
    }
}

TEST(SaveStoreKinds, OverwriteReplacesValueAndKind) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    {
        const auto store = SaveStore::Open(file);
        ASSERT_NE(store, nullptr);
        // Changes one key through all three kinds. A key has one row, so the old kind must go with
        // the old value and Keys() must list it once.
        store->SetInt("best", 7);
        store->SetString("best", "seven");
        ExpectStored(*store, "best", "seven"s);
        store->SetFloat("best", 7.5f);
        ExpectStored(*store, "best", 7.5f);
        // SQLite would turn NaN into NULL; the old value must survive instead.
        store->SetFloat("best", std::nanf(""));
        ExpectStored(*store, "best", 7.5f);
        store->SetInt("best", 8);
    }
    const auto reopened = SaveStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    ExpectStored(*reopened, "best", 8);
    EXPECT_EQ(reopened->Keys(), std::vector<std::string>{"best"});
}

// A game sets the same values over and over; only a real change may cost a write to the file.
TEST(SaveStoreKinds, OnlyAChangedValueOrKindIsWrittenToTheFile) {
    struct Case {
        const char* name;
        Stored first;
        Stored second;
        bool written;
    };
    // The pairs of 1 and 1.0f are equal as numbers and differ in kind alone, so a comparison of
    // values by itself would skip a write that is needed.
    const std::vector<Case> cases = {
        {"same int", 5, 5, false},
        {"other int", 5, 6, true},
        {"same float", 2.5f, 2.5f, false},
        {"other float", 2.5f, 2.25f, true},
        {"same text", "coins"s, "coins"s, false},
        {"text in other case", "coins"s, "Coins"s, true},
        {"int then equal float", 1, 1.0f, true},
        {"float then equal int", 1.0f, 1, true},
        {"text then int of its digits", "1"s, 1, true},
        {"int then text of its digits", 1, "1"s, true},
    };
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    // In WAL mode a commit is appended to this file, so unchanged bytes mean that nothing was
    // written. The store stays open throughout, because closing the last connection would normally
    // fold the log into the database and remove it.
    const fs::path wal = temp.Dir() / "save.db-wal";
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(*store, c.name, c.first);
        const std::string before = ReadBytes(wal);
        // Without this, a missing log would read as empty before and after, and the cases that
        // expect no write would pass without proving anything.
        ASSERT_FALSE(before.empty());
        Store(*store, c.name, c.second);
        EXPECT_EQ(ReadBytes(wal) != before, c.written);
        ExpectStored(*store, c.name, c.second);
    }
    const auto reopened = SaveStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectStored(*reopened, c.name, c.second);
    }
}

TEST(SaveStoreKinds, HandEditedRowsThatDoNotFitReadAsNothing) {
    struct Case {
        const char* key;
        const char* kindAndValue;
    };
    // The kind column claims one thing and the value is another, or too large: 1099511627776 is 2
    // to the power of 40.
    const std::vector<Case> cases = {
        {"kind says int, holds text", "0, 'x'"},
        {"kind says float, holds integer", "1, 3"},
        {"kind says text, holds real", "2, 1.5"},
        {"int beyond 32 bits", "0, 1099511627776"},
        {"blob value", "2, x'00ff'"},
    };
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    // Opened and closed at once, just to have the store create its table for the inserts below.
    SaveStore::Open(file).reset();
    for (const Case& c : cases) {
        ASSERT_EQ(
            Sql(file, "INSERT INTO kv(key, kind, value) VALUES ('"s + c.key + "', " + c.kindAndValue + ")"),
            "");
    }
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store->Has(c.key));
        EXPECT_EQ(store->GetInt(c.key), std::nullopt);
        EXPECT_EQ(store->GetFloat(c.key), std::nullopt);
        EXPECT_EQ(store->GetString(c.key), std::nullopt);
        // The value of the excepted key is an integer as its kind says and merely too large, so
        // what KindOf makes of it is left open here.
        if (std::string_view(c.key) != "int beyond 32 bits") {
            EXPECT_EQ(store->KindOf(c.key), std::nullopt);
        }
        // A fitting value can always be written over it.
        store->SetInt(c.key, 1);
        EXPECT_EQ(store->GetInt(c.key), 1);
    }
}

TEST(SaveStoreKeys, MissingHasAndDelete) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    {
        const auto store = SaveStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->Has("coins"));
        EXPECT_EQ(store->KindOf("coins"), std::nullopt);
        EXPECT_EQ(store->GetInt("coins"), std::nullopt);
        EXPECT_EQ(store->GetFloat("coins"), std::nullopt);
        EXPECT_EQ(store->GetString("coins"), std::nullopt);
        EXPECT_TRUE(store->Keys().empty());

        store->SetInt("coins", 10);
        store->SetString("name", "ann");
        store->SetFloat("volume", 0.75f);
        store->SetInt("ball", 3);
        EXPECT_TRUE(store->Has("coins"));
        // Keys match whole and with their case: neither a prefix nor another spelling finds the
        // value.
        EXPECT_FALSE(store->Has("coin"));
        EXPECT_FALSE(store->Has("Coins"));
        // Sorted by key, not in the order of writing, which was coins, name, volume, ball.
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"ball", "coins", "name", "volume"}));

        store->Delete("coins");
        // Deleting a key that is not there is allowed and leaves the others as they were.
        store->Delete("never there");
        EXPECT_FALSE(store->Has("coins"));
        EXPECT_EQ(store->GetInt("coins"), std::nullopt);
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"ball", "name", "volume"}));
    }
    const auto reopened = SaveStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_FALSE(reopened->Has("coins"));
    EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"ball", "name", "volume"}));
    EXPECT_EQ(reopened->GetString("name"), "ann");
}

TEST(SaveStoreKeys, SqlMetacharactersAreStoredVerbatim) {
    // Text that would change a statement if it were pasted into SQL, next to keys that are easily
    // mixed up: x and x with a NUL after it, an empty key, and one with spaces around it. Each is
    // stored as its own value, so a mix-up shows at once.
    const std::vector<std::string> keys = {
        "'", "''", "\"",       "'; DROP TABLE kv; --", "a' OR '1'='1", "%", "_", "?1", ":name", "\\", "x\0y"s,
        "x", "",   " padded ",
    };
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    {
        const auto store = SaveStore::Open(file);
        ASSERT_NE(store, nullptr);
        for (const std::string& key : keys) {
            store->SetString(key, key);
        }
    }
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    std::vector<std::string> sorted = keys;
    // Sorting by bytes gives the order expected from Keys().
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store->Keys(), sorted);
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store->GetString(key), key);
    }
    // Wildcards must not match other keys.
    store->Delete("%");
    store->Delete("_");
    // Exactly the keys % and _ are gone. Matched as patterns, the first alone would have emptied
    // the store.
    EXPECT_EQ(store->Keys().size(), keys.size() - 2);
}

TEST(SaveStoreProcesses, WriteFromAKilledChildIsReadBackByTheParent) {
    TempDir temp;
    // Neither of the two folders exists yet, so opening the store has to create them.
    const fs::path file = temp.Dir() / "profiles" / "first" / "save.db";
    const int exitCode = RunInChild([&] {
        // Leaked on purpose: the child ends without closing, like a killed game.
        SaveStore* const store = SaveStore::Open(file).release();
        if (store == nullptr || !store->IsPersistent()) {
            // A failed expectation inside the child would not reach the parent's test, so the
            // child reports through its exit code.
            return 2;
        }
        store->SetInt("level", 12);
        store->SetFloat("time", 61.25f);
        store->SetString("name", "child");
        return 0;
    });
    ASSERT_EQ(exitCode, 0);
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("level"), 12);
    EXPECT_EQ(store->GetFloat("time"), 61.25f);
    EXPECT_EQ(store->GetString("name"), "child");
}

TEST(SaveStoreProcesses, ChildSeesParentWritesWhileBothHaveTheFileOpen) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    int toChild[2];
    // The pipe sets the order: the child waits in read until the parent has finished writing.
    ASSERT_EQ(pipe(toChild), 0);
    std::unique_ptr<SaveStore> parentStore;
    const int exitCode = RunInChild(
        [&] {
            // With its own copy of the writing end closed, the child's read returns 0 instead of
            // waiting forever if the parent goes away without sending the byte.
            close(toChild[1]);
            char ready = 0;
            if (read(toChild[0], &ready, 1) != 1) {
                return 2;
            }
            const auto store = SaveStore::Open(file);
            // Distinct exit codes tell a broken signal, 2, from data that did not arrive, 3.
            if (store == nullptr || store->GetInt("coins") != 250 || store->GetString("skin") != "gold" ||
                store->Has("gone")) {
                return 3;
            }
            // Written while the parent still has the file open, so the parent's reads at the end
            // show that an open store does not hold on to old values.
            store->SetInt("coins", 249);
            store->SetString("reply", "seen");
            return 0;
        },
        [&] {
            // The parent opens only after the fork so no SQLite state is shared across it.
            close(toChild[0]);
            parentStore = SaveStore::Open(file);
            if (parentStore != nullptr) {
                parentStore->SetInt("coins", 250);
                parentStore->SetString("skin", "gold");
                parentStore->SetInt("gone", 1);
                parentStore->Delete("gone");
            }
            const char ready = 1;
            // Sent after the writes and the delete, so the child cannot open the file halfway
            // through them.
            EXPECT_EQ(write(toChild[1], &ready, 1), 1);
            close(toChild[1]);
        });
    ASSERT_NE(parentStore, nullptr);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(parentStore->GetInt("coins"), 249);
    EXPECT_EQ(parentStore->GetString("reply"), "seen");
}

// SQLite keeps these next to a database under the same name. If left behind, they could be applied
// to the fresh file that takes its place.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// One way to spoil a save file. The flag says that make also writes all three companion files,
// which then have to move along with the database.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool companions;
};

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform and a
// failing case can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// A store-shaped database with enough rows for several pages, then one page overwritten.
void MakeCorruptPages(const fs::path& file) {
    // 2000 rows with 50 digits each come to well over 100 kB, so the table spreads over many
    // pages.
    Sql(file,
        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO kv SELECT 'key' || i, 2, printf('%050d', i) FROM n;");
    std::string bytes = ReadBytes(file);
    // The default page size of current SQLite.
    const std::size_t pageSize = 4096;
    if (bytes.size() > 4 * pageSize) {
        // Replaces the third page, bytes 8192 to 12287. The first page with the header and the
        // table definition stays whole, so the file still opens as a proper store and the damage
        // shows only when its contents are looked at.
        bytes.replace(2 * pageSize, pageSize, RandomBytes(pageSize, 7));
    }
    WriteBytes(file, bytes);
}

TEST(SaveStoreDamage, UnusableFileIsMovedAsideIntactAndAFreshStoreStarts) {
    // From plain text to a healthy database with the wrong tables. In the case with the magic
    // bytes, the 16 of the signature and 4080 random ones make up one page of 4096. A database
    // without the expected table is moved aside as well, instead of getting a table added to it.
    const std::vector<DamageCase> cases = {
        {"text", [](const fs::path& f) { WriteBytes(f, "not a database at all\n"); }, false},
        {"random bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }, false},
        {"sqlite magic then garbage",
         [](const fs::path& f) { WriteBytes(f, "SQLite format 3\0"s + RandomBytes(4080, 2)); }, false},
        {"garbage with wal, shm and journal",
         [](const fs::path& f) {
             WriteBytes(f, RandomBytes(4096, 3));
             // += appends to the name without a separator, on a temporary copy of the path, so f
             // itself is unchanged.
             WriteBytes(fs::path(f) += "-wal", RandomBytes(1000, 4));
             WriteBytes(fs::path(f) += "-shm", RandomBytes(32768, 5));
             WriteBytes(fs::path(f) += "-journal", RandomBytes(512, 6));
         },
         true},
        {"corrupt page", MakeCorruptPages, false},
        {"kv with other columns", [](const fs::path& f) { Sql(f, "CREATE TABLE kv(a, b)"); }, false},
        {"someone else's database", [](const fs::path& f) { Sql(f, "CREATE TABLE scores(x)"); }, false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        const fs::path file = temp.Dir() / "save.db";
        c.make(file);
        // Taken before the store ever sees the file, to prove later that the moved copy is the
        // same to the last byte.
        const std::string original = ReadBytes(file);
        std::vector<std::string> originalCompanions;
        for (const char* suffix : kCompanions) {
            originalCompanions.push_back(c.companions ? ReadBytes(fs::path(file) += suffix) : "");
        }
        ASSERT_FALSE(original.empty());

        const LogCapture log;
        {
            const auto store = SaveStore::Open(file);
            ASSERT_NE(store, nullptr);
            EXPECT_TRUE(store->IsPersistent());
            EXPECT_EQ(store->Path(), file);
            EXPECT_TRUE(store->Keys().empty());
            store->SetInt("fresh", 1);
        }
        const std::vector<fs::path> copies = DamagedCopies(file);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(HasBytes(copies[0], original));
        // The log has to name the copy, so that somebody can find the old progress again.
        EXPECT_NE(log.Text().find(copies[0].string()), std::string::npos) << log.Text();
        for (std::size_t i = 0; c.companions && i < std::size(kCompanions); ++i) {
            // The suffix follows the new name of the copy, which keeps the database and its
            // companions together as one set.
            EXPECT_TRUE(HasBytes(fs::path(copies[0]) += kCompanions[i], originalCompanions[i]));
        }

        const auto reopened = SaveStore::Open(file);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("fresh"), 1);
        // The fresh store is found in order on the next start, so no second copy is made.
        EXPECT_EQ(DamagedCopies(file).size(), 1u);
    }
}

// The three rounds take far less than a second, so the time in the copy's name will often be the
// same and the added counter has to keep the names apart.
TEST(SaveStoreDamage, RepeatedDamageNeverOverwritesAnEarlierCopy) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    const std::vector<std::string> garbage = {RandomBytes(3000, 11), RandomBytes(3000, 12),
                                              RandomBytes(3000, 13)};
    const LogCapture quiet;
    for (const std::string& bytes : garbage) {
        WriteBytes(file, bytes);
        // The store is a temporary and closes at the end of this statement, before the next round
        // writes garbage over its file.
        EXPECT_TRUE(SaveStore::Open(file)->IsPersistent());
    }
    std::vector<std::string> moved;
    for (const fs::path& copy : DamagedCopies(file)) {
        moved.push_back(ReadBytes(copy));
    }
    std::vector<std::string> expected = garbage;
    // Both lists are sorted by content, because the order of the copies' names need not be the
    // order in which they were made.
    std::sort(expected.begin(), expected.end());
    std::sort(moved.begin(), moved.end());
    EXPECT_TRUE(moved == expected) << moved.size() << " copies, none may be lost or altered";
}

// A store in memory still reports the path it was asked for and works as usual during the run;
// IsPersistent and the log tell the difference. The log must be captured by the caller before this
// opens the file.
void ExpectMemoryFallback(const fs::path& file, const LogCapture& log) {
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->Path(), file);
    store->SetInt("coins", 5);
    store->SetString("name", "ann");
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(store->GetString("name"), "ann");
    EXPECT_NE(log.Text().find(file.string()), std::string::npos) << log.Text();
}

TEST(SaveStoreFallback, PathThatCannotHoldAFileFallsBackToMemory) {
    struct Case {
        const char* name;
        const char* relative;
        std::function<void(const fs::path& dir)> prepare;
    };
    // Paths on which no file can be created, even by root, so these cases need no change of user.
    // The blocking file holds text that is checked afterwards.
    const std::vector<Case> cases = {
        {"folder is a regular file", "blocker/save.db",
         [](const fs::path& dir) { WriteBytes(dir / "blocker", "keep me"); }},
        {"folder below a regular file", "blocker/deeper/save.db",
         [](const fs::path& dir) { WriteBytes(dir / "blocker", "keep me"); }},
        {"save path is a folder", "save.db",
         [](const fs::path& dir) { fs::create_directory(dir / "save.db"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        c.prepare(temp.Dir());
        const LogCapture log;
        ExpectMemoryFallback(temp.Dir() / c.relative, log);
        // Whatever was in the way is left alone.
        if (fs::is_regular_file(temp.Dir() / "blocker")) {
            EXPECT_EQ(ReadBytes(temp.Dir() / "blocker"), "keep me");
        }
        // What stands in the way is not a damaged save, so nothing may be renamed.
        EXPECT_TRUE(DamagedCopies(temp.Dir() / "save.db").empty());
    }
}

TEST(SaveStoreFallback, ReadOnlyFolderFallsBackToMemoryAndKeepsTheOldSave) {
    TempDir temp;
    const fs::path locked = temp.Dir() / "locked";
    const fs::path file = locked / "save.db";
    {
        const auto store = SaveStore::Open(file);
        ASSERT_NE(store, nullptr);
        store->SetInt("coins", 99);
    }
    const std::string saved = ReadBytes(file);
    // Readable and enterable by all, writable by nobody: existing files can be opened, but none
    // can be created or renamed.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The child may run as another user, who has to be able to pass through the outer folder to
    // reach the locked one.
    fs::permissions(temp.Dir(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    // Root is not held back by permission bits, so the check has to run without those rights. A
    // result of 77 means that they could not be given up.
    const int result = RunWithoutRoot([&] {
        const LogCapture log;
        // Once for a file that is not there yet and once for one holding a save.
        ExpectMemoryFallback(locked / "new.db", log);
        ExpectMemoryFallback(file, log);
        // Turns the child's failed expectations into an exit code, the one thing the parent gets
        // to see.
        return ::testing::Test::HasFailure() ? 1 : 0;
    });
    if (result == 77) {
        GTEST_SKIP() << "cannot give up root to check folder permissions";
    }
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(HasBytes(file, saved));
    EXPECT_TRUE(DamagedCopies(file).empty());

    // The same file must work again once the folder is writable, with the 99 from before and
    // nothing of what was set in memory.
    fs::permissions(locked, fs::perms::owner_all);
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("coins"), 99);
    EXPECT_FALSE(store->Has("name"));
}

// A store the game may not write, or not even read, is somebody's progress: it is never moved aside or
// written over, what can be read is read, and the log says that progress will not be kept.
TEST(SaveStoreAccess, AStoreTheGameMayNotWriteOrReadIsLeftAsItIsAndTold) {
    // The permissions of the folder and the file are set separately, since SQLite needs write
    // access to both: it creates its companion files in the folder.
    struct Case {
        const char* name;
        fs::perms folder;
        fs::perms file;
        bool readable;  // the old progress is there to play on from
    };
    constexpr fs::perms kFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;
    constexpr fs::perms kReadOnlyFolder = kFolder & ~fs::perms::owner_write;
    constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // The first two can be read, so the store in memory starts with the old values. The last two
    // cannot, so it starts empty.
    const std::vector<Case> cases = {
        {"read-only file", kFolder, kReadOnly, true},
        {"read-only folder", kReadOnlyFolder, kReadOnly | fs::perms::owner_write, true},
        // In a folder anybody may write to, where moving the file aside would work.
        {"file nobody may read", fs::perms::all, fs::perms::none, false},
        {"folder nobody may enter", fs::perms::none, kReadOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir temp;
        fs::permissions(temp.Dir(), kFolder);
        const fs::path folder = temp.Dir() / "saves";
        const fs::path file = folder / "save.db";
        {
            const auto store = SaveStore::Open(file);
            ASSERT_TRUE(store && store->IsPersistent());
            store->SetInt("Level", 41);
            store->SetString("Nick", "ann");
        }
        const std::string saved = ReadBytes(file);
        // The file goes first: once the folder is closed, its contents could no longer be reached
        // without root. The way back below is in the opposite order for the same reason.
        fs::permissions(file, c.file);
        fs::permissions(folder, c.folder);

        const int result = RunWithoutRoot([&] {
            const LogCapture log;
            const auto store = SaveStore::Open(file);
            if (!store || store->IsPersistent()) {
                std::fprintf(stderr, "%s: expected a store in memory\n", c.name);
                return 1;
            }
            // For a readable case, true means that an old value is missing or wrong; for an
            // unreadable one, that keys turned up which nobody could have read.
            if (c.readable ? store->GetInt("Level") != 41 || store->GetString("Nick") != "ann"
                           : !store->Keys().empty()) {
                std::fprintf(stderr, "%s: the old progress is not what was read\n", c.name);
                return 2;
            }
            // Play goes on; nothing of it reaches the file.
            store->SetInt("Level", 42);
            if (store->GetInt("Level") != 42) {
                return 3;
            }
            // The same words are kept for the screens to show.
            const std::string text = log.Text();
            // Both the path and the warning have to be in the log, and the warning in Notice()
            // too, where it can be read after the log has moved on.
            if (text.find(file.string()) == std::string::npos ||
                text.find("will not be kept") == std::string::npos ||
                store->Notice().find("will not be kept") == std::string::npos) {
                std::fprintf(stderr, "%s: the log does not say it: %s\n", c.name, text.c_str());
                return 4;
            }
            return 0;
        });
        if (result == 77) {
            GTEST_SKIP() << "cannot give up root to check file permissions";
        }
        EXPECT_EQ(result, 0);

        fs::permissions(folder, kFolder);
        fs::permissions(file, kReadOnly | fs::perms::owner_write);
        // Compared before the file is opened again, because opening it with write access may
        // change its bytes.
        EXPECT_TRUE(HasBytes(file, saved));
        EXPECT_TRUE(DamagedCopies(file).empty());
        const auto reopened = SaveStore::Open(file);
        ASSERT_TRUE(reopened && reopened->IsPersistent());
        EXPECT_EQ(reopened->GetInt("Level"), 41);
    }
}

// A value of another kind than its reader, or one no int or float can hold, reads as nothing (the
// caller's default) and is logged once with its key, however often it is read.
TEST(SaveStoreKinds, UnfitValuesAreLoggedOnceWithTheirKey) {
    // Each row is read through the getter named in the case, and the log must describe the misfit
    // in the words given.
    struct Case {
        const char* key;
        const char* kindAndValue;
        std::function<bool(const SaveStore&, const char*)> readsAsNothing;
        const char* logged;
    };
    const auto asInt = [](const SaveStore& store, const char* key) { return !store.GetInt(key); };
    const auto asFloat = [](const SaveStore& store, const char* key) { return !store.GetFloat(key); };
    const auto asText = [](const SaveStore& store, const char* key) { return !store.GetString(key); };
    // 4294967296 is 2 to the power of 32, which would read as 0 if it were cut to 32 bits. 1e300
    // is far beyond the largest float, about 3.4e38, and would become infinity.
    const std::vector<Case> cases = {
        {"Level", "2, 'seven'", asInt, "a text where an integer belongs"},
        {"Money", "0, 4294967296", asInt, "beyond 32 bits"},
        {"Sound", "0, x'01'", asInt, "no known kind"},
        {"Box0Timer", "1, 1e300", asFloat, "beyond what a float holds"},
        {"MissionValueA", "0, 3", asFloat, "an integer where a float belongs"},
        {"Nick", "1, 2.5", asText, "a float where a text belongs"},
    };
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    SaveStore::Open(file).reset();
    for (const Case& c : cases) {
        ASSERT_EQ(
            Sql(file, "INSERT INTO kv(key, kind, value) VALUES ('"s + c.key + "', " + c.kindAndValue + ")"),
            "");
    }
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    // Starts after the store is open, so whatever opening logs is not counted.
    const LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.readsAsNothing(*store, c.key));
        // Read a second time on purpose: both calls return nothing, but just the first may add a
        // line.
        EXPECT_TRUE(c.readsAsNothing(*store, c.key));
        const std::string text = log.Text();
        const std::string quoted = "'"s + c.key + "'";
        size_t count = 0;
        // Counts the quoted key in the whole log. The log is shared by all cases, and the quotes
        // keep one key from being found inside another.
        for (size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, 1u) << text;
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
    }
}

TEST(SaveStoreRuntime, WriteBlockedByAnotherWriterIsLoggedAndLeavesTheOldValue) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    const auto store = SaveStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("coins", 1);

    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
    // Holds the write lock on a second connection. In WAL mode readers may go on meanwhile, while
    // writers have to wait and then give up.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        const LogCapture log;
        store->SetInt("coins", 2);
        store->Delete("coins");
        // Neither call reports failure to its caller here, so the log is where a lost write shows,
        // with the key it concerned.
        EXPECT_NE(log.Text().find("writing 'coins' failed"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("deleting 'coins' failed"), std::string::npos) << log.Text();
    }
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // The store must not go on showing the 2 that never reached the file.
    EXPECT_EQ(store->GetInt("coins"), 1);
    store->SetInt("coins", 3);
    // Read over a connection of its own, to prove that the store writes normally again once the
    // lock is gone.
    EXPECT_EQ(SaveStore::Open(file)->GetInt("coins"), 3);
}

TEST(SaveStoreMemory, InMemoryStoresAreSeparateAndNotPersistent) {
    const auto first = SaveStore::OpenInMemory();
    const auto second = SaveStore::OpenInMemory();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_TRUE(first->Path().empty());
    first->SetInt("coins", 4);
    ExpectStored(*first, "coins", 4);
    // Two stores in memory do not share one database, even within the same process.
    EXPECT_FALSE(second->Has("coins"));
}

// The state a transaction moves the store between: coins and an item change together, a stale key
// goes and a float arrives.
struct Purchase {
    std::optional<int> coins;
    std::optional<int> item;
    bool staleThere = false;
    std::optional<float> pose;

    static Purchase Read(const SaveStore& store) {
        // Filled by position, so this order must stay the order of the fields above.
        return {store.GetInt("coins"), store.GetInt("item"), store.Has("stale"), store.GetFloat("pose")};
    }
    bool operator==(const Purchase&) const = default;
};

// The child is ended right after each write statement of the transaction in turn (after BEGIN, after
// every set or delete, after COMMIT); the file it leaves holds the old state or, only once the
// commit is in, the whole new one.
TEST(SaveStoreTransactions, EndingTheProcessBetweenAnyTwoStatementsKeepsAllOrNone) {
    const Purchase before{100, std::nullopt, true, std::nullopt};
    // Differs from the old state in every field, so a mixture of the two equals neither and the
    // comparison catches it.
    const Purchase after{40, 7, false, 1.5f};
    constexpr int kStatements = 5;  // four writes and the commit
    // Six runs, from 0, right after the begin, to 5, right after the commit. With stop = 3 the
    // coins, the item and the delete are done but not committed, so the old state must be found.
    for (int stop = 0; stop <= kStatements; ++stop) {
        SCOPED_TRACE("ended after statement " + std::to_string(stop));
        TempDir temp;
        const fs::path file = temp.Dir() / "save.db";
        {
            const auto store = SaveStore::Open(file);
            store->SetInt("coins", 100);
            store->SetInt("stale", 1);
        }
        const int exitCode = RunInChild([&] {
            SaveStore* const store = SaveStore::Open(file).release();  // never closed, as a killed game
            int writes = 0;
            // The listener runs after a write has been made, and _exit ends the process there
            // without closing the store or running any destructor.
            store->SetWriteListener([&writes, stop] {
                if (++writes == stop) {
                    _exit(0);
                }
            });
            store->BeginTransaction();
            // Needs its own check because the counter is 1 at the first call of the listener and
            // never equals 0.
            if (stop == 0) {
                _exit(0);
            }
            store->SetInt("coins", 40);
            store->SetInt("item", 7);
            store->Delete("stale");
            store->SetFloat("pose", 1.5f);
            store->EndTransaction();
            // Reached if the listener was called fewer times than expected; the exit code of 3
            // then fails the test instead of letting a run without a stop pass.
            return 3;  // the listener ends every run before this
        });
        ASSERT_EQ(exitCode, 0);
        const auto store = SaveStore::Open(file);
        EXPECT_EQ(Purchase::Read(*store), stop == kStatements ? after : before);
    }
}

// A child moving coins from one key to another in transactions as fast as it can, killed with
// SIGKILL at moments nobody chose: the two keys always add up, and the count of moves agrees.
TEST(SaveStoreTransactions, AKilledWriterNeverLeavesHalfAMove) {
    // A fixed seed repeats the waiting times, but where in its loop the child is caught still
    // varies with the machine.
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        TempDir temp;
        const fs::path file = temp.Dir() / "save.db";
        {
            const auto store = SaveStore::Open(file);
            store->SetInt("wallet", 1000000);
            store->SetInt("bank", 0);
            store->SetInt("moves", 0);
        }
        // Empties the output buffers before the fork, so the child does not inherit text that both
        // processes might print.
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SaveStore* const store = SaveStore::Open(file).release();
            // Has no way out: the child must not return into the test framework, and is ended by
            // the signal from the parent.
            for (;;) {
                store->BeginTransaction();
                // The three keys were written before the fork, so the values read here exist and
                // can be dereferenced.
                store->SetInt("wallet", *store->GetInt("wallet") - 3);
                store->SetInt("bank", *store->GetInt("bank") + 3);
                store->SetInt("moves", *store->GetInt("moves") + 1);
                store->EndTransaction();
            }
        }
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(20000, 120000)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child has to have been ended by a signal. Had it exited by itself, the round would
        // say nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto store = SaveStore::Open(file);
        // A missing key becomes -1, which breaks the sums below instead of crashing the test.
        const int wallet = store->GetInt("wallet").value_or(-1);
        const int bank = store->GetInt("bank").value_or(-1);
        const int moves = store->GetInt("moves").value_or(-1);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(moves) + " moves");
        // Without a single finished move the next two checks would hold for the starting values
        // alone.
        EXPECT_GT(moves, 0);
        EXPECT_EQ(wallet + bank, 1000000);
        // After 10 moves, for example, the wallet holds 999970 and the bank 30. A move cut in half
        // would break this or the sum above.
        EXPECT_EQ(bank, 3 * moves);
    }
}

// Inner pairs join the outer one: nothing reaches the file (another connection sees nothing) until
// the outermost end, while the store's own reads see the writes at once.
TEST(SaveStoreTransactions, NestedPairsCommitOnceAtTheOutermostEnd) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    const auto store = SaveStore::Open(file);
    // A second connection, which sees the file as another process would: just what has been
    // committed.
    const auto other = SaveStore::Open(file);
    int writes = 0;
    store->SetWriteListener([&writes] { ++writes; });
    store->BeginTransaction();
    store->SetInt("coins", 5);
    store->BeginTransaction();
    store->SetString("name", "inner");
    // Ending the inner pair succeeds without committing, so the transaction is still open after
    // it.
    EXPECT_TRUE(store->EndTransaction());
    EXPECT_TRUE(store->InTransaction());
    EXPECT_EQ(store->GetInt("coins"), 5);
    EXPECT_EQ(store->GetString("name"), "inner");
    EXPECT_FALSE(other->Has("coins"));
    EXPECT_FALSE(other->Has("name"));
    EXPECT_TRUE(store->EndTransaction());
    EXPECT_FALSE(store->InTransaction());
    EXPECT_EQ(other->GetInt("coins"), 5);
    EXPECT_EQ(other->GetString("name"), "inner");
    // Neither the begins nor the inner end count as writes, and the test above that stops after a
    // given statement depends on the same way of counting.
    EXPECT_EQ(writes, 3);  // two sets and one commit
    const LogCapture log;
    // An end without a begin is refused and logged, and the finished transaction before it is not
    // affected.
    EXPECT_FALSE(store->EndTransaction());
    EXPECT_NE(log.Text().find("never begun"), std::string::npos) << log.Text();
}

// A transaction that cannot take the write lock keeps none of its writes rather than some; the
// store works normally again afterwards.
TEST(SaveStoreTransactions, ATransactionThatCannotStartKeepsNothingAndSaysSo) {
    TempDir temp;
    const fs::path file = temp.Dir() / "save.db";
    const auto store = SaveStore::Open(file);
    store->SetInt("coins", 100);
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
    // Taken before the transaction begins, so the begin itself fails rather than one of the writes
    // in it.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        const LogCapture log;
        store->BeginTransaction();
        // The writes after a failed begin must be dropped. Carried out one by one, they could
        // partly succeed if the lock were released in between.
        store->SetInt("coins", 40);
        store->SetInt("item", 7);
        // The failed start reaches the caller here, at the end, so the result of EndTransaction
        // has to be looked at to know whether the writes were kept.
        EXPECT_FALSE(store->EndTransaction());
        EXPECT_NE(log.Text().find("cannot start a transaction"), std::string::npos) << log.Text();
    }
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    // Read after the lock is released, so the old values show that nothing was held back and
    // written late.
    EXPECT_EQ(store->GetInt("coins"), 100);
    EXPECT_FALSE(store->Has("item"));
    // The same steps again, now without the lock: the failed attempt must not leave the store
    // believing it is still inside a transaction.
    store->BeginTransaction();
    store->SetInt("coins", 40);
    store->SetInt("item", 7);
    EXPECT_TRUE(store->EndTransaction());
    const auto reopened = SaveStore::Open(file);
    EXPECT_EQ(reopened->GetInt("coins"), 40);
    EXPECT_EQ(reopened->GetInt("item"), 7);
}

}  // namespace
}  // namespace engine
