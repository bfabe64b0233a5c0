#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/platform/ReplayFile.h"

class Window;
namespace engine {
class World;
}

// Where a frame's readings of the outside world come from: the window with the real clocks, the
// virtual clock of a headless run, or a replay. The main loop asks once per frame and hands the
// reading to ApplyFrame; the game reads only Input, the Clock, the window size and the frame time,
// so it never learns which feed ran.
class FrameFeed {
public:
    virtual ~FrameFeed() = default;
    // The next frame's reading; false once the run is over (the window closed, a replay ran out).
    virtual bool Next(engine::FrameReading& frame) = 0;
    // No frame is left after the one just read (a replay's last).
    virtual bool AtLastFrame() const { return false; }
};

// What a frame learnt from outside while it ran: the platform's answers to its requests (an
// address handed to the desktop) and how much of a background scene load the wall clock let it
// do. A recorded run notes them with their frame; a replay gives the recorded ones back in their
// place and asks neither the platform nor the clock.
class PlatformAnswers {
public:
    // Live: asks the platform (`handOn`) and notes its answer.
    bool Noted(const std::function<bool()>& handOn);
    // Live: the budgets the frame's background load ran.
    void NoteLoadBudgets(int budgets);
    // Replay: the frame's next recorded answer; no when none is left.
    bool Recorded();
    // Replay: the budgets the frame's background load ran when recorded.
    int LoadBudgets() const { return loadBudgets; }
    // Live: what was noted since the last call, as events of the frame that learnt it.
    void MoveNotedInto(std::vector<engine::InputEvent>& events);
    // Replay: what the frame about to run learnt when recorded.
    void Expect(const std::vector<engine::InputEvent>& events);

private:
    std::vector<engine::InputEvent> noted;
    std::deque<bool> recorded;
    int loadBudgets = 1;
};

// Puts a frame's events where the game reads them: the pointer and keys into the world's Input,
// typed text into the UI, the window's size into the UI and the device, the wall clock into the
// Clock. Focus changes are kept in recordings; nothing in the game reacts to them. Answers go
// through PlatformAnswers, not here.
void ApplyFrame(engine::World& world, const engine::FrameReading& frame);

// The window's events, the frame time measured on the steady clock and the system's wall clock.
class WindowFeed final : public FrameFeed {
public:
    // With `fixedStep` every frame is that long (in whole replay time units) whatever the
    // display's pace, so a run in a window repeats as a headless one does.
    explicit WindowFeed(Window& window, std::optional<double> fixedStep = std::nullopt);
    bool Next(engine::FrameReading& frame) override;

private:
    Window& window;
    std::optional<int64_t> fixedTicks;
    std::chrono::steady_clock::time_point started;
    int64_t ticksRun = 0;  // frame time handed out so far, in replay time units
    glm::ivec2 size{0};
    glm::ivec4 safeArea{0};
    engine::WallTime wallTime;
    bool first = true;
};

// A headless run: fixed frame steps, a window of the asked size, and the wall clock moved on by
// whole seconds of frame time from where it started.
class VirtualFeed final : public FrameFeed {
public:
    VirtualFeed(double step, glm::ivec2 size, engine::WallTime start);
    bool Next(engine::FrameReading& frame) override;

private:
    double step;
    glm::ivec2 size;
    engine::WallTime wallTime;
    double clockCarry = 0.0;
    bool first = true;
};

// Plays a replay's frames back, at their recorded pace unless `fast`. With a window, its events
// are read and dropped (the person's input does not count while replaying) but closing it ends
// the replay.
class ReplayFeed final : public FrameFeed {
public:
    ReplayFeed(const engine::Replay& replay, bool fast, Window* window, PlatformAnswers& answers);
    bool Next(engine::FrameReading& frame) override;
    bool AtLastFrame() const override { return next >= replay.frames.size(); }

private:
    const engine::Replay& replay;
    bool fast;
    Window* window;
    PlatformAnswers& answers;
    size_t next = 0;
    double recordedTime = 0.0;
    std::chrono::steady_clock::time_point started;
};

// Passes another feed's frames on and writes each into a replay once it has run, with the
// platform's answers to what it asked.
class RecordingFeed final : public FrameFeed {
public:
    RecordingFeed(FrameFeed& inner, engine::ReplayWriter& writer, PlatformAnswers& answers)
        : inner(inner), writer(writer), answers(answers) {}
    ~RecordingFeed() override;
    bool Next(engine::FrameReading& frame) override;
    bool AtLastFrame() const override { return inner.AtLastFrame(); }

private:
    void WriteRun();

    FrameFeed& inner;
    engine::ReplayWriter& writer;
    PlatformAnswers& answers;
    std::optional<engine::FrameReading> running;  // read, not yet written
};
