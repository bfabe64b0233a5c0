/*
 * Polls the banner each frame after the updates and changes the rect only when the needed height
 * differs from the one applied. Sizes are converted from pixels to canvas units before any
 * comparison, so they can be used directly on the rect.
 */
#include "game/ui/BannerClearance.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdMob.h"

void BannerClearance::Describe(engine::Schema<BannerClearance>& s) {
    s.Field("standIn", &BannerClearance::standIn);
    s.Field("freeBand", &BannerClearance::freeBand, engine::FieldRange::Between(0.0, 1.0));
}

// These base values are what Apply offsets from, so repeated changes never add up.
void BannerClearance::Awake() {
    rect = GetGameObject().GetComponent<engine::RectTransform>();
    if (rect) {
        baseSize = rect->sizeDelta;
        basePosition = rect->anchoredPosition;
    }
}

// Divides by the canvas scale: a 150-pixel banner at scale 1.5 takes 100 units. It is zero while
// no banner shows.
float BannerClearance::BannerHeight() const {
    const engine::AdNetwork* network = engine::AdNetwork::Of(GetWorld());
    const AdMob* ads = AdMob::Instance();
    if (!network || !ads || !network->Overlay().BannerVisible()) {
        return 0.0f;
    }
    const engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0.0f ? ads->GetBannerSize().y / scale : 0.0f;
}

// With a band of 0.1 and a height of 1920, banners up to 192 units need nothing; one of 200 needs
// all 200, not the 8 above the band.
float BannerClearance::Needed() const {
    const float banner = BannerHeight();
    if (standIn || banner <= 0.0f) {
        return banner;
    }
    const engine::UiSystem* ui = engine::UiSystem::Of(GetWorld());
    const engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 0.0f;
    const float height = ui && scale > 0.0f ? ui->WindowSize().y / scale : 0.0f;
    return banner > freeBand * height ? banner : 0.0f;
}

void BannerClearance::LateUpdate() {
    const float height = Needed();
    // The applied height starts at -1, so the first pass applies even a zero height.
    if (height != applied) {
        Apply(height);
    }
}

void BannerClearance::Apply(float height) {
    applied = height;
    if (!rect) {
        return;
    }
    if (standIn) {
        // Along the bottom edge, as wide as the parent.
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 0.0f};
        rect->pivot = {0.5f, 0.0f};
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = {0.0f, height};
        return;
    }
    // The bottom edge moves up by the height; the top stays where it was.
    rect->sizeDelta = {baseSize.x, baseSize.y - height};
    // With pivot 0.5 and a height of 100, the size shrinks by 100 and the position rises by 50,
    // which lifts only the bottom edge.
    rect->anchoredPosition = {basePosition.x, basePosition.y + height * (1.0f - rect->pivot.y)};
}
