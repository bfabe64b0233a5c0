/*
 * Hides the goal label, then waits for the game manager's sublevel-end event, whose flag picks
 * between the celebration and the losing sting. The celebration bursts the confetti and runs the
 * label through one tween sequence held in `pop`, which grows it, holds it, shrinks it and
 * switches it off. Without a game manager at start nothing is subscribed.
 */
#include "game/match/GoalCelebration.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/match/GameManager.h"
#include "game/services/SoundManager.h"

void GoalCelebration::Describe(engine::Schema<GoalCelebration>& s) {
    s.Field("label", &GoalCelebration::label);
    s.Field("confetti", &GoalCelebration::confetti);
    s.Field("popTime", &GoalCelebration::popTime);
    s.Field("holdTime", &GoalCelebration::holdTime);
}

void GoalCelebration::Start() {
    if (engine::GameObject* shown = label.Get()) {
        shown->SetActive(false);
    }
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    // A handle instead of `this`, so an event raised after this component is gone finds nothing to
    // call.
    const engine::Handle<GoalCelebration> self(this);
    manager->SublevelEndEvent().Subscribe([self](bool scored) {
        if (GoalCelebration* celebration = self.Get()) {
            scored ? celebration->Celebrate() : celebration->Sting();
        }
    });
}

void GoalCelebration::Celebrate() {
    for (const auto& handle : confetti) {
        if (engine::ParticleSystem* burst = handle.Get()) {
            burst->Play();
        }
    }
    engine::GameObject* shown = label.Get();
    if (!shown) {
        return;
    }
    // A goal during the last pop must end that sequence first, or its closing callback would hide
    // the label mid-show. At the defaults a pop lasts 0.3 + 1.1 + 0.18 = 1.58 seconds.
    pop.Kill();
    shown->SetActive(true);
    engine::Transform& t = shown->GetTransform();
    t.SetLocalScale(glm::vec3(0.0f));
    const engine::Handle<engine::GameObject> target(shown);
    pop = engine::Tweens::NewSequence();
    pop.Append(engine::Tweens::Scale(t, 1.0f, popTime).SetEase(engine::EnEase::OUT_BACK))
        .AppendInterval(holdTime)
        .Append(engine::Tweens::Scale(t, 0.0f, popTime * 0.6f).SetEase(engine::EnEase::IN_QUAD))
        .AppendCallback([target] {
            if (engine::GameObject* object = target.Get()) {
                object->SetActive(false);
            }
        });
    pop.SetTarget(*this);
}

void GoalCelebration::Sting() {
    // The lose screen plays it as it is shown; only a loss that goes straight on to the
    // after-level screen needs it from here.
    const GameManager* manager = GameManager::Instance();
    // With one additional attempt, attempt 0 returns here and attempt 1 plays the sting.
    if (manager && manager->currentAttempt < manager->countAdditionalAttempts) {
        return;
    }
    SoundManager::Play("lose");
}
