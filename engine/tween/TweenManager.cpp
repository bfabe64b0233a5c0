/*
 * Owns the top-level tweens and advances them once per frame from AfterUpdate. To and NewSequence
 * both go through Add, which stamps the current frame on the tween. Callbacks can add, release or
 * kill tweens while Update walks the list, so a released tween leaves an empty slot and a killed
 * one stays in place. Compact removes both once no Update is running.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/ValueTween.h"

namespace engine {

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Of(World& world) {
    if (TweenManager* found = Find(world)) {
        return *found;
    }
    auto made = std::make_unique<TweenManager>();
    made->owner = &world;
    return *static_cast<TweenManager*>(world.AddSystem(std::move(made)));
}

TweenManager* TweenManager::Find(const World& world) {
    return world.FindSystem<TweenManager>();
}

void TweenManager::AfterUpdate(World& world) {
    Update(world.time.deltaTime, world.time.unscaledDeltaTime);
}

// Kills without jumping to the end values, so OnKill can run but OnComplete does not.
void TweenManager::Closing(World&) {
    KillAll(false);
}

uint64_t TweenManager::CurrentFrame() const {
    // A manager on its own counts its Updates as frames.
    return owner ? owner->time.frameCount : updates;
}

TweenHandle TweenManager::Add(std::unique_ptr<Tween> tween) {
    if (!tween) {
        return {};
    }
    Tween* raw = tween.get();
    raw->manager = this;
    // Update skips a tween born in the current frame, which leaves its creator the rest of that
    // frame to chain settings. Without a world, a tween added before the first Update has frame 0
    // and advances in that Update, where the count is 1.
    raw->bornFrame = CurrentFrame();
    tweens.push_back(std::move(tween));
    return TweenHandle(raw);
}

// type_identity_t keeps the getter and setter out of deduction, so T comes from endValue alone and
// plain lambdas convert to the std::function types.
template <class T>
TweenHandle TweenManager::To(const Object& target, std::type_identity_t<std::function<T()>> getter,
                             std::type_identity_t<std::function<void(const T&)>> setter, const T& endValue,
                             float durationSeconds) {
    auto tween =
        std::make_unique<ValueTween<T>>(std::move(getter), std::move(setter), endValue, durationSeconds);
    tween->SetTarget(target);
    return Add(std::move(tween));
}

// The template body exists only in this file, so a further value type needs its own instantiation
// here.
template TweenHandle TweenManager::To<float>(const Object&, std::function<float()>,
                                             std::function<void(const float&)>, const float&, float);
template TweenHandle TweenManager::To<glm::vec2>(const Object&, std::function<glm::vec2()>,
                                                 std::function<void(const glm::vec2&)>, const glm::vec2&,
                                                 float);
template TweenHandle TweenManager::To<glm::vec3>(const Object&, std::function<glm::vec3()>,
                                                 std::function<void(const glm::vec3&)>, const glm::vec3&,
                                                 float);
template TweenHandle TweenManager::To<glm::vec4>(const Object&, std::function<glm::vec4()>,
                                                 std::function<void(const glm::vec4&)>, const glm::vec4&,
                                                 float);

SequenceHandle TweenManager::NewSequence() {
    auto sequence = std::make_unique<Sequence>();
    Sequence* raw = sequence.get();
    Add(std::move(sequence));
    return SequenceHandle(raw);
}

// Hands ownership to the caller. The emptied slot stays so that the indexes of a running Update do
// not shift. Returns null if the tween is not at this manager's top level.
std::unique_ptr<Tween> TweenManager::Release(Tween& tween) {
    for (size_t i = tweens.size(); i-- > 0;) {
        if (tweens[i].get() == &tween) {
            return std::move(tweens[i]);
        }
    }
    return nullptr;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Must come before CurrentFrame, which returns this counter when there is no world.
    ++updates;
    const uint64_t frame = CurrentFrame();
    ++updateDepth;
    // Tweens created meanwhile go to the back and wait for the next frame anyway.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Read from the vector anew in each round, because a callback that adds a tween may
        // reallocate it.
        Tween* tween = tweens[i].get();
        if (tween && !tween->killed && tween->bornFrame < frame) {
            tween->Advance(tween->realTime ? unscaledDelta : scaledDelta);
        }
    }
    --updateDepth;
    Compact();
}

void TweenManager::Compact() {
    // An Update called from a callback must not erase here: the outer loop still relies on its
    // count and indexes.
    if (updateDepth > 0) {
        return;
    }
    // Destroying the tweens expires their tokens, and from then on handles return null from Get.
    std::erase_if(tweens, [](const std::unique_ptr<Tween>& t) { return !t || t->killed; });
}

void TweenManager::KillAll(bool complete) {
    // Tweens that callbacks add during the loop lie beyond this count and survive.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        if (Tween* tween = tweens[i].get()) {
            tween->Kill(complete);
        }
    }
}

int TweenManager::KillTarget(const Object& target, bool complete) {
    int killedCount = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens[i].get();
        // The address alone is not enough: a new object may occupy the memory of a destroyed
        // target. Only top-level tweens are compared, so a sequence matches by its own target, not
        // by those of its items.
        if (tween && !tween->killed && tween->target == &target && tween->TargetAlive()) {
            tween->Kill(complete);
            ++killedCount;
        }
    }
    return killedCount;
}

int TweenManager::KillById(std::string_view id, bool complete) {
    int killedCount = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = tweens[i].get();
        if (tween && !tween->killed && tween->id == id) {
            tween->Kill(complete);
            ++killedCount;
        }
    }
    return killedCount;
}

// Paused tweens count, and so do finished ones kept alive with auto-kill off.
bool TweenManager::IsTweening(const Object& target) const {
    return std::any_of(tweens.begin(), tweens.end(), [&](const std::unique_ptr<Tween>& t) {
        return t && t->target == &target && t->IsActive();
    });
}

// A sequence counts as one, whatever it contains.
size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(
        tweens.begin(), tweens.end(), [](const std::unique_ptr<Tween>& t) { return t && t->IsActive(); }));
}

}  // namespace engine
