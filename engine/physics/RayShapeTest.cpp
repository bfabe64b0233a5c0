/*
 * Solves a ray segment against a shape in closed form: Intersect carries the ray into the shape's
 * frame, picks a solver by Bullet shape type and turns the normal back to world space. The solvers
 * give a fraction along the segment and a normal that need not be unit length, so their callers
 * normalise it. Sphere, capsule and rounded hull share FirstEntry, the quadratic behind their
 * curved surfaces. A start inside the shape counts as no hit throughout. Hulls depend on the
 * HullFeatures in the shape's user pointer, which FeaturesOf vets before they are used.
 */
#include "engine/physics/RayShapeTest.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/HullFeatures.h"

namespace engine {

namespace {

// The smallest root in [0, 1] of a t^2 + 2 b t + c = 0 for a ray starting outside (c > 0).
std::optional<float> FirstEntry(float a, float b, float c) {
    // Here a is a squared length, zero when the ray stands still or runs parallel to a cylinder's
    // axis, and it is divided by below. A c of zero or less means a start on or inside the
    // surface.
    if (a <= 0.0f || c <= 0.0f) {
        return std::nullopt;
    }
    const float discriminant = b * b - a * c;
    if (discriminant < 0.0f) {
        return std::nullopt;
    }
    // The linear term is 2b, so the usual factors 2 and 4 cancel. With a and c positive both roots
    // share a sign, and the smaller is the entry. A unit sphere met from (-3, 0, 0) with delta (4,
    // 0, 0) has a = 16, b = -12, c = 8, so t = (12 - 4) / 16 = 0.5, at x = -1.
    const float t = (-b - std::sqrt(discriminant)) / a;
    if (t < 0.0f || t > 1.0f) {
        return std::nullopt;
    }
    return t;
}

// Where the segment from + t delta first enters the infinite cylinder of `radius` around the
// line through a along axis (unit length), for a start outside it.
std::optional<float> CylinderEntry(const btVector3& a, const btVector3& axis, float radius,
                                   const btVector3& from, const btVector3& delta) {
    const btVector3 offset = from - a;
    // Taking out the part along the axis leaves a circle test in the plane across it. The
    // projection is right only for a unit axis.
    const btVector3 across = offset - axis * offset.dot(axis);
    const btVector3 acrossDelta = delta - axis * delta.dot(axis);
    return FirstEntry(acrossDelta.dot(acrossDelta), across.dot(acrossDelta),
                      across.dot(across) - radius * radius);
}

// Whether `point` on a face's plane lies within the face's polygon (edges included).
bool InsideFace(const HullFeatures& hull, const HullFeatures::Face& face, const btVector3& point) {
    const auto& corners = hull.Corners();
    constexpr float kSlack = 1e-6f;
    for (size_t i = 0; i < face.corners.size(); ++i) {
        const btVector3& a = corners[face.corners[i]];
        const btVector3& b = corners[face.corners[(i + 1) % face.corners.size()]];
        // Relies on the corners running counter-clockwise about the normal, so that an inner point
        // is on the left of every edge. The product grows with the edge's length, so kSlack is not
        // a plain distance.
        if ((b - a).cross(point - a).dot(face.normal) < -kSlack) {
            return false;
        }
    }
    return true;
}

// Whether `point` is within `radius` of the hull: inside it, or in the layer around one of its
// faces, edges or corners.
bool InsideRounded(const HullFeatures& hull, float radius, const btVector3& point) {
    bool insideCore = true;
    for (const HullFeatures::Face& face : hull.Faces()) {
        const float height = face.normal.dot(point) - face.offset;
        // The whole hull lies below each face's plane, so a point more than the radius above one
        // plane is farther than that from the hull.
        if (height > radius) {
            return false;
        }
        if (height > 0.0f) {
            insideCore = false;
            // When the point's projection lands in the face, `height` is its distance to the hull,
            // already known to be within the radius.
            if (InsideFace(hull, face, point - face.normal * height)) {
                return true;
            }
        }
    }
    if (insideCore) {
        return true;
    }
    const auto& corners = hull.Corners();
    const float r2 = radius * radius;
    for (const auto& [i, j] : hull.Edges()) {
        const btVector3 edge = corners[j] - corners[i];
        // Clamping keeps the nearest point on the edge. For an edge from the origin to (2, 0, 0),
        // a point at x = 3 gives 1.5, cut to 1, and the distance is taken from the corner.
        const float along = std::clamp((point - corners[i]).dot(edge) / edge.length2(), 0.0f, 1.0f);
        if ((point - (corners[i] + edge * along)).length2() <= r2) {
            return true;
        }
    }
    return false;  // edges end at the corners, so the corners are covered by them
}

}  // namespace

const HullFeatures* RayShapeTest::FeaturesOf(const btCollisionShape& shape) {
    if (shape.getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE) {
        return nullptr;
    }
    // The cast is unchecked: a hull's user pointer has to be null or point to HullFeatures.
    const auto* features = static_cast<const HullFeatures*>(shape.getUserPointer());
    const btVector3& scaling = static_cast<const btConvexHullShape&>(shape).getLocalScaling();
    // The solvers use the features' corners and planes without applying the shape's local scaling,
    // so a hull scaled by anything but exactly 1 is refused.
    if (!features || features->Empty() || scaling != btVector3(1, 1, 1)) {
        return nullptr;
    }
    return features;
}

bool RayShapeTest::Supports(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
        case BOX_SHAPE_PROXYTYPE:
        case CAPSULE_SHAPE_PROXYTYPE:
            return true;
        case CONVEX_HULL_SHAPE_PROXYTYPE:
            return FeaturesOf(shape) != nullptr;
        default:
            return false;
    }
}

