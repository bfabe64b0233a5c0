/*
 * Plays a burst of coins and tells the caller when the spawning is over. Play settles the start
 * point and launches Fly, which calls SpawnIcon at intervals and then runs the callback. Each icon
 * carries its own tween sequence, out to a random point and then along an arc to the finish, and
 * ends in Arrive. The callback follows the spawning, not the landings, so whatever it does happens
 * while late coins may still be in the air.
 */
#include "game/economy/MoneyAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/services/SoundManager.h"
#include "game/services/VibrateManager.h"

namespace {

// How far the flight's curve bows out, as a share of the way in.
constexpr float kArcBow = 0.25f;

engine::TweenHandle MoveInCanvas(engine::RectTransform& rect, glm::vec2 to, float seconds) {
    // The tween's functions hold a handle, not the reference, because the icon may go before the
    // tween does: a lost rect reads as zero and is not written.
    engine::Handle<engine::RectTransform> moved(&rect);
    return engine::Tweens::To<glm::vec2>(
        rect,
        [moved] {
            const engine::RectTransform* r = moved.Get();
            return r ? r->WorldPosition() : glm::vec2(0.0f);
        },
        [moved](const glm::vec2& p) {
            if (engine::RectTransform* r = moved.Get()) {
                r->SetWorldPosition(p);
            }
        },
        to, seconds);
}

// The flight in: along a quadratic curve from `from` to `to` that bows away from `outward` (the
// burst's centre), so the coins swing round to the counter instead of sliding straight at it.
engine::TweenHandle ArcInCanvas(engine::RectTransform& rect, glm::vec2 from, glm::vec2 to, glm::vec2 outward,
                                float seconds) {
    const glm::vec2 chord = to - from;
    glm::vec2 side(-chord.y, chord.x);
    // The sign tells which side of the chord the burst's centre lies on; a negative one flips the
    // normal so that the bow points away from it. From exactly the centre the result is zero and
    // the normal stays as it is.
    const float along = glm::dot(side, from - outward);
    if (along < 0.0f) {
        side = -side;
    }
    // From (100, 0) to (100, 400) with the centre at (0, 0), the flipped side is (400, 0) and the
    // control point (200, 200). The curve passes halfway to it, through (150, 200) at t = 0.5.
    const glm::vec2 control = (from + to) * 0.5f + side * kArcBow;
    engine::Handle<engine::RectTransform> moved(&rect);
    // What is tweened is the curve parameter from 0 to 1; the setter turns it into a position.
    return engine::Tweens::To<float>(
        rect, [] { return 0.0f; },
        [moved, from, to, control](const float& t) {
            if (engine::RectTransform* r = moved.Get()) {
                const float u = 1.0f - t;
                r->SetWorldPosition(from * (u * u) + control * (2.0f * u * t) + to * (t * t));
            }
        },
        1.0f, seconds);
}

}  // namespace

void MoneyAnimation::Describe(engine::Schema<MoneyAnimation>& s) {
    s.Field("defaultStartTransform", &MoneyAnimation::defaultStartTransform);
    s.Field("finishTransform", &MoneyAnimation::finishTransform);
    s.Field("countSpawnedIcons", &MoneyAnimation::countSpawnedIcons);
    s.Field("iconTemplate", &MoneyAnimation::iconTemplate);
    s.Field("circleRadius", &MoneyAnimation::circleRadius);
    s.Field("finishIcon", &MoneyAnimation::finishIcon);
    s.Field("finishScale", &MoneyAnimation::finishScale);
    s.Field("timeBetweenSpawn", &MoneyAnimation::timeBetweenSpawn);
    s.Field("spawnTime", &MoneyAnimation::spawnTime);
    s.Field("flyTime", &MoneyAnimation::flyTime);
    s.Field("deviationTime", &MoneyAnimation::deviationTime);
}

