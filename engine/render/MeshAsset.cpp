/*
 * Decodes a mesh slot into a patch: an inline object is built into a new mesh at once, while a
 * path or null goes to the Asset<Mesh> codec.
 */
#include "engine/render/MeshAsset.h"

#include <nlohmann/json.hpp>

#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"
#include "engine/render/MeshPrimitive.h"

namespace engine {

bool FieldCodec<MeshAsset>::Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<MeshAsset>& out) {
    if (value.is_object()) {
        MeshPrimitive primitive;
        if (!MeshPrimitive::Decode(value, ctx, primitive)) {
            return false;
        }
        // The empty path is what marks the mesh as inline for IsInline.
        out = AssignPatch(MeshAsset("", std::make_shared<const Mesh>(primitive.Build())));
        return true;
    }
    if (!value.is_null() && !value.is_string()) {
        return ctx.Fail("expected a mesh path, an inline primitive {\"primitive\": ...} or null, got " +
                        DecodeContext::TypeName(value));
    }
    Patch<Asset<Mesh>> asset;
    if (!FieldCodec<Asset<Mesh>>::Decode(value, ctx, asset)) {
        return false;
    }
    // MeshAsset derives from Asset<Mesh>, so the base patch can write straight into it.
    out = [asset = std::move(asset)](MeshAsset& target) { asset(target); };
    return true;
}

}  // namespace engine
