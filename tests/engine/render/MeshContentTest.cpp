#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Mesh;

TEST(MeshContent, LoadsPrimitivesByPathOnce) {
    auto library = RenderContent();
    const auto block = library->Load<Mesh>("Meshes/Block");
    ASSERT_TRUE(block) << DumpErrors(*library);
    EXPECT_EQ(block->GetBounds().Size(), glm::vec3(1.0f, 0.5f, 1.0f));
    EXPECT_EQ(library->Load<Mesh>("Meshes/Block"), block) << "cached: every renderer shares one mesh";

    const auto goal = library->Load<Mesh>("Meshes/Goal");
    ASSERT_TRUE(goal) << DumpErrors(*library);
    EXPECT_EQ(goal->BlendShapeIndex("opening"), 0);
    EXPECT_EQ(goal->SubMeshes().size(), 2u);
    EXPECT_FLOAT_EQ(goal->GetBounds().Size().x, 4.0f);
    EXPECT_FALSE(library->HasErrors()) << DumpErrors(*library);
}

struct BadMesh {
    std::string name;
    std::string document;
    std::string pointer;
    std::string message;
};

void PrintTo(const BadMesh& c, std::ostream* os) {
    *os << c.name;
}

class MeshContentErrors : public ::testing::TestWithParam<BadMesh> {};

TEST_P(MeshContentErrors, AreReportedWhereTheyAre) {
    TempContent content;
    content.Write("resources/Meshes/Bad.json", GetParam().document);
    auto library = RenderContent(content.Root());
    EXPECT_FALSE(library->Load<Mesh>("Meshes/Bad"));
    EXPECT_TRUE(
        HasError(*library, "content/resources/Meshes/Bad.json", GetParam().pointer, GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    MeshContent, MeshContentErrors,
    ::testing::Values(
        BadMesh{
            "UnknownPrimitive", R"({"mesh": {"primitive": "torus"}})", "/mesh/primitive",
            "unknown value \"torus\" (expected one of box, sphere, capsule, cylinder, plane, slidingGoal)"},
        BadMesh{"MissingPrimitive", R"({"mesh": {"size": [1, 1, 1]}})", "/mesh",
                "missing \"primitive\" (one of box"},
        BadMesh{"ParameterOfAnotherPrimitive", R"({"mesh": {"primitive": "box", "radius": 1}})",
                "/mesh/radius", "'radius' does not apply to a box (its parameters: size, center)"},
        BadMesh{"MisspeltParameter", R"({"mesh": {"primitive": "box", "sise": [1, 1, 1]}})", "/mesh/sise",
                "unknown field 'sise' for mesh primitive"},
        BadMesh{"TooFewSegments", R"({"mesh": {"primitive": "sphere", "segments": 2}})", "/mesh/segments",
                "segments must be 3 to 256, got 2"},
        BadMesh{"ZeroRadius", R"({"mesh": {"primitive": "capsule", "radius": 0}})", "/mesh/radius",
                "radius must be greater than 0, got 0"},
        BadMesh{"FlatBox", R"({"mesh": {"primitive": "box", "size": [1, 0, 1]}})", "/mesh/size",
                "every side of size must be greater than 0"},
        BadMesh{"OpeningAsWideAsTheWall",
                R"({"mesh": {"primitive": "slidingGoal", "width": 2, "openingWidth": 2}})",
                "/mesh/openingWidth", "openingWidth must be greater than 0 and less than width (2), got 2"},
        BadMesh{"PrimitiveAsAString", R"({"mesh": "box"})", "/mesh", "expected a mesh primitive"},
        BadMesh{"ExtraKey", R"({"mesh": {"primitive": "box"}, "scale": 2})", "/scale",
                "unknown key 'scale' in a mesh document (keys: mesh)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
