#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;
class Tween;
class World;

// Runs every tween of a world. A world gets one on first use (Of), owns it as a frame system, and
// has it advance once per frame after Update and routines, before LateUpdate: game-time tweens
// advance by the scaled frame time, real-time ones by the unscaled frame time. When the world
// closes, its tweens are killed before its objects go.
//
// A tween created during a frame (in Update, LateUpdate, a routine or a tween callback) starts
// counting from the next frame's Update, like a routine's wait; so a d-second tween completes in
// the frame in which d seconds have passed since the frame it was made in. Without a world
// (a manager on its own) "frame" means one call of Update.
//
// Tweens are safe to create and kill from inside any tween callback.
class TweenManager final : public FrameSystem {
public:
    TweenManager();
    ~TweenManager() override;

    // The tween manager of `world`, made and installed on first use.
    static TweenManager& Of(World& world);
    // The tween manager of `world` if it has one yet.
    static TweenManager* Find(const World& world);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float scaledDelta, float unscaledDelta);
    // Kills every top-level tween (see Tween::Kill); those made by the callbacks this runs
    // survive.
    void KillAll(bool complete = false);
    // Kills the top-level tweens whose target is `target`; returns how many.
    int KillTarget(const Object& target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    // Whether a live top-level tween has this target.
    bool IsTweening(const Object& target) const;
    // Live top-level tweens (a sequence counts once).
    size_t ActiveCount() const;

    // Tweens a float, glm::vec2, glm::vec3 or glm::vec4 (colours) from its current value to
    // `endValue` over `durationSeconds`. The getter and setter run only while `target` lives.
    template <class T>
    TweenHandle To(const Object& target, std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(const T&)>> setter, const T& endValue,
                   float durationSeconds);
    SequenceHandle NewSequence();
    // Takes a tween built elsewhere (rotation, shake, ...) and starts running it.
    TweenHandle Add(std::unique_ptr<Tween> tween);
    // The number of the shake about to start (0 for the first): its generator's stream.
    uint64_t CountShake() { return shakes++; }

    void AfterUpdate(World& world) override;
    void Closing(World& world) override;

private:
    friend class Sequence;

    // Hands a top-level tween over to a sequence.
    std::unique_ptr<Tween> Release(Tween& tween);
    uint64_t CurrentFrame() const;
    void Compact();

    std::vector<std::unique_ptr<Tween>> tweens;  // top-level, in creation order; null once released
    const World* owner = nullptr;                // null when standalone
    uint64_t updates = 0;
    uint64_t shakes = 0;
    int updateDepth = 0;
};

}  // namespace engine
