/*
 * Builds a convex hull from points with Bullet's hull computer, then turns its linked edges into
 * faces with outward normals and a list of distinct edges. Faces and edges name corners by index.
 * Input that gives no usable face leaves the face and edge lists empty.
 */
#include "engine/physics/HullFeatures.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>

namespace engine {

HullFeatures HullFeatures::Of(const std::vector<btVector3>& points) {
    HullFeatures features;
    // Fewer than three points cannot make a face, and returning here also keeps front() off an
    // empty vector.
    if (points.size() < 3) {
        return features;
    }
    btConvexHullComputer computer;
    computer.compute(points.front().m_floats, static_cast<int>(sizeof(btVector3)),
                     static_cast<int>(points.size()), 0.0f, 0.0f);
    // The order is kept, so the indices from getSourceVertex fit this list as they are.
    for (int i = 0; i < computer.vertices.size(); ++i) {
        features.corners.push_back(computer.vertices[i]);
    }
    btVector3 centre(0, 0, 0);
    for (const btVector3& c : features.corners) {
        centre += c;
    }
    if (!features.corners.empty()) {
        centre /= static_cast<float>(features.corners.size());
    }
    for (int f = 0; f < computer.faces.size(); ++f) {
        Face face;
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[f]];
        const btConvexHullComputer::Edge* edge = first;
        do {
            face.corners.push_back(edge->getSourceVertex());
            // The size test ends the walk if it never comes back to its first edge.
            edge = edge->getNextEdgeOfFace();
        } while (edge != first && face.corners.size() <= features.corners.size());
        if (face.corners.size() < 3) {
            continue;
        }
        // Newell's normal stays sound for polygons with nearly collinear corners.
        btVector3 normal(0, 0, 0);
        for (size_t i = 0; i < face.corners.size(); ++i) {
            const btVector3& a = features.corners[face.corners[i]];
            const btVector3& b = features.corners[face.corners[(i + 1) % face.corners.size()]];
            normal += a.cross(b);
        }
        if (normal.length2() <= 0.0f) {
            continue;
        }
        face.normal = normal.normalized();
        face.offset = face.normal.dot(features.corners[face.corners.front()]);
        // The mean of the corners lies behind an outward face. A face at x = 1 wound inwards has
        // normal (-1, 0, 0) and offset -1; a centre at 0 gives 0 > -1, so it becomes (1, 0, 0)
        // with offset 1.
        if (face.normal.dot(centre) > face.offset) {
            // Wound the other way round: a flat hull's two sides, or the computer's own order.
            face.normal = -face.normal;
            face.offset = -face.offset;
            std::reverse(face.corners.begin(), face.corners.end());
        }
        for (size_t i = 0; i < face.corners.size(); ++i) {
            const int a = face.corners[i];
            const int b = face.corners[(i + 1) % face.corners.size()];
            // Neighbouring faces walk a shared edge in opposite directions: 2 to 5 and 5 to 2 both
            // become (2, 5), and the sort below brings them together for unique.
            features.edges.emplace_back(std::min(a, b), std::max(a, b));
        }
        features.faces.push_back(std::move(face));
    }
    std::sort(features.edges.begin(), features.edges.end());
    features.edges.erase(std::unique(features.edges.begin(), features.edges.end()), features.edges.end());
    return features;
}

}  // namespace engine
