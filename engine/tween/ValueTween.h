#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {

// Tweens a value of type T (float, glm::vec2, glm::vec3 or glm::vec4) read through a getter and
// written through a setter. The start value is read when the delay ends. The getter and setter
// are only called while the tween's target is alive, so they may refer to the target's members.
template <class T>
class ValueTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    ValueTween(Getter getter, Setter setter, const T& endValue, float durationSeconds);

    bool From() override;

protected:
    void Startup() override;
    void Render(int64_t loop, double loopTime, bool silent) override;

private:
    Getter getter;
    Setter setter;
    T start{};
    T end{};
    T change{};
    bool captured = false;
};

extern template class ValueTween<float>;
extern template class ValueTween<glm::vec2>;
extern template class ValueTween<glm::vec3>;
extern template class ValueTween<glm::vec4>;

}  // namespace engine
