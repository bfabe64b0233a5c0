#pragma once

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "game/characters/ICheckNeedTakeBall.h"

class CharacterMove;

// The catch judge of a bot's or goalkeeper's pickup trigger: a burning ball is never caught, it
// knocks the character out instead; a stunned character catches nothing.
class BotBallController : public engine::Component, public ICheckNeedTakeBall {
public:
    static void Describe(engine::Schema<BotBallController>& /*s*/) {}

    bool CheckNeedTakeBall(Ball& ball) override;
    // The ball that passed through a stunned body has gone: the body is solid again.
    void BallExitTrigger() override;

private:
    CharacterMove* Character() const;
    bool IsCharacterStunned() const;
};
