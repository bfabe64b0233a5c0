#pragma once

#include <LinearMath/btTransform.h>

#include <optional>

class btCollisionShape;

namespace engine {

class HullFeatures;

// Where a ray segment first enters a sphere, box, capsule or convex hull, worked out exactly.
// Bullet's general convex cast gets there by iteration, which is slower and less precise for these
// shapes. A hull is met as Bullet collides with it, rounded by its margin; it is supported when its
// user pointer carries its HullFeatures (MeshCollider's hulls do).
class RayShapeTest {
public:
    struct Hit {
        float fraction = 0.0f;  // along the segment, 0 at `from`, 1 at `to`
        btVector3 normal;       // in world space, unit length
    };
    enum class EnOutcome { HIT, MISS, UNSUPPORTED };

    // The shape at `pose` against the segment from `from` to `to`. A ray starting inside the shape
    // does not hit it. UNSUPPORTED for other shapes.
    static EnOutcome Intersect(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                               const btVector3& to, Hit& hit);

    static bool Supports(const btCollisionShape& shape);

    // The entry into a hull grown by `slack` beyond its margin: where an iterative test that may
    // stop short of the surface by less than `slack` cannot hit it earlier. UNSUPPORTED unless the
    // hull carries its features.
    static EnOutcome HullBound(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                               const btVector3& to, float slack, Hit& hit);

private:
    static std::optional<Hit> Sphere(float radius, const btVector3& from, const btVector3& delta);
    static std::optional<Hit> Box(const btVector3& half, const btVector3& from, const btVector3& delta);
    static std::optional<Hit> Capsule(float radius, float halfHeight, int axis, const btVector3& from,
                                      const btVector3& delta);
    static std::optional<Hit> RoundedHull(const HullFeatures& hull, float radius, const btVector3& from,
                                          const btVector3& delta);
    static const HullFeatures* FeaturesOf(const btCollisionShape& shape);
};

}  // namespace engine
