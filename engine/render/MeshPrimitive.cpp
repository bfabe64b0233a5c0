/*
 * Turns mesh documents and primitive descriptions into generated meshes and supplies the loader
 * for the Mesh resource type. The loader picks between a parts list and a lone primitive, decodes
 * it and builds only when the context holds no errors. Decoding a primitive applies its fields
 * over the defaults, then checks the outcome against the parameter list of the chosen kind, so
 * Parameters and Build have to name the same fields for each kind.
 */
#include "engine/render/MeshPrimitive.h"

#include <fmt/format.h>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/JsonFile.h"
#include "engine/render/MeshParts.h"

namespace engine {

namespace {

constexpr int kMaxSegments = 256;

std::string Join(const std::vector<std::string_view>& names) {
    std::string text;
    for (const std::string_view name : names) {
        text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

// Only the key's presence counts here; a document with a malformed body is claimed too, and
// MeshFromJson reports it.
bool ClaimsMesh(const ContentLibrary&, const nlohmann::json& document) {
    return document.is_object() && document.contains("mesh");
}

std::shared_ptr<const void> MeshFromJson(ContentLibrary& library, const JsonFile& file, const std::string&) {
    DecodeContext ctx(library, file.Display());
    const nlohmann::json& root = file.Root();
    if (!root.is_object() || !root.contains("mesh")) {
        ctx.Fail(
            "expected a mesh document {\"mesh\": {\"primitive\": ...}} or {\"mesh\": {\"parts\": [...]}}");
        return nullptr;
    }
    // Loading continues past an unknown key to report more errors; the ErrorCount test further
    // down then stops the build, as ok knows nothing of this one.
    for (const auto& [key, value] : root.items()) {
        if (key != "mesh") {
            ctx.Push(key);
            ctx.Fail("unknown key '" + key + "' in a mesh document (keys: mesh)");
            ctx.Pop();
        }
    }
    const nlohmann::json& body = root["mesh"];
    ctx.Push("mesh");
    // A parts list takes precedence: if primitive stands beside it, that is reported as a stray
    // key.
    if (body.is_object() && body.contains("parts")) {
        MeshParts parts;
        for (const auto& [key, value] : body.items()) {
            if (key != "parts") {
                ctx.Push(key);
                ctx.Fail("'" + key + "' does not go with parts (each part names its own primitive)");
                ctx.Pop();
            }
        }
        ctx.Push("parts");
        const bool ok = MeshParts::Decode(body["parts"], ctx, parts);
        // Both levels, parts and mesh, are popped before the result is examined, so either return
        // leaves the context balanced.
        ctx.Pop();
        ctx.Pop();
        if (!ok || ctx.ErrorCount() > 0) {
            return nullptr;
        }
        return std::make_shared<const Mesh>(parts.Build());
    }
    MeshPrimitive primitive;
    const bool ok = MeshPrimitive::Decode(body, ctx, primitive);
    ctx.Pop();
    if (!ok || ctx.ErrorCount() > 0) {
        return nullptr;
    }
    return std::make_shared<const Mesh>(primitive.Build());
}

}  // namespace

const ResourceKind& ResourceTraits<Mesh>::Kind() {
    // Built on the first call and then shared, so each caller gets a reference to the same object.
    static const ResourceKind kind{typeid(Mesh), "mesh", ".json", &ClaimsMesh, &MeshFromJson, nullptr};
    return kind;
}

// The fields of all kinds are declared together, so a radius on a box is a known field here;
// Decode turns it down afterwards.
void MeshPrimitive::Describe(Schema<MeshPrimitive>& s) {
    s.Field("primitive", &MeshPrimitive::primitive);
    s.Field("size", &MeshPrimitive::size, FieldRange::AtMost(FieldRange::kWorldExtent));
    s.Field("center", &MeshPrimitive::center, FieldRange::Coordinate());
    s.Field("radius", &MeshPrimitive::radius, FieldRange::AtMost(FieldRange::kWorldExtent));
    s.Field("height", &MeshPrimitive::height, FieldRange::AtMost(FieldRange::kWorldExtent));
    s.Field("axis", &MeshPrimitive::axis);
    s.Field("segments", &MeshPrimitive::segments);
    s.Field("width", &MeshPrimitive::width, FieldRange::AtMost(FieldRange::kWorldExtent));
    s.Field("depth", &MeshPrimitive::depth, FieldRange::AtMost(FieldRange::kWorldExtent));
    s.Field("subdivisions", &MeshPrimitive::subdivisions);
    s.Field("openingWidth", &MeshPrimitive::openingWidth, FieldRange::AtMost(FieldRange::kWorldExtent));
}

// Decode uses this list both to reject keys foreign to the kind and to choose which values to
// check. The views point to string literals, so they stay valid after the call.
std::vector<std::string_view> MeshPrimitive::Parameters(EnMeshPrimitive kind) {
    switch (kind) {
        case EnMeshPrimitive::BOX:
            return {"size", "center"};
        case EnMeshPrimitive::SPHERE:
            return {"radius", "segments"};
        case EnMeshPrimitive::CAPSULE:
            return {"radius", "height", "axis", "segments"};
        case EnMeshPrimitive::CYLINDER:
            return {"radius", "height", "segments"};
        case EnMeshPrimitive::PLANE:
            return {"width", "depth", "subdivisions"};
        case EnMeshPrimitive::SLIDING_GOAL:
            return {"width", "height", "depth", "openingWidth"};
    }
    return {};
}

bool MeshPrimitive::Decode(const nlohmann::json& object, DecodeContext& ctx, MeshPrimitive& out) {
    if (!object.is_object()) {
        return ctx.Fail("expected a mesh primitive {\"primitive\": \"box\", ...}, got " +
                        DecodeContext::TypeName(object));
    }
    const std::string kinds = Join(std::vector<std::string_view>(EnumNames<EnMeshPrimitive>::names.begin(),
                                                                 EnumNames<EnMeshPrimitive>::names.end()));
    if (!object.contains("primitive")) {
        return ctx.Fail("missing \"primitive\" (one of " + kinds + ")");
    }
    std::vector<Patch<MeshPrimitive>> patches;
    if (!DecodeFields<MeshPrimitive>(object, ctx, "mesh primitive", {}, patches)) {
        return false;
    }
    // Omitted parameters keep their defaults, and the checks below cover those too. The patches
    // come first because the kind has to be known before its parameter list can be chosen.
    MeshPrimitive result;
    for (const auto& patch : patches) {
        patch(result);
    }
    const std::vector<std::string_view> used = Parameters(result.primitive);
    const std::string_view kindName = EnumToName(result.primitive);
    bool ok = true;
    // Records an error under its key and lets checking go on, so one pass can report several.
    const auto fail = [&](const char* key, const std::string& message) {
        ctx.Push(key);
        ctx.Fail(message);
        ctx.Pop();
        ok = false;
    };
    for (const auto& [key, value] : object.items()) {
        if (key != "primitive" && std::find(used.begin(), used.end(), key) == used.end()) {
            fail(key.c_str(), "'" + key + "' does not apply to a " + std::string(kindName) +
                                  " (its parameters: " + Join(used) + ")");
        }
    }
    // Parameters the kind does not use are skipped. The negated comparison also rejects NaN, which
    // a test for value <= 0 would let through.
    const auto positive = [&](const char* key, float value) {
        if (std::find(used.begin(), used.end(), key) != used.end() && !(value > 0.0f)) {
            fail(key, std::string(key) + " must be greater than 0, got " + fmt::format("{}", value));
        }
    };
    // The upper limit keeps vertex counts bounded: a plane of 256 subdivisions already has 257 *
    // 257 = 66049 vertices.
    const auto count = [&](const char* key, int value, int lowest) {
        if (std::find(used.begin(), used.end(), key) != used.end() &&
            (value < lowest || value > kMaxSegments)) {
            fail(key, std::string(key) + " must be " + std::to_string(lowest) + " to " +
                          std::to_string(kMaxSegments) + ", got " + std::to_string(value));
        }
    };
    if (result.primitive == EnMeshPrimitive::BOX &&
        !glm::all(glm::greaterThan(result.size, glm::vec3(0.0f)))) {
        fail("size", "every side of size must be greater than 0");
    }
    positive("radius", result.radius);
    positive("height", result.height);
    positive("width", result.width);
    positive("depth", result.depth);
    count("segments", result.segments, 3);
    count("subdivisions", result.subdivisions, 1);
    // Both ends are excluded. An opening as wide as the wall would leave no wall and a slide
    // distance of 0, so width 3 with opening 3 is refused.
    if (result.primitive == EnMeshPrimitive::SLIDING_GOAL &&
        !(result.openingWidth > 0.0f && result.openingWidth < result.width)) {
        fail("openingWidth",
             fmt::format("openingWidth must be greater than 0 and less than width ({}), got {}", result.width,
                         result.openingWidth));
    }
    if (ok) {
        // A failed decode leaves the caller's object as it was.
        out = result;
    }
    return ok;
}

// Checks nothing itself and relies on values that passed Decode. The return after the switch
// covers a value outside the enum and gives a mesh without vertices.
Mesh MeshPrimitive::Build() const {
    switch (primitive) {
        case EnMeshPrimitive::BOX:
            return Mesh::Box(size, center);
        case EnMeshPrimitive::SPHERE:
            return Mesh::Sphere(radius, segments);
        case EnMeshPrimitive::CAPSULE:
            return Mesh::Capsule(radius, height, axis, segments);
        case EnMeshPrimitive::CYLINDER:
            return Mesh::Cylinder(radius, height, segments);
        case EnMeshPrimitive::PLANE:
            return Mesh::Plane(width, depth, subdivisions);
        case EnMeshPrimitive::SLIDING_GOAL:
            return Mesh::WithSlidingOpening(width, height, depth, openingWidth);
    }
    return Mesh();
}

}  // namespace engine
