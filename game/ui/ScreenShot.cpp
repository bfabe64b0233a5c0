/*
 * Turns a press of the space key into a capture request whose file name is derived from the local
 * time down to the millisecond. Update leaves before reading the clock when the key was not
 * pressed, a field has the focus or there is no capture service.
 */
#include "game/ui/ScreenShot.h"

#include <chrono>
#include <ctime>

#include "engine/core/World.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/ui/UiSystem.h"

void ScreenShot::Describe(engine::Schema<ScreenShot>& s) {
    s.Field("multiply", &ScreenShot::multiply);
}

std::string ScreenShot::FileName(const std::string& localTime) {
    // FNV-1a: the same name for the same moment on any compiler.
    uint32_t hash = 2166136261u;
    for (const char c : localTime) {
        // The cast to an unsigned byte keeps the result the same where char is signed; the product
        // wraps modulo 2^32.
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    // The signed cast lets a name carry a minus: a hash of 4294967295 gives "screenshot-1.png".
    return "screenshot" + std::to_string(static_cast<int32_t>(hash)) + ".png";
}

void ScreenShot::Update() {
    if (!GetWorld().input.GetKeyDown(engine::KeyCode::SPACE)) {
        return;
    }
    // A space typed into a field is text, not a request for a picture.
    if (const engine::UiSystem* ui = engine::UiSystem::Of(GetWorld()); ui && ui->Focused()) {
        return;
    }
    engine::ScreenCapture* capture = GetWorld().services.Get<engine::ScreenCapture>();
    if (!capture) {
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    // Without the milliseconds, two presses within one second would get the same name.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    if (capture->Ask(FileName(std::string(text) + "." + std::to_string(millis)), multiply)) {
        ++i;
    }
}
