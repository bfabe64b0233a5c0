#pragma once

#include <LinearMath/btVector3.h>

#include <utility>
#include <vector>

namespace engine {

// The faces, edges and corners of a convex hull, for testing rays against it exactly. Bullet
// keeps only the points of a hull and finds ray hits by iteration; these let a ray be solved in
// closed form against the hull rounded by its collision margin, the shape Bullet collides with.
class HullFeatures {
public:
    struct Face {
        btVector3 normal;          // outwards, unit length
        float offset = 0.0f;       // normal . x on the face
        std::vector<int> corners;  // counter-clockwise seen from outside
    };

    // The hull of `points`; empty when they span no volume or plane (a line, a point).
    static HullFeatures Of(const std::vector<btVector3>& points);

    bool Empty() const { return faces.empty(); }
    const std::vector<btVector3>& Corners() const { return corners; }
    const std::vector<Face>& Faces() const { return faces; }
    const std::vector<std::pair<int, int>>& Edges() const { return edges; }

private:
    std::vector<btVector3> corners;
    std::vector<Face> faces;
    std::vector<std::pair<int, int>> edges;  // each once, lower index first
};

}  // namespace engine
