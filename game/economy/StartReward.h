#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class GameObject;
}

// Opens the roulette once per calendar day when the game starts, never on the very first launch;
// the day counts as rewarded once its free spin is taken.
// Only the day of the year (local time) is compared, so a launch a year later on the same day
// number opens nothing.
class StartReward : public engine::Component {
public:
    static void Describe(engine::Schema<StartReward>& s);

    engine::Handle<engine::GameObject> rouletteWindow;

    void Start() override;

private:
    int DayOfYear() const;
};