void MoneyAnimation::Play(std::function<void()> onSpawned, std::optional<glm::vec2> startPosition) {
    glm::vec2 start(0.0f);
    // A given position wins over the default transform; with neither, the burst starts at the
    // origin.
    if (startPosition) {
        start = *startPosition;
    } else if (const engine::RectTransform* from = defaultStartTransform.Get()) {
        start = from->WorldPosition();
    }
    StartRoutine(Fly(std::move(onSpawned), start));
}

engine::Routine MoneyAnimation::Fly(std::function<void()> onSpawned, glm::vec2 start) {
    SoundManager::Play("spawnMoney");
    for (int i = 0; i < countSpawnedIcons; ++i) {
        SpawnIcon(start);
        // The wait also follows the last icon: ten icons at 0.1 seconds put the callback about one
        // second after the start. With a count of zero it runs without a wait.
        co_await engine::Wait::Seconds(timeBetweenSpawn);
    }
    if (onSpawned) {
        onSpawned();
    }
}

void MoneyAnimation::SpawnIcon(glm::vec2 start) {
    // Without a template no coin appears, but Fly still waits and runs its callback, so a payment
    // tied to it is not lost.
    if (!iconTemplate) {
        return;
    }
    engine::World& world = GetWorld();
    engine::GameObject* icon = iconTemplate->Instantiate(world, &GetGameObject());
    auto* rect = icon->GetComponent<engine::RectTransform>();
    if (!rect) {
        world.Destroy(icon);
        return;
    }
    if (const engine::RectTransform* finish = finishTransform.Get()) {
        // The anchors are matched to the finish before the position is set, so the position is
        // applied under the anchors the icon will fly with.
        rect->anchorMin = finish->anchorMin;
        rect->anchorMax = finish->anchorMax;
    }
    rect->SetWorldPosition(start);
    icon->GetTransform().SetLocalScale(glm::vec3(0.0f));

    // Drawn per icon so that the coins do not move in step: 0.5 with a deviation of 0.1 gives 0.4
    // to 0.6 seconds.
    const float burstSeconds = world.random.Range(spawnTime - deviationTime, spawnTime + deviationTime);
    const float flightSeconds = world.random.Range(flyTime - deviationTime, flyTime + deviationTime);
    const glm::vec2 burst = start + world.random.InsideUnitCircle() * circleRadius;
    const engine::RectTransform* finish = finishTransform.Get();
    // Without a finish transform the coin flies back to where it started.
    const glm::vec2 end = finish ? finish->WorldPosition() : start;

    engine::Handle<engine::GameObject> flying(icon);
    engine::Handle<MoneyAnimation> self(this);
    engine::SequenceHandle sequence = engine::Tweens::NewSequence();
    // The growth is joined to the move out, so the coin reaches full size at the burst point; the
    // arc begins after both.
    sequence.Append(MoveInCanvas(*rect, burst, burstSeconds))
        .Join(engine::Tweens::Scale(icon->GetTransform(), 1.0f, burstSeconds))
        .Append(ArcInCanvas(*rect, burst, end, start, flightSeconds))
        .SetTarget(*icon);
    sequence.OnComplete([flying, self] {
        MoneyAnimation* animation = self.Get();
        if (engine::GameObject* landed = flying.Get(); landed && animation) {
            animation->Arrive(*landed);
        }
    });
}

void MoneyAnimation::Arrive(engine::GameObject& icon) {
    GetWorld().Destroy(&icon);
    VibrateManager::VibratePop();
    SoundManager::Play("getMoney");
    if (engine::Transform* pulsed = finishIcon.Get()) {
        // Coins can land closer together than a pulse lasts. The running pulse is dropped first so
        // that two do not fight over the scale, and the new one ends at 1 from wherever the old
        // one stopped.
        engine::Tweens::Kill(*pulsed);
        engine::SequenceHandle pulse = engine::Tweens::NewSequence();
        pulse.Append(engine::Tweens::Scale(*pulsed, finishScale, 0.05f))
            .Append(engine::Tweens::Scale(*pulsed, 1.0f, 0.05f))
            .SetTarget(*pulsed);
    }
}
