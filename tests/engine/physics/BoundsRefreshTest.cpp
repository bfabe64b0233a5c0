/*
 * Runs two Bullet collision worlds in lockstep, one refreshing bounds with
 * btCollisionWorld::updateAabbs and the other with engine::RefreshActiveBounds. Both get the same
 * objects, moves, shape edits and sleep changes, driven by two number sequences with one seed.
 * After each refresh and each collision pass the broadphase of both is written out as text and
 * compared. The text names objects by index and floats by exact value, so the two must agree in
 * tree layout and list order, not just in which pairs overlap.
 */
#include "engine/physics/BoundsRefresh.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// A collision world that refreshes bounds either Bullet's way or ours; two of them, fed the same
// objects and moves, must end every round with the same broadphase.
class Arena {
public:
    // The world takes the addresses of the dispatcher, broadphase and configuration, so those
    // members must stay declared above it: they are then built earlier and destroyed later.
    explicit Arena(bool ours, bool forceAll) : world(ours, &dispatcher, &broadphase, &configuration) {
        world.setForceUpdateAllAabbs(forceAll);
    }

    class World final : public btCollisionWorld {
    public:
        World(bool useOurs, btDispatcher* d, btBroadphaseInterface* b, btCollisionConfiguration* c)
            : btCollisionWorld(d, b, c), ours(useOurs) {}
        // performDiscreteCollisionDetection calls this virtual itself, so the override serves both
        // the direct refresh and the one inside a step.
        void updateAabbs() override {
            if (ours) {
                engine::RefreshActiveBounds(*this, &MemoOf);
            } else {
                btCollisionWorld::updateAabbs();
            }
        }

    private:
        // The user pointer is untyped: whatever is added to an Arena must carry a BoundsMemo
        // there, as Populate sees to.
        static engine::BoundsMemo* MemoOf(const btCollisionObject& object) {
            return static_cast<engine::BoundsMemo*>(object.getUserPointer());
        }
        bool ours;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    World world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // A deque, because emplace_back leaves the elements already there in place. In a vector,
    // growth would leave the stored user pointers dangling.
    std::deque<engine::BoundsMemo> memos;  // by object, found through its user pointer

    // The objects and shapes are declared after the world and so die first. They are taken out
    // here because Bullet's world destructor still visits the objects it holds.
    ~Arena() {
        for (auto& o : objects) {
            world.removeCollisionObject(o.get());
        }
    }
};

enum class Kind { Static, Kinematic, Moving, Sleeping };  // sleepers are moving bodies that nap

struct Placed {
    Kind kind;
    int shape;  // 0 box, 1 sphere, 2 capsule
    btVector3 at;
};

std::unique_ptr<btCollisionShape> MakeShape(int shape) {
    switch (shape) {
        case 0:
            return std::make_unique<btBoxShape>(btVector3(0.5f, 0.3f, 0.4f));
        case 1:
            return std::make_unique<btSphereShape>(0.35f);
        default:
            return std::make_unique<btCapsuleShape>(0.25f, 1.0f);
    }
}

void Populate(Arena& arena, const std::vector<Placed>& placed) {
    for (const Placed& p : placed) {
        arena.shapes.push_back(MakeShape(p.shape));
        btCollisionShape* shape = arena.shapes.back().get();
        std::unique_ptr<btCollisionObject> object;
        // Just Kind::Moving becomes a btRigidBody. Bullet sweeps bounds over a motion for rigid
        // bodies alone, so these are the objects on which m_useContinuous makes a difference.
        if (p.kind == Kind::Moving) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
            object = std::make_unique<btRigidBody>(info);
        } else {
            object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape);
        }
        object->setUserPointer(&arena.memos.emplace_back());
        // Placed before addCollisionObject, which works out the first bounds from the current
        // transform.
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), p.at));
        // Starts equal to the world transform. A rigid body would otherwise keep the identity it
        // was built with, and its first swept bounds would stretch back to the origin.
        object->setInterpolationWorldTransform(object->getWorldTransform());
        if (p.kind == Kind::Static) {
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            object->forceActivationState(ISLAND_SLEEPING);
        } else if (p.kind == Kind::Kinematic) {
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            object->forceActivationState(DISABLE_DEACTIVATION);
        }
        arena.world.addCollisionObject(object.get());
        arena.objects.push_back(std::move(object));
    }
}

