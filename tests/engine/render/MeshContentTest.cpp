/*
 * Checks how mesh documents become meshes, either from one primitive or from a list of parts
 * merged into one mesh. The good cases compare bounds, index counts, normals and texture
 * coordinates with values worked out from the document. The bad ones each load a single faulty
 * document from a temporary content tree and expect no mesh, plus an error that points at the
 * offending field.
 */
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
    // Blend shapes are looked up by name here, while renderers set weights by index, so the index
    // is part of what is checked.
    EXPECT_EQ(goal->BlendShapeIndex("opening"), 0);
    EXPECT_EQ(goal->SubMeshes().size(), 2u);
    EXPECT_FLOAT_EQ(goal->GetBounds().Size().x, 4.0f);
    EXPECT_FALSE(library->HasErrors()) << DumpErrors(*library);
}

// Parts are turned, then moved, their texture coordinates put in their rect, and grouped into
// submeshes by their number, in that order.
TEST(MeshContent, PartsAreTurnedMovedAndGroupedIntoSubmeshes) {
    TempContent content;
    // The first part asks for submesh 1 and the other two name none, which puts them in submesh 0.
    // The order of the parts in the document thus differs from the order of the submeshes.
    content.Write("resources/Meshes/Parts.json", R"({"mesh": {"parts": [
        {"primitive": "box", "size": [1, 2, 1], "position": [0, 3, 0], "rotation": [0, 0, 90], "submesh": 1},
        {"primitive": "box", "size": [1, 1, 1], "position": [2, 0, 0], "uvRect": [0.5, 0.25, 0.75, 0.5]},
        {"primitive": "cylinder", "radius": 0.5, "height": 1, "segments": 8, "position": [0, 0, -4]}]}})");
    auto library = RenderContent(content.Root());
    const auto mesh = library->Load<Mesh>("Meshes/Parts");
    ASSERT_TRUE(mesh) << DumpErrors(*library);
    EXPECT_TRUE(mesh->IsWellFormed());
    ASSERT_EQ(mesh->SubMeshes().size(), 2u);
    // The count comes from the builder itself, called with the same radius, height and segments,
    // so the test does not depend on how a cylinder is divided into triangles.
    const size_t cylinder = engine::Mesh::Cylinder(0.5f, 1.0f, 8).Indices().size();
    EXPECT_EQ(mesh->SubMeshes()[0].indexCount, 36u + cylinder) << "the box and the cylinder";
    // A box has 6 faces of 2 triangles with 3 indices each, which makes 36.
    EXPECT_EQ(mesh->SubMeshes()[1].indexCount, 36u) << "the turned box";
    const engine::Bounds& bounds = mesh->GetBounds();
    // The turned box lies along x (-1..1) at height 2.5..3.5; the others reach x 2.5 and z -4.5.
    EXPECT_NEAR(bounds.min.x, -1.0f, 1e-5f);
    // The bounds also prove the order of the steps. Moved before being turned, the first box would
    // have its centre carried from (0, 3, 0) out along x by 3, and it would reach 4 from the
    // origin instead of 1.
    EXPECT_NEAR(bounds.max.x, 2.5f, 1e-5f);
    EXPECT_NEAR(bounds.max.y, 3.5f, 1e-5f);
    EXPECT_NEAR(bounds.min.y, -0.5f, 1e-5f);
    EXPECT_NEAR(bounds.min.z, -4.5f, 1e-5f);
    for (const Mesh::Vertex& v : mesh->Vertices()) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
        // The moved box spans x 1.5 to 2.5 and the other parts end at 1 and 0.5, so this picks its
        // vertices alone, with a little room for rounding. The rect is given as least u, least v,
        // greatest u, greatest v: a u of 1 on the plain box becomes 0.75.
        if (v.position.x > 1.49f) {  // the moved box: its texture coordinates in its rect
            EXPECT_TRUE(v.uv.x >= 0.5f && v.uv.x <= 0.75f && v.uv.y >= 0.25f && v.uv.y <= 0.5f)
                << v.uv.x << ", " << v.uv.y;
        }
    }
}

// One faulty mesh document, with the pointer and message its error must carry.
struct BadMesh {
    std::string name;
    std::string document;
    std::string pointer;
    std::string message;
};

// Shows the case by name in GoogleTest's output; it has to share the struct's namespace to be
// found.
void PrintTo(const BadMesh& c, std::ostream* os) {
    *os << c.name;
}

class MeshContentErrors : public ::testing::TestWithParam<BadMesh> {};

// Each case gets a fresh content tree and library, so an error found here can only come from its
// own document.
TEST_P(MeshContentErrors, AreReportedWhereTheyAre) {
    TempContent content;
    content.Write("resources/Meshes/Bad.json", GetParam().document);
    auto library = RenderContent(content.Root());
    EXPECT_FALSE(library->Load<Mesh>("Meshes/Bad"));
    EXPECT_TRUE(
        HasError(*library, "content/resources/Meshes/Bad.json", GetParam().pointer, GetParam().message));
}

// The pointer names the narrowest place that can be blamed. A wrong value is reported at its own
// key, a missing key at the object that lacks it, and a gap in the submesh numbers at the whole
// list of parts. Array positions count from 0, so /mesh/parts/1/radius lies in the second part.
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
                "unknown key 'scale' in a mesh document (keys: mesh)"},
        BadMesh{"NoParts", R"({"mesh": {"parts": []}})", "/mesh/parts",
                "expected 1 to 256 mesh parts, got 0"},
        BadMesh{"PrimitiveBesideParts", R"({"mesh": {"primitive": "box", "parts": [{"primitive": "box"}]}})",
                "/mesh/primitive", "'primitive' does not go with parts"},
        BadMesh{"PartParameterOfAnotherPrimitive",
                R"({"mesh": {"parts": [{"primitive": "box"}, {"primitive": "box", "radius": 1}]}})",
                "/mesh/parts/1/radius", "'radius' does not apply to a box"},
        BadMesh{"PartOutsideTheWorld",
                R"({"mesh": {"parts": [{"primitive": "box", "position": [0, 1e9, 0]}]}})",
                "/mesh/parts/0/position/1", "must be -10000 to 10000"},
        BadMesh{"SlidingGoalPart", R"({"mesh": {"parts": [{"primitive": "slidingGoal"}]}})", "/mesh/parts/0",
                "a sliding goal cannot be a mesh part"},
        BadMesh{"SubmeshGap", R"({"mesh": {"parts": [{"primitive": "box", "submesh": 1}]}})", "/mesh/parts",
                "no part is in submesh 0, below submesh 1"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
