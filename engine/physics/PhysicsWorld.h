#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/PhysicsService.h"
#include "engine/physics/HullShelf.h"
#include "engine/physics/RaycastHit.h"

class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
struct btBroadphaseProxy;
struct btDbvtBroadphase;
struct btDbvtNode;
class btManifoldPoint;
class btSequentialImpulseConstraintSolver;
struct btCollisionObjectWrapper;

namespace engine {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class World;
enum class EnForceMode;

// The physics of a World, over Bullet. Install it before the scene is built:
//   world.SetPhysics(std::make_unique<PhysicsWorld>(world));
// (given the world, colliders and bodies already enabled in it join at once). Colliders and rigid
// bodies take part while they are enabled on active objects. The world runs one step per fixed
// update (SyncTransforms, Step, DispatchEvents); contacts found in a step are handed out after it,
// ordered by the creation order of the colliders involved, so runs repeat exactly. Dynamic bodies
// never sleep.
//
// Events: OnCollisionEnter when two solid colliders start touching and at least one belongs to a
// dynamic body; OnTriggerEnter/OnTriggerExit when a collider starts/stops overlapping a trigger
// and at least one of the two moves with a rigid body. Each side gets its own call, on every
// component of the collider's object and, when that is another object, of its rigid body's object
// (disabled components included, so they can enable themselves). A receiver destroyed or
// deactivated by an earlier call gets nothing. Removing a collider ends its contacts silently.
class PhysicsWorld final : public PhysicsService {
public:
    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    PhysicsWorld();
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics installed in `world`, or null.
    static PhysicsWorld* Of(const World& world);

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& value);

    // Whether colliders on layers a and b (0..31) meet at all: no contacts, no triggers.
    // Every pair does by default.
    void SetLayerCollision(int a, int b, bool collide) override;
    bool GetLayerCollision(int a, int b) const;

    // Nearest collider along the ray within maxDistance, among the layers in layerMask. Triggers
    // count only when asked for; a collider that contains the origin is not hit, nor the back of
    // a mesh triangle. Sees the scene as it is now: moves, colliders switched on or off and shapes
    // changed through setters since the last step included; edits of plain fields wait for the step.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    // Raycast's hit when it is nearer than `closerThan`, false otherwise; cheaper, as nothing
    // farther is looked at.
    bool RaycastCloserThan(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           float closerThan, RaycastHit& hit, uint32_t layerMask = kAllLayers,
                           bool hitTriggers = false);

    void SyncTransforms() override;
    void Step(float dt) override;
    void DispatchEvents() override;

private:
    friend class Collider;
    friend class Rigidbody;

    enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };
    struct Proxy;
    struct ColliderState;
    struct BodyState;
    struct PointRef;
    struct PairState;
    struct PendingEvent;
    class DynamicsWorld;
    class PairFilter;
    class RayCallback;

    // --- registration, from the components
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddRigidbody(Rigidbody& rigidbody);
    void RemoveRigidbody(Rigidbody& rigidbody);
    void ColliderEdited() { collidersEdited = true; }

    // --- body access, from Rigidbody
    glm::vec3 BodyVelocity(const BodyState& b) const;
    void SetBodyVelocity(BodyState& b, glm::vec3 value);
    glm::vec3 BodyAngularVelocity(const BodyState& b) const;
    void SetBodyAngularVelocity(BodyState& b, glm::vec3 value);
    void AddBodyForce(BodyState& b, const glm::vec3& force, EnForceMode mode);
    void SetBodyConstraints(BodyState& b);
    void MoveBody(BodyState& b, const glm::vec3* position, const glm::quat* rotation);

    // --- keeping Bullet in step with the scene
    // What a query needs: moves asked of bodies, colliders and bodies that joined, and, when a
    // transform of the world moved since the last look, every collider's pose and fields.
    void SyncForQuery();
    void ApplyBodyMoves();
    void CheckColliders();
    void BuildPending();
    void PlaceBodies();
    void ResolveOwners();
    BodyState* FindOwner(const Collider& collider) const;
    void CheckBodies();
    void ApplyEditedSettings(BodyState& b);
    void CheckCollider(ColliderState& c);
    void BuildCollider(ColliderState& c);
    void RebuildBody(BodyState& b);
    void Unbuild(ColliderState& c);
    void DetachShapes(BodyState& b);
    void PlaceOwnObject(ColliderState& c, bool teleport);
    void SetOwnPose(ColliderState& c, bool teleport);
    void KeepShapeOffset(ColliderState& c, const glm::vec3& scale);
    bool ShapeOffsetStill(const ColliderState& c, const glm::vec3& scale) const;
    void PlaceBody(BodyState& b);
    void ApplyBodySettings(BodyState& b);
    void WriteBack(BodyState& b);
    void AddObject(btCollisionObject& object);
    void RemoveObject(btCollisionObject& object);
    void RefreshPairs(uint32_t layerBits);

    bool Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, float closerThan,
              RaycastHit& hit, uint32_t layerMask, bool hitTriggers);
    // The one broadphase object on the layers of `layerMask`, or null when there are none or
    // several: a ray that can meet one object only tests it instead of walking the trees.
    const btBroadphaseProxy* LoneCandidate(uint32_t layerMask);

    // --- contacts and events
    bool ShouldPair(const Proxy& a, const Proxy& b) const;
    bool LayersCollide(uint32_t a, uint32_t b) const;
    static Proxy* ProxyOf(const btCollisionObject* object);
    static ColliderState* ColliderAt(const Proxy& proxy, int childIndex);
    static bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                             const btCollisionObjectWrapper* b, int partB, int indexB);
    glm::vec3 VelocityAt(const ColliderState& c) const;
    void CollectContacts();
    void QueueEnter(const PairState& pair);
    void QueueExit(const PairState& pair);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;  // rays walk its trees
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<DynamicsWorld> dynamics;
    std::unique_ptr<PairFilter> filter;

    std::array<uint32_t, kLayerCount> layerMasks;
    std::vector<std::unique_ptr<ColliderState>> colliders;  // in registration order
    std::vector<std::unique_ptr<BodyState>> bodies;         // in registration order
    uint64_t nextSeq = 1;
    bool ownersDirty = false;
    // Some collider is not built (new, or dropped after an edit).
    bool unbuilt = false;
    // The world the colliders live in (known from the first one), and its pose changes when every
    // collider was last checked.
    const World* scene = nullptr;
    uint64_t checkedPoseChanges = 0;
    bool collidersEdited = false;    // through a setter, since every collider was last checked
    uint64_t placedPoseChanges = 0;  // the world's pose changes when the bodies were last placed
    bool movesAsked = false;         // some body has a move to apply
    // Something active moved (a step, or game code) since the broadphase bounds were last
    // refreshed for a query.
    bool boundsStale = true;

    HullShelf hulls;  // shared by the colliders built from the same points, across sublevel loads
    std::vector<PointRef> points;             // scratch for CollectContacts
    std::vector<const btDbvtNode*> rayStack;  // scratch for Raycast
    // Objects joining or leaving the broadphase, counted, so the lone candidates below know when
    // to look again.
    uint64_t broadphaseChanges = 0;
    struct LoneCandidateMemo {
        uint32_t layerMask = 0;
        uint64_t broadphaseChanges = ~uint64_t{0};
        const btBroadphaseProxy* proxy = nullptr;
    };
    std::array<LoneCandidateMemo, 4> loneCandidates;  // the masks asked most recently
    size_t nextLoneCandidate = 0;
    std::vector<PairState> touching;        // pairs in contact after the last step, sorted
    std::vector<PairState> nextTouching;    // scratch
    std::vector<PendingEvent> events;       // collected by Step, handed out by DispatchEvents
    std::vector<PendingEvent> spareEvents;  // scratch for DispatchEvents
    std::vector<Handle<Component>> spareReceivers;
};

}  // namespace engine
