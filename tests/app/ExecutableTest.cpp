/*
 * Runs the built game as a child process and judges it from outside, by its exit status, its two
 * output streams and the files it leaves. The fixture gives each test an empty scratch folder,
 * where RunTowerball also puts the captured output, and removes it afterwards. The tests expect
 * status 0 for a good run, 2 for bad flags or broken content and 1 for a trace that cannot be
 * written. Several tests walk a table of cases and start one process per case.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. Passing it on gives the child the same environment
// as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct RunResult {
    // Stays -1 when the process could not be started or was ended by a signal, which matches none
    // of the statuses the tests expect.
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built executable with `args` (no shell) and collects its exit status and output.
RunResult RunTowerball(const std::vector<std::string>& args, const fs::path& scratch) {
    // Each run in a test reuses these two names and truncates them. The texts are read into the
    // result before the function returns, so an earlier result stays valid after a later run.
    const fs::path out = scratch / "stdout.txt";
    const fs::path err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output goes to files and not to pipes: a child that prints a lot can't block on a full
    // pipe while this process sits in waitpid.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> argv = {TOWERBALL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // posix_spawn wants mutable char pointers. These point into the strings of argv, so argv must
    // not be changed or go out of scope before the spawn.
    std::vector<char*> raw;
    for (auto& a : argv) {
        raw.push_back(a.data());
    }
    // The argument array has to end with a null pointer.
    raw.push_back(nullptr);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, TOWERBALL_BINARY, &actions, nullptr, raw.data(), environ) == 0) {
        int status = 0;
        // Waiting for the end of the child also means that both output files are complete when
        // they are read below.
        waitpid(pid, &status, 0);
        // The exit code has a meaning only after a normal exit, so a crash is reported as -1.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name does
        // the same for tests within one program.
        scratch =
            fs::temp_directory_path() / ("towerball-exe-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, and a store left by an older run would change what the
        // game does.
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    // Runs after a failed assertion too, so the files are gone by the time someone reads the
    // report; that is why the assertions print the output themselves.
    void TearDown() override { fs::remove_all(scratch); }

    // A copy of the game's content that a test may break.
    fs::path CopyContent() const {
        // The copy throws if the files already exist there, so a test that needs a second copy
        // must remove the first.
        const fs::path copy = scratch / "content";
        fs::copy(TOWERBALL_CONTENT_DIR, copy, fs::copy_options::recursive);
        return copy;
    }

    fs::path scratch;
};

TEST_F(Executable, HelpAndBadFlags) {
    const RunResult help = RunTowerball({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    const RunResult bad = RunTowerball({"--frames", "ten"}, scratch);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frames"), std::string::npos) << bad.err;
}

TEST_F(Executable, HeadlessRunLeavesAStoreTheSqliteClientReads) {
    const fs::path save = scratch / "save.db";
    const RunResult run =
        RunTowerball({"--headless", "--frames", "600", "--save", save.string(), "--seed", "3"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("600 frames"), std::string::npos) << run.out;
    sqlite3* db = nullptr;
    // Opened read-only, a missing store is not quietly created as an empty database.
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // The type is asked for as well because sqlite3_column_int converts: a stored text "0" would
    // also read as 0.
    sqlite3_prepare_v2(db, "SELECT typeof(value), value FROM kv WHERE key = 'TBLevel'", -1, &query, nullptr);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "integer");
    EXPECT_EQ(sqlite3_column_int(query, 1), 0);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// The first run has to get through the loading screen and so has 120 frames; the second starts in
// the game scene itself, where 2 frames are enough for the arena to appear in the trace.
TEST_F(Executable, TraceShowsTheArenaAndThePlayersHalf) {
    // The app opens on the loading screen, which loads the game scene in the background.
    const RunResult run = RunTowerball(
        {"--headless", "--frames", "120", "--trace", "--save", (scratch / "s.db").string()}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(R"("event":"sceneLoaded")"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("event":"sideBuilt")"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("side":"PLAYER")"), std::string::npos) << run.out;
    const RunResult game = RunTowerball(
        {"--headless", "--frames", "2", "--trace", "--scene", "Game", "--save", (scratch / "s.db").string()},
        scratch);
    ASSERT_EQ(game.status, 0) << game.err;
    EXPECT_NE(game.out.find(R"("name":"Arena")"), std::string::npos) << game.out;
}

struct BrokenContentCase {
    const char* name;
    const char* file;      // relative to content/
    const char* text;      // the file's new text; null: the file or folder is removed
    const char* expected;  // in the error output, once
};

// The search moves on by one character after a hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(Executable, BrokenContentEndsWithStatusTwoNamingTheFault) {
    // Each expected text names the place of the fault as well as the file where it can. In the
    // first case the doubled comma stands on the third line of the text, hence ":3:".
    const BrokenContentCase cases[] = {
        {"syntax error", "scenes/Game.json", "{\n  \"objects\": [\n    {\"name\": \"X\",, }\n  ]\n}\n",
         "scenes/Game.json:3: syntax error"},
        {"wrong field type in a gate record", "resources/GateSettings/PLAYER/GateSetting0.json",
         R"({"record": "GateSettings", "fields": {"percentGateMove": "often"}})",
         "GateSetting0.json: /fields/percentGateMove"},
        {"unknown component in a layout", "resources/TowersLocationsPLAYER/Location0/Towers.json",
         R"({"name": "Towers", "components": [{"type": "Catapult"}]})", "Catapult"},
        // Loads fine, but the second sublevel would be an empty half that can never be won.
        {"an enemy layout missing", "resources/TowersLocationsENEMY/Location1", nullptr,
         "TowersLocationsENEMY/Location1: missing layout folder"},
    };
    for (const BrokenContentCase& c : cases) {
        // Undoes the damage of the case before, and clears the way for the copy, which would fail
        // on existing files.
        fs::remove_all(scratch / "content");
        const fs::path content = CopyContent();
        if (c.text) {
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the game reads the file.
            std::ofstream(content / c.file, std::ios::binary | std::ios::trunc) << c.text;
        } else {
            fs::remove_all(content / c.file);
        }
        // Enough frames for the loading screen to build the whole game scene.
        const RunResult run = RunTowerball({"--headless", "--frames", "120", "--content", content.string(),
                                            "--save", (scratch / "s.db").string()},
                                           scratch);
        EXPECT_EQ(run.status, 2) << c.name;
        // One fault must give one message: both silence and a repeated report fail here.
        EXPECT_EQ(CountOf(run.err, c.expected), 1u) << c.name << ":\n" << run.err;
        // The status alone would not show whether the game was played before it gave up.
        EXPECT_EQ(run.out.find("headless run"), std::string::npos) << c.name << ": it was played";
    }
}

struct FlagCase {
    std::vector<std::string> args;
    int status;
    const char* expected;  // in standard output (status 0) or standard error
};

TEST_F(Executable, AutoplayAndLevelsFlags) {
    const std::string save = (scratch / "s.db").string();
    // The word after --autoplay may be left out, as in the case where --frames follows it
    // directly, but an unknown word is refused. Three frames are too few to finish a sublevel, so
    // the summary counts 0. The last case shows that --levels is refused without --autoplay.
    const FlagCase cases[] = {
        {{"--help"}, 0, "--autoplay"},
        {{"--help"}, 0, "--levels"},
        {{"--headless", "--autoplay", "--frames", "3", "--save", save}, 0, "summary sublevels 0"},
        {{"--headless", "--autoplay", "hard", "--frames", "3", "--save", save}, 0, "summary sublevels 0"},
        {{"--headless", "--autoplay", "expert", "--frames", "3", "--save", save}, 2, "expert"},
        {{"--headless", "--autoplay", "--levels", "0", "--save", save}, 2, "--levels"},
        {{"--headless", "--autoplay", "--levels", "two", "--save", save}, 2, "--levels"},
        {{"--headless", "--levels", "1", "--save", save}, 2, "--autoplay"},
    };
    for (const FlagCase& c : cases) {
        // The loop runs many command lines through the same checks, so the message has to say
        // which one failed.
        std::string joined;
        for (const std::string& a : c.args) {
            joined += a + " ";
        }
        const RunResult run = RunTowerball(c.args, scratch);
        EXPECT_EQ(run.status, c.status) << joined << "\n" << run.err;
        const std::string& text = c.status == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.expected), std::string::npos) << joined << "\n" << text;
    }
}

TEST_F(Executable, ScreenOpensAWindowOverTheScreenItBelongsTo) {
    const std::string save = (scratch / "s.db").string();
    // A first launch of its own: a later one opens the day's roulette over the menu.
    const std::string pauseSave = (scratch / "p.db").string();
    // The closing bracket in the expected traces matters: it means that the named window is the
    // only one open, so another window on the stack would fail the case.
    const FlagCase cases[] = {
        {{"--help"}, 0, "pause, settings, name"},
        {{"--headless", "--screen", "credits", "--save", save}, 2, "unknown screen 'credits'"},
        {{"--headless", "--scene", "Game", "--screen", "settings", "--frames", "40", "--trace", "--save",
          save},
         0,
         R"("open":["SettingsWindow"])"},
        {{"--headless", "--scene", "Game", "--screen", "pause", "--frames", "90", "--trace", "--save",
          pauseSave},
         0,
         R"("open":["PauseWindow"])"},
    };
    for (const FlagCase& c : cases) {
        const RunResult run = RunTowerball(c.args, scratch);
        EXPECT_EQ(run.status, c.status) << c.args.back() << "\n" << run.err;
        const std::string& text = c.status == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.expected << "\n" << text;
    }
}

// Every numeric flag refuses nan, inf and numbers outside its range, paths may not be empty, and
// nothing is silently changed into something else; each refusal is one short line and status 2.
TEST_F(Executable, BadFlagsAreUsageErrorsWithShortMessages) {
    const std::string save = (scratch / "s.db").string();
    // As a number this is still finite, just under 1e300, so it has to be refused by the range
    // check and not as infinity. It is also longer than the limit on messages below, so echoing it
    // whole would fail the test.
    const std::string longNumber(300, '9');
    // The seed cases sit on both sides of the 64-bit limit: 18446744073709551615 is 2^64 - 1 and
    // is accepted, one more is refused. A clock offset may be negative, as -3 shows, but not a
    // fraction. Writing to /dev/full fails on Linux as if the disk were full, and status 1 sets
    // that apart from a usage error.
    const FlagCase cases[] = {
        {{"--frame-time", "nan"}, 2, "--frame-time"},
        {{"--frame-time", "inf"}, 2, "--frame-time"},
        {{"--frame-time", "0"}, 2, "--frame-time"},
        {{"--seconds", "nan"}, 2, "--seconds"},
        {{"--seconds", "-inf"}, 2, "--seconds"},
        {{"--seconds", "1e300"}, 2, "--seconds"},
        {{"--seconds", longNumber}, 2, "--seconds"},
        {{"--frames", "nan"}, 2, "--frames"},
        {{"--frames", "0"}, 2, "--frames"},
        {{"--frames", "99999999999"}, 2, "--frames"},
        {{"--frames", "1.5"}, 2, "--frames"},
        {{"--width", "inf"}, 2, "--width"},
        {{"--height", "100000"}, 2, "--height"},
        {{"--levels", "-1"}, 2, "--levels"},
        {{"--seed", "-1"}, 2, "--seed"},
        {{"--seed", "18446744073709551616"}, 2, "--seed"},
        {{"--seed", ""}, 2, "--seed"},
        {{"--seed", "12abc"}, 2, "--seed"},
        {{"--lang", "de"}, 2, "--lang"},
        {{"--lang", ""}, 2, "--lang"},
        {{"--save", ""}, 2, "--save"},
        {{"--content", ""}, 2, "--content"},
        {{"--trace", "--trace-file", ""}, 2, "--trace-file"},
        {{"--render-icons", ""}, 2, "--render-icons"},
        {{"--clock-offset", "1.5"}, 2, "whole number"},
        {{"--clock-offset", "36501"}, 2, "--clock-offset"},
        {{"--headless", "--trace", "--trace-file", (scratch / "no-such-folder" / "t.jsonl").string(),
          "--save", save},
         2,
         "--trace-file"},
        // What is fine stays fine.
        {{"--headless", "--frames", "1", "--seed", "18446744073709551615", "--save", save},
         0,
         "seed 18446744073709551615"},
        {{"--headless", "--frames", "1", "--lang", "EN", "--save", save}, 0, "1 frames"},
        {{"--headless", "--frames", "1", "--clock-offset", "-3", "--save", save}, 0, "1 frames"},
        // A trace that cannot be written is a failed run, not a quiet one.
        {{"--headless", "--frames", "5", "--trace", "--trace-file", "/dev/full", "--save", save},
         1,
         "No space left on device"},
        {{"--headless", "--frames", "1", "--lang", "ru", "--frame-time", "0.02", "--save", save},
         0,
         "1 frames"},
    };
    for (const FlagCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) {
            // Quotes make an empty argument visible, and the cut at 20 characters keeps the
            // 300-digit number from flooding the report.
            joined += "'" + a.substr(0, 20) + "' ";
        }
        const RunResult run = RunTowerball(c.args, scratch);
        EXPECT_EQ(run.status, c.status) << joined << "\n" << run.err;
        const std::string& text = c.status == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.expected), std::string::npos) << joined << "\n" << text;
        if (c.status == 2) {
            EXPECT_LT(run.err.size(), 200u) << joined << "\n" << run.err;
        }
    }
}

// A bare file name is a store in the working folder, with the analytics beside it.
TEST_F(Executable, RelativeSavePathKeepsItsFilesInTheWorkingFolder) {
    const fs::path folder = scratch / "work";
    fs::create_directories(folder);
    const fs::path before = fs::current_path();
    // The child inherits the working folder, so it is changed here around the spawn. It is put
    // back before the first assertion, because a failed one leaves the test at once and later
    // tests would start in a folder that has been removed.
    fs::current_path(folder);
    const RunResult run = RunTowerball({"--headless", "--frames", "120", "--save", "name.db"}, scratch);
    fs::current_path(before);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "name.db"));
    EXPECT_TRUE(fs::is_regular_file(folder / "analytics.jsonl")) << run.err;
}

TEST_F(Executable, AutoplayPlaysALevelAndSumsItUp) {
    const RunResult run = RunTowerball(
        {"--headless", "--autoplay", "--seed", "1", "--levels", "1", "--save", (scratch / "s.db").string()},
        scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    // The groups are the level, the sublevel and the result. Lines of any other form are skipped
    // in the loop, so a change in the report's format shows up as a count of 0 at the assertion
    // after it.
    const std::regex line(
        R"(^level (\d+) sublevel (\d+) result (win|lose|stuck) seconds [0-9.]+ catches \d+ throws \d+ coins \d+)"
        R"( items balls \d+/12 characters \d+/12 arenas \d+/6 missions \d+ chests \d+$)");
    std::istringstream lines(run.out);
    int sublevels = 0;
    std::string last;
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) {
            EXPECT_EQ(m[1], "0") << text;
            // The count so far is also the next expected index: the first line must say sublevel
            // 0, the second 1, with no gap or repeat.
            EXPECT_EQ(std::stoi(m[2]), sublevels) << text;
            ++sublevels;
            // The match refers into the line just read, so the result is copied out before the
            // next line replaces it.
            last = m[3];
        }
    }
    // One level: sublevels up to the first loss, or all three won.
    ASSERT_GE(sublevels, 1) << run.out;
    EXPECT_LE(sublevels, 3) << run.out;
    // A last result of "win" with fewer than three sublevels would mean that play stopped too
    // early. A loss in the second one is fine and leaves the count at 2.
    EXPECT_TRUE(last != "win" || sublevels == 3) << run.out;
    // Only one level was played, so the overall total and the total for level 0 must both equal
    // the number of lines counted.
    EXPECT_NE(run.out.find("summary sublevels " + std::to_string(sublevels)), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("summary level 0 sublevels " + std::to_string(sublevels)), std::string::npos)
        << run.out;
}

}  // namespace
