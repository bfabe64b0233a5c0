/*
 * Sets the shadow mode of one light from the stored shadow choice, on waking and again whenever
 * Apply is called.
 */
#include "game/ui/ShadowSetting.h"

#include "engine/render/Light.h"
#include "game/ui/SettingsWindow.h"

void ShadowSetting::Describe(engine::Schema<ShadowSetting>& s) {
    s.Field("mainLight", &ShadowSetting::mainLight);
}

void ShadowSetting::Awake() {
    Apply();
}

void ShadowSetting::Apply() {
    engine::Light* light = mainLight ? mainLight.Get() : GetComponent<engine::Light>();
    // With neither light found, nothing is changed.
    if (light) {
        light->shadows =
            SettingsWindow::IsShadowOn() ? engine::EnLightShadows::SOFT : engine::EnLightShadows::NONE;
    }
}
