#pragma once

#include <btBulletCollisionCommon.h>

#include "engine/physics/BoundsMemo.h"

namespace engine {

// Refreshes the broadphase bounds of a world's active objects, leaving the broadphase exactly as
// Bullet's own refresh leaves it (bounds, tree, stage lists, counters, pairs), so the simulation
// does not change. Most objects still fit the padded box their tree leaf already has; for those it
// does only the bookkeeping Bullet would do, without Bullet's virtual calls and tree update. For an
// object that leaves its leaf it updates the tree as Bullet does and finds the new leaf's pairs by
// its own walk of the trees, in Bullet's order. The world's broadphase must be a btDbvtBroadphase.
// `memoOf` finds an object's memo of its bounds (null: the object has none), so that the bounds of
// an object that has not moved are not worked out again.
using BoundsMemoOf = BoundsMemo* (*)(const btCollisionObject& object);
void RefreshActiveBounds(btCollisionWorld& world, BoundsMemoOf memoOf = nullptr);

}  // namespace engine
