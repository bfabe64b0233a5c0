#pragma once

#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
}

// The five-star rating window: a star lights itself and those before it; rate sends the count
// ("Rate"), opens the store page when it reaches minCountStars, closes and never asks again.
class AndroidRateWindow : public engine::Component {
public:
    static constexpr const char* kStorePagePrefix = "market://details?id=";

    static void Describe(engine::Schema<AndroidRateWindow>& s);

    std::vector<engine::Handle<engine::Button>> stars;  // first to fifth; child 0 is the lit star
    int minCountStars = 5;                              // the lowest rating that opens the store
    engine::Handle<engine::Button> buttonRate;
    engine::Handle<engine::Button> buttonClose;  // the window's close control, when no closer owns it
    std::string applicationIdentifier;           // the store page's package
    int currentCountStars = 0;

    void ButtonStar(int countStars);
    void ButtonRate();
    void CloseEvent();

    void Start() override;
    void OnEnable() override;

private:
    void ShowLitStars(int count);
};
