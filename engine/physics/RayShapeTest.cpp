#include "engine/physics/RayShapeTest.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The smallest root in [0, 1] of a t^2 + 2 b t + c = 0 for a ray starting outside (c > 0).
std::optional<float> FirstEntry(float a, float b, float c) {
    if (a <= 0.0f || c <= 0.0f) {
        return std::nullopt;
    }
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f) {
        return std::nullopt;
    }
    const float t = (-b - std::sqrt(discriminant)) / a;
    if (t < 0.0f || t > 1.0f) {
        return std::nullopt;
    }
    return t;
}

}  // namespace

bool RayShapeTest::Supports(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
        case BOX_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            return true;
        default:
            return false;
    }
}

RayShapeTest::EnOutcome RayShapeTest::Intersect(const btCollisionShape& shape, const btTransform& pose,
                                                const btVector3& from, const btVector3& to, Hit& hit) {
    // Everything is solved in the shape's own frame, where it is centred and axis-aligned.
    const btVector3 localFrom = pose.invXform(from);
    const btVector3 localDelta = pose.getBasis().transpose() * (to - from);
    std::optional<Hit> found;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            found = Sphere(static_cast<const btSphereShape&>(shape).getRadius(), localFrom, localDelta);
            break;
        case BOX_SHAPE_PROXYTYPE:
            found =
                Box(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), localFrom, localDelta);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            found = Capsule(capsule.getRadius(), capsule.getHalfHeight(), capsule.getUpAxis(), localFrom,
                            localDelta);
            break;
        }
        default:
            return EnOutcome::UNSUPPORTED;
    }
    if (!found) {
        return EnOutcome::MISS;
    }
    hit.fraction = found->fraction;
    hit.normal = (pose.getBasis() * found->normal).normalized();
    return EnOutcome::HIT;
}

std::optional<RayShapeTest::Hit> RayShapeTest::Sphere(float radius, const btVector3& from,
                                                      const btVector3& delta) {
    const auto t = FirstEntry(delta.dot(delta), from.dot(delta), from.dot(from) - radius * radius);
    if (!t) {
        return std::nullopt;
    }
    return Hit{*t, from + delta * *t};
}

std::optional<RayShapeTest::Hit> RayShapeTest::Box(const btVector3& half, const btVector3& from,
                                                   const btVector3& delta) {
    float enter = 0.0f;
    float leave = 1.0f;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(delta[axis]) < 1e-12f) {
            if (std::abs(from[axis]) > half[axis]) {
                return std::nullopt;  // parallel to this slab and outside it
            }
            continue;
        }
        float near = (-half[axis] - from[axis]) / delta[axis];
        float far = (half[axis] - from[axis]) / delta[axis];
        if (near > far) {
            std::swap(near, far);
        }
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
        if (enter > leave) {
            return std::nullopt;
        }
    }
    if (enterAxis < 0) {
        return std::nullopt;  // starts inside
    }
    btVector3 normal(0, 0, 0);
    normal[enterAxis] = delta[enterAxis] > 0.0f ? -1.0f : 1.0f;
    return Hit{enter, normal};
}

std::optional<RayShapeTest::Hit> RayShapeTest::Capsule(float radius, float halfHeight, int axis,
                                                       const btVector3& from, const btVector3& delta) {
    // Inside: closer than the radius to the core segment.
    btVector3 nearest(0, 0, 0);
    nearest[axis] = std::clamp(from[axis], -halfHeight, halfHeight);
    if ((from - nearest).length2() <= radius * radius) {
        return std::nullopt;
    }
    // The side: the infinite cylinder around the axis, kept where it lies between the caps.
    btVector3 acrossFrom = from;
    btVector3 acrossDelta = delta;
    acrossFrom[axis] = 0.0f;
    acrossDelta[axis] = 0.0f;
    std::optional<Hit> best;
    if (const auto t = FirstEntry(acrossDelta.dot(acrossDelta), acrossFrom.dot(acrossDelta),
                                  acrossFrom.dot(acrossFrom) - radius * radius)) {
        const float along = from[axis] + delta[axis] * *t;
        if (std::abs(along) <= halfHeight) {
            best = Hit{*t, acrossFrom + acrossDelta * *t};
        }
    }
    // The caps: spheres at both ends of the core.
    for (const float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        if (auto cap = Sphere(radius, from - centre, delta);
            cap && (!best || cap->fraction < best->fraction)) {
            best = cap;
        }
    }
    return best;
}

}  // namespace engine
