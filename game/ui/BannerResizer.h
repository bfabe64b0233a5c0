#pragma once

#include <glm/glm.hpp>

#include "engine/content/Color.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

class AdMob;

// The panel drawn behind the ad banner along the bottom of the screen: sized once from the
// banner's height and the safe area when the banner first loads, shown on every load and
// hidden when a load fails.
class BannerResizer : public engine::Component {
public:
    static void Describe(engine::Schema<BannerResizer>& s);
    static BannerResizer* Instance();

    bool dntDestroyOnLoad = true;
    bool debug = false;
    engine::Handle<engine::RectTransform> banner;
    engine::Color bannerDefaultColor{0.0f, 0.0f, 0.0f, 1.0f};
    int heightOffset = 5;
    glm::vec2 bannerSize{0.0f};
    engine::Handle<engine::Canvas> root;
    engine::Handle<AdMob> admob;
    bool isInit = false;
    int safeAreaOffset = 0;

    void UpdateBannerSize();
    void HideBannerBg();
    void ShowBannerBg();
    void ChangeBannerColor(const engine::Color& color);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool duplicate = false;
    engine::ListenerId initListener = 0;
    engine::ListenerId notInitListener = 0;
};
