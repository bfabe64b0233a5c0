/*
 * Loads materials from JSON and keeps their live colour and emission apart from the authored
 * settings. The resource kind at the end ties the loading together: a document is claimed by its
 * "material" key, decoded into settings, and handed to the constructor, which copies the two live
 * values out. Later changes touch just those live values and count as new versions, so the
 * authored ones stay available for a reset.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/content/DecodeContext.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/JsonFile.h"

namespace engine {

void Material::Settings::Describe(Schema<Settings>& s) {
    s.Field("color", &Settings::color, FieldRange::Unit());
    s.Field("emission", &Settings::emission, FieldRange::Between(0.0, 100.0));
    s.Field("unlit", &Settings::unlit);
    s.Field("transparent", &Settings::transparent);
}

// The live values are read from `authored`, since `settings` has been moved from by then; this
// relies on `authored` being declared before them in the class.
Material::Material(Settings settings, std::string resourcePath)
    : authored(std::move(settings)),
      path(std::move(resourcePath)),
      color(authored.color),
      emission(authored.emission) {}

std::shared_ptr<const Material> Material::CreateRuntime(engine::Color value) {
    Settings settings;
    settings.color = value;
    return CreateRuntime(std::move(settings));
}

std::shared_ptr<const Material> Material::CreateRuntime(Settings settings) {
    return std::make_shared<const Material>(std::move(settings));
}

std::shared_ptr<const Material> Material::Clone() const {
    // Starting from the authored settings brings the texture and flags along. The live values then
    // become the clone's authored ones, so resetting the clone returns it to its look at cloning.
    Settings current = authored;
    current.color = color;
    current.emission = emission;
    return CreateRuntime(std::move(current));
}

void Material::SetColor(engine::Color value) const {
    // Setting an equal value leaves the version alone, so users comparing versions see no change.
    if (value != color) {
        color = value;
        ++version;
    }
}

void Material::SetEmission(engine::Color value) const {
    if (value != emission) {
        emission = value;
        ++version;
    }
}

void Material::ResetToAuthored() const {
    // Going through the setters raises the version by 0, 1 or 2, depending on how many values
    // differ.
    SetColor(authored.color);
    SetEmission(authored.emission);
}

namespace {

constexpr const char* kImageExtension = ".png";

bool ClaimsMaterial(const ContentLibrary&, const nlohmann::json& document) {
    return document.is_object() && document.contains("material");
}

// "texture": null or a path naming a PNG under resources/.
bool DecodeTexture(const nlohmann::json& value, DecodeContext& ctx, std::string& out) {
    if (value.is_null()) {
        out.clear();
        return true;
    }
    if (!value.is_string() || value.get<std::string>().empty()) {
        return ctx.Fail("expected an image path or null, got " + (value.is_string()
                                                                      ? std::string("an empty string")
                                                                      : DecodeContext::TypeName(value)));
    }
    const std::string path = value.get<std::string>();
    // front() and back() need a non-empty string, which the check above ensures. "Textures/Grid"
    // passes, while "../Grid" fails on its first part.
    bool inside = path.front() != '/' && path.back() != '/' && path.find('\\') == std::string::npos;
    for (const auto& part : std::filesystem::path(path)) {
        inside = inside && part != "." && part != ".." && !part.empty();
    }
    if (!inside) {
        return ctx.Fail("invalid image path '" + path + "' (relative to resources/, without extension)");
    }
    const ContentLibrary& library = ctx.Library();
    // The extension is appended rather than replaced, so a name with a dot such as "Grid.v2"
    // becomes "Grid.v2.png".
    const std::filesystem::path file = library.Root() / "resources" / (path + kImageExtension);
    std::error_code ec;
    // With `ec` passed, a file system error reads as a missing image instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        return ctx.Fail("no image '" + path + "' (" + library.Display(file).generic_string() + ")");
    }
    out = path;
    return true;
}

std::shared_ptr<const void> MaterialFromJson(ContentLibrary& library, const JsonFile& file,
                                             const std::string& path) {
    DecodeContext ctx(library, file.Display());
    const nlohmann::json& root = file.Root();
    if (!root.is_object() || !root.contains("material")) {
        ctx.Fail("expected a material document {\"material\": {\"color\": ...}}");
        return nullptr;
    }
    for (const auto& [key, value] : root.items()) {
        if (key != "material") {
            ctx.Push(key);
            ctx.Fail("unknown key '" + key + "' in a material document (keys: material)");
            ctx.Pop();
        }
    }
    const nlohmann::json& body = root["material"];
    ctx.Push("material");
    Material::Settings settings;
    std::vector<Patch<Material::Settings>> patches;
    // "texture" is not among the described fields, so it is named here and decoded separately
    // below.
    if (DecodeFields<Material::Settings>(body, ctx, "material", {"texture"}, patches)) {
        for (const auto& patch : patches) {
            patch(settings);
        }
    }
    if (body.is_object()) {
        if (const auto texture = body.find("texture"); texture != body.end()) {
            ctx.Push("texture");
            DecodeTexture(*texture, ctx, settings.texture);
            ctx.Pop();
        }
    }
    ctx.Pop();
    // Decoding carries on after a failure so that one load can report several; a single error
    // still rejects the material.
    if (ctx.ErrorCount() > 0) {
        return nullptr;
    }
    return std::make_shared<const Material>(std::move(settings), path);
}

}  // namespace

const ResourceKind& ResourceTraits<Material>::Kind() {
    static const ResourceKind kind{typeid(Material), "material",        ".json",
                                   &ClaimsMaterial,  &MaterialFromJson, nullptr};
    return kind;
}

}  // namespace engine
