/*
 * Plays a few fixed haptic cues on the running world's device, gated by one on/off flag. Awake
 * loads the flag from the save store and ChangeVibrate writes each flip back, so the choice
 * outlives the session. The static cues find the singleton themselves and do nothing when there is
 * none.
 */
#include "game/services/VibrateManager.h"

#include <array>
#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "game/core/GameTrace.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"

namespace {

constexpr std::array<int, 3> kNopeTimings{20, 20, 20};
constexpr std::array<int, 3> kNopeAmplitudes{40, 40, 40};

}  // namespace

void VibrateManager::Awake() {
    // A missing key counts as 1, so vibration starts on.
    IsVibrate = SaveManager::GetKey(SaveKeys::kVibrate, 1) == 1;
}

void VibrateManager::ChangeVibrate() {
    IsVibrate = !IsVibrate;
    SaveManager::SetKey(SaveKeys::kVibrate, IsVibrate ? 1 : 0);
    GameTrace("vibrateSwitch", {{"on", IsVibrate}});
}

// Looks the service up on each call instead of caching it. A newly made one is handed over to the
// world's services, so later calls find the same one.
engine::Haptics& VibrateManager::Device() const {
    engine::World& world = GetWorld();
    if (engine::Haptics* haptics = world.services.Get<engine::Haptics>()) {
        return *haptics;
    }
    return *world.services.Set(std::make_unique<engine::Haptics>());
}

void VibrateManager::VibratePop() {
    if (const VibrateManager* manager = Instance(); manager && manager->IsVibrate) {
        manager->Device().Vibrate(kPopMilliseconds, kPopAmplitude);
    }
}

void VibrateManager::VibratePeek() {
    if (const VibrateManager* manager = Instance(); manager && manager->IsVibrate) {
        manager->Device().Vibrate(kPeekMilliseconds, kPeekAmplitude);
    }
}

void VibrateManager::VibrateNope() {
    if (const VibrateManager* manager = Instance(); manager && manager->IsVibrate) {
        manager->Device().VibratePattern(kNopeTimings, kNopeAmplitudes);
    }
}
