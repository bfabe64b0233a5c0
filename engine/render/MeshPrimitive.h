#pragma once

#include <array>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

#include "engine/content/EnumNames.h"
#include "engine/content/Schema.h"
#include "engine/render/Mesh.h"

namespace engine {

class DecodeContext;

enum class EnMeshPrimitive { BOX, SPHERE, CAPSULE, CYLINDER, PLANE, SLIDING_GOAL };

template <>
struct EnumNames<EnMeshPrimitive> {
    static constexpr std::array<std::string_view, 6> names{"box",      "sphere", "capsule",
                                                           "cylinder", "plane",  "slidingGoal"};
};

// A generated mesh as content writes it, in a mesh file {"mesh": {...}} or inline in a renderer:
//   {"primitive": "box", "size": [1, 1, 1], "center": [0, 0.5, 0]}
//   {"primitive": "sphere", "radius": 0.5, "segments": 24}
//   {"primitive": "capsule", "radius": 0.5, "height": 2, "axis": "Y", "segments": 24}
//   {"primitive": "cylinder", "radius": 0.5, "height": 2, "segments": 24}
//   {"primitive": "plane", "width": 10, "depth": 10, "subdivisions": 1}
//   {"primitive": "slidingGoal", "width": 4, "height": 1, "depth": 0.5, "openingWidth": 1.5}
// Lengths in metres; see the Mesh generators for the shapes.
struct MeshPrimitive {
    EnMeshPrimitive primitive = EnMeshPrimitive::BOX;
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};  // box only: where its middle lies in mesh space
    float radius = 0.5f;
    float height = 2.0f;
    EnAxis axis = EnAxis::Y;
    int segments = 24;
    float width = 1.0f;
    float depth = 1.0f;
    int subdivisions = 1;
    float openingWidth = 0.5f;

    static void Describe(Schema<MeshPrimitive>& s);

    // Decodes `object` at the context's current pointer. "primitive" is required; a parameter the
    // primitive does not use, or a value out of range, is reported. False when anything was.
    static bool Decode(const nlohmann::json& object, DecodeContext& ctx, MeshPrimitive& out);
    // The parameter names `kind` reads (besides "primitive").
    static std::vector<std::string_view> Parameters(EnMeshPrimitive kind);

    Mesh Build() const;
};

}  // namespace engine
