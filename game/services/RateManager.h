#pragma once

#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Handle.h"
#include "game/core/Singleton.h"

namespace engine {
class GameObject;
}

// Decides when to ask for a rating: on the listed levels and on every level divisible by
// dividerLevel, until the player has rated once ("RateUs"). It asks only after a won level: a
// prompt that falls due on a lost one waits for the next win, in the store ("RateWaitsForWin"),
// so quitting between the loss and the win does not drop it.
class RateManager : public Singleton<RateManager> {
public:
    static void Describe(engine::Schema<RateManager>& s);

    engine::Handle<engine::GameObject> androidRateWindow;
    engine::Handle<engine::GameObject> iosRateWindow;  // kept for the other platform's window
    std::vector<int> specificLevels;
    int dividerLevel = 5;  // positive; a scene without one asks only on the listed levels

    // Called as the after-level screen closes; true when it opened the rating window.
    static bool AfterLevel(bool won);
    bool AfterLevelLocal(bool won);
    bool ShowRateWindowLocal();
    // Whether the prompt is due on `level` (the player has not rated yet).
    bool IsDue(int level) const;
    // A prompt fell due on a lost level and waits for a win.
    static bool IsWaitingForWin();
};
