/*
 * Gathers what the outside world tells the game into one reading per frame and puts that reading
 * into the world. The main loop calls Next on a feed, stops when it returns false, and otherwise
 * passes the reading to ApplyFrame before ticking. Answers and load budgets only become known
 * while a frame runs, so PlatformAnswers holds them until RecordingFeed writes that frame on its
 * next call. On replay the order is reversed: ReplayFeed loads them into PlatformAnswers before
 * the frame that will ask for them.
 */
#include "app/FrameFeed.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "app/Window.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::InputEvent;

InputEvent WindowEvent(glm::ivec2 size, glm::ivec4 safeArea) {
    InputEvent event;
    event.kind = InputEvent::Kind::Window;
    event.size = size;
    event.safeArea = safeArea;
    return event;
}

InputEvent ClockEvent(const engine::WallTime& time) {
    InputEvent event;
    event.kind = InputEvent::Kind::Clock;
    event.wallTime = time;
    return event;
}

}  // namespace

void ApplyFrame(engine::World& world, const engine::FrameReading& frame) {
    engine::UiSystem* ui = engine::UiSystem::Of(world);
    for (const InputEvent& event : frame.events) {
        // Converted for every event, but only the pointer kinds below use it.
        const glm::vec2 at(static_cast<float>(event.position.x), static_cast<float>(event.position.y));
        switch (event.kind) {
            case InputEvent::Kind::PointerDown:
                world.input.PressPointer(at);
                break;
            case InputEvent::Kind::PointerMove:
                world.input.MovePointer(at);
                break;
            case InputEvent::Kind::PointerUp:
                world.input.ReleasePointer(at);
                break;
            case InputEvent::Kind::KeyDown:
                world.input.PressKey(static_cast<engine::KeyCode>(event.key));
                break;
            case InputEvent::Kind::KeyUp:
                world.input.ReleaseKey(static_cast<engine::KeyCode>(event.key));
                break;
            case InputEvent::Kind::Text:
                if (ui) {
                    ui->OnTextInput(event.text);
                }
                break;
            case InputEvent::Kind::Window: {
                const glm::vec2 size(static_cast<float>(event.size.x), static_cast<float>(event.size.y));
                if (ui) {
                    ui->SetWindowSize(size);
                }
                if (auto* device = world.services.Get<engine::DeviceInfo>()) {
                    device->SetScreen(size, glm::vec4(event.safeArea));
                }
                break;
            }
            case InputEvent::Kind::Clock:
                if (auto* clock = world.services.Get<engine::Clock>()) {
                    clock->SetWallTime(event.wallTime);
                }
                break;
            case InputEvent::Kind::Focus:
            case InputEvent::Kind::Answer:
            case InputEvent::Kind::LoadBudgets:
                break;
        }
    }
}

WindowFeed::WindowFeed(Window& w, std::optional<double> fixedStep)
    : window(w), started(std::chrono::steady_clock::now()) {
    if (fixedStep) {
        // Rounds to whole units, with one as the floor: 2.4 units become 2, while 0.3 would round
        // to 0 and stop game time, so it becomes 1.
        fixedTicks = std::max<int64_t>(1, std::llround(*fixedStep / engine::kReplayTimeUnit));
    }
}

bool WindowFeed::Next(engine::FrameReading& frame) {
    frame.events.clear();
    if (!window.PollEvents(frame.events)) {
        return false;
    }
    // The frame time, rounded to the replay's unit with the rest carried on, so game time keeps
    // pace with real time and a replay has exactly these steps. Never a step of nothing.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A running total since the start, not this frame's length. If 10.4 units have elapsed the
    // total is 10; at 20.9 it is 21 and the frame gets 11, so rounding errors never add up. A
    // frame forced forward by one unit is made up for later, since the total is compared with the
    // clock again.
    const auto ticks =
        fixedTicks
            ? ticksRun + *fixedTicks
            : std::max(static_cast<int64_t>(std::llround(elapsed / engine::kReplayTimeUnit)), ticksRun + 1);
    frame.deltaTime = static_cast<double>(ticks - ticksRun) * engine::kReplayTimeUnit;
    ticksRun = ticks;

    const glm::ivec2 nowSize(window.Width(), window.Height());
    const glm::ivec4 nowSafe(window.SafeArea());
    // The first frame reports the size even if it equals the zero defaults. The event goes after
    // the polled ones, so this frame's input is applied before the new size.
    if (first || nowSize != size || nowSafe != safeArea) {
        size = nowSize;
        safeArea = nowSafe;
        frame.events.push_back(WindowEvent(size, safeArea));
    }
    const engine::WallTime nowWall = engine::WallTime::System();
    if (first || nowWall != wallTime) {
        wallTime = nowWall;
        frame.events.push_back(ClockEvent(wallTime));
    }
    first = false;
    return true;
}