// Proxy addresses differ between the arenas, so the snapshot names a proxy by its object's place
// in the list. A proxy that belongs to no object gives -1.
int IndexOf(const Arena& arena, const btBroadphaseProxy* proxy) {
    for (size_t i = 0; i < arena.objects.size(); ++i) {
        if (arena.objects[i]->getBroadphaseHandle() == proxy) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A tree's shape, leaves by object, children in order.
void Shape(const Arena& arena, const btDbvtNode* node, std::string& out) {
    if (!node) {
        return;
    }
    // Asked before the children are read, because a Bullet node keeps its data and its child
    // pointers in one union. A root with leaf 0 and a pair of leaves 1 and 2 comes out as "(0 (1
    // 2))".
    if (node->isleaf()) {
        out += std::to_string(IndexOf(arena, static_cast<const btBroadphaseProxy*>(node->data)));
        return;
    }
    out += "(";
    Shape(arena, node->childs[0], out);
    out += " ";
    Shape(arena, node->childs[1], out);
    out += ")";
}

// Everything of the broadphase that later steps can read, as text so that a failure shows where.
std::string Snapshot(const Arena& arena) {
    std::string out;
    auto vec = [&](const btVector3& v) {  // exact bits
        char text[96];
        // %a prints hexadecimal floating point, so values that differ in the last bit give
        // different text where a rounded decimal could hide it.
        std::snprintf(text, sizeof text, "%a,%a,%a ", double(v.x()), double(v.y()), double(v.z()));
        out += text;
    };
    for (const auto& o : arena.objects) {
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        out += "stage " + std::to_string(proxy->stage) + " ";
        vec(proxy->m_aabbMin);
        vec(proxy->m_aabbMax);
        vec(proxy->leaf->volume.Mins());
        vec(proxy->leaf->volume.Maxs());
        out += "\n";
    }
    const btDbvtBroadphase& b = arena.broadphase;
    // Runs up to and including STAGECOUNT: the extra last list holds the proxies that have come to
    // rest, whose leaves sit in the second tree.
    for (int s = 0; s <= btDbvtBroadphase::STAGECOUNT; ++s) {
        out += "list " + std::to_string(s) + ":";
        for (const btDbvtProxy* p = b.m_stageRoots[s]; p; p = p->links[1]) {
            out += " " + std::to_string(IndexOf(arena, p));
        }
        out += "\n";
    }
    // Bullet's own counters steer how much tree upkeep and pair cleaning later passes do, so a
    // difference here would show up in the trees some rounds afterwards.
    out += "updates " + std::to_string(b.m_updates_call) + "/" + std::to_string(b.m_updates_done) +
           " current " + std::to_string(b.m_stageCurrent) + " leaves " +
           std::to_string(b.m_sets[0].m_leaves) + "/" + std::to_string(b.m_sets[1].m_leaves) + " found " +
           std::to_string(b.m_newpairs) + (b.m_needcleanup ? " to clean" : "") + "\ntrees: ";
    Shape(arena, b.m_sets[0].m_root, out);
    out += " ";
    Shape(arena, b.m_sets[1].m_root, out);
    out += "\npairs:";
    const btBroadphasePairArray& pairs =
        const_cast<btDbvtBroadphase&>(b).getOverlappingPairCache()->getOverlappingPairArray();
    // Written in stored order without sorting, so pairs found in a different order count as a
    // difference too.
    for (int i = 0; i < pairs.size(); ++i) {
        out += " " + std::to_string(IndexOf(arena, pairs[i].m_pProxy0)) + "-" +
               std::to_string(IndexOf(arena, pairs[i].m_pProxy1));
    }
    return out;
}

// The same small deterministic sequence for both arenas.
struct Steps {
    uint32_t state = 12345u;
    float Next() {
        // Unsigned arithmetic wraps at 32 bits. The top 24 bits divided by 2^24 give a float from
        // 0 up to but not including 1, without rounding. The first call leaves state at 87628868,
        // and 342300 / 16777216 is about 0.0204.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

void Move(Arena& arena, int round, Steps& steps) {
    for (size_t i = 0; i < arena.objects.size(); ++i) {
        btCollisionObject& o = *arena.objects[i];
        // Inactive objects draw no numbers. The sequences stay in step because both arenas always
        // hold the same objects in the same activation state.
        if (!o.isActive()) {
            continue;  // asleep or static
        }
        const float roll = steps.Next();
        const float dx = steps.Next() - 0.5f;
        const float dz = steps.Next() - 0.5f;
        btVector3 delta(0, 0, 0);
        if (i % 8 == 3) {
            continue;  // at rest for good, so its bounds come from the memo
        }
        // Some objects rest for rounds (and so reach Bullet's set of resting leaves), some creep
        // within their padding, some step out of it, now and then one jumps across the arena.
        if (i % 4 == 0 && (round / 5) % 2 == 0) {
            continue;
        }
        // dx and dz lie between -0.5 and 0.5, so a creep is at most 0.01 along an axis, a step 0.3
        // and a jump 6. From 0.9 up, delta stays zero and the object just turns.
        if (roll < 0.4f) {
            delta = btVector3(dx, 0, dz) * 0.02f;
        } else if (roll < 0.8f) {
            delta = btVector3(dx, 0.1f * dz, dz) * 0.6f;
        } else if (roll < 0.9f) {
            delta = btVector3(dx, 0, dz) * 12.0f;
        }
        btTransform pose = o.getWorldTransform();
        // The pose before the move becomes the interpolation transform, so swept bounds have to
        // cover both the old and the new place.
        o.setInterpolationWorldTransform(pose);
        pose.setOrigin(pose.getOrigin() + delta);
        pose.setRotation(pose.getRotation() * btQuaternion(btVector3(0, 1, 0), 0.3f * dx));
        o.setWorldTransform(pose);
    }
}

// Under objects at rest, shapes change: one is rescaled in place (its owner forgets the memo, as a
// rebuilt shape is), one is swapped for another.
void EditShapes(Arena& arena, int round) {
    if (round == 20) {
        // Objects 3 and 11 have i % 8 == 3, so Move leaves them at rest. The shape keeps its
        // address when rescaled, hence the explicit Forget.
        for (size_t i : {3u, 11u}) {
            arena.objects[i]->getCollisionShape()->setLocalScaling(btVector3(1.5f, 2.0f, 1.25f));
            static_cast<engine::BoundsMemo*>(arena.objects[i]->getUserPointer())->Forget();
        }
    } else if (round == 40) {
        for (size_t i : {19u, 3u}) {
            // 19 turns from a sphere into a capsule (20 % 3 = 2) and 3 from a box into a sphere (4
            // % 3 = 1). No Forget here: the refresh has to notice the swap itself. The old shapes
            // stay in the list, so a new one cannot take over an old address.
            arena.shapes.push_back(MakeShape(static_cast<int>(i + 1) % 3));
            arena.objects[i]->setCollisionShape(arena.shapes.back().get());
        }
    }
}

struct RefreshCase {
    const char* name;
    bool forceAll;
    bool continuous;
};

TEST(BoundsRefresh, LeavesTheBroadphaseAsBulletsOwnRefreshDoes) {
    const std::vector<RefreshCase> cases = {
        {"active objects", false, true},
        {"every object", true, true},
        {"no swept bounds", false, false},
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 24; ++i) {
        // The first match wins: 0 and 21 are static although 3 divides them, and 15 is a sleeper,
        // not kinematic. The 24 objects split into 4 static, 4 sleeping, 5 kinematic and 11
        // moving.
        const Kind kind = i % 7 == 0   ? Kind::Static
                          : i % 5 == 0 ? Kind::Sleeping
                          : i % 3 == 0 ? Kind::Kinematic
                                       : Kind::Moving;
        // Rows of six, 0.8 apart. The box of object 0 reaches x = 0.5 and the sphere of object 1
        // begins at 0.45, so there are overlapping pairs from the start.
        placed.push_back(
            {kind, i % 3, btVector3(static_cast<float>(i % 6) * 0.8f, 0.0f, static_cast<float>(i / 6))});
    }
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        Arena bullets(false, c.forceAll);
        Arena ours(true, c.forceAll);
        Populate(bullets, placed);
        Populate(ours, placed);
        bullets.world.getDispatchInfo().m_useContinuous = c.continuous;
        ours.world.getDispatchInfo().m_useContinuous = c.continuous;
        Steps a;
        Steps b;
        for (int round = 0; round < 60; ++round) {
            Move(bullets, round, a);
            Move(ours, round, b);
            EditShapes(bullets, round);
            EditShapes(ours, round);
            if (round == 10 || round == 30 || round == 45) {
                // Sleepers fall asleep, and wake where they lay (their leaves having moved to
                // Bullet's set of resting leaves meanwhile), then sleep again.
                for (size_t i = 0; i < placed.size(); ++i) {
                    if (placed[i].kind == Kind::Sleeping) {
                        const int state = round == 30 ? ACTIVE_TAG : ISLAND_SLEEPING;
                        // Forced, because sleepers begin in DISABLE_DEACTIVATION, a state that
                        // setActivationState does not leave.
                        bullets.objects[i]->forceActivationState(state);
                        ours.objects[i]->forceActivationState(state);
                    }
                }
            }
            // A query's refresh between steps, then the step's own.
            bullets.world.updateAabbs();
            ours.world.updateAabbs();
            // An assertion, so the test stops at the first difference. Later rounds would inherit
            // it and hide where it began.
            ASSERT_EQ(Snapshot(bullets), Snapshot(ours)) << "round " << round << ", after a refresh";
            // The refresh inside this call finds the objects exactly where the one above left
            // them, so it also covers bounds asked for twice without a move.
            bullets.world.performDiscreteCollisionDetection();
            ours.world.performDiscreteCollisionDetection();
            ASSERT_EQ(Snapshot(bullets), Snapshot(ours)) << "round " << round << ", after a step";
        }
    }
}

}  // namespace
