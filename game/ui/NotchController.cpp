/*
 * Turns the device's safe area into anchor fractions for a panel, once at start and again whenever
 * a device with display insets reports a new area or screen size. Fit records the values it used,
 * and LateUpdate compares against them.
 */
#include "game/ui/NotchController.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/RectTransform.h"

void NotchController::Describe(engine::Schema<NotchController>& s) {
    s.Field("panel", &NotchController::panel);
}

// "API-28 (" yields "28 ", trimmed to 28. Anything left that is not wholly a number, such as "5
// x", gives no value, as does a missing dash.
std::optional<int> NotchController::ApiLevel(std::string_view operatingSystem) {
    const size_t dash = operatingSystem.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view digits = operatingSystem.substr(dash + 1, 3);
    while (!digits.empty() && digits.front() == ' ') {
        digits.remove_prefix(1);
    }
    while (!digits.empty() && digits.back() == ' ') {
        digits.remove_suffix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

void NotchController::Start() {
    Fit();
}

void NotchController::LateUpdate() {
    const engine::DeviceInfo* device = GetWorld().services.Get<engine::DeviceInfo>();
    if (device && device->displayInsets &&
        (device->safeArea != fittedArea || device->screenSize != fittedScreen)) {
        Fit();
    }
}

void NotchController::Fit() {
    engine::RectTransform* rect =
        panel.Get() ? panel.Get() : GetGameObject().GetComponent<engine::RectTransform>();
    const engine::DeviceInfo* device = GetWorld().services.Get<engine::DeviceInfo>();
    if (!rect || !device) {
        return;
    }
    const std::optional<int> api = ApiLevel(device->operatingSystem);
    if (!api && !device->displayInsets) {
        return;
    }
    const glm::vec4 safe = device->safeArea;
    // Keeps the divisions below from dividing by zero.
    const glm::vec2 screen = glm::max(device->screenSize, glm::vec2(1.0f));
    fittedArea = safe;
    // Stored unclamped, because LateUpdate compares it with the raw size; a clamped copy of a zero
    // size would refit every frame.
    fittedScreen = device->screenSize;
    // Those two versions draw the status bar over the top 5 % of the safe area.
    const float top = api && (*api == 26 || *api == 27) ? 0.95f : 1.0f;
    // On a 1000 by 2000 screen, a safe area at (0, 100) sized 1000 by 1800 gives anchors from (0,
    // 0.05) to (1, 0.95).
    rect->anchorMin = glm::vec2(safe.x / screen.x, safe.y / screen.y);
    rect->anchorMax = glm::vec2((safe.x + safe.z) / screen.x, top * (safe.y + safe.w) / screen.y);
}
