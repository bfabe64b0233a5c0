#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/animation/AnimationEventListener.h"
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include "engine/animation/Animator.h"

// Turns game events into the character's animation parameters and hands three clip moments back
// to the game: the kick's release, the end of getting up, the end of the entry animation.
class AnimationController : public engine::Component, public engine::AnimationEventListener {
public:
    using Action = std::function<void()>;

    static void Describe(engine::Schema<AnimationController>& s);

    engine::Handle<engine::Animator> animator;  // found on wake
    Action attackFunc;
    Action spawnFunc;
    Action stunFunc;
    bool isPlayAudio = false;

    void Win();
    void Lose();
    // The scorer's short cheer after a goal that does not end the level; it runs back to play
    // on its own, before the next sublevel starts.
    void Cheer();
    void EndFinish();
    void Move(glm::vec2 direction, float speed);
    void Attack(bool isSuper, Action func);
    void StartStun();
    void EndStun(Action func);
    void Spawn(Action func);
    void SetStartGameAnimation(int index);

    // Clip events.
    void AttackEvent();
    void FinishStunEvent();
    void CompleteSpawnEvent();
    void StepLeftFoot() {}
    void StepRightFoot() {}
    void OnAnimationEvent(std::string_view eventName) override;

    void Awake() override;

private:
    engine::Animator::ParameterId inputX{"inputX"};
    engine::Animator::ParameterId inputY{"inputY"};
    engine::Animator::ParameterId speedParameter{"speed"};
};
