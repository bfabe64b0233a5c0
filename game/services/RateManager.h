#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
}

// Decides when to ask for a rating: on the listed levels and on every level divisible by
// dividerLevel, until the player has rated once ("RateUs").
class RateManager : public Singleton<RateManager> {
public:
    static void Describe(engine::Schema<RateManager>& s);

    engine::Handle<engine::GameObject> androidRateWindow;
    engine::Handle<engine::GameObject> iosRateWindow;  // kept for the other platform's window
    std::vector<int> specificLevels;
    int dividerLevel = 5;  // positive; a scene without one asks only on the listed levels

    static bool ShowRateWindow();
    bool ShowRateWindowLocal();
    // Whether the prompt is due on `level` (the player has not rated yet).
    bool IsDue(int level) const;
};
