#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/content/Asset.h"
#include "engine/content/Schema.h"
#include "engine/render/Mesh.h"

namespace engine {

// A renderer's mesh slot. Content writes either a mesh resource path ("Meshes/Block") or a
// primitive inline ({"primitive": "sphere", "radius": 0.5}); an inline mesh is generated once,
// when its document loads, and shared by every object made from that document. Null is none.
class MeshAsset : public Asset<Mesh> {
public:
    MeshAsset() = default;
    MeshAsset(std::string path, std::shared_ptr<const Mesh> mesh)
        : Asset<Mesh>(std::move(path), std::move(mesh)) {}
    MeshAsset(const Asset<Mesh>& asset) : Asset<Mesh>(asset) {}

    // Generated from an inline primitive or set by code rather than named by path.
    bool IsInline() const { return Get() != nullptr && Path().empty(); }
};

template <>
struct FieldCodec<MeshAsset> {
    static bool Decode(const nlohmann::json& value, DecodeContext& ctx, Patch<MeshAsset>& out);
};

}  // namespace engine
