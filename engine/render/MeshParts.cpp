/*
 * Reads a list of placed primitives and merges them into a single mesh. Decode checks the list
 * item by item, going on after a bad one so that one load can report several errors, and writes
 * its output only if all passed. Build then walks the submesh numbers from 0 up, which is why
 * Decode insists that they have no gap.
 */
#include "engine/render/MeshParts.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Euler.h"

namespace engine {

void MeshPart::Describe(Schema<MeshPart>& s) {
    s.Field("position", &MeshPart::position, FieldRange::Coordinate());
    s.Field("rotation", &MeshPart::rotation, FieldRange::Degrees());
    // Decode uses the value as an index into a table of kMaxSubMeshes entries, so the two limits
    // must agree.
    s.Field("submesh", &MeshPart::submesh, FieldRange::Between(0.0, MeshParts::kMaxSubMeshes - 1));
    s.Field("uvRect", &MeshPart::uvRect, FieldRange::Unit());
}

bool MeshParts::Decode(const nlohmann::json& value, DecodeContext& ctx, MeshParts& out) {
    if (!value.is_array()) {
        return ctx.Fail("expected a list of mesh parts, got " + DecodeContext::TypeName(value));
    }
    if (value.empty() || value.size() > kMaxParts) {
        return ctx.Fail("expected 1 to " + std::to_string(kMaxParts) + " mesh parts, got " +
                        std::to_string(value.size()));
    }
    MeshParts result;
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
        ctx.Push(i);
        const nlohmann::json& item = value[i];
        MeshPart part;
        if (!item.is_object()) {
            ok = ctx.Fail("expected a mesh part {\"primitive\": ..., \"position\": [...]}, got " +
                          DecodeContext::TypeName(item));
            ctx.Pop();
            continue;
        }
        // The placement keys are the part's; the rest describe its primitive.
        nlohmann::json placement = nlohmann::json::object();
        nlohmann::json shape = item;
        for (const char* key : {"position", "rotation", "submesh", "uvRect"}) {
            if (item.contains(key)) {
                placement[key] = item[key];
                // MeshPrimitive::Decode rejects keys that are not parameters of its kind, so these
                // must go.
                shape.erase(key);
            }
        }
        std::vector<Patch<MeshPart>> patches;
        if (DecodeFields<MeshPart>(placement, ctx, "mesh part", {}, patches) &&
            MeshPrimitive::Decode(shape, ctx, part.shape)) {
            for (const auto& patch : patches) {
                patch(part);
            }
            if (part.shape.primitive == EnMeshPrimitive::SLIDING_GOAL) {
                ok = ctx.Fail("a sliding goal cannot be a mesh part (its blend shape does not carry over)");
            }
            result.parts.push_back(part);
        } else {
            ok = false;
        }
        ctx.Pop();
    }
    int highest = -1;
    std::vector<bool> used(kMaxSubMeshes, false);
    for (const MeshPart& part : result.parts) {
        highest = std::max(highest, part.submesh);
        used[static_cast<size_t>(part.submesh)] = true;
    }
    // Skipped after an earlier failure, since a rejected part is absent from the result and would
    // look like a gap. Submeshes 0 and 2 alone fail at 1.
    for (int s = 0; ok && s <= highest; ++s) {
        if (!used[static_cast<size_t>(s)]) {
            ok = ctx.Fail("no part is in submesh " + std::to_string(s) + ", below submesh " +
                          std::to_string(highest) + ": submeshes run from 0 without a gap");
        }
    }
    if (ok) {
        out = std::move(result);
    }
    return ok;
}

Mesh MeshParts::Build() const {
    int highest = 0;
    for (const MeshPart& part : parts) {
        highest = std::max(highest, part.submesh);
    }
    std::vector<Mesh::Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Mesh::SubMesh> ranges;
    // Parts are visited once per submesh so that its indices end up adjacent, as SetSubMeshes
    // requires: parts in submeshes 1, 0, 1 are laid out as the second part, then the first, then
    // the third.
    for (int s = 0; s <= highest; ++s) {
        const auto first = static_cast<uint32_t>(indices.size());
        for (const MeshPart& part : parts) {
            if (part.submesh != s) {
                continue;
            }
            const Mesh piece = part.shape.Build();
            const glm::quat turn = QuatFromEuler(part.rotation);
            // Piece indices start at 0, so they are shifted by the vertices already stored: after
            // a 24-vertex box, index 5 becomes 29.
            const auto base = static_cast<uint32_t>(vertices.size());
            for (Mesh::Vertex v : piece.Vertices()) {
                // There is no scale, so turning the normal keeps its length, and the winding
                // survives.
                v.position = turn * v.position + part.position;
                v.normal = turn * v.normal;
                // With uvRect (0.5, 0, 1, 1) a u of 0.5 becomes 0.75.
                v.uv = glm::mix(glm::vec2(part.uvRect.x, part.uvRect.y),
                                glm::vec2(part.uvRect.z, part.uvRect.w), v.uv);
                vertices.push_back(v);
            }
            for (const uint32_t index : piece.Indices()) {
                indices.push_back(base + index);
            }
        }
        ranges.push_back({first, static_cast<uint32_t>(indices.size()) - first});
    }
    Mesh mesh(std::move(vertices), std::move(indices));
    mesh.SetSubMeshes(std::move(ranges));
    return mesh;
}

}  // namespace engine
