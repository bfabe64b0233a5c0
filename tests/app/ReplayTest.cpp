/*
 * Records sessions of the game and plays them back, holding that a replay yields exactly the trace
 * of the run it came from. Most tests start the game through RunTowerball and compare exit status,
 * output and trace files left in the scratch folder. The hand-played test instead runs GameApp in
 * this process, with a second thread pushing SDL events. Replays that do not fit the game, or
 * flags that would alter one, must end with status 2 and a message naming the cause.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/GameApp.h"
#include "engine/platform/ReplayFile.h"
#include "tests/support/TowerballProcess.h"

namespace {

namespace fs = std::filesystem;

using Replays = Executable;

// Searching backwards from position 0 can only match at the very beginning, so this is a
// starts-with test that does not scan the whole line. The returned lines carry no newline.
std::vector<std::string> Lines(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Writes `replay` again with its header changed by `edit`.
void RewriteHeader(const fs::path& from, const fs::path& to,
                   const std::function<void(nlohmann::json&)>& edit) {
    std::string error;
    // The ASSERT macros return from the function they stand in, so this helper has to return void
    // and hand over its result as a file.
    std::optional<engine::Replay> replay = engine::Replay::Read(from, error);
    ASSERT_TRUE(replay) << error;
    // The edit has to come before Open, which is where the writer is given the header.
    edit(replay->header);
    engine::ReplayWriter writer;
    ASSERT_TRUE(writer.Open(to, replay->header, error)) << error;
    // The frames go across unchanged, so a refusal of the new file can be put down to its header.
    // The end record is not copied: a fresh one with exit 0 is written.
    for (const engine::FrameReading& frame : replay->frames) {
        writer.AddFrame(frame);
    }
    writer.Finish({{"exit", 0}});
}

TEST_F(Replays, AHeadlessRunPlaysBackToTheSameTraceAndLines) {
    const fs::path replay = scratch / "run.replay";
    const RunResult recorded =
        RunTowerball({"--headless", "--autoplay", "--seed", "11", "--levels", "1", "--save",
                      (scratch / "save.db").string(), "--trace", "--trace-file",
                      (scratch / "recorded.trace").string(), "--record", replay.string()},
                     scratch);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // Neither the seed nor --autoplay is passed again. Whatever the playback needs of them has to
    // come out of the recording.
    const RunResult played = RunTowerball({"--headless", "--fast", "--replay", replay.string(), "--trace",
                                           "--trace-file", (scratch / "played.trace").string()},
                                          scratch);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string trace = ReadFile(scratch / "recorded.trace");
    // Guards the comparison below: two traces that both stopped early could be equal without a
    // level having been finished.
    EXPECT_NE(trace.find("\"levelComplete\""), std::string::npos);
    EXPECT_EQ(ReadFile(scratch / "played.trace"), trace);
    EXPECT_EQ(Lines(played.out, "level "), Lines(recorded.out, "level "));
    // Two empty lists would also compare equal, so the recorded run must have printed such lines
    // at all.
    EXPECT_FALSE(Lines(recorded.out, "level ").empty());
    EXPECT_EQ(played.err, "");
}

TEST_F(Replays, AReplayOfAnotherGameIsRefusedSayingWhy) {
    const fs::path replay = scratch / "run.replay";
    ASSERT_EQ(RunTowerball({"--headless", "--frames", "120", "--seed", "2", "--save",
                            (scratch / "save.db").string(), "--record", replay.string()},
                           scratch)
                  .status,
              0);
    const fs::path content = CopyContent();
    // A trailing newline leaves the meaning of the JSON alone but changes the bytes of the file,
    // and that is enough for the digest to differ. The temporary stream closes at the end of the
    // statement, so the change is on disk before the game starts.
    std::ofstream(content / "resources" / "Ads" / "Network.json", std::ios::app) << "\n";
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        std::vector<std::string> extraArgs;
        const char* said;
    };
    // Each case changes one thing only. The content case leaves the header as recorded and points
    // the game at the altered copy instead.
    for (const Case& c : {
             Case{"format", [](nlohmann::json& h) { h["format"] = 99; }, {}, "its format is 99"},
             Case{"game version",
                  [](nlohmann::json& h) { h["game"] = "0.0.1"; },
                  {},
                  "game version \"0.0.1\""},
             Case{"content", [](nlohmann::json&) {}, {"--content", content.string()}, "content digest"},
         }) {
        SCOPED_TRACE(c.name);
        const fs::path edited = scratch / "edited.replay";
        // Every round starts again from the untouched recording, so the edits of earlier cases do
        // not pile up.
        RewriteHeader(replay, edited, c.edit);
        std::vector<std::string> args = {"--headless", "--fast", "--replay", edited.string()};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        const RunResult refused = RunTowerball(args, scratch);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.said), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("frames"), std::string::npos) << refused.out;
    }
}

TEST_F(Replays, ACutReplayPlaysItsWholeChunksAndSaysWhereItStopped) {
    const fs::path replay = scratch / "run.replay";
    ASSERT_EQ(RunTowerball({"--headless", "--autoplay", "--seconds", "20", "--seed", "4", "--save",
                            (scratch / "save.db").string(), "--trace", "--trace-file",
                            (scratch / "recorded.trace").string(), "--record", replay.string()},
                           scratch)
                  .status,
              0);
    const std::string whole = ReadFile(replay);
    // Keeps the first two thirds in whole bytes: 1000 bytes would leave 666. Binary mode stops any
    // newline translation from shifting the cut. The temporary stream is closed before the next
    // statement reads the file.
    std::ofstream(scratch / "cut.replay", std::ios::binary) << whole.substr(0, whole.size() * 2 / 3);
    const RunResult played =
        RunTowerball({"--headless", "--fast", "--replay", (scratch / "cut.replay").string(), "--trace",
                      "--trace-file", (scratch / "played.trace").string()},
                     scratch);
    // A cut recording is still played, unlike one with the wrong header: status 0, with the stop
    // reported on standard error.
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.err.find("stopped: cut short at byte"), std::string::npos) << played.err;
    const std::string recordedTrace = ReadFile(scratch / "recorded.trace");
    const std::string playedTrace = ReadFile(scratch / "played.trace");
    EXPECT_LT(playedTrace.size(), recordedTrace.size());
    // An empty trace would pass the prefix comparison below without proving anything.
    EXPECT_GT(playedTrace.size(), 0u);
    EXPECT_EQ(recordedTrace.substr(0, playedTrace.size()), playedTrace);
}

// This test records no run.replay itself, so finding the flag's name in the message is what tells
// this refusal from a complaint about the file.
TEST_F(Replays, FlagsThatWouldChangeTheReplayAreRefused) {
    const fs::path replay = scratch / "run.replay";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--frame-time", "0.02"}, {"--seed", "3"}, {"--autoplay"}, {"--record", "other.replay"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> all = {"--headless", "--replay", replay.string()};
        all.insert(all.end(), args.begin(), args.end());
        const RunResult refused = RunTowerball(all, scratch);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(args.front()), std::string::npos) << refused.err;
    }
    // The reverse case: --fast is refused without a replay, and the message names the flag it
    // lacks.
    const RunResult fastAlone = RunTowerball({"--headless", "--fast"}, scratch);
    EXPECT_EQ(fastAlone.status, 2);
    EXPECT_NE(fastAlone.err.find("--replay"), std::string::npos) << fastAlone.err;
}

TEST(PlatformAnswers, AFramesAnswersComeBackInOrderOnReplay) {
    PlatformAnswers live;
    // Noted hands back the answer of the callable as well as keeping it, so the live caller sees
    // the real result. After these two calls the frame holds false, then true.
    EXPECT_FALSE(live.Noted([] { return false; }));
    EXPECT_TRUE(live.Noted([] { return true; }));
    std::vector<engine::InputEvent> frame;
    live.MoveNotedInto(frame);
    std::vector<engine::InputEvent> nextFrame;
    live.MoveNotedInto(nextFrame);
    EXPECT_TRUE(nextFrame.empty()) << "each answer belongs to the frame that asked";

    PlatformAnswers replaying;
    replaying.Expect(frame);
    EXPECT_FALSE(replaying.Recorded());
    EXPECT_TRUE(replaying.Recorded());
    EXPECT_FALSE(replaying.Recorded()) << "a request the recording never made is refused";
    replaying.Expect(frame);
    replaying.Expect(nextFrame);
    EXPECT_FALSE(replaying.Recorded()) << "a frame's answers do not carry over to the next";
}

// Runs with the temporary folder (where --levels runs keep replays) inside the scratch folder.
class LevelReplays : public Executable {
protected:
    void SetUp() override {
        // The base fixture goes first, so that what it prepares is in place before scratch is used
        // here.
        Executable::SetUp();
        const char* before = std::getenv("TMPDIR");
        // The text is copied because the pointer from getenv may stop being valid once setenv
        // changes the variable. An empty optional means the variable was not set at all.
        oldTmp = before ? std::optional<std::string>(before) : std::nullopt;
        setenv("TMPDIR", scratch.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would inherit the scratch
        // path. A variable that was unset is removed again, since an empty value is not the same
        // thing.
        if (oldTmp) {
            setenv("TMPDIR", oldTmp->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        Executable::TearDown();
    }
    // Looks only at the top level of the scratch folder, and accepts .replay anywhere in the path,
    // not just as the extension. The order of the entries is unspecified, so a comparison with
    // more than one file would need sorting.
    std::vector<fs::path> Replays() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(scratch)) {
            if (entry.path().string().find(".replay") != std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    // TMPDIR as it was before the test, or empty if it was not set.
    std::optional<std::string> oldTmp;
};

// The good run has to come first: the file kept by the failed one would break the check that no
// replay is left.
TEST_F(LevelReplays, OnlyARunThatWentWrongKeepsItsReplay) {
    const RunResult good = RunTowerball({"--headless", "--autoplay", "--seed", "8", "--levels", "1", "--save",
                                         (scratch / "save.db").string()},
                                        scratch);
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(good.out.find("summary replay"), std::string::npos) << good.out;
    EXPECT_TRUE(Replays().empty());

    // A run that stops on an error keeps what it recorded, named after its seed.
    const RunResult failed =
        RunTowerball({"--headless", "--autoplay", "--seed", "9", "--levels", "1", "--save",
                      (scratch / "save.db").string(), "--scene", "NoSuchScene"},
                     scratch);
    EXPECT_EQ(failed.status, 2);
    const fs::path kept = scratch / "towerball-seed-9.replay";
    EXPECT_EQ(Replays(), std::vector<fs::path>{kept});
    EXPECT_NE(failed.out.find("summary replay " + kept.string()), std::string::npos) << failed.out;
    std::string error;
    const std::optional<engine::Replay> replay = engine::Replay::Read(kept, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header["seed"], 9);
    // The end record is optional, so it is checked before being dereferenced. Its exit value must
    // match the status 2 the process returned.
    ASSERT_TRUE(replay->end);
    EXPECT_EQ((*replay->end)["exit"], 2);
}

// Presses the left button at `x`, `y` (window pixels from the top), as the window system would.
void PushPointer(Uint32 type, int x, int y) {
    // Zeroes the fields that are not filled in below. The event is a union, so only the member
    // that belongs to the type may be written.
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
    }
    // SDL copies the event into its queue and allows this call from other threads, so the local
    // may go out of scope and the person's thread may push.
    SDL_PushEvent(&event);
}

// Runs the app in this process while a person plays in its window, on real time, looking at what
// the game shows (its trace): once the menu is up they tap start until the level begins, then drag
// across the field a few times and let go. With `closeAfter` they then close the window.
int RunWhileAPersonPlays(const LaunchOptions& options, bool closeAfter) {
    // Shared by both threads: the app's side sets it once Run has returned, and the person's side
    // checks it in every loop.
    std::atomic<bool> stop{false};
    std::thread person([&] {
        // Sleeps in slices of 10 ms so that a stop is noticed quickly. Only whole slices count:
        // wait(60) sleeps six times.
        const auto wait = [&](int ms) {
            for (int i = 0; i < ms / 10 && !stop; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        // Reads the trace afresh on each call while the game is still running, so the options must
        // have tracing on and a trace path set.
        const auto shown = [&](const char* what) {
            return ReadFile(options.tracePath).find(what) != std::string::npos;
        };
        while (!stop && !shown("\"MainScreen\"")) {
            wait(50);
        }
        // Taps again until the trace shows the level has begun. Forty taps at roughly 460 ms each
        // give it some 18 seconds before giving up.
        for (int tap = 0; tap < 40 && !stop && !shown("\"levelStart\""); ++tap) {
            PushPointer(SDL_MOUSEBUTTONDOWN, 270, 795);
            wait(60);
            PushPointer(SDL_MOUSEBUTTONUP, 270, 795);
            wait(400);
        }
        for (int drag = 0; drag < 3 && !stop; ++drag) {
            PushPointer(SDL_MOUSEBUTTONDOWN, 200, 700);
            // Each step moves 4 right and 6 up. The last, step 39, is at 356, 466, and the release
            // at 360, 460 is where step 40 would be.
            for (int step = 0; step < 40 && !stop; ++step) {
                PushPointer(SDL_MOUSEMOTION, 200 + step * 4, 700 - step * 6);
                wait(15);
            }
            PushPointer(SDL_MOUSEBUTTONUP, 360, 460);
            wait(300);
        }
        if (closeAfter && !stop) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    GameApp app(options);
    const int status = app.Run();
    // Must be set before the join: if the app ends before the menu was shown, the person's first
    // loop has no other way out. The join in turn keeps the captured references valid for as long
    // as the thread uses them.
    stop = true;
    person.join();
    return status;
}

TEST_F(Replays, AHandPlayedWindowedRunReplaysToTheSameTraceHeadlessAndWindowed) {
    const fs::path replay = scratch / "hand.replay";
    LaunchOptions recording;
    recording.seed = 21;
    recording.seedGiven = true;
    recording.savePath = scratch / "save.db";
    recording.trace = true;
    recording.tracePath = scratch / "recorded.trace";
    recording.recordPath = replay;
    recording.seconds = 90.0;  // the person closes the window long before
    recording.language = "en";
    ASSERT_EQ(RunWhileAPersonPlays(recording, true), 0);
    const std::string trace = ReadFile(scratch / "recorded.trace");
    ASSERT_NE(trace.find("\"levelStart\""), std::string::npos) << "the taps did not start the level";

    const RunResult headless = RunTowerball({"--headless", "--fast", "--replay", replay.string(), "--trace",
                                             "--trace-file", (scratch / "headless.trace").string()},
                                            scratch);
    ASSERT_EQ(headless.status, 0) << headless.err;
    EXPECT_EQ(ReadFile(scratch / "headless.trace"), trace);

    // In the window, with the person tapping and dragging again: the replay pays them no heed.
    LaunchOptions replaying;
    // Seed, language and save path are left at their defaults here, yet the trace must equal the
    // one recorded with them set.
    replaying.replayPath = replay;
    replaying.fast = true;
    replaying.trace = true;
    replaying.tracePath = scratch / "windowed.trace";
    // Nobody closes the window this time, so the run has to end by itself with status 0.
    ASSERT_EQ(RunWhileAPersonPlays(replaying, false), 0);
    EXPECT_EQ(ReadFile(scratch / "windowed.trace"), trace);
}

}  // namespace
