#pragma once

#include <chrono>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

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

// Puts a frame's events where the game reads them: the pointer and keys into the world's Input,
// typed text into the UI, the window's size into the UI and the device, the wall clock into the
// Clock. Focus changes are kept in recordings; nothing in the game reacts to them.
void ApplyFrame(engine::World& world, const engine::FrameReading& frame);

// The window's events, the frame time measured on the steady clock and the system's wall clock.
class WindowFeed final : public FrameFeed {
public:
    explicit WindowFeed(Window& window);
    bool Next(engine::FrameReading& frame) override;

private:
    Window& window;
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
    ReplayFeed(const engine::Replay& replay, bool fast, Window* window);
    bool Next(engine::FrameReading& frame) override;
    bool AtLastFrame() const override { return next >= replay.frames.size(); }

private:
    const engine::Replay& replay;
    bool fast;
    Window* window;
    size_t next = 0;
    double recordedTime = 0.0;
    std::chrono::steady_clock::time_point started;
};

// Passes another feed's frames on and writes each into a replay.
class RecordingFeed final : public FrameFeed {
public:
    RecordingFeed(FrameFeed& inner, engine::ReplayWriter& writer) : inner(inner), writer(writer) {}
    bool Next(engine::FrameReading& frame) override;
    bool AtLastFrame() const override { return inner.AtLastFrame(); }

private:
    FrameFeed& inner;
    engine::ReplayWriter& writer;
};
