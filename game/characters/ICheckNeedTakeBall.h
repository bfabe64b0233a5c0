#pragma once

class Ball;

// Decides whether a pickup trigger takes a ball that enters it (and may count or stun on the way).
class ICheckNeedTakeBall {
public:
    virtual ~ICheckNeedTakeBall() = default;
    virtual bool CheckNeedTakeBall(Ball& ball) = 0;
    // The ball left the trigger volume.
    virtual void BallExitTrigger() = 0;
};
