#pragma once

class SideManager;

// A computer-driven character (field bot or goalkeeper) as the game manager, the ball and the
// catch judge see it.
class IBot {
public:
    virtual ~IBot() = default;
    virtual bool IsActive() const = 0;
    virtual void SetIsActive(bool value) = 0;
    // The half the bot attacks: it throws at that half's towers or gate.
    virtual SideManager* Side() const = 0;
    virtual void SetSide(SideManager* value) = 0;
    virtual void Stun() = 0;
};
