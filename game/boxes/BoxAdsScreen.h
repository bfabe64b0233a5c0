#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}
class CheckAds;

// Offers to open a locked box at once for a rewarded video, or to put it back.
class BoxAdsScreen : public engine::Component {
public:
    static void Describe(engine::Schema<BoxAdsScreen>& s);

    engine::Handle<engine::Button> buttonOpen;
    engine::Handle<engine::Button> buttonNoThanks;
    engine::Handle<CheckAds> checkAds;

    void ButtonOpen();
    void ButtonNoThanks();

    void Start() override;
};
