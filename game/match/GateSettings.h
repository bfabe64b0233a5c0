#pragma once

#include "engine/content/Schema.h"
#include "game/match/EnPlayingSide.h"

// How one layout's gate behaves when it opens: the chance of the moving goal, the chance of a
// goalkeeper and which goalkeeper. Stored per side and layout as a content record.
struct GateSettings {
    static void Describe(engine::Schema<GateSettings>& s);

    EnPlayingSide Side = EnPlayingSide::PLAYER;  // the side the record was made for; not read
    int percentGateMove = 50;
    int percentSpawnGoalkeeper = 50;
    int indexGoalkeeper = 0;
};
