/*
 * Keeps one panel per world in step with the ad events. Awake settles which instance owns the
 * world's slot, OnEnable subscribes to the shared ad state, and Start looks up the canvas and
 * hides the panel until an ad is ready. An init event leads to UpdateBannerSize, which measures
 * until it succeeds once and then just shows the panel; a failure event hides it. The duplicate
 * flag keeps a rejected instance out of all this while it waits to be destroyed.
 */
#include "game/ui/BannerResizer.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdMob.h"

namespace {

// Lives in the world's services instead of a static variable, so another world starts with an
// empty slot.
struct BannerResizerInstance {
    engine::Handle<BannerResizer> instance;
};

// Creates the slot on first use; null means that there is no current world.
BannerResizerInstance* Slot() {
    engine::World* world = engine::World::Current();
    if (!world) {
        return nullptr;
    }
    BannerResizerInstance* slot = world->services.Get<BannerResizerInstance>();
    return slot ? slot : world->services.Set(std::make_unique<BannerResizerInstance>());
}

}  // namespace

// Covers the configured fields; the measured size, the looked-up handles and isInit are runtime
// state and are left out.
void BannerResizer::Describe(engine::Schema<BannerResizer>& s) {
    s.Field("dntDestroyOnLoad", &BannerResizer::dntDestroyOnLoad);
    s.Field("debug", &BannerResizer::debug);
    s.Field("banner", &BannerResizer::banner);
    s.Field("bannerDefaultColor", &BannerResizer::bannerDefaultColor);
    s.Field("heightOffset", &BannerResizer::heightOffset);
}

BannerResizer* BannerResizer::Instance() {
    BannerResizerInstance* slot = Slot();
    return slot ? slot->instance.Get() : nullptr;
}

// With dntDestroyOnLoad the first living instance wins and a later one destroys its whole object.
// Without it the newest instance takes the slot over unconditionally.
void BannerResizer::Awake() {
    BannerResizerInstance* slot = Slot();
    if (dntDestroyOnLoad) {
        GetWorld().DontDestroyOnLoad(&GetGameObject());
        // An owner that is already being destroyed doesn't count, so its successor can take the
        // slot.
        if (BannerResizer* first = slot->instance.Get(); first && first != this && !first->IsDestroying()) {
            duplicate = true;
            GetWorld().Destroy(&GetGameObject());
            return;
        }
    }
    slot->instance.Reset(this);
}

void BannerResizer::OnEnable() {
    if (duplicate) {
        return;
    }
    if (AdMob::Shared* shared = AdMob::SharedState()) {
        initListener = shared->OnAdsInitEvent.Subscribe([this] { UpdateBannerSize(); });
        notInitListener = shared->OnAdsNotInitEvent.Subscribe([this] { HideBannerBg(); });
    }
}

void BannerResizer::OnDisable() {
    if (AdMob::Shared* shared = AdMob::SharedState()) {
        shared->OnAdsInitEvent.Unsubscribe(initListener);
        shared->OnAdsNotInitEvent.Unsubscribe(notInitListener);
    }
    // Zero stands for no subscription, as in the fields' initial values.
    initListener = notInitListener = 0;
}

void BannerResizer::OnDestroy() {
    // A destroyed duplicate never owned the slot and must not clear the owner's entry.
    if (BannerResizerInstance* slot = Slot(); slot && slot->instance.Get() == this) {
        slot->instance.Reset();
    }
}

void BannerResizer::Start() {
    if (duplicate) {
        return;
    }
    ChangeBannerColor(bannerDefaultColor);
    root.Reset(GetGameObject().GetComponent<engine::Canvas>());
    admob.Reset(AdMob::Instance());
    HideBannerBg();
}

void BannerResizer::UpdateBannerSize() {
    if (!isInit) {
        const engine::DeviceInfo* device = GetWorld().services.Get<engine::DeviceInfo>();
        const glm::vec2 screen = device ? device->screenSize : glm::vec2(1080.0f, 1920.0f);
        // Laid out as x, y, width, height; without device data the whole fallback screen counts as
        // safe.
        const glm::vec4 safe = device ? device->safeArea : glm::vec4(0.0f, 0.0f, screen);
        if (engine::Canvas* canvas = root.Get()) {
            canvas->referenceResolution = glm::vec2(canvas->referenceResolution.x, screen.y);
        }
        safeAreaOffset = static_cast<int>(safe.y);
        if (debug) {
            spdlog::info("Display system height: {}", screen.y);
            spdlog::info("Display rendering height: {}", screen.y);
            spdlog::info("Screen height: {}", screen.y);
            spdlog::info("Safe area min: ({}, {})", safe.x, safe.y);
            spdlog::info("Safe area max: ({}, {})", safe.x + safe.z, safe.y + safe.w);
            spdlog::info("safeAreaOffset: {}", safeAreaOffset);
        }
        // Start may have found no AdMob, so it is looked up again here. If there is still none,
        // isInit stays false and the next event repeats the measurement.
        if (const AdMob* ads = admob.Get() ? admob.Get() : AdMob::Instance()) {
            bannerSize = ads->GetBannerSize();
            if (engine::RectTransform* panel = banner.Get()) {
                // The height adds up in whole units: a safe area starting at 48, a banner 150 high
                // and an offset of 5 give 203.
                panel->sizeDelta.y =
                    static_cast<float>(safeAreaOffset + static_cast<int>(bannerSize.y) + heightOffset);
            }
            isInit = true;
            if (debug) {
                spdlog::info("Banner Size: ({}, {})", bannerSize.x, bannerSize.y);
            }
        }
    }
    ShowBannerBg();
}

void BannerResizer::HideBannerBg() {
    if (engine::RectTransform* panel = banner.Get()) {
        panel->GetGameObject().SetActive(false);
    }
}

void BannerResizer::ShowBannerBg() {
    if (engine::RectTransform* panel = banner.Get()) {
        panel->GetGameObject().SetActive(true);
    }
}

void BannerResizer::ChangeBannerColor(const engine::Color& color) {
    if (engine::RectTransform* panel = banner.Get()) {
        if (auto* image = panel->GetGameObject().GetComponent<engine::Image>()) {
            image->color = color;
        }
    }
}
