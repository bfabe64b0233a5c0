#pragma once

#include <glm/glm.hpp>
#include <string>

namespace engine {

// What the game may ask of the device: the operating system's description, the window's safe
// area (the part not covered by the desktop's panels or a notch) and keeping the screen on.
// The app fills it from SDL each frame; headless runs keep the whole window as the safe area.
class DeviceInfo {
public:
    // "Linux 6.1.0-13-amd64" and the like, from uname.
    static std::string DescribeOperatingSystem();

    std::string operatingSystem = DescribeOperatingSystem();
    // The safe area comes from the display's cutouts and bars (a phone's browser), whatever the
    // operating system's description says; it may change with the device's rotation.
    bool displayInsets = false;
    glm::vec2 screenSize{1080.0f, 1920.0f};  // window pixels
    // x, y (from the bottom-left corner), width, height, in window pixels.
    glm::vec4 safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};

    void SetScreen(glm::vec2 pixels, glm::vec4 safe) {
        screenSize = pixels;
        safeArea = safe;
    }
    // The screen saver stays off for the rest of the run (where there is a video system).
    void KeepScreenOn();
    bool ScreenKeptOn() const { return screenKeptOn; }

private:
    bool screenKeptOn = false;
};

}  // namespace engine
