#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorldState.h"

// PhysicsWorld: keeping Bullet in step with the scene. Colliders and bodies are built and rebuilt
// from their components, moved transforms are pushed in, simulated poses written back.

namespace engine {

using namespace physicsdetail;

namespace {

constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
// Against tunnelling, a fast body is swept as a sphere of this share of its inner radius: a body
// stopped at the time of impact then sits slightly inside what it hit, and the next step bounces
// it off with its full speed instead of finding a gap and stopping it.
constexpr float kSweptShare = 0.9f;
// The sweep runs when a step moves the body further than this share of its inner radius.
constexpr float kMotionShare = 0.5f;

glm::mat4 LocalMatrix(const Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
           glm::scale(glm::mat4(1.0f), t.LocalScale());
}

// Bullet damps by v *= (1 - d)^dt; drag means v *= 1 - drag * dt per fixed step.
float DampingFor(float drag) {
    const auto dt = static_cast<float>(Time::kFixedDeltaTime);
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

float InnerRadius(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * 0.5f;
    return std::min({half.x(), half.y(), half.z()});
}

int LayerOf(const Collider& collider) {
    return std::clamp(collider.GetGameObject().layer, 0, PhysicsWorld::kLayerCount - 1);
}

// Pose of a collider's shape in the world, without scale.
btTransform ShapeWorldPose(const Collider& collider) {
    const Transform& t = collider.GetTransform();
    return ToBt(t.TransformPoint(collider.ShapeCenter()), t.Rotation());
}

// Pose of a collider's shape in the unscaled frame of a parent object (or its own), from the local
// values in between, so that it does not change while the whole body moves.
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

}  // namespace

// ---------------------------------------------------------------- keeping Bullet in step

void PhysicsWorld::SyncTransforms() {
    ApplyBodyMoves();
    if (ownersDirty) {
        ResolveOwners();
    }
    for (const auto& b : bodies) {
        CheckBody(*b);
    }
    CheckColliders();
    BuildPending();
    PlaceBodies();
}

void PhysicsWorld::SyncForQuery() {
    ApplyBodyMoves();
    if (ownersDirty) {
        ResolveOwners();
    }
    for (const auto& b : bodies) {
        CheckBody(*b);
    }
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
    for (const auto& b : bodies) {
        if (!b->Dynamic()) {
            continue;
        }
        if (b->dirty) {
            RebuildBody(*b);
        } else if (b->rigidbody->GetTransform().Version() != b->seenVersion) {
            PlaceBody(*b);  // game code moved it
        }
    }
}

void PhysicsWorld::ApplyBodyMoves() {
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

void PhysicsWorld::CheckBody(BodyState& b) {
    const BodySettings now = SettingsOf(*b.rigidbody);
    if (now == b.applied) {
        return;
    }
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
    if (collider.isTrigger != c.trigger || LayerOf(collider) != c.layer ||
        collider.Signature() != c.signature) {
        Unbuild(c);
        return;
    }
    c.material = collider.material;
    const Transform& t = collider.GetTransform();
    const uint64_t version = t.Version();
    if (version == c.seenVersion) {
        return;
    }
    c.seenVersion = version;
    if (t.LossyScale() != c.scale) {
        Unbuild(c);
        return;
    }
    if (c.object) {
        PlaceOwnObject(c, c.kind != BodyKind::Kinematic);
    } else if (c.shape && c.body) {
        // A shape of a dynamic body: only its place within the body matters.
        const btTransform offset = OffsetIn(c.body->rigidbody->GetGameObject(), collider);
        if (!(offset == c.offset)) {
            c.offset = offset;
            DetachShapes(*c.body);
        }
    }
}

void PhysicsWorld::BuildCollider(ColliderState& c) {
    const Collider& collider = *c.collider;
    const Transform& t = collider.GetTransform();
    c.built = true;
    c.trigger = collider.isTrigger;
    c.layer = LayerOf(collider);
    c.layerBits = 1u << c.layer;
    c.signature = collider.Signature();
    c.material = collider.material;
    c.scale = t.LossyScale();
    c.isBody = false;
    c.owner = c.body;
    c.kind = c.body ? c.body->kind : BodyKind::Static;
    const bool shapeOfBody = c.body && c.body->Dynamic() && !c.trigger;
    c.shape = collider.CreateShape(c.scale, shapeOfBody);
    c.rays.Forget();
    if (!c.shape) {
        c.seenVersion = t.Version();
        return;
    }
    if (shapeOfBody) {
        c.offset = OffsetIn(c.body->rigidbody->GetGameObject(), collider);
        c.seenVersion = t.Version();
        DetachShapes(*c.body);
        return;
    }
    if (c.trigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (c.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                                : btCollisionObject::CF_KINEMATIC_OBJECT));
        c.object->forceActivationState(c.kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    } else {
        const btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (c.kind == BodyKind::Kinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        body->setCollisionFlags(flags);
        c.object = std::move(body);
    }
    // Only touching contacts are solved: a contact still apart would take speed off a bounce.
    c.object->setContactProcessingThreshold(0.0f);
    c.object->setUserPointer(static_cast<Proxy*>(&c));
    PlaceOwnObject(c, true);
    AddObject(*c.object);
    c.seenVersion = t.Version();
}

void PhysicsWorld::Unbuild(ColliderState& c) {
    if (c.object) {
        RemoveObject(*c.object);
        c.object.reset();
    }
    if (c.body && std::find(c.body->solids.begin(), c.body->solids.end(), &c) != c.body->solids.end()) {
        DetachShapes(*c.body);
    }
    c.shape.reset();
    c.rays.Forget();
    c.child = -1;
    c.built = false;
    unbuilt = true;
}

void PhysicsWorld::DetachShapes(BodyState& b) {
    b.dirty = true;
    if (b.body) {
        RemoveObject(*b.body);
        b.body->setCollisionShape(b.empty.get());
    }
    b.compound.reset();
    for (ColliderState* s : b.solids) {
        s->child = -1;
    }
    b.solids.clear();
}

void PhysicsWorld::RebuildBody(BodyState& b) {
    b.dirty = false;
    if (!b.body) {
        b.empty = std::make_unique<btEmptyShape>();
        const btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.empty.get(), btVector3(1, 1, 1));
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setCollisionFlags(b.body->getCollisionFlags() |
                                  btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        b.body->setContactProcessingThreshold(0.0f);
        // Never asleep: the scene has few dynamic bodies, and a sleeping one would miss what is
        // switched on or moved around it.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        b.body->setUserPointer(static_cast<Proxy*>(&b));
        b.body->setLinearVelocity(ToBt(Masked(b.velocity, b.applied.constraints, FREEZE_POSITION_X)));
        b.body->setAngularVelocity(ToBt(Masked(b.angularVelocity, b.applied.constraints, FREEZE_ROTATION_X)));
        b.velocity = glm::vec3(0.0f);
        b.angularVelocity = glm::vec3(0.0f);
    } else {
        RemoveObject(*b.body);
    }
    b.solids.clear();
    b.layerBits = 0;
    for (ColliderState* m : b.members) {
        if (m->built && m->shape && !m->object) {
            m->child = static_cast<int>(b.solids.size());
            b.solids.push_back(m);
            b.layerBits |= m->layerBits;
        }
    }
    btCollisionShape* shape = b.empty.get();
    b.offset = btTransform::getIdentity();
    b.compound.reset();
    if (b.solids.size() == 1) {
        shape = b.solids[0]->shape.get();
        b.offset = b.solids[0]->offset;
    } else if (b.solids.size() > 1) {
        // Centre of mass and principal axes from the shapes, weighted by their bounding volumes.
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        std::vector<btScalar> masses;
        for (ColliderState* s : b.solids) {
            b.compound->addChildShape(s->offset, s->shape.get());
            btVector3 low, high;
            s->shape->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 size = high - low;
            masses.push_back(std::max(size.x() * size.y() * size.z(), 1e-6f));
        }
        btTransform principal;
        btVector3 inertia;
        b.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        for (size_t i = 0; i < b.solids.size(); ++i) {
            b.compound->updateChildTransform(static_cast<int>(i), principal.inverse() * b.solids[i]->offset,
                                             false);
        }
        b.compound->recalculateLocalAabb();
        b.offset = principal;
        shape = b.compound.get();
    }
    b.body->setCollisionShape(shape);
    ApplyBodySettings(b);
    if (b.force != glm::vec3(0.0f)) {
        b.body->applyCentralForce(ToBt(b.force));
        b.force = glm::vec3(0.0f);
    }
    AddObject(*b.body);
    PlaceBody(b);
}

void PhysicsWorld::ApplyBodySettings(BodyState& b) {
    btRigidBody& body = *b.body;
    const BodySettings& s = b.applied;
    const float mass = std::max(s.mass, kMinMass);
    btCollisionShape* shape = body.getCollisionShape();
    btVector3 inertia(mass, mass, mass);
    if (shape != b.empty.get()) {
        shape->calculateLocalInertia(mass, inertia);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.setDamping(DampingFor(s.drag), DampingFor(s.angularDrag));
    if (s.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setLinearFactor(Factors(s.constraints, FREEZE_POSITION_X));
    body.setAngularFactor(Factors(s.constraints, FREEZE_ROTATION_X));
    if (shape->isConvex()) {
        const float inner = InnerRadius(*shape);
        body.setCcdMotionThreshold(inner * kMotionShare);
        body.setCcdSweptSphereRadius(inner * kSweptShare);
    } else {
        body.setCcdMotionThreshold(0.0f);
    }
}

void PhysicsWorld::PlaceOwnObject(ColliderState& c, bool teleport) {
    const btTransform pose = ShapeWorldPose(*c.collider);
    c.object->setWorldTransform(pose);
    if (teleport) {
        c.object->setInterpolationWorldTransform(pose);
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
    const btTransform pose = body.getWorldTransform() * b.offset.inverse();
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
    t.SetPositionAndRotation(position, rotation);
    b.seenVersion = t.Version();
    for (ColliderState* m : b.members) {
        if (m->object) {
            PlaceOwnObject(*m, true);  // triggers riding on the body
        }
        m->seenVersion = m->collider->GetTransform().Version();
    }
}

void PhysicsWorld::AddObject(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) {
        return;
    }
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        dynamics->addRigidBody(body, kGroup, kMask);
    } else {
        dynamics->addCollisionObject(&object, kGroup, kMask);
    }
}

void PhysicsWorld::RemoveObject(btCollisionObject& object) {
    if (!object.getBroadphaseHandle()) {
        return;
    }
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        dynamics->removeRigidBody(body);
    } else {
        dynamics->removeCollisionObject(&object);
    }
}

}  // namespace engine
