/*
 * Turns linear progress into eased progress with one closed formula per ease and no stored state.
 * Evaluate settles the ends first, then picks the formula, using the power and bounce helpers
 * where they fit. The IN_OUT forms play a curve over the first half and its mirror image over the
 * second, meeting at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
constexpr float kElasticStep = 2.0f * kPi / 3.0f;
constexpr float kElasticInOutStep = 2.0f * kPi / 4.5f;

// Repeated multiplication works for a negative base too: IN_OUT_BACK squares 2t - 2, which is
// below zero.
float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) {
        r *= t;
    }
    return r;
}

float InPower(float t, int n) {
    return Power(t, n);
}
// The in curve mirrored in both time and value: for n = 2, t = 0.5 gives 1 - 0.25 = 0.75.
float OutPower(float t, int n) {
    return 1.0f - Power(1.0f - t, n);
}
// The factor 2^(n - 1) makes the halves meet at 0.5. For n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625, and t = 0.75 gives 1 - 0.125 / 2 = 0.9375.
float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) / 2.0f;
}

// Four parabolas of equal steepness. 7.5625 is 2.75 squared, so the first reaches 1 at t = 1 /
// 2.75; each later one is shifted and raised so that it starts and ends at 1. At t = 0.5 the shift
// leaves about -0.0455, and the result is about 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Ease::Evaluate(EnEase ease, float t) {
    // The ends are pinned so that a finished tween lands exactly on its end value.
    if (!(t > 0.0f)) {
        // The negated test also catches NaN, for which every ordered comparison is false, so no
        // NaN reaches the formulas.
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    switch (ease) {
        case EnEase::LINEAR:
            return t;
        case EnEase::IN_QUAD:
            return InPower(t, 2);
        case EnEase::OUT_QUAD:
            return OutPower(t, 2);
        case EnEase::IN_OUT_QUAD:
            return InOutPower(t, 2);
        case EnEase::IN_CUBIC:
            return InPower(t, 3);
        case EnEase::OUT_CUBIC:
            return OutPower(t, 3);
        case EnEase::IN_OUT_CUBIC:
            return InOutPower(t, 3);
        case EnEase::IN_QUART:
            return InPower(t, 4);
        case EnEase::OUT_QUART:
            return OutPower(t, 4);
        case EnEase::IN_OUT_QUART:
            return InOutPower(t, 4);
        case EnEase::IN_QUINT:
            return InPower(t, 5);
        case EnEase::OUT_QUINT:
            return OutPower(t, 5);
        case EnEase::IN_OUT_QUINT:
            return InOutPower(t, 5);
        case EnEase::IN_SINE:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case EnEase::OUT_SINE:
            return std::sin(t * kPi / 2.0f);
        case EnEase::IN_OUT_SINE:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case EnEase::IN_EXPO:
            // Near t = 0 this tends to 2^-10, about 0.001, rather than 0; only the pinned end
            // gives an exact 0.
            return std::exp2(10.0f * t - 10.0f);
        case EnEase::OUT_EXPO:
            return 1.0f - std::exp2(-10.0f * t);
        case EnEase::IN_OUT_EXPO:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) / 2.0f;
        case EnEase::IN_CIRC:
            return 1.0f - std::sqrt(1.0f - t * t);
        case EnEase::OUT_CIRC:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case EnEase::IN_OUT_CIRC:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) / 2.0f;
        case EnEase::IN_BACK:
            // The square outweighs the cube at first, so the curve dips below 0: at t = 0.5 it is
            // about 0.3377 - 0.4254 = -0.0877.
            return (kBackOvershoot + 1.0f) * t * t * t - kBackOvershoot * t * t;
        case EnEase::OUT_BACK: {
            const float u = t - 1.0f;
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case EnEase::IN_OUT_BACK: {
            constexpr float c = kBackInOutOvershoot;
            return t < 0.5f
                       ? (Power(2.0f * t, 2) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                       : (Power(2.0f * t - 2.0f, 2) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
        }
        case EnEase::IN_ELASTIC:
            // A growing power scales a sine wave. Towards t = 1 the sine's angle tends to -0.75 *
            // 2 pi / 3, a quarter turn back, where the sine is -1 and the leading minus brings the
            // curve to 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * kElasticStep);
        case EnEase::OUT_ELASTIC:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * kElasticStep) + 1.0f;
        case EnEase::IN_OUT_ELASTIC:
            return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) *
                                std::sin((20.0f * t - 11.125f) * kElasticInOutStep)) /
                                  2.0f
                            : (std::exp2(-20.0f * t + 10.0f) *
                               std::sin((20.0f * t - 11.125f) * kElasticInOutStep)) /
                                      2.0f +
                                  1.0f;
        case EnEase::IN_BOUNCE:
            // OutBounce mirrored in time and value, so the small bounces come first.
            return 1.0f - OutBounce(1.0f - t);
        case EnEase::OUT_BOUNCE:
            return OutBounce(t);
        case EnEase::IN_OUT_BOUNCE:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace engine
