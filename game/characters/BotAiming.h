#pragma once

#include <glm/glm.hpp>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "game/characters/IBot.h"
#include "game/characters/IStartAiming.h"
#include "game/characters/KnockedDownBody.h"

class CharacterMove;
class SideManager;
class TakeBall;

// What the computer-driven catchers (field bots and the goalkeeper) share: after a catch they
// turn a few times towards freshly chosen targets on the half they attack and throw in the last
// direction; a burning ball knocks them out for a while. Planar vectors are world (x, z).
class BotAiming : public engine::Component, public IStartAiming, public IBot {
public:
    float stunDuration = 2.0f;                    // seconds
    engine::Handle<CharacterMove> characterMove;  // looked up when created
    // Total aiming time is drawn from [minAimTime, maxAimTime]; minAimTime is also one turn.
    float minAimTime = 0.3f;
    float maxAimTime = 1.0f;
    glm::vec2 aimError{0.0f};  // largest aim error per axis
    bool isAiming = false;
    float aimTimer = 0.0f;  // aiming time left
    int percentRandomDirection = 10;
    // The random throw point: x from the range, z fixed.
    float randomPositionY = 0.0f;
    float minRandomPositionX = 0.0f;
    float maxRandomPositionX = 0.0f;
    engine::Handle<TakeBall> botTakeBall;
    // The fallen body (KnockedDownBody): its layer, which the ball passes through (below 0 the
    // capsule is switched off instead), the lying capsule's centre and length in the character's
    // space, and the layers it must not lie through.
    int fallenLayer = -1;
    glm::vec3 fallenCenter{0.0f, 0.0f, -0.8f};
    float fallenHeight = 2.2f;
    uint32_t fallenClearMask = 0;

    // The positions are not used: the targets come from the attacked half.
    void StartAiming(glm::vec2 playerPosition, glm::vec2 ballPosition) override;
    void StopAiming() override;
    // One turn towards a fresh target; the last one (less than two turns of time left) throws
    // when it completes.
    void TakeAimingTurn();
    // Where the next turn points: a tower of the attacked half (its gate when none stands), or
    // now and then the random throw point.
    glm::vec2 ThrowTarget();

    SideManager* Side() const override;
    void SetSide(SideManager* value) override;
    // Locks the body and lays it down where the ball passes through it, and lets go after
    // stunDuration seconds, standing up again.
    void Stun() override;
    // The ball has left the pickup trigger: the fallen body stops it again.
    void BlockBall();

    void Awake() override;

protected:
    template <class T>
    static void DescribeAiming(engine::Schema<T>& s);

private:
    engine::Handle<SideManager> side;
    engine::TweenHandle aimTween;
    KnockedDownBody body;
};

template <class T>
void BotAiming::DescribeAiming(engine::Schema<T>& s) {
    s.Field("stunDuration", &BotAiming::stunDuration, engine::FieldRange::Between(0.0, 60.0));
    s.Field("minAimTime", &BotAiming::minAimTime, engine::FieldRange::Between(0.0, 60.0));
    s.Field("maxAimTime", &BotAiming::maxAimTime, engine::FieldRange::Between(0.0, 60.0));
    s.Field("aimError", &BotAiming::aimError, engine::FieldRange::Between(0.0, 1000.0));
    s.Field("percentRandomDirection", &BotAiming::percentRandomDirection, engine::FieldRange::Percent());
    s.Field("randomPositionY", &BotAiming::randomPositionY, engine::FieldRange::Coordinate());
    s.Field("minRandomPositionX", &BotAiming::minRandomPositionX, engine::FieldRange::Coordinate());
    s.Field("maxRandomPositionX", &BotAiming::maxRandomPositionX, engine::FieldRange::Coordinate());
    s.Field("botTakeBall", &BotAiming::botTakeBall);
    s.Field("fallenLayer", &BotAiming::fallenLayer, engine::FieldRange::Between(-1.0, 31.0));
    s.Field("fallenCenter", &BotAiming::fallenCenter, engine::FieldRange::Coordinate());
    s.Field("fallenHeight", &BotAiming::fallenHeight, engine::FieldRange::Between(0.0, 10.0));
    s.Field("fallenClearMask", &BotAiming::fallenClearMask);
}
