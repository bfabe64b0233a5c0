/*
 * Describes the operating system, with SDL's platform name as the answer when uname fails, and
 * turns the screen saver off.
 */
#include "engine/platform/DeviceInfo.h"

#include <SDL2/SDL.h>
#include <sys/utsname.h>

namespace engine {

std::string DeviceInfo::DescribeOperatingSystem() {
    utsname name{};
    if (uname(&name) != 0) {
        return SDL_GetPlatform();
    }
    return std::string(name.sysname) + " " + name.release;
}

void DeviceInfo::KeepScreenOn() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_DisableScreenSaver();
    }
    // Set without a video system too, so headless runs also see the request.
    screenKeptOn = true;
}

}  // namespace engine
