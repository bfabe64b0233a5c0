#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

class CheckAds;

// The coins-for-a-video window of the top bar's "+": accept asks for a rewarded video, closes at
// once and pays rewardMoney when the video has been watched.
class GetMoneyWindow : public engine::Component {
public:
    static void Describe(engine::Schema<GetMoneyWindow>& s);

    int rewardMoney = 300;
    engine::Handle<engine::Button> buttonAccept;
    engine::Handle<CheckAds> checkAds;  // on the same object

    void ButtonAccept();

    void Start() override;
};
