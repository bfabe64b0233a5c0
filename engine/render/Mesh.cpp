/*
 * Generates triangle meshes for simple solids and keeps finished meshes consistent. Each shape
 * function gathers vertices, blend offsets and indices in a local Geometry, then moves them into a
 * Mesh, whose constructor makes one submesh and computes the bounds. The sliding wall afterwards
 * splits its indices into two submeshes and attaches its offsets as a blend shape. Blending leaves
 * the stored vertices alone: it writes positions to the caller's buffer or returns bounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

using Vertex = Mesh::Vertex;

// Collects vertices and triangles; the wound order of every helper follows the rule in Mesh.h.
class Geometry {
public:
    uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv,
                 const glm::vec3& delta = glm::vec3(0.0f)) {
        vertices.push_back({position, normal, uv});
        deltas.push_back(delta);
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void Triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

    // A quad facing `n`, seen from outside with `u` to the right and `v` up (so cross(v, u) = n).
    // `corner(su, sv)` gives the position (and blend delta) of the corner at signs su, sv.
    template <class Corner>
    void Quad(const glm::vec3& n, Corner corner) {
        // In this order edge 0 to 1 runs along v and 0 to 2 along u + v, so the first triangle's
        // cross product points along cross(v, u), which is n.
        static const std::array<glm::vec2, 4> kSigns{glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1),
                                                     glm::vec2(1, -1)};
        std::array<uint32_t, 4> id{};
        for (size_t i = 0; i < 4; ++i) {
            const auto [position, delta] = corner(kSigns[i].x, kSigns[i].y);
            id[i] = Add(position, n, (kSigns[i] + 1.0f) * 0.5f, delta);
        }
        Triangle(id[0], id[1], id[2]);
        Triangle(id[0], id[2], id[3]);
    }

    // An axis-aligned box from `lo` to `hi`; `cornerDelta` (indexed by bit 0 = max x, bit 1 =
    // max y, bit 2 = max z) moves its corners for a blend shape. Zero extents stay well wound.
    void Box(const glm::vec3& lo, const glm::vec3& hi, const std::array<glm::vec3, 8>& cornerDelta = {}) {
        struct Face {
            glm::vec3 n, u, v;
        };
        static const std::array<Face, 6> kFaces{{
            {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
            {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
            {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        }};
        // Normals come from the table, not from the positions, so a box of zero width keeps valid
        // ones until a blend shape widens it. Faces share no vertices: a box adds 24 vertices and
        // 36 indices.
        for (const Face& face : kFaces) {
            Quad(face.n, [&](float su, float sv) {
                // The three axes are perpendicular units, so each component is +1 or -1 and picks
                // a side: (1, -1, 1) gives bits 5, the corner at max x, min y, max z.
                const glm::vec3 sign = face.n + su * face.u + sv * face.v;
                const int bits = (sign.x > 0 ? 1 : 0) | (sign.y > 0 ? 2 : 0) | (sign.z > 0 ? 4 : 0);
                const glm::vec3 position(sign.x > 0 ? hi.x : lo.x, sign.y > 0 ? hi.y : lo.y,
                                         sign.z > 0 ? hi.z : lo.z);
                return std::pair{position, cornerDelta[static_cast<size_t>(bits)]};
            });
        }
    }

    // A grid of rows (top to bottom) by columns + 1 (around +y, from +z towards +x) of vertices
    // added from `first`, joined into an outward-facing surface. A pole row collapses to a point,
    // so only one triangle of each cell touching it is kept.
    void Grid(uint32_t first, int rows, int columns, bool topPole, bool bottomPole) {
        const auto at = [&](int row, int column) {
            return first + static_cast<uint32_t>(row * (columns + 1) + column);
        };
        for (int r = 0; r + 1 < rows; ++r) {
            const bool topRow = topPole && r == 0;
            const bool bottomRow = bottomPole && r + 2 == rows;
            for (int c = 0; c < columns; ++c) {
                const uint32_t a = at(r, c), b = at(r, c + 1), lower = at(r + 1, c), d = at(r + 1, c + 1);
                // At the top pole a and b share one position, so this triangle would have no area;
                // at the bottom pole the same holds for lower and d in the other one.
                if (!topRow) {
                    Triangle(a, lower, b);
                }
                if (!bottomRow) {
                    Triangle(b, lower, d);
                }
            }
        }
    }

    Mesh Build() { return Mesh(std::move(vertices), std::move(indices)); }

    std::vector<Vertex> vertices;
    std::vector<glm::vec3> deltas;
    std::vector<uint32_t> indices;
};

// Angle `column` of `columns` around the axis; the seam column repeats column 0 exactly.
glm::vec2 Around(int column, int columns) {
    // The modulo makes column == columns yield angle 0 rather than a rounded two pi, so the seam
    // closes without a crack.
    const float phi =
        glm::two_pi<float>() * static_cast<float>(column % columns) / static_cast<float>(columns);
    return {std::sin(phi), std::cos(phi)};  // x, z
}

// A ring of the sphere-like surfaces: `theta` from the top (0) to the bottom (pi).
void AddRing(Geometry& g, float radius, float theta, float yOffset, float v, int columns, bool pole) {
    const float y = std::cos(theta);
    // The float sine of pi is not exactly zero, so poles are set by hand. A pole row still gets
    // columns + 1 vertices, as Grid expects full rows, each with its own u.
    const float s = pole ? 0.0f : std::sin(theta);
    for (int c = 0; c <= columns; ++c) {
        const glm::vec2 xz = Around(c, columns);
        const glm::vec3 normal =
            pole ? glm::vec3(0.0f, y > 0 ? 1.0f : -1.0f, 0.0f) : glm::vec3(xz.x * s, y, xz.y * s);
        g.Add(normal * radius + glm::vec3(0.0f, yOffset, 0.0f), normal,
              {static_cast<float>(c) / static_cast<float>(columns), v});
    }
}

// Turns geometry built along +y onto `axis` with a proper rotation (winding kept).
glm::vec3 OntoAxis(const glm::vec3& p, EnAxis axis) {
    // Both cases have determinant +1. Merely swapping two coordinates would mirror the mesh and
    // turn its triangles inside out.
    switch (axis) {
        case EnAxis::X:
            return {p.y, -p.x, p.z};
        case EnAxis::Z:
            return {p.x, -p.z, p.y};
        case EnAxis::Y:
            break;
    }
    return p;
}

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertexList, std::vector<uint32_t> indexList)
    : vertices(std::move(vertexList)), indices(std::move(indexList)) {
    subMeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    bounds = Bounds::Empty();
    for (const Vertex& v : vertices) {
        bounds.Encapsulate(v.position);
    }
}

// The constructor does not call this. A mesh with no indices passes.
bool Mesh::IsWellFormed() const {
    if (indices.size() % 3 != 0) {
        return false;
    }
    return std::all_of(indices.begin(), indices.end(), [&](uint32_t i) { return i < vertices.size(); });
}

bool Mesh::SetSubMeshes(std::vector<SubMesh> ranges) {
    // Holds where the coming range has to start. For 108 indices, {0, 72} and {72, 36} move it to
    // 72 and then 108 and pass; a gap or overlap fails in the loop, a list that stops short at the
    // final comparison.
    uint32_t next = 0;
    for (const SubMesh& range : ranges) {
        if (range.firstIndex != next || range.indexCount % 3 != 0) {
            return false;
        }
        next += range.indexCount;
    }
    if (ranges.empty() || next != indices.size()) {
        return false;
    }
    subMeshes = std::move(ranges);
    return true;
}

// Names are not checked for duplicates when added, so the first shape of a name wins.
int Mesh::BlendShapeIndex(std::string_view name) const {
    for (size_t i = 0; i < blendShapes.size(); ++i) {
        if (blendShapes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Mesh::AddBlendShape(std::string name, std::vector<glm::vec3> deltas) {
    if (deltas.size() != vertices.size()) {
        return false;
    }
    blendShapes.push_back({std::move(name), std::move(deltas)});
    return true;
}

void Mesh::BlendedPositions(std::span<const float> weights, std::vector<glm::vec3>& out) const {
    out.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        out[i] = vertices[i].position;
    }
    // Surplus weights are ignored. Weights are not clamped: 50 adds half the delta, 200 adds
    // twice.
    const size_t shapes = std::min(weights.size(), blendShapes.size());
    for (size_t s = 0; s < shapes; ++s) {
        const float w = weights[s] / kFullWeight;
        if (w == 0.0f) {
            continue;
        }
        const auto& deltas = blendShapes[s].deltas;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += deltas[i] * w;
        }
    }
}

Bounds Mesh::BlendedBounds(std::span<const float> weights) const {
    const size_t shapes = std::min(weights.size(), blendShapes.size());
    // With no weights, or only zeros for the existing shapes, the stored bounds already fit and
    // the blending is skipped.
    if (std::all_of(weights.begin(), weights.begin() + static_cast<std::ptrdiff_t>(shapes),
                    [](float w) { return w == 0.0f; })) {
        return bounds;
    }
    std::vector<glm::vec3> positions;
    BlendedPositions(weights, positions);
    Bounds result = Bounds::Empty();
    for (const glm::vec3& p : positions) {
        result.Encapsulate(p);
    }
    return result;
}

Mesh Mesh::Box(const glm::vec3& size, const glm::vec3& center) {
    Geometry g;
    g.Box(center - size * 0.5f, center + size * 0.5f);
    return g.Build();
}

Mesh Mesh::Sphere(float radius, int segments) {
    return Capsule(radius, 0.0f, EnAxis::Y, segments);
}

Mesh Mesh::Capsule(float radius, float height, EnAxis axis, int segments) {
    const int columns = std::max(3, segments);
    const int half = std::max(1, columns / 4);  // rows per hemisphere, pole excluded
    // Length between the hemispheres, clamped so that a height up to 2 * radius gives a sphere.
    // Radius 0.5 and height 2 leave 1 here and a total of 2.
    const float straight = std::max(0.0f, height - 2.0f * radius);
    const bool split = straight > 0.0f;
    Geometry g;
    int rows = 0;
    const float total = 2.0f * radius + straight;
    // Steps count down from the top pole, with step == half at the equator. The v coordinate
    // follows height rather than theta, from 1 at the top to 0 at the bottom: for radius 0.5 and
    // height 2 the upper equator gets (0.5 + 1) / 2 = 0.75.
    const auto ring = [&](int step, float yOffset) {
        const float theta = glm::half_pi<float>() * static_cast<float>(step) / static_cast<float>(half);
        const float y = std::cos(theta) * radius + yOffset;
        AddRing(g, radius, theta, yOffset, (y + total * 0.5f) / total, columns,
                step == 0 || step == 2 * half);
        ++rows;
    };
    for (int step = 0; step <= half; ++step) {
        ring(step, straight * 0.5f);
    }
    // With a straight part the equator ring is added twice, at its top and its bottom, and Grid's
    // band between them forms the wall. A sphere starts one step later, since a repeated ring
    // would make a band without area: 24 segments give 13 rows, or 14 when split.
    for (int step = split ? half : half + 1; step <= 2 * half; ++step) {
        ring(step, -straight * 0.5f);
    }
    g.Grid(0, rows, columns, true, true);
    for (Vertex& v : g.vertices) {
        v.position = OntoAxis(v.position, axis);
        v.normal = OntoAxis(v.normal, axis);
    }
    return g.Build();
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    const int columns = std::max(3, segments);
    const float top = height * 0.5f;
    Geometry g;
    for (const float y : {top, -top}) {
        for (int c = 0; c <= columns; ++c) {
            const glm::vec2 xz = Around(c, columns);
            const glm::vec3 normal(xz.x, 0.0f, xz.y);
            g.Add(normal * radius + glm::vec3(0.0f, y, 0.0f), normal,
                  {static_cast<float>(c) / static_cast<float>(columns), y > 0 ? 1.0f : 0.0f});
        }
    }
    g.Grid(0, 2, columns, false, false);
    for (const float y : {top, -top}) {
        const glm::vec3 normal(0.0f, y > 0 ? 1.0f : -1.0f, 0.0f);
        const uint32_t centre = g.Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(g.vertices.size());
        // No seam column here: cap uv is a flat projection of the circle, so the last triangle can
        // wrap to the first vertex through the modulo.
        for (int c = 0; c < columns; ++c) {
            const glm::vec2 xz = Around(c, columns);
            g.Add({xz.x * radius, y, xz.y * radius}, normal, (xz + 1.0f) * 0.5f);
        }
        for (int c = 0; c < columns; ++c) {
            const uint32_t a = first + static_cast<uint32_t>(c);
            const uint32_t b = first + static_cast<uint32_t>((c + 1) % columns);
            // Angles run from +z towards +x, and cross(z, x) is +y, so (centre, a, b) faces up;
            // the bottom cap swaps a and b to face down.
            if (y > 0) {
                g.Triangle(centre, a, b);
            } else {
                g.Triangle(centre, b, a);
            }
        }
    }
    return g.Build();
}

Mesh Mesh::Plane(float width, float depth, int subdivisions) {
    const int n = std::max(1, subdivisions);
    Geometry g;
    for (int iz = 0; iz <= n; ++iz) {
        for (int ix = 0; ix <= n; ++ix) {
            const glm::vec2 uv(static_cast<float>(ix) / static_cast<float>(n),
                               static_cast<float>(iz) / static_cast<float>(n));
            g.Add({(uv.x - 0.5f) * width, 0.0f, (uv.y - 0.5f) * depth}, {0.0f, 1.0f, 0.0f}, uv);
        }
    }
    const auto at = [n](int ix, int iz) { return static_cast<uint32_t>(iz * (n + 1) + ix); };
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            g.Triangle(at(ix, iz), at(ix, iz + 1), at(ix + 1, iz + 1));
            g.Triangle(at(ix, iz), at(ix + 1, iz + 1), at(ix + 1, iz));
        }
    }
    return g.Build();
}

Mesh Mesh::WithSlidingOpening(float width, float height, float depth, float openingWidth) {
    const float opening = std::clamp(openingWidth, 0.0f, width);
    const float left = -width * 0.5f;
    const float right = width * 0.5f;
    const float front = -depth * 0.5f;
    const float back = depth * 0.5f;
    // A tenth of the depth, at least 0.02 but no thicker than the wall: depth 1 gives 0.1, 0.1
    // gives 0.02, 0.01 gives 0.01.
    const float net = std::min(depth, std::max(0.02f, depth * 0.1f));
    // Full travel of the opening. With width 3 and opening 1 it is 2: at weight 100 the left block
    // spans -1.5 to 0.5, the right block has shrunk to nothing at 1.5, and the net covers 0.5 to
    // 1.5.
    const glm::vec3 slide(width - opening, 0.0f, 0.0f);
    // Corners on the max-x side (bits with bit 0 set) or the min-x side that follow the opening.
    std::array<glm::vec3, 8> maxSide{};
    std::array<glm::vec3, 8> minSide{};
    std::array<glm::vec3, 8> all{};
    for (size_t corner = 0; corner < 8; ++corner) {
        (corner & 1 ? maxSide : minSide)[corner] = slide;
        all[corner] = slide;
    }
    Geometry g;
    // The opening starts at the left end: the left block has no width yet and grows with it.
    g.Box({left, 0.0f, front}, {left, height, back}, maxSide);
    g.Box({left + opening, 0.0f, front}, {right, height, back}, minSide);
    const auto wallIndices = static_cast<uint32_t>(g.indices.size());
    g.Box({left, 0.0f, back - net}, {left + opening, height, back}, all);
    // The deltas and the index count are taken before Build moves the geometry away. Add stored
    // one delta per vertex, as AddBlendShape demands, and the ranges, 0 to 72 and 72 to 108, cover
    // the three boxes.
    std::vector<glm::vec3> deltas = std::move(g.deltas);
    const auto total = static_cast<uint32_t>(g.indices.size());
    Mesh mesh = g.Build();
    mesh.SetSubMeshes({{0, wallIndices}, {wallIndices, total - wallIndices}});
    mesh.AddBlendShape("opening", std::move(deltas));
    return mesh;
}

}  // namespace engine
