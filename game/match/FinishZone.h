#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "game/match/EnPlayingSide.h"

// The trigger behind an open goal: the ball entering it ends the sublevel against `Side`.
class FinishZone : public engine::Component {
public:
    static void Describe(engine::Schema<FinishZone>& s);

    // Whose goal this is; the gate refreshes it every time it opens.
    EnPlayingSide Side = EnPlayingSide::PLAYER;

    void FinishGame();

    void OnTriggerEnter(engine::Collider& other) override;
};
