#pragma once

#include "game/core/Singleton.h"

namespace engine {
class Haptics;
}

// Short haptic cues behind the player's persisted vibration switch: a pop for good or impactful
// moments, a stronger peek, and a buzz for refused actions.
class VibrateManager : public Singleton<VibrateManager> {
public:
    static constexpr int kPopMilliseconds = 50;
    static constexpr int kPopAmplitude = 70;
    static constexpr int kPeekMilliseconds = 60;
    static constexpr int kPeekAmplitude = 120;

    bool IsVibrate = true;

    // Each does nothing while IsVibrate is off.
    static void VibratePop();
    static void VibratePeek();
    static void VibrateNope();
    // Flips IsVibrate and stores it under "Vibrate".
    void ChangeVibrate();

    void Awake() override;

private:
    // The running world's haptics; a recording-only one is installed when it has none.
    engine::Haptics& Device() const;
};
