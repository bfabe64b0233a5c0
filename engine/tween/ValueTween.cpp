/*
 * Blends between two values that are fixed once, by From or else by Startup, after which Render
 * turns loop time into a value and writes it through the setter.
 */
#include "engine/tween/ValueTween.h"

namespace engine {

template <class T>
ValueTween<T>::ValueTween(Getter getterFunction, Setter setterFunction, const T& endValue,
                          float durationSeconds)
    : Tween(durationSeconds),
      getter(std::move(getterFunction)),
      setter(std::move(setterFunction)),
      end(endValue) {}

// Reverses the tween: with a current value of 2 and a given end of 10, it will run from 10 to 2,
// and the setter jumps to 10 at once. It must come before the values are captured, or it returns
// false.
template <class T>
bool ValueTween<T>::From() {
    if (captured || !TargetAlive()) {
        return false;
    }
    start = end;
    end = getter();
    change = end - start;
    captured = true;
    setter(start);
    return true;
}

template <class T>
void ValueTween<T>::Startup() {
    if (captured) {
        return;
    }
    start = getter();
    change = end - start;
    captured = true;
}

template <class T>
void ValueTween<T>::Render(int64_t loop, double loopTime, bool /*silent*/) {
    const float e = EasedProgress(loop, loopTime);
    const int64_t steps = IncrementSteps(loop);
    // The plain ends are written as given, so a finished tween sits exactly on its end value.
    if (steps == 0) {
        setter(e == 1.0f ? end : e == 0.0f ? start : start + change * e);
        return;
    }
    // Each step adds one whole change: start 0, change 5, steps 2 and e 0.5 write 12.5.
    setter(start + change * (static_cast<float>(steps) + e));
}

template class ValueTween<float>;
template class ValueTween<glm::vec2>;
template class ValueTween<glm::vec3>;
template class ValueTween<glm::vec4>;

}  // namespace engine
