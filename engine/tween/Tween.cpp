/*
 * Runs a tween's clock and turns it into a loop index and a time within that loop for Render.
 * Advance adds a frame's delta and calls Goto, which wraps GotoInner, where starting, rendering,
 * callbacks and completion happen in that order. Callbacks may call back into the tween: a plain
 * Kill acts at once, while Complete, Restart and a completing Kill are parked in `pending` until
 * the outermost Goto has unwound. After each callback Interrupted tells the rest of the step
 * whether to stop.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/Sequence.h"

namespace engine {

Tween::Tween(float durationSeconds) : duration(std::max(0.0f, durationSeconds)) {}

Tween::~Tween() = default;

void Tween::SetDelay(float seconds) {
    if (!started) {
        delay = std::max(0.0f, seconds);
    }
}

void Tween::SetLoops(int count, EnLoopType type) {
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
}

void Tween::SetTarget(const Object& object) {
    target = &object;
    targetToken = object.LifetimeToken();
}

// Walks up through the enclosing sequences, so a nested tween turns inactive as soon as one of
// them is killed or loses its target.
bool Tween::IsActive() const {
    for (const Tween* t = this; t; t = t->parent) {
        if (t->killed || !t->TargetAlive()) {
            return false;
        }
    }
    return true;
}

float Tween::Elapsed(bool includeLoops) const {
    if (!started) {
        return 0.0f;
    }
    double pos = std::max(0.0, time - delay);
    const int64_t count = EffectiveLoops();
    if (count >= 0) {
        pos = std::min(pos, static_cast<double>(duration) * static_cast<double>(count));
    }
    if (includeLoops) {
        return static_cast<float>(pos);
    }
    if (completed) {
        return duration;
    }
    return static_cast<float>(
        std::clamp(pos - static_cast<double>(CurrentLoop()) * duration, 0.0, static_cast<double>(duration)));
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) {
        return duration;
    }
    const int64_t count = EffectiveLoops();
    return count < 0 ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(count);
}

// Mirrors the time before easing, so a backward loop retraces the same curve: a quarter into loop
// 1 of a yoyo evaluates the ease at 0.75. A zero duration counts as fully played.
float Tween::EasedProgress(int64_t loop, double loopTime) const {
    const float t = duration > 0.0f ? static_cast<float>(loopTime / duration) : 1.0f;
    return Ease::Evaluate(ease, IsForwardLoop(loop) ? t : 1.0f - t);
}

int64_t Tween::NetStepsPerPass() const {
    const int64_t count = std::max<int64_t>(1, EffectiveLoops());
    switch (loopType) {
        case EnLoopType::INCREMENTAL:
            return count;
        // Each backward loop undoes a forward one: 4 loops net 0 changes, 3 loops net 1.
        case EnLoopType::YOYO:
            return count % 2;
        case EnLoopType::RESTART:
            break;
    }
    return 1;
}

// An incremental tween of 3 loops, in loop 1 with passOffset 2, has travelled 1 + 2 * 3 = 7
// changes.
int64_t Tween::IncrementSteps(int64_t loop) const {
    const int64_t own = loopType == EnLoopType::INCREMENTAL ? loop : 0;
    return passOffset == 0 ? own : own + passOffset * NetStepsPerPass();
}

int64_t Tween::EffectiveLoops() const {
    // An endless loop of nothing, or inside a sequence, cannot end: play it once.
    if (loops < 0 && (parent != nullptr || duration <= 0.0f)) {
        return 1;
    }
    return loops;
}

double Tween::Span() const {
    return static_cast<double>(delay) +
           static_cast<double>(duration) * static_cast<double>(std::max<int64_t>(1, EffectiveLoops()));
}

int64_t Tween::CurrentLoop() const {
    const double pos = std::max(0.0, time - delay);
    if (duration <= 0.0f) {
        return 0;
    }
    // A tiny duration makes the quotient huge; past 2^53 loops the count means nothing, and past
    // 2^63 the cast would be undefined.
    constexpr double kMostLoops = 9007199254740992.0;
    int64_t loop = static_cast<int64_t>(std::min(std::floor((pos + kTimeEpsilon) / duration), kMostLoops));
    const int64_t count = EffectiveLoops();
    // At 6 s, three loops of 2 s give a quotient of 3; the cap keeps the last valid index, 2.
    if (count >= 0) {
        loop = std::min(loop, count - 1);
    }
    return loop;
}

bool Tween::Fire(const std::function<void()>& callback) {
    if (callback) {
        const std::function<void()> call = callback;
        call();
    }
    return !Interrupted();
}

void Tween::Advance(float delta) {
    if (killed) {
        return;
    }
    // Tested before the pause, so a paused tween whose target is gone is still marked killed.
    // OnKill does not run in this case.
    if (!TargetAlive()) {
        StopSilently();
        return;
    }
    if (paused || completed || !(delta > 0.0f)) {
        return;
    }
    Goto(time + delta, false);
    // Tested again after Goto because a callback may have changed both flags. If OnComplete called
    // Restart, `completed` is false by now and the tween lives on.
    if (completed && autoKill && !killed) {
        Kill(false);
    }
}

void Tween::Goto(double newTime, bool silent) {
    if (killed) {
        return;
    }
    if (!TargetAlive()) {
        StopSilently();
        return;
    }
    ++gotoDepth;
    GotoInner(newTime, silent);
    --gotoDepth;
    if (gotoDepth == 0 && pending != Pending::NONE) {
        const Pending action = pending;
        // Cleared before acting: the action may enter Goto again, and a set `pending` would make
        // Interrupted end that step early.
        pending = Pending::NONE;
        switch (action) {
            case Pending::COMPLETE:
                Complete();
                break;
            case Pending::COMPLETE_AND_KILL:
                Kill(true);
                break;
            case Pending::RESTART:
                Restart();
                break;
            case Pending::NONE:
                break;
        }
    }
}

void Tween::GotoInner(double newTime, bool silent) {
    time = newTime;
    const double pos = time - delay;
    if (!started) {
        // Still in the delay: the time is kept but nothing is shown. `started` survives a Rewind,
        // so a restarted tween skips this block, keeps its captured start values and does not run
        // OnStart again.
        if (pos < -kTimeEpsilon) {
            return;
        }
        started = true;
        Startup();
        if (Interrupted() || (!silent && !Fire(onStart))) {
            return;
        }
    }

    const int64_t count = EffectiveLoops();
    const double d = duration;
    int64_t loop = 0;
    double loopTime = 0.0;
    bool finished = false;
    // The end is shown as the full last loop, not as the start of one more: three 2 s loops at 6 s
    // give loop 2, loopTime 2.
    if (count >= 0 && pos >= d * static_cast<double>(count) - kTimeEpsilon) {
        finished = true;
        loop = count - 1;
        loopTime = d;
    } else {
        const double p = std::max(0.0, pos);
        loop = d > 0.0 ? static_cast<int64_t>(std::floor((p + kTimeEpsilon) / d)) : 0;
        if (count >= 0) {
            loop = std::min(loop, count - 1);
        }
        loopTime = std::clamp(p - static_cast<double>(loop) * d, 0.0, d);
    }

    Render(loop, loopTime, silent);
    if (Interrupted() || (!silent && !Fire(onUpdate))) {
        return;
    }
    const int64_t steps = finished ? count : loop;
    const int64_t previous = completedSteps;
    // Stored before the callbacks, so they already read the new count. A long frame that moves
    // from 1 finished loop to 4 fires OnStepComplete three times; moving backwards fires none.
    completedSteps = steps;
    if (!silent) {
        for (int64_t k = previous; k < steps; ++k) {
            if (!Fire(onStepComplete)) {
                return;
            }
        }
    }
    if (!finished) {
        completed = false;
        return;
    }
    if (!completed) {
        completed = true;
        if (!silent) {
            Fire(onComplete);
        }
    }
}

void Tween::CompleteNow() {
    if (completed) {
        return;
    }
    // An endless tween has no end to jump to, so it is cut off after the current loop: 5 s into 2
    // s loops, `loops` becomes 3 and the clock goes to 6 s plus the delay.
    if (EffectiveLoops() < 0) {
        loops = static_cast<int>(std::min<int64_t>(CurrentLoop() + 1, std::numeric_limits<int>::max()));
    }
    Goto(static_cast<double>(delay) + static_cast<double>(duration) * static_cast<double>(EffectiveLoops()),
         false);
}

void Tween::Kill(bool complete) {
    if (killed) {
        return;
    }
    if (!TargetAlive()) {
        StopSilently();
        return;
    }
    if (complete && !completed && !IsNested()) {
        // Replaces a Complete or Restart already waiting, whereas Complete only takes an empty
        // slot.
        if (gotoDepth > 0) {
            pending = Pending::COMPLETE_AND_KILL;
            return;
        }
        CompleteNow();
        if (killed || !TargetAlive()) {
            return;
        }
    }
    // Set before OnKill runs, so a Kill from inside that callback returns at once.
    killed = true;
    if (onKill) {
        const std::function<void()> call = onKill;
        call();
    }
}

void Tween::Complete() {
    if (killed || IsNested()) {
        return;
    }
    if (gotoDepth > 0) {
        if (pending == Pending::NONE) {
            pending = Pending::COMPLETE;
        }
        return;
    }
    CompleteNow();
    if (completed && autoKill) {
        Kill(false);
    }
}

void Tween::Rewind() {
    // A tween that never started has captured no start values, so there is nothing to put back.
    if (started && TargetAlive()) {
        RewindRender();
    }
    time = 0.0;
    completed = false;
    completedSteps = 0;
}

void Tween::Restart() {
    if (killed || IsNested() || !TargetAlive()) {
        return;
    }
    if (gotoDepth > 0) {
        pending = Pending::RESTART;
        return;
    }
    Rewind();
    paused = false;
}

}  // namespace engine
