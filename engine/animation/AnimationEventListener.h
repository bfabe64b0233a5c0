#pragma once

#include <string_view>

namespace engine {

// Implemented by components that react to the timing events marked in animation clips. The
// Animator hands every event it passes to each listener on its own object, by name; a listener
// ignores the names it does not know.
class AnimationEventListener {
public:
    virtual ~AnimationEventListener() = default;
    virtual void OnAnimationEvent(std::string_view eventName) = 0;
};

}  // namespace engine
