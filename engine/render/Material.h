#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/Color.h"
#include "engine/content/ResourceKind.h"
#include "engine/content/Schema.h"

namespace engine {

// How a surface looks, shared by every renderer and particle system that names it.
//
// Like every resource a material is handed out as std::shared_ptr<const Material>, but its colour
// and emission are live, shared state: SetColor on the const object changes what every user of
// the material draws, at once (a side's towers fade together because they share one material).
// Each change bumps Version(), so a renderer re-uploads only what moved. A material loaded from
// content keeps such changes for as long as the library caches it; ResetToAuthored() puts back
// the file's values. A look of its own for one object needs a material of its own: Clone() or
// CreateRuntime(). Single-threaded, like the world.
//
// Content: resources/<path>.json holding
//   {"material": {"color": [r, g, b, a] or "#RRGGBB", "emission": "#000000",
//                 "texture": null or "Textures/Grid", "unlit": false, "transparent": false}}
// Colours are linear RGBA in 0..1; a texture is a PNG image under resources/ named without extension.
class Material {
public:
    struct Settings {
        engine::Color color{1.0f};
        engine::Color emission{0.0f, 0.0f, 0.0f, 1.0f};  // added to the lit colour; black for none
        std::string texture;                             // image path, empty for none
        bool unlit = false;                              // drawn in its own colour, without lights or shadows
        bool transparent = false;                        // alpha-blended, drawn after the opaque surfaces

        static void Describe(Schema<Settings>& s);
    };

    explicit Material(Settings settings, std::string path = {});
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<const Material> CreateRuntime(engine::Color color);
    static std::shared_ptr<const Material> CreateRuntime(Settings settings);
    // A new runtime material with this one's current values.
    std::shared_ptr<const Material> Clone() const;

    engine::Color Color() const { return color; }
    void SetColor(engine::Color value) const;
    engine::Color Emission() const { return emission; }
    void SetEmission(engine::Color value) const;
    void ResetToAuthored() const;

    const std::string& Texture() const { return authored.texture; }
    bool IsUnlit() const { return authored.unlit; }
    bool IsTransparent() const { return authored.transparent; }
    // The values the material was created with.
    const Settings& Authored() const { return authored; }
    // Resource path (relative to resources/, no extension); empty for runtime materials.
    const std::string& Path() const { return path; }
    // Bumped by every change of colour or emission.
    uint64_t Version() const { return version; }

private:
    Settings authored;
    std::string path;
    mutable engine::Color color;
    mutable engine::Color emission;
    mutable uint64_t version = 0;
};

template <>
struct ResourceTraits<Material> {
    static const ResourceKind& Kind();
};

}  // namespace engine
