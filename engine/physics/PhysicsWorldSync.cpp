#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldState.h"

// PhysicsWorld: keeping Bullet in step with the scene. Moved transforms and edited fields are
// noticed, moved colliders and bodies placed, simulated poses written back.

namespace engine {

namespace physicsdetail {

namespace {

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

}  // namespace

int LayerOf(const Collider& collider) {
    return std::clamp(collider.GetGameObject().layer, 0, PhysicsWorld::kLayerCount - 1);
}

btTransform OffsetIn(const GameObject& bodyObject, const Collider& collider) {
    glm::mat4 m(1.0f);
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    for (const GameObject* o = &collider.GetGameObject(); o && o != &bodyObject; o = o->Parent()) {
        m = LocalMatrix(o->GetTransform()) * m;
        q = o->GetTransform().LocalRotation() * q;
    }
    m = glm::scale(glm::mat4(1.0f), bodyObject.GetTransform().LossyScale()) * m;
    return ToBt(glm::vec3(m * glm::vec4(collider.ShapeCenter(), 1.0f)), q);
}

}  // namespace physicsdetail

using namespace physicsdetail;

// ---------------------------------------------------------------- keeping Bullet in step

void PhysicsWorld::SyncTransforms() {
    ApplyBodyMoves();
    if (ownersDirty) {
        ResolveOwners();
    }
    CheckBodies();
    CheckColliders();
    BuildPending();
    PlaceBodies();
}

void PhysicsWorld::SyncForQuery() {
    ApplyBodyMoves();
    if (ownersDirty) {
        ResolveOwners();
    }
    CheckBodies();
    if (!scene || collidersEdited) {
        CheckColliders();
    } else if (scene->PoseChanges() != checkedPoseChanges) {
        // Only the poses: a look at each transform's version, the rest only for those that moved.
        checkedPoseChanges = scene->PoseChanges();
        for (const auto& c : colliders) {
            if (c->built && c->transform->Version() != c->seenVersion) {
                CheckCollider(*c);
            }
        }
    }
    BuildPending();
    PlaceBodies();
}

void PhysicsWorld::CheckColliders() {
    if (scene) {
        checkedPoseChanges = scene->PoseChanges();
    }
    collidersEdited = false;
    for (const auto& c : colliders) {
        CheckCollider(*c);
    }
}

void PhysicsWorld::BuildPending() {
    if (!unbuilt) {
        return;
    }
    unbuilt = false;
    for (const auto& c : colliders) {
        if (!c->built) {
            BuildCollider(*c);
        }
    }
}

void PhysicsWorld::PlaceBodies() {
    // Without a pose change in the world since the last look, no body's transform has a new version.
    const bool posesChanged = !scene || scene->PoseChanges() != placedPoseChanges;
    for (const auto& b : bodies) {
        if (!b->Dynamic()) {
            continue;
        }
        if (b->dirty) {
            RebuildBody(*b);
        } else if (posesChanged && b->rigidbody->GetTransform().Version() != b->seenVersion) {
            PlaceBody(*b);  // game code moved it
        }
    }
    if (scene) {
        placedPoseChanges = scene->PoseChanges();
    }
}

void PhysicsWorld::ApplyBodyMoves() {
    if (!movesAsked) {
        return;
    }
    movesAsked = false;
    // Moves asked of rigid bodies go to their Transforms first, so everything after sees them.
    for (const auto& b : bodies) {
        if (b->movePosition || b->moveRotation) {
            Transform& t = b->rigidbody->GetTransform();
            if (b->movePosition && b->moveRotation) {
                t.SetPositionAndRotation(*b->movePosition, *b->moveRotation);
            } else if (b->movePosition) {
                t.SetPosition(*b->movePosition);
            } else {
                t.SetRotation(*b->moveRotation);
            }
            b->movePosition.reset();
            b->moveRotation.reset();
        }
    }
}

void PhysicsWorld::CheckBodies() {
    // Game code writes the fields at any time, so they are compared at every look; the work only
    // when they changed.
    for (const auto& b : bodies) {
        if (SettingsOf(*b->rigidbody) != b->applied) {
            ApplyEditedSettings(*b);
        }
    }
}

void PhysicsWorld::ApplyEditedSettings(BodyState& b) {
    const BodySettings now = SettingsOf(*b.rigidbody);
    const bool kindChanged = now.isKinematic != b.applied.isKinematic;
    const bool locksChanged = now.constraints != b.applied.constraints;
    b.applied = now;
    if (kindChanged) {
        // Its colliders swap between shapes of the body and objects of their own.
        for (ColliderState* m : b.members) {
            Unbuild(*m);
        }
        if (b.body) {
            RemoveObject(*b.body);
            b.body.reset();
            b.compound.reset();
        }
        b.velocity = glm::vec3(0.0f);
        b.angularVelocity = glm::vec3(0.0f);
        b.kind = now.isKinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
        b.dirty = b.Dynamic();
        return;
    }
    if (locksChanged) {
        SetBodyConstraints(b);
    } else if (b.body) {
        ApplyBodySettings(b);
        b.body->activate(true);
    }
}

void PhysicsWorld::CheckCollider(ColliderState& c) {
    if (!c.built) {
        return;
    }
    const Collider& collider = *c.collider;
    // Every collider at every step: the usual answers cheaply (a layer in range is its own clamp).
    const int layer = collider.GetGameObject().layer;
    if (collider.isTrigger != c.trigger || (layer != c.layer && LayerOf(collider) != c.layer) ||
        !c.SignatureIs(collider.Signature())) {
        Unbuild(c);
        return;
    }
    c.material = collider.material;
    const Transform& t = *c.transform;
    const uint64_t version = t.Version();
    if (version == c.seenVersion) {
        return;
    }
    c.seenVersion = version;
    const glm::vec3 scale = t.LossyScale();
    if (scale != c.scale) {
        Unbuild(c);
        return;
    }
    if (c.object) {
        PlaceOwnObject(c, c.kind != BodyKind::Kinematic);
    } else if (c.shape && c.body && !ShapeOffsetStill(c, scale)) {
        // A shape of a dynamic body: only its place within the body matters.
        const btTransform offset = OffsetIn(c.body->rigidbody->GetGameObject(), collider);
        KeepShapeOffset(c, scale);
        if (!(offset == c.offset)) {
            c.offset = offset;
            DetachShapes(*c.body);
        }
    }
}

// On the body's own object a shape's offset comes from the world scale and the centre alone (the
// walk in OffsetIn has no step), and the body's moves change neither.
void PhysicsWorld::KeepShapeOffset(ColliderState& c, const glm::vec3& scale) {
    c.offsetKeyed = &c.collider->GetGameObject() == &c.body->rigidbody->GetGameObject();
    c.offsetScale = scale;
    c.offsetCenter = c.collider->ShapeCenter();
}

bool PhysicsWorld::ShapeOffsetStill(const ColliderState& c, const glm::vec3& scale) const {
    return c.offsetKeyed && &c.collider->GetGameObject() == &c.body->rigidbody->GetGameObject() &&
           SameBits(scale, c.offsetScale) && SameBits(c.collider->ShapeCenter(), c.offsetCenter);
}

void PhysicsWorld::PlaceOwnObject(ColliderState& c, bool teleport) {
    const Transform& t = *c.transform;
    c.poseCenter = c.collider->ShapeCenter();
    // A shape centred on its object sits at the object's position, which needs no world matrix
    // (the same point, but for the sign of a zero).
    const bool centred = c.poseCenter == glm::vec3(0.0f);
    c.pose = ToBt(centred ? t.Position() : t.TransformPoint(c.poseCenter), t.Rotation());
    SetOwnPose(c, teleport);
}

void PhysicsWorld::SetOwnPose(ColliderState& c, bool teleport) {
    c.object->setWorldTransform(c.pose);
    if (teleport) {
        c.object->setInterpolationWorldTransform(c.pose);
    }
    // Bullet refreshes the bounds of active objects at every step, and a query refreshes them
    // all when something moved; a static object's bounds are left alone there.
    if (c.object->getBroadphaseHandle()) {
        if (c.object->isActive()) {
            boundsStale = true;
        } else {
            dynamics->updateSingleAabb(c.object.get());
        }
    }
}

void PhysicsWorld::PlaceBody(BodyState& b) {
    const Transform& t = b.rigidbody->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    b.body->setCenterOfMassTransform(ToBt(position, rotation) * b.offset);
    boundsStale = true;
    b.lockedPosition = position;
    b.lockedRotation = rotation;
    b.seenVersion = t.Version();
}

void PhysicsWorld::WriteBack(BodyState& b) {
    btRigidBody& body = *b.body;
    const btTransform pose = body.getWorldTransform() * b.offsetInverse;
    glm::vec3 position = ToGlm(pose.getOrigin());
    glm::quat rotation = ToGlm(pose.getRotation());
    const uint32_t locks = b.applied.constraints;
    if (locks != FREEZE_NONE) {
        // Bullet's axis factors leave rounding drift; locked values are put back exactly.
        for (int axis = 0; axis < 3; ++axis) {
            if (AxisLocked(locks, FREEZE_POSITION_X, axis)) {
                position[axis] = b.lockedPosition[axis];
            }
        }
        if ((locks & FREEZE_ROTATION) == FREEZE_ROTATION) {
            rotation = b.lockedRotation;
        }
        body.setLinearVelocity(ToBt(Masked(ToGlm(body.getLinearVelocity()), locks, FREEZE_POSITION_X)));
        body.setAngularVelocity(ToBt(Masked(ToGlm(body.getAngularVelocity()), locks, FREEZE_ROTATION_X)));
        const btTransform clamped = ToBt(position, rotation) * b.offset;
        body.setWorldTransform(clamped);
        body.setInterpolationWorldTransform(clamped);
    }
    Transform& t = b.rigidbody->GetTransform();
    // Riders placed since their last move keep their pose when the body's values come out the same
    // (a body at rest): their world pose is worked out from the same values again.
    uint64_t placed = 0;  // by index among the members, the first 64
    for (size_t i = 0; i < std::min<size_t>(b.members.size(), 64); ++i) {
        const ColliderState& m = *b.members[i];
        if (m.object && m.transform->Version() == m.seenVersion) {
            placed |= uint64_t{1} << i;
        }
    }
    const glm::vec3 localPosition = t.LocalPosition();
    const glm::quat localRotation = t.LocalRotation();
    t.SetPositionAndRotation(position, rotation);
    const bool still =
        SameBits(localPosition, t.LocalPosition()) && SameBits(localRotation, t.LocalRotation());
    b.seenVersion = t.Version();
    for (size_t i = 0; i < b.members.size(); ++i) {
        ColliderState& m = *b.members[i];
        if (m.object) {  // triggers riding on the body
            const bool wasPlaced = i < 64 && (placed >> i & 1) != 0;
            if (still && wasPlaced && SameBits(m.collider->ShapeCenter(), m.poseCenter)) {
                SetOwnPose(m, true);
            } else {
                PlaceOwnObject(m, true);
            }
        }
        m.seenVersion = m.transform->Version();
    }
}

}  // namespace engine
