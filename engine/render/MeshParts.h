#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitive.h"

namespace engine {

class DecodeContext;

// A mesh put together from primitives, as a mesh file writes it:
//   {"mesh": {"parts": [
//       {"primitive": "cylinder", "radius": 0.1, "height": 1.5, "position": [-1, 0.75, 0]},
//       {"primitive": "box", "size": [3, 0.02, 1], "rotation": [20, 0, 0], "submesh": 1}]}}
// Each part is a primitive (any but the sliding goal, whose blend shape would not carry over)
// turned by `rotation` (Euler degrees, as a transform's) and moved to `position`; parts with
// the same `submesh` (default 0) are drawn with the same material; `uvRect` places a part's
// texture coordinates in a part of the texture. One mesh, so one renderer
// and one object stand for what would otherwise take an object per piece.
struct MeshPart {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    int submesh = 0;
    // Where the part's texture coordinates land in the texture: (u0, v0, u1, v1). A few parts
    // sharing one texture (an atlas) share one material, so the mesh draws in one call.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    MeshPrimitive shape;

    static void Describe(Schema<MeshPart>& s);
};

class MeshParts {
public:
    static constexpr int kMaxSubMeshes = 16;
    static constexpr size_t kMaxParts = 256;

    // Decodes the "parts" array at the context's current pointer. The submeshes the parts name
    // must run from 0 without a gap. False when anything was reported.
    static bool Decode(const nlohmann::json& parts, DecodeContext& ctx, MeshParts& out);

    Mesh Build() const;

    const std::vector<MeshPart>& Parts() const { return parts; }

private:
    std::vector<MeshPart> parts;
};

}  // namespace engine
