/*
 * Forwards calls to a tween that may already be gone. Get checks only that the object still
 * exists, and Live also requires it to be active. Completion, elapsed time, duration and loop
 * count go through Get, so they can still be read from a killed tween until it is deleted. Setters
 * and control calls go through Live and otherwise do nothing.
 */
#include "engine/tween/TweenHandle.h"

namespace engine {

// The token expires when the tween is destroyed, not when its owner changes, so moving it into a
// sequence leaves the handle valid.
TweenHandle::TweenHandle(Tween* target) : tween(target) {
    if (target) {
        token = target->LifetimeToken();
    }
}

Tween* TweenHandle::Get() const {
    return tween && !token.expired() ? tween : nullptr;
}

Tween* TweenHandle::Live() const {
    Tween* t = Get();
    return t && t->IsActive() ? t : nullptr;
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}

// Looks at the tween's own pause flag, not at its sequence's. A tween waiting out its delay counts
// as playing.
bool TweenHandle::IsPlaying() const {
    const Tween* t = Live();
    return t && t->IsPlaying();
}

bool TweenHandle::IsComplete() const {
    const Tween* t = Get();
    return t && t->IsComplete();
}

float TweenHandle::Elapsed(bool includeLoops) const {
    const Tween* t = Get();
    return t ? t->Elapsed(includeLoops) : 0.0f;
}

float TweenHandle::Duration(bool includeLoops) const {
    const Tween* t = Get();
    return t ? t->Duration(includeLoops) : 0.0f;
}

int TweenHandle::CompletedLoops() const {
    const Tween* t = Get();
    return t ? t->CompletedLoops() : 0;
}

TweenHandle& TweenHandle::SetEase(EnEase ease) {
    if (Tween* t = Live()) {
        t->SetEase(ease);
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tween* t = Live()) {
        t->SetDelay(seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int count, EnLoopType type) {
    if (Tween* t = Live()) {
        t->SetLoops(count, type);
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool realTime) {
    if (Tween* t = Live()) {
        t->SetRealTime(realTime);
    }
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (Tween* t = Live()) {
        t->SetId(std::move(id));
    }
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& target) {
    if (Tween* t = Live()) {
        t->SetTarget(target);
    }
    return *this;
}

TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
    if (Tween* t = Live()) {
        t->SetAutoKill(autoKill);
    }
    return *this;
}

// Drops the tween's result, so a chain cannot tell whether the call applied.
TweenHandle& TweenHandle::From() {
    if (Tween* t = Live()) {
        t->From();
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
    if (Tween* t = Live()) {
        t->OnStart(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (Tween* t = Live()) {
        t->OnUpdate(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> callback) {
    if (Tween* t = Live()) {
        t->OnStepComplete(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (Tween* t = Live()) {
        t->OnComplete(std::move(callback));
    }
    return *this;
}

TweenHandle& TweenHandle::OnKill(std::function<void()> callback) {
    if (Tween* t = Live()) {
        t->OnKill(std::move(callback));
    }
    return *this;
}

// Const because the tween changes, not the handle; copies of a handle act on the same tween.
void TweenHandle::Kill(bool complete) const {
    if (Tween* t = Live()) {
        t->Kill(complete);
    }
}

void TweenHandle::Complete() const {
    if (Tween* t = Live()) {
        t->Complete();
    }
}

void TweenHandle::Pause() const {
    if (Tween* t = Live()) {
        t->Pause();
    }
}

// Only lifts a pause. A completed tween stays at its end until Restart.
void TweenHandle::Play() const {
    if (Tween* t = Live()) {
        t->Play();
    }
}

// With auto-kill on this works up to and inside OnComplete; afterwards the tween is killed and
// Live returns null.
void TweenHandle::Restart() const {
    if (Tween* t = Live()) {
        t->Restart();
    }
}

}  // namespace engine
