/*
 * Checks recorded input at two levels: chunks of frames encoded to bytes and back, and whole
 * replay files written by ReplayWriter and read by Replay. Invented but lively play from
 * HandPlayedFrames goes in, and what comes out must be equal to the last bit. Damage is then made
 * on purpose, by cutting, flipping or killing the writer. A file with a whole header still yields
 * the frames before the damage, while one without is refused with an error.
 */
#include "engine/platform/ReplayFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

InputEvent Pointer(InputEvent::Kind kind, int x, int y) {
    InputEvent event;
    event.kind = kind;
    event.position = {x, y};
    return event;
}

// Also builds Focus and Answer events, which carry their value in the key field.
InputEvent Key(InputEvent::Kind kind, int code) {
    InputEvent event;
    event.kind = kind;
    event.key = code;
    return event;
}

// A second of a person's play: a drag with a key and typed text in it, a window resize, a focus
// change and the wall clock ticking over (also into another zone).
std::vector<FrameReading> HandPlayedFrames(int count) {
    std::vector<FrameReading> frames;
    for (int i = 0; i < count; ++i) {
        FrameReading frame;
        // A whole number of time units between 160 and 182, so the time can be stored compactly.
        // For i = 1 it is 160 + 37 % 23 = 174.
        frame.deltaTime = (160 + (i * 37) % 23) * kReplayTimeUnit;
        if (i == 0) {
            InputEvent window;
            window.kind = InputEvent::Kind::Window;
            window.size = {540, 960};
            window.safeArea = {0, 40, 540, 880};
            frame.events.push_back(window);
            InputEvent clock;
            clock.kind = InputEvent::Kind::Clock;
            clock.wallTime = {1798759800, 3600};
            frame.events.push_back(clock);
        }
        if (i == 3) {
            frame.events.push_back(Pointer(InputEvent::Kind::PointerDown, 270, 180));
        }
        // The drag lasts from the press in frame 3 up to the release in frame count - 2. With 20
        // frames the moves are 4 to 17 and the release is 18.
        if (i > 3 && i < count - 2) {
            frame.events.push_back(Pointer(InputEvent::Kind::PointerMove, 270 + i * 9, 180 - i * 3));
        }
        if (i == 10) {
            frame.events.push_back(Key(InputEvent::Kind::KeyDown, 19));
            InputEvent text;
            text.kind = InputEvent::Kind::Text;
            // Letters outside ASCII take several bytes each in UTF-8, so a length counted in
            // characters would cut this text.
            text.text = "Ёжик";
            frame.events.push_back(text);
            frame.events.push_back(Key(InputEvent::Kind::KeyUp, 19));
            frame.events.push_back(Key(InputEvent::Kind::Focus, 0));
            frame.events.push_back(Key(InputEvent::Kind::Answer, 1));
        }
        if (i == count - 2) {
            // Lies outside the window on both axes, so coordinates must survive with their sign
            // and without being clamped.
            frame.events.push_back(Pointer(InputEvent::Kind::PointerUp, -5, 2000));
            InputEvent clock;
            clock.kind = InputEvent::Kind::Clock;
            // A zone west of UTC, so a negative offset is covered as well as the positive one in
            // frame 0.
            clock.wallTime = {1798759801, -4 * 3600};
            frame.events.push_back(clock);
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

// Compares times with ==, without tolerance, because a replay has to repeat the run exactly. A
// difference in length ends the helper before it could index past the shorter list.
void ExpectSameFrames(const std::vector<FrameReading>& got, const std::vector<FrameReading>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].deltaTime, want[i].deltaTime);
        EXPECT_EQ(got[i].events, want[i].events);
    }
}

