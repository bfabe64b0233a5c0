/*
 * Checks how materials are loaded from JSON content, shared between renderers, changed at run time
 * and copied, and how faulty documents are reported. Loading a path again gives the same object,
 * so a colour set through one holder shows up for the others, and a version number tells them that
 * something changed. The error cases write a small content tree of their own, load from it and
 * look for the message at a given place in the document.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;

TEST(Material, LoadsFromContentOnceWithItsSettings) {
    auto library = RenderContent();
    const auto tower = library->Load<Material>("Materials/Tower");
    ASSERT_TRUE(tower) << DumpErrors(*library);
    EXPECT_EQ(tower->Color(), Color(232 / 255.0f, 74 / 255.0f, 95 / 255.0f, 1.0f));
    EXPECT_EQ(tower->Emission(), Color(0, 0, 0, 1));
    EXPECT_EQ(tower->Texture(), "");
    EXPECT_FALSE(tower->IsUnlit());
    EXPECT_FALSE(tower->IsTransparent());
    EXPECT_EQ(tower->Path(), "Materials/Tower");
    // The second load must return the very same material, not an equal copy; the sharing tested
    // below rests on this.
    EXPECT_EQ(library->Load<Material>("Materials/Tower"), tower);

    const auto floor = library->Load<Material>("Materials/Floor");
    ASSERT_TRUE(floor) << DumpErrors(*library);
    EXPECT_EQ(floor->Texture(), "Textures/Grid");
    EXPECT_EQ(floor->Color(), Color(0.9f, 0.92f, 0.95f, 1.0f));

    const auto spark = library->Load<Material>("Materials/Spark");
    ASSERT_TRUE(spark) << DumpErrors(*library);
    EXPECT_TRUE(spark->IsUnlit());
    EXPECT_TRUE(spark->IsTransparent());
}

TEST(Material, ColourSetOnceReachesEveryRendererSharingIt) {
    auto library = RenderContent();
    engine::World world;
    auto* a = world.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(library->Load<Material>("Materials/Tower"));
    b->SetSharedMaterial(library->Load<Material>("Materials/Tower"));
    ASSERT_TRUE(a->SharedMaterial());
    // Both counters are read before the change, so the test can tell a new material version from a
    // new renderer version.
    const uint64_t before = b->SharedMaterial()->Version();
    const uint64_t rendererBefore = b->Version();

    const Color red(1, 0, 0, 1);
    a->SharedMaterial()->SetColor(red);
    EXPECT_EQ(b->SharedMaterial()->Color(), red);
    // The library hands out the changed object, so a later load sees the colour set at run time
    // and not the one in the file.
    EXPECT_EQ(library->Load<Material>("Materials/Tower")->Color(), red);
    EXPECT_EQ(b->SharedMaterial()->Version(), before + 1);
    EXPECT_EQ(b->Version(), rendererBefore) << "a colour change is the material's, not the renderer's";
    a->SharedMaterial()->SetColor(red);
    EXPECT_EQ(b->SharedMaterial()->Version(), before + 1) << "no change, no new version";

    // The reset goes through b and is read through a. It changes red back to the authored colour,
    // so it counts as the second change: before + 2.
    b->SharedMaterial()->ResetToAuthored();
    EXPECT_EQ(a->SharedMaterial()->Color(), a->SharedMaterial()->Authored().color);
    EXPECT_EQ(a->SharedMaterial()->Version(), before + 2);
}

// A clone takes the current values, including an emission set after creation, and from then on the
// two change separately.
TEST(Material, ClonesAndRuntimeMaterialsHaveTheirOwnColour) {
    const auto original = Material::CreateRuntime(Color(0, 0, 1, 1));
    EXPECT_EQ(original->Path(), "");
    original->SetEmission(Color(0.2f, 0.2f, 0.2f, 1));
    const auto copy = original->Clone();
    EXPECT_EQ(copy->Color(), Color(0, 0, 1, 1));
    EXPECT_EQ(copy->Emission(), Color(0.2f, 0.2f, 0.2f, 1));
    copy->SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(original->Color(), Color(0, 0, 1, 1));
}

// One faulty document: its full JSON text, the JSON pointer to the place where the error must be
// reported, and the expected message. The name becomes part of the test's name.
struct BadMaterial {
    std::string name;
    std::string document;
    std::string pointer;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const BadMaterial& c, std::ostream* os) {
    *os << c.name;
}

class MaterialErrors : public ::testing::TestWithParam<BadMaterial> {};

// A fault must do both: make the load return nothing and leave an error with the right file,
// pointer and message.
TEST_P(MaterialErrors, AreReportedWhereTheyAre) {
    TempContent content;
    content.Write("resources/Textures/Real.png", "not checked here");
    content.Write("resources/Materials/Bad.json", GetParam().document);
    auto library = RenderContent(content.Root());
    EXPECT_FALSE(library->Load<Material>("Materials/Bad"));
    EXPECT_TRUE(
        HasError(*library, "content/resources/Materials/Bad.json", GetParam().pointer, GetParam().message));
}

// The lambda turns each case's name into a test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Material, MaterialErrors,
    ::testing::Values(BadMaterial{"ShortHexColour", R"({"material": {"color": "#12345"}})", "/material/color",
                                  "expected a colour"},
                      BadMaterial{"MissingImage", R"({"material": {"texture": "Textures/None"}})",
                                  "/material/texture",
                                  "no image 'Textures/None' (content/resources/Textures/None.png)"},
                      BadMaterial{"ImageOutsideResources", R"({"material": {"texture": "../Textures/Real"}})",
                                  "/material/texture", "invalid image path '../Textures/Real'"},
                      BadMaterial{"ImageAsNumber", R"({"material": {"texture": 5}})", "/material/texture",
                                  "expected an image path or null, got number"},
                      BadMaterial{"UnknownSetting", R"({"material": {"shininess": 5}})",
                                  "/material/shininess", "unknown field 'shininess' for material"},
                      BadMaterial{"FlagAsNumber", R"({"material": {"unlit": 1}})", "/material/unlit",
                                  "expected true or false"},
                      BadMaterial{"ExtraKey", R"({"material": {}, "shader": "x"})", "/shader",
                                  "unknown key 'shader' in a material document (keys: material)"}),
    [](const auto& info) { return info.param.name; });

// The file's bytes are not a real PNG, yet the material loads: the image has to exist at this
// point, but it is not decoded.
TEST(Material, ExistingImageIsAccepted) {
    TempContent content;
    content.Write("resources/Textures/Real.png", "png bytes");
    content.Write("resources/Materials/Good.json", R"({"material": {"texture": "Textures/Real"}})");
    auto library = RenderContent(content.Root());
    const auto material = library->Load<Material>("Materials/Good");
    ASSERT_TRUE(material) << DumpErrors(*library);
    EXPECT_EQ(material->Texture(), "Textures/Real");
}

}  // namespace
