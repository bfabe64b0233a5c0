#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class CheckAds;

// The lost sublevel with an attempt left: plays "lose"; the second chance plays a rewarded
// video and, once it has been watched, goes on with the level; "no thanks", which appears a
// moment after the screen, goes on to the after-level screen.
class LoseScreen : public engine::Component {
public:
    static void Describe(engine::Schema<LoseScreen>& s);

    engine::Handle<engine::Button> buttonSecondChance;
    engine::Handle<engine::Button> buttonNoThanks;
    engine::Handle<engine::GameObject> rewardAfterLevelScreen;
    float noThanksDelay = 1.5f;  // real seconds before "no thanks" appears

    void ButtonSecondChance();
    void ButtonNoThanks();

    void Start() override;
    void OnEnable() override;

private:
    engine::Handle<CheckAds> checkAds;
};
