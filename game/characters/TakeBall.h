#pragma once

#include "engine/content/Asset.h"
#include "engine/content/InterfaceRef.h"
#include "engine/content/Prefab.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/characters/ICheckNeedTakeBall.h"
#include "game/characters/IStartAiming.h"

class Ball;
class AnimationController;
class CharacterMove;

// A character's pickup trigger (a child of the character root). It asks the catch judge whether
// to take a free ball that enters (or that comes back towards it without having left), ties it
// and starts the controller's aiming; PushBall plays the kick and launches the ball along the
// facing at the kick's release moment, if this trigger still carries it.
class TakeBall : public engine::Component {
public:
    static void Describe(engine::Schema<TakeBall>& s);

    engine::Handle<Ball> ball;
    engine::InterfaceRef<IStartAiming> control;
    engine::InterfaceRef<ICheckNeedTakeBall> ballController;
    engine::Handle<AnimationController> animationController;
    engine::Asset<engine::Prefab> pushBallEffect;

    // Throws the held ball; does nothing when none is held.
    void PushBall();

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // Asks the judge to take a free ball and, if so, ties it and starts the aiming.
    void Offer(Ball& offered);
    // This trigger carries `held` (and nobody took it meanwhile).
    bool Holds(const Ball& held) const;
    void Release();
    bool holding = false;         // caught and not yet released
    engine::Handle<Ball> inside;  // the ball while it is within the volume
    bool judgedInside = false;    // the judge has been asked about it since it came in
    // Step 1 of the tutorial belongs to the very first sublevel; the tutorial remembers it.
    void ShowTutorialStep();
    // The character's movement, on the trigger's parent.
    CharacterMove* Character() const;
    // Throws by the player's own character are coloured with the player's colour.
    bool IsPlayerTrigger() const;
    void SpawnPushEffect(const Ball& thrown) const;
};
