#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Sequence;
class TweenManager;

// What a tween does when one loop ends and another begins.
enum class EnLoopType {
    RESTART,      // jump back to the start value
    YOYO,         // play the next loop backwards
    INCREMENTAL,  // start the next loop where this one ended, adding the change again
};

// Base of everything the tween manager runs: one clock with a delay, loops and an ease, the
// callbacks, and a target whose destruction silently stops the tween. Subclasses say only how a
// moment within one loop is shown (Render). Times are seconds.
//
// A tween is owned by its TweenManager (or by the Sequence it was added to) and is deleted some
// time after it was killed; hold a TweenHandle, never a Tween*, across frames.
class Tween {
public:
    // Float frame times add up with rounding; a moment within this much of a mark counts as
    // having reached it, so a 0.1 s tween ends in the 5th 0.02 s frame.
    static constexpr double kTimeEpsilon = 1e-5;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- settings; take effect at once, but delay and ease belong before the start, and
    // duration, delay and loops before the tween is added to a sequence.
    void SetEase(EnEase value) { ease = value; }
    EnEase GetEase() const { return ease; }
    // Seconds before the tween starts; ignored once it has started.
    void SetDelay(float seconds);
    // Loops (count -1: endless; 0 counts as 1). Inside a sequence an endless tween plays once.
    void SetLoops(int count, EnLoopType type = EnLoopType::RESTART);
    // Real-time tweens advance by unscaled time and keep running while the time scale is 0.
    // Inside a sequence the sequence decides.
    void SetRealTime(bool value) { realTime = value; }
    bool IsRealTime() const { return realTime; }
    void SetId(std::string value) { id = std::move(value); }
    const std::string& Id() const { return id; }
    // The object whose destruction stops the tween and which KillTarget matches.
    void SetTarget(const Object& object);
    const Object* Target() const { return target; }
    bool TargetAlive() const { return !target || !targetToken.expired(); }
    // With auto-kill off a finished tween stays alive (complete) until killed or restarted.
    void SetAutoKill(bool value) { autoKill = value; }
    // Plays from the given end value to the current one, applying the start at once. Only value
    // and rotation tweens support it, and only before they start; returns whether it applied.
    virtual bool From() { return false; }

    void OnStart(std::function<void()> callback) { onStart = std::move(callback); }
    void OnUpdate(std::function<void()> callback) { onUpdate = std::move(callback); }
    void OnStepComplete(std::function<void()> callback) { onStepComplete = std::move(callback); }
    void OnComplete(std::function<void()> callback) { onComplete = std::move(callback); }
    void OnKill(std::function<void()> callback) { onKill = std::move(callback); }

    // --- control. Inside a sequence only Kill applies (the tween is skipped from then on).
    // Kill: stops for good, running OnKill; with `complete` it first jumps to the end value and
    // runs OnComplete. An endless tween completes at the end of its current loop.
    void Kill(bool complete = false);
    // Jumps to the end, running OnComplete (and OnKill if auto-kill is on).
    void Complete();
    void Pause() { paused = paused || !IsNested(); }
    void Play() { paused = false; }
    // Goes back to the start values and plays again, delay included.
    void Restart();

    // --- state
    bool IsActive() const;
    bool IsPlaying() const { return IsActive() && !paused && !completed; }
    bool IsComplete() const { return completed; }
    bool IsNested() const { return parent != nullptr; }
    // Seconds played since the delay ended (all loops, or within the current loop).
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop, or of all loops (infinity when endless); the delay is not included.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const { return static_cast<int>(completedSteps); }

    struct Token {};
    std::weak_ptr<Token> LifetimeToken() const { return lifetime; }

protected:
    explicit Tween(float durationSeconds);

    // Called once when the delay ends, before the first Render: capture start values here.
    virtual void Startup() {}
    // Shows `loopTime` seconds into loop `loop` (0-based). `silent`: callbacks of nested tweens
    // must not run.
    virtual void Render(int64_t loop, double loopTime, bool silent) = 0;
    // Puts everything back to how it looked at time 0 of the first loop, without callbacks.
    virtual void RewindRender() { Render(0, 0.0, true); }

    // Linear progress of `loopTime` through one loop, mirrored on backward yoyo loops, eased.
    float EasedProgress(int64_t loop, double loopTime) const;
    // How many whole changes the value has travelled before the start of loop `loop`
    // (incremental loops, and the loops of incremental sequences this tween sits in).
    int64_t IncrementSteps(int64_t loop) const;
    // Net changes travelled by one full pass over all loops.
    int64_t NetStepsPerPass() const;
    bool IsForwardLoop(int64_t loop) const { return !(loopType == EnLoopType::YOYO && loop % 2 == 1); }
    // True when callbacks must stop: the tween died or a control call is waiting to run.
    bool Interrupted() const { return killed || pending != Pending::NONE || !TargetAlive(); }
    // Runs a callback (a copy, so the callback may replace itself); false if the tween must stop.
    bool Fire(const std::function<void()>& callback);

    float duration;
    EnEase ease = Ease::kDefault;
    // Set by the owning sequence: passes of incremental sequences already played.
    int64_t passOffset = 0;

private:
    friend class TweenManager;
    friend class Sequence;

    enum class Pending { NONE, COMPLETE, COMPLETE_AND_KILL, RESTART };

    // Advances a top-level tween by one frame's delta.
    void Advance(float delta);
    // Moves the clock (delay included) to `newTime` and shows it.
    void Goto(double newTime, bool silent);
    void GotoInner(double newTime, bool silent);
    void CompleteNow();
    void Rewind();
    void StopSilently() { killed = true; }
    int64_t EffectiveLoops() const;
    // Seconds this tween occupies in a sequence: delay plus all loops.
    double Span() const;
    int64_t CurrentLoop() const;

    std::shared_ptr<Token> lifetime = std::make_shared<Token>();
    TweenManager* manager = nullptr;
    Sequence* parent = nullptr;
    const Object* target = nullptr;
    std::weak_ptr<Object::Token> targetToken;
    std::string id;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    double time = 0.0;  // clock since creation, delay included
    float delay = 0.0f;
    int loops = 1;
    EnLoopType loopType = EnLoopType::RESTART;
    int64_t completedSteps = 0;
    uint64_t bornFrame = 0;
    int gotoDepth = 0;
    Pending pending = Pending::NONE;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool realTime = false;
    bool autoKill = true;
};

}  // namespace engine
