#pragma once

#include <LinearMath/btTransform.h>

#include <optional>

class btCollisionShape;

namespace engine {

// Where a ray segment first enters a sphere, box or capsule, worked out exactly. Bullet's general
// convex cast gets there by iteration, which is slower and less precise for these simple shapes.
class RayShapeTest {
public:
    struct Hit {
        float fraction = 0.0f;  // along the segment, 0 at `from`, 1 at `to`
        btVector3 normal;       // in world space, unit length
    };
    enum class EnOutcome { HIT, MISS, UNSUPPORTED };

    // The shape at `pose` against the segment from `from` to `to`. A ray starting inside the shape
    // does not hit it. UNSUPPORTED for shapes other than sphere, box and capsule.
    static EnOutcome Intersect(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                               const btVector3& to, Hit& hit);

    static bool Supports(const btCollisionShape& shape);

private:
    static std::optional<Hit> Sphere(float radius, const btVector3& from, const btVector3& delta);
    static std::optional<Hit> Box(const btVector3& half, const btVector3& from, const btVector3& delta);
    static std::optional<Hit> Capsule(float radius, float halfHeight, int axis, const btVector3& from,
                                      const btVector3& delta);
};

}  // namespace engine
