#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

// A safe reference to a tween. Once the tween is killed or finished it reads as inactive and
// every call on it does nothing, even after the tween itself is gone. Setters return the handle
// for chaining:
//   Tweens::MoveY(transform, 2.0f, 0.5f).SetEase(EnEase::OUT_BACK).OnComplete([this] { Land(); });
// Durations and delays are seconds.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(Tween* tween);

    // The tween, or null once it is gone. Valid until the next TweenManager::Update.
    Tween* Get() const;
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    float Elapsed(bool includeLoops = true) const;
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    TweenHandle& SetEase(EnEase ease);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int count, EnLoopType type = EnLoopType::RESTART);
    TweenHandle& SetUpdate(bool realTime);
    TweenHandle& SetId(std::string id);
    TweenHandle& SetTarget(const Object& target);
    TweenHandle& SetAutoKill(bool autoKill);
    TweenHandle& From();
    TweenHandle& OnStart(std::function<void()> callback);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnStepComplete(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);
    TweenHandle& OnKill(std::function<void()> callback);

    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;
    void Restart() const;

private:
    // Alive and not killed.
    Tween* Live() const;

    Tween* tween = nullptr;
    std::weak_ptr<Tween::Token> token;
};

}  // namespace engine