RayShapeTest::EnOutcome RayShapeTest::Intersect(const btCollisionShape& shape, const btTransform& pose,
                                                const btVector3& from, const btVector3& to, Hit& hit) {
    // Everything is solved in the shape's own frame, where it is centred and axis-aligned.
    const btVector3 localFrom = pose.invXform(from);
    // A delta has no position, so only the rotation is undone. The transpose is the inverse only
    // while the basis carries no scale. Fractions are the same in both frames.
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
            // Bullet's half height covers the core segment alone; the caps reach a further radius
            // beyond it.
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            found = Capsule(capsule.getRadius(), capsule.getHalfHeight(), capsule.getUpAxis(), localFrom,
                            localDelta);
            break;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            const HullFeatures* features = FeaturesOf(shape);
            if (!features) {
                return EnOutcome::UNSUPPORTED;
            }
            found = RoundedHull(*features, shape.getMargin(), localFrom, localDelta);
            break;
        }
        default:
            return EnOutcome::UNSUPPORTED;
    }
    if (!found) {
        return EnOutcome::MISS;
    }
    // `hit` is written on a HIT only; the other outcomes leave the caller's value as it was.
    hit.fraction = found->fraction;
    hit.normal = (pose.getBasis() * found->normal).normalized();
    return EnOutcome::HIT;
}

RayShapeTest::EnOutcome RayShapeTest::HullBound(const btCollisionShape& shape, const btTransform& pose,
                                                const btVector3& from, const btVector3& to, float slack,
                                                Hit& hit) {
    const HullFeatures* features = FeaturesOf(shape);
    if (!features) {
        return EnOutcome::UNSUPPORTED;
    }
    const btVector3 localFrom = pose.invXform(from);
    const btVector3 localDelta = pose.getBasis().transpose() * (to - from);
    // The slack simply thickens the rounding, so with a slack of zero or more the entry is never
    // later than Intersect's. A start already within the grown hull gives MISS.
    const auto found = RoundedHull(*features, shape.getMargin() + slack, localFrom, localDelta);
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
    // The contact point relative to the centre points straight out, with the radius as its length.
    return Hit{*t, from + delta * *t};
}

