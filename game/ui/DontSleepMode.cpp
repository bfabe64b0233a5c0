/*
 * Asks the device service once at start and does nothing without one.
 */
#include "game/ui/DontSleepMode.h"

#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"

void DontSleepMode::Start() {
    if (engine::DeviceInfo* device = GetWorld().services.Get<engine::DeviceInfo>()) {
        device->KeepScreenOn();
    }
}