TEST(ReplayChunk, FramesReadBackExactly) {
    std::vector<FrameReading> headless(90);
    for (FrameReading& frame : headless) {
        frame.deltaTime = 1.0 / 60.0;  // not a whole number of units: kept as the double it is
    }
    // One recording that changes between frame times in whole units and times kept as doubles, so
    // the decoder has to tell them apart frame by frame.
    std::vector<FrameReading> mixed = HandPlayedFrames(20);
    mixed[7].deltaTime = 1.0 / 30.0;
    mixed[8].deltaTime = 0.25;
    struct Case {
        const char* name;
        std::vector<FrameReading> frames;
    };
    for (const Case& c : {Case{"by hand", HandPlayedFrames(60)}, Case{"headless", headless},
                          Case{"mixed times", mixed}, Case{"none", {}}}) {
        SCOPED_TRACE(c.name);
        uint64_t first = 0;
        std::vector<FrameReading> back;
        // The number of the chunk's first frame travels with the bytes. It must come back even
        // when there are no frames at all.
        ASSERT_TRUE(DecodeFrames(EncodeFrames(120, c.frames), first, back));
        EXPECT_EQ(first, 120u);
        ExpectSameFrames(back, c.frames);
    }
}

// Frame times that wobble by one unit and bring no events are the common case of a long run. 600
// of them may take 608 bytes: one each and 8 for the rest of the chunk.
TEST(ReplayChunk, AQuietFrameTakesAByte) {
    std::vector<FrameReading> quiet(600);
    for (size_t i = 0; i < quiet.size(); ++i) {
        quiet[i].deltaTime = (i % 2 ? 166 : 167) * kReplayTimeUnit;
    }
    EXPECT_LE(EncodeFrames(0, quiet).size(), quiet.size() + 8);
}

TEST(ReplayChunk, CutOrBrokenBytesDoNotDecode) {
    const std::string bytes = EncodeFrames(0, HandPlayedFrames(30));
    uint64_t first = 0;
    std::vector<FrameReading> frames;
    for (size_t cut : {size_t{0}, size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(DecodeFrames(bytes.substr(0, cut), first, frames));
    }
    // One NUL byte too many. The decoder must use up its input exactly, so leftovers count as
    // damage too.
    EXPECT_FALSE(DecodeFrames(bytes + '\0', first, frames));
    std::string unknownKind = EncodeFrames(0, {FrameReading{0.0167, {Key(InputEvent::Kind::KeyDown, 4)}}});
    // Relies on the layout of the last event: its kind, then the key code 4 in a single final
    // byte. If the encoding changes, this index has to move with it.
    unknownKind[unknownKind.size() - 2] = 42;
    EXPECT_FALSE(DecodeFrames(unknownKind, first, frames));
}

// Gives a test its own folder, named after the process so that tests run in parallel processes do
// not meet. Within one process the tests run in turn, and TearDown clears the folder in between.
class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("towerball-replayfile-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        file = folder / "run.replay";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void Rewrite(const std::string& bytes) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the caller reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Writes a run of `count` frames, finished or not.
    void Record(const std::vector<FrameReading>& frames, bool finish) const {
        ReplayWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(file, {{"seed", 7}}, error)) << error;
        for (const FrameReading& frame : frames) {
            writer.AddFrame(frame);
        }
        if (finish) {
            writer.Finish({{"exit", 0}});
        }
    }

    fs::path folder;
    fs::path file;
};

TEST_F(ReplayFileTest, AFinishedRunReadsWhole) {
    const std::vector<FrameReading> frames = HandPlayedFrames(150);
    Record(frames, true);
    std::string error;
    const std::optional<Replay> replay = Replay::Read(file, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header["seed"], 7);
    ExpectSameFrames(replay->frames, frames);
    ASSERT_TRUE(replay->end);
    // The test hands Finish nothing but the exit code; the writer adds the number of frames
    // itself.
    EXPECT_EQ((*replay->end)["frames"], 150);
    EXPECT_EQ(replay->stoppedEarly, "");
}

