#pragma once

#include <cstdint>

namespace engine {

// The world's clocks. Game time is real frame time, capped, times the time scale; unscaled
// time is real. Values are valid for the frame being run.
class Time {
public:
    static constexpr double kFixedDeltaTime = 0.02;
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    double time = 0.0;               // scaled seconds since the world started
    double unscaledTime = 0.0;       // real seconds since the world started
    double fixedTime = 0.0;          // scaled time of the latest physics step
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    float TimeScale() const { return timeScale; }
    // Negative values are clamped to 0; 0 stops game time and physics.
    void SetTimeScale(float value) { timeScale = value < 0.0f ? 0.0f : value; }

private:
    float timeScale = 1.0f;
};

}  // namespace engine