VirtualFeed::VirtualFeed(double frameStep, glm::ivec2 windowSize, engine::WallTime start)
    : step(frameStep), size(windowSize), wallTime(start) {}

bool VirtualFeed::Next(engine::FrameReading& frame) {
    frame.events.clear();
    frame.deltaTime = step;
    // The first frame reports the starting time unchanged; its own step is not added to the
    // calendar.
    if (first) {
        frame.events.push_back(WindowEvent(size, glm::ivec4(0, 0, size)));
        frame.events.push_back(ClockEvent(wallTime));
        first = false;
        return true;
    }
    // The calendar follows the frames that have run, a whole second at a time.
    clockCarry += step;
    // The fraction stays in the carry. With a step of 2.5, the second call adds 2 seconds and
    // keeps 0.5, and the third reaches 3.0 and adds 3.
    if (clockCarry >= 1.0) {
        const auto whole = static_cast<int64_t>(clockCarry);
        wallTime.utcSeconds += whole;
        clockCarry -= static_cast<double>(whole);
        frame.events.push_back(ClockEvent(wallTime));
    }
    return true;
}

// Refusals are noted as well as acceptances, because a replay matches answers to requests by their
// order alone.
bool PlatformAnswers::Noted(const std::function<bool()>& handOn) {
    const bool answer = handOn();
    InputEvent event;
    event.kind = InputEvent::Kind::Answer;
    event.key = answer ? 1 : 0;
    noted.push_back(event);
    return answer;
}

void PlatformAnswers::NoteLoadBudgets(int budgets) {
    // One budget is what a frame's load always runs: only more is worth a note.
    if (budgets > 1) {
        InputEvent event;
        event.kind = InputEvent::Kind::LoadBudgets;
        event.key = budgets;
        noted.push_back(event);
    }
}

// Takes answers from the front: recorded 1, 0 gives true, false, then false for any further
// request in that frame.
bool PlatformAnswers::Recorded() {
    if (recorded.empty()) {
        return false;
    }
    const bool answer = recorded.front();
    recorded.pop_front();
    return answer;
}

void PlatformAnswers::MoveNotedInto(std::vector<InputEvent>& events) {
    events.insert(events.end(), noted.begin(), noted.end());
    noted.clear();
}

void PlatformAnswers::Expect(const std::vector<InputEvent>& events) {
    // Answers the previous frame left unasked are dropped, or they would shift this frame's
    // answers. A frame without a budgets event gets 1, matching what NoteLoadBudgets leaves out.
    recorded.clear();
    loadBudgets = 1;
    for (const InputEvent& event : events) {
        if (event.kind == InputEvent::Kind::Answer) {
            recorded.push_back(event.key != 0);
        } else if (event.kind == InputEvent::Kind::LoadBudgets) {
            loadBudgets = std::max(1, event.key);
        }
    }
}

ReplayFeed::ReplayFeed(const engine::Replay& played, bool playFast, Window* shownIn,
                       PlatformAnswers& platform)
    : replay(played),
      fast(playFast),
      window(shownIn),
      answers(platform),
      started(std::chrono::steady_clock::now()) {}

bool ReplayFeed::Next(engine::FrameReading& frame) {
    if (window) {
        std::vector<InputEvent> ignored;
        if (!window->PollEvents(ignored)) {
            return false;
        }
    }
    if (next >= replay.frames.size()) {
        return false;
    }
    frame = replay.frames[next++];
    answers.Expect(frame.events);
    if (window) {
        for (const InputEvent& event : frame.events) {
            if (event.kind == InputEvent::Kind::Window) {
                // ApplyFrame gives the game the recorded size; the real window has to follow,
                // since the viewport is set from it.
                window->Resize(event.size.x, event.size.y);
            }
        }
    }
    if (!fast) {
        // At the recorded pace: this frame starts once the recorded frames before it have passed.
        const auto due = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(recordedTime));
        // Due times count from the start, so a late wake-up does not delay later frames. After
        // frames of 0.016 and 0.020 s, the third is due at 0.036 s; if that has passed, the call
        // returns at once.
        std::this_thread::sleep_until(due);
    }
    recordedTime += frame.deltaTime;
    return true;
}

// Writes the frame still held when the loop stops without another Next. The writer and the answers
// must therefore outlive this feed.
RecordingFeed::~RecordingFeed() {
    WriteRun();
}

// Adds the notes to the held copy, not to the reading the game received. The reset makes a
// repeated call do nothing, so no frame is written twice.
void RecordingFeed::WriteRun() {
    if (running) {
        answers.MoveNotedInto(running->events);
        writer.AddFrame(*running);
        running.reset();
    }
}

bool RecordingFeed::Next(engine::FrameReading& frame) {
    // Comes before the inner feed is asked, so the last frame is written even when that feed has
    // ended.
    WriteRun();
    if (!inner.Next(frame)) {
        return false;
    }
    running = frame;
    return true;
}