TEST_F(ReplayFileTest, AKilledRunKeepsEveryChunkWrittenBeforeIt) {
    // Two full chunks and 25 frames that are still waiting for their chunk to fill when the
    // process ends.
    const std::vector<FrameReading> frames = HandPlayedFrames(2 * ReplayWriter::kFramesPerChunk + 25);
    // The child dies the way a killed process does: no destructor, no last chunk.
    ASSERT_EQ(RunInChild([&] {
                  ReplayWriter writer;
                  std::string error;
                  if (!writer.Open(file, {{"seed", 7}}, error)) {
                      return 1;
                  }
                  for (const FrameReading& frame : frames) {
                      writer.AddFrame(frame);
                  }
                  // Skips the destructor of the writer, so the 25 waiting frames never reach the
                  // file.
                  _exit(0);
              }),
              0);
    std::string error;
    const std::optional<Replay> replay = Replay::Read(file, error);
    ASSERT_TRUE(replay) << error;
    ExpectSameFrames(replay->frames, {frames.begin(), frames.begin() + 2 * ReplayWriter::kFramesPerChunk});
    // A run without an end record is unfinished, not damaged: the file stops at a record boundary,
    // so stoppedEarly stays empty.
    EXPECT_FALSE(replay->end);
    EXPECT_EQ(replay->stoppedEarly, "");
}

TEST_F(ReplayFileTest, ADamagedFilePlaysUpToItsLastWholeChunkAndSaysWhere) {
    const std::vector<FrameReading> frames = HandPlayedFrames(3 * ReplayWriter::kFramesPerChunk);
    Record(frames, true);
    const std::string whole = Bytes();
    // Record boundaries: after the header and each frame chunk (found by trying every cut).
    struct Case {
        const char* name;
        std::string bytes;
        size_t framesLeft;
        const char* said;
    };
    std::string flipped = whole;
    // Flips a single bit. With three chunks of similar size, the middle of the file falls in the
    // second one.
    flipped[whole.size() / 2] = static_cast<char>(flipped[whole.size() / 2] ^ 0x10);
    // Taking 40 bytes off the end removes the end record and reaches into the third chunk, which
    // leaves two. After the flipped bit only the first chunk is used: the third is intact, but
    // frames after a gap could not be played in order.
    for (const Case& c : {Case{"cut in the last chunk", whole.substr(0, whole.size() - 40),
                               2 * ReplayWriter::kFramesPerChunk, "cut short at byte"},
                          Case{"a byte changed in the middle chunk", flipped, ReplayWriter::kFramesPerChunk,
                               "damaged record at byte"}}) {
        SCOPED_TRACE(c.name);
        Rewrite(c.bytes);
        std::string error;
        const std::optional<Replay> replay = Replay::Read(file, error);
        ASSERT_TRUE(replay) << error;
        ExpectSameFrames(replay->frames, {frames.begin(), frames.begin() + static_cast<long>(c.framesLeft)});
        EXPECT_NE(replay->stoppedEarly.find(c.said), std::string::npos) << replay->stoppedEarly;
        EXPECT_FALSE(replay->end);
    }
}

TEST_F(ReplayFileTest, WhatIsNoReplayIsRefused) {
    Record(HandPlayedFrames(10), true);
    const std::string whole = Bytes();
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    };
    // The first 14 bytes are enough to be recognised as a replay but stop inside the header, which
    // is why that case has a message of its own.
    for (const Case& c : {Case{"empty", "", "not a replay file"},
                          Case{"another file", "SQLite format 3", "not a replay file"},
                          Case{"header cut", whole.substr(0, 14), "its header is cut short"}}) {
        SCOPED_TRACE(c.name);
        Rewrite(c.bytes);
        std::string error;
        // Refusal means no Replay at all and a reason in error, unlike damage further on, which
        // gives a Replay with its reason in stoppedEarly.
        EXPECT_FALSE(Replay::Read(file, error));
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Replay::Read(folder / "missing.replay", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(ReplayFileTest, TheContentDigestFollowsEveryFileAndName) {
    const fs::path content = folder / "content";
    fs::create_directories(content / "a");
    std::ofstream(content / "a" / "one.json") << "{\"x\": 1}";
    std::ofstream(content / "two.bin") << "two";
    const std::string digest = ContentDigest(content);
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_EQ(ContentDigest(content), digest);
    // The new text is as long as the old one, so a digest built from names and sizes alone would
    // miss the edit.
    std::ofstream(content / "a" / "one.json") << "{\"x\": 2}";
    const std::string edited = ContentDigest(content);
    EXPECT_NE(edited, digest);
    // The contents stay the same and just the name changes, which must show in the digest too.
    fs::rename(content / "two.bin", content / "three.bin");
    EXPECT_NE(ContentDigest(content), edited);
}

}  // namespace
}  // namespace engine
