/*
 * Start creates the dots and the optional end marker once and hides them; after that they are only
 * moved, scaled and switched on or off through the stored handles. ShowSpheres and HideSpheres
 * also flip isCalculate, which gates LateUpdate. While it is set, LateUpdate casts a ray towards
 * the ball, records both ends of the line and spreads the dots between them.
 */
#include "game/characters/ViewTargetLine.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/characters/CharacterMove.h"
#include "game/core/Planar.h"

void ViewTargetLine::Describe(engine::Schema<ViewTargetLine>& s) {
    s.Field("sphereTemplate", &ViewTargetLine::sphereTemplate);
    s.Field("countSpawnSpheres", &ViewTargetLine::countSpawnSpheres,
            engine::FieldRange::Between(0.0, 1000.0));
    s.Field("length", &ViewTargetLine::length, engine::FieldRange::Length());
    s.Field("mask", &ViewTargetLine::mask);
    s.Field("fade", &ViewTargetLine::fade);
    s.Field("endTemplate", &ViewTargetLine::endTemplate);
}

void ViewTargetLine::Start() {
    characterMove.Reset(GetComponent<CharacterMove>());
    if (sphereTemplate) {
        for (int i = 0; i < countSpawnSpheres; ++i) {
            engine::GameObject* dot = sphereTemplate->Instantiate(GetWorld());
            spheres.emplace_back(&dot->GetTransform());
        }
    }
    if (endTemplate) {
        endMarker = &endTemplate->Instantiate(GetWorld())->GetTransform();
    }
    // Must come after both spawns, so that neither the dots nor the marker show before ShowSpheres
    // is called.
    HideSpheres();
}

void ViewTargetLine::ShowSpheres() {
    SetActiveAll(true);
    isCalculate = true;
}

void ViewTargetLine::HideSpheres() {
    SetActiveAll(false);
    isCalculate = false;
}

void ViewTargetLine::SetActiveAll(bool active) {
    for (const auto& sphere : spheres) {
        if (sphere) {
            sphere->GetGameObject().SetActive(active);
        }
    }
    if (endMarker) {
        endMarker->GetGameObject().SetActive(active);
    }
}

// After Update, so the line sees the facing and the carried ball of this frame.
void ViewTargetLine::LateUpdate() {
    // Returning here does not hide anything: visible dots stay where the last update put them.
    if (!isCalculate || !characterMove || !characterMove->Ball) {
        return;
    }
    const glm::vec3 origin = characterMove->GetTransform().Position();
    startPoint = Planar(origin);
    const glm::vec2 toBall = Planar(characterMove->Ball->Position()) - startPoint;
    const float distance = glm::length(toBall);
    // A ball right on the character gives no direction: the line shrinks to a point.
    const glm::vec2 d = distance > 0.0f ? toBall / distance : glm::vec2(0.0f);

    engine::RaycastHit hit;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(GetWorld());
    // The ray is level, at the height of the character's origin, so the ball's height cannot tilt
    // it.
    if (distance > 0.0f && physics && physics->Raycast(origin, {d.x, 0.0f, d.y}, length, hit, mask)) {
        finishPoint = Planar(hit.point);
    } else {
        finishPoint = startPoint + d * length;
    }

    const float count = static_cast<float>(spheres.size());
    for (size_t i = 0; i < spheres.size(); ++i) {
        if (engine::Transform* dot = spheres[i].Get()) {
            // With 4 dots t is 0, 0.25, 0.5 and 0.75: the first dot sits on the character and none
            // reaches finishPoint, which is the end marker's place.
            const float t = static_cast<float>(i) / count;
            const glm::vec2 p = glm::mix(startPoint, finishPoint, t);
            dot->SetPosition({p.x, 0.0f, p.y});
            // At fade 0.5 and t 0.75 the scale is 0.625. The clamp keeps it from going negative or
            // above 1.
            dot->SetLocalScale(glm::vec3(1.0f - std::clamp(fade, 0.0f, 1.0f) * t));
        }
    }
    if (endMarker) {
        endMarker->SetPosition({finishPoint.x, 0.0f, finishPoint.y});
    }
}