std::optional<RayShapeTest::Hit> RayShapeTest::Box(const btVector3& half, const btVector3& from,
                                                   const btVector3& delta) {
    // The ray is in the box while it is in all three slabs, from the latest entry to the earliest
    // exit. With half extents of 1, from (-3, 0, 0) and delta (8, 2, 0), x spans 0.25 to 0.5 and y
    // spans -0.5 to 0.5, so it enters at 0.25 through the x face.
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
        // The comparison is strict, so a start on the box's surface leaves enterAxis at -1 and is
        // no hit. On a tie the lower axis keeps the normal.
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        leave = std::min(leave, far);
        // One slab is left before another is entered. As `leave` starts at 1 and `enter` at 0,
        // this also drops boxes past the segment's end or behind its start.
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
    // The core runs along a coordinate axis, so clearing that component does the projection
    // CylinderEntry needs dot products for.
    acrossFrom[axis] = 0.0f;
    acrossDelta[axis] = 0.0f;
    std::optional<Hit> best;
    if (const auto t = FirstEntry(acrossDelta.dot(acrossDelta), acrossFrom.dot(acrossDelta),
                                  acrossFrom.dot(acrossFrom) - radius * radius)) {
        const float along = from[axis] + delta[axis] * *t;
        // Beyond the core's ends the cylinder is not part of the capsule; the cap spheres decide
        // there.
        if (std::abs(along) <= halfHeight) {
            best = Hit{*t, acrossFrom + acrossDelta * *t};
        }
    }
    // The caps: spheres at both ends of the core.
    for (const float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        // The half of each sphere that faces the core lies inside the capsule, so the ray cannot
        // reach it before the true surface, and keeping the earliest entry is enough.
        if (auto cap = Sphere(radius, from - centre, delta);
            cap && (!best || cap->fraction < best->fraction)) {
            best = cap;
        }
    }
    return best;
}

std::optional<RayShapeTest::Hit> RayShapeTest::RoundedHull(const HullFeatures& hull, float radius,
                                                           const btVector3& from, const btVector3& delta) {
    // The rounded hull is the union of the faces pushed out by the radius, a cylinder around every
    // edge and a ball at every corner: its first entry is the first entry into any of them.
    if (InsideRounded(hull, radius, from)) {
        return std::nullopt;
    }
    std::optional<Hit> best;
    auto offer = [&](float t, const btVector3& normal) {
        if (t >= 0.0f && t <= 1.0f && (!best || t < best->fraction)) {
            best = Hit{t, normal};
        }
    };
    for (const HullFeatures::Face& face : hull.Faces()) {
        const float approach = face.normal.dot(delta);
        // Height above the plane once pushed out by the radius. With offset 1, radius 0.25, a
        // start at 3 and an approach of -2, it is 1.75 and t is 0.875, which puts the ray at 1.25.
        // Planes the ray leaves, runs along or starts below cannot be its entry.
        const float height = face.normal.dot(from) - face.offset - radius;
        if (approach >= 0.0f || height < 0.0f) {
            continue;
        }
        const float t = -height / approach;
        if (t <= 1.0f && (!best || t < best->fraction) &&
            InsideFace(hull, face, from + delta * t - face.normal * radius)) {
            offer(t, face.normal);
        }
    }
    // A convex shape is entered once: a face crossed from outside is that entry.
    if (best || radius <= 0.0f) {
        return best;
    }
    const auto& corners = hull.Corners();
    for (const auto& [i, j] : hull.Edges()) {
        const btVector3 edge = corners[j] - corners[i];
        const float length = edge.length();
        if (length <= 0.0f) {
            continue;
        }
        const btVector3 axis = edge / length;
        if (const auto t = CylinderEntry(corners[i], axis, radius, from, delta)) {
            const btVector3 point = from + delta * *t;
            const float along = (point - corners[i]).dot(axis);
            // The cylinder is endless, so an entry beside the edge's own stretch is dropped; the
            // balls at the corners cover the space past its ends.
            if (along >= 0.0f && along <= length) {
                offer(*t, point - (corners[i] + axis * along));
            }
        }
    }
    for (const btVector3& corner : corners) {
        if (auto ball = Sphere(radius, from - corner, delta)) {
            offer(ball->fraction, ball->normal);
        }
    }
    return best;
}

}  // namespace engine
