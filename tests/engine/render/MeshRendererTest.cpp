/*
 * Checks what a mesh renderer keeps for drawing: its material slots, its blend shape weights, its
 * mesh and the world bounds that follow from them. Weights and the transform both feed the bounds,
 * so those cases build a small hierarchy and compare the resulting corners. The last tests go
 * through prefab content, where an inline primitive must be built once and shared by the
 * instances, and faulty fields must be reported at their place in the prefab.
 */
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Euler.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/engine/content/TempContent.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Bounds;
using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;

// Compares each axis on its own with an absolute tolerance of 1e-4, since turning by sines and
// cosines does not give exact corners.
bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(1e-4f)));
}

TEST(MeshRenderer, MaterialSlotsFollowTheSubmeshes) {
    engine::World world;
    auto* renderer = world.CreateObject("Goal")->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->MaterialForSubMesh(0), nullptr);
    EXPECT_EQ(renderer->SharedMaterial(), nullptr);

    const auto wall = Material::CreateRuntime(Color(1, 0, 0, 1));
    const auto net = Material::CreateRuntime(Color(0, 1, 0, 1));
    const auto area = Material::CreateRuntime(Color(0, 0, 1, 1));
    // With an empty list this creates slot 0; with a list already set, as at the end of the test,
    // it replaces slot 0 and keeps the rest.
    renderer->SetSharedMaterial(wall);
    EXPECT_EQ(renderer->MaterialCount(), 1u);
    EXPECT_EQ(renderer->MaterialForSubMesh(1), wall.get())
        << "fewer materials than submeshes: the last repeats";

    renderer->SetSharedMaterials({wall, net});
    EXPECT_EQ(renderer->MaterialForSubMesh(0), wall.get());
    EXPECT_EQ(renderer->MaterialForSubMesh(1), net.get());

    // Replace the second of the list, as a shop dressing the gate does.
    auto list = renderer->SharedMaterials();
    // The list is a copy, so the renderer sees this change only once the list is set again.
    list[1] = area;
    renderer->SetSharedMaterials(list);
    EXPECT_EQ(renderer->SharedMaterialAt(1), area);
    // Asking for a slot past the end gives null, unlike MaterialForSubMesh, which falls back to
    // the last material.
    EXPECT_EQ(renderer->SharedMaterialAt(2), nullptr);

    renderer->SetSharedMaterial(net);
    EXPECT_EQ(renderer->SharedMaterial(), net);
    EXPECT_EQ(renderer->SharedMaterialAt(1), area) << "the others stay";
}

TEST(MeshRenderer, BlendWeightsAreClampedAndVersioned) {
    engine::World world;
    auto* renderer = world.CreateObject("Goal")->AddComponent<MeshRenderer>();
    renderer->SetMesh(std::make_shared<const Mesh>(Mesh::WithSlidingOpening(4, 1, 0.5f, 1.5f)));
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 0.0f);

    // The version must rise when a weight changes and stay when the same weight is set again.
    const uint64_t before = renderer->Version();
    renderer->SetBlendShapeWeight(0, 50.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 50.0f);
    EXPECT_GT(renderer->Version(), before);
    const uint64_t after = renderer->Version();
    renderer->SetBlendShapeWeight(0, 50.0f);
    EXPECT_EQ(renderer->Version(), after) << "same weight, nothing to redraw";

    // Weights are kept within 0 to 100: 130 becomes 100 and -5 becomes 0.
    renderer->SetBlendShapeWeight(0, 130.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 100.0f);
    renderer->SetBlendShapeWeight(0, -5.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(0), 0.0f);
    // A negative index is ignored on setting and reads as 0.
    renderer->SetBlendShapeWeight(-1, 40.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(-1), 0.0f);
    // Setting an index past the end makes the list grow to reach it: index 3 gives 4 weights.
    renderer->SetBlendShapeWeight(3, 40.0f);
    EXPECT_EQ(renderer->GetBlendShapeWeight(3), 40.0f);
    EXPECT_EQ(renderer->BlendShapeWeights().size(), 4u);
}

// One placement of the test box and the world corners it must give. The scale belongs to the
// parent object, while position and the angles in degrees are set on the box itself.
struct BoundsCase {
    std::string name;
    glm::vec3 position;
    glm::vec3 euler;
    glm::vec3 scale;
    float weight;  // of the shape lifting the top of the box by 1
    glm::vec3 min, max;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshRendererBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(MeshRendererBounds, FollowTransformAndBlendWeights) {
    // Centred on the origin, the box reaches 1 along x and y and 2 along z.
    Mesh box = Mesh::Box({2, 2, 4});
    std::vector<glm::vec3> lift;
    for (const Mesh::Vertex& v : box.Vertices()) {
        // A blend shape needs one offset per vertex, in vertex order, so the vertices at the
        // bottom get a zero offset rather than none.
        lift.push_back(v.position.y > 0 ? glm::vec3(0, 1, 0) : glm::vec3(0));
    }
    ASSERT_TRUE(box.AddBlendShape("lift", lift));

    const BoundsCase& c = GetParam();
    engine::World world;
    engine::GameObject* parent = world.CreateObject("Parent");
    parent->GetTransform().SetLocalScale(c.scale);
    engine::GameObject* object = world.CreateObject("Box", parent);
    object->GetTransform().SetPosition(c.position);
    object->GetTransform().SetLocalEulerAngles(c.euler);
    auto* renderer = object->AddComponent<MeshRenderer>();
    EXPECT_TRUE(renderer->WorldBounds().IsEmpty()) << "no mesh, no bounds";
    // The mesh is const once shared, so the blend shape has to be added before this point.
    renderer->SetMesh(std::make_shared<const Mesh>(std::move(box)));
    renderer->SetBlendShapeWeight(0, c.weight);

    const Bounds bounds = renderer->WorldBounds();
    EXPECT_TRUE(Near(bounds.min, c.min)) << bounds.min.x << " " << bounds.min.y << " " << bounds.min.z;
    EXPECT_TRUE(Near(bounds.max, c.max)) << bounds.max.x << " " << bounds.max.y << " " << bounds.max.z;
}

// A quarter turn about y swaps the reach along x and z, from 1 and 2 to 2 and 1. A weight of 50
// applies half the lift, so the top goes from 1 to 1.5. At weight 100 and moved up by 5, the top
// is 1 + 1 + 5 = 7 and the bottom is -1 + 5 = 4.
INSTANTIATE_TEST_SUITE_P(
    MeshRenderer, MeshRendererBounds,
    ::testing::Values(
        BoundsCase{"AtOrigin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, {-1, -1, -2}, {1, 1, 2}},
        BoundsCase{"Moved", {3, 1, -1}, {0, 0, 0}, {1, 1, 1}, 0, {2, 0, -3}, {4, 2, 1}},
        BoundsCase{"TurnedQuarter", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, 0, {-2, -1, -1}, {2, 1, 1}},
        BoundsCase{"ScaledByParent", {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, 0, {-2, -1, -2}, {2, 1, 2}},
        BoundsCase{"HalfLifted", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 50, {-1, -1, -2}, {1, 1.5f, 2}},
        BoundsCase{"LiftedAndMoved", {0, 5, 0}, {0, 0, 0}, {1, 1, 1}, 100, {-1, 4, -2}, {1, 7, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(MeshRenderer, InlinePrimitiveIsBuiltOnceForEveryInstance) {
    TempContent content;
    content.Write("resources/Ball.json", R"({"components": [
        {"type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": 0.25, "segments": 12},
         "blendShapeWeights": [150]}]})");
    auto library = RenderContent(content.Root());
    const auto prefab = library->Load<engine::Prefab>("Ball");
    ASSERT_TRUE(prefab) << DumpErrors(*library);
    engine::World world;
    auto* first = prefab->Instantiate(world)->GetComponent<MeshRenderer>();
    auto* second = prefab->Instantiate(world)->GetComponent<MeshRenderer>();
    ASSERT_TRUE(first && first->GetMesh());
    // Both instances must hold the same mesh object, not two equal ones. It comes from no mesh
    // file of its own, so its path is empty.
    EXPECT_EQ(first->SharedMesh(), second->SharedMesh());
    EXPECT_EQ(first->MeshPath(), "");
    EXPECT_TRUE(Near(first->LocalBounds().max, glm::vec3(0.25f)));
    EXPECT_EQ(first->GetBlendShapeWeight(0), 100.0f) << "authored weights are clamped too";
}

// One faulty component. Only the component's JSON is given; the test wraps it in a prefab.
struct BadField {
    std::string name;
    std::string component;
    std::string pointer;
    std::string message;
};

void PrintTo(const BadField& c, std::ostream* os) {
    *os << c.name;
}

class MeshRendererContentErrors : public ::testing::TestWithParam<BadField> {};

// The component is the only entry in the array, which is why the expected pointers begin with
// /components/0.
TEST_P(MeshRendererContentErrors, AreReportedAtTheField) {
    TempContent content;
    content.Write("resources/Thing.json", R"({"components": [)" + GetParam().component + "]}");
    auto library = RenderContent(content.Root());
    EXPECT_FALSE(library->Load<engine::Prefab>("Thing"));
    EXPECT_TRUE(HasError(*library, "content/resources/Thing.json", GetParam().pointer, GetParam().message));
}

// A path that leads to no mesh or material is reported at the field of the prefab that names it,
// and a bad inline primitive at its own parameter inside the component.
INSTANTIATE_TEST_SUITE_P(
    MeshRenderer, MeshRendererContentErrors,
    ::testing::Values(
        BadField{"MeshAsNumber", R"({"type": "MeshRenderer", "mesh": 3})", "/components/0/mesh",
                 "expected a mesh path, an inline primitive {\"primitive\": ...} or null, got number"},
        BadField{"MissingMesh", R"({"type": "MeshRenderer", "mesh": "Meshes/None"})", "/components/0/mesh",
                 "no mesh 'Meshes/None'"},
        BadField{"BadInlineParameter",
                 R"({"type": "MeshRenderer", "mesh": {"primitive": "sphere", "radius": -1}})",
                 "/components/0/mesh/radius", "radius must be greater than 0"},
        BadField{"MaterialsNotAList", R"({"type": "MeshRenderer", "materials": "Materials/A"})",
                 "/components/0/materials", "expected an array"},
        BadField{"MissingMaterial", R"({"type": "MeshRenderer", "materials": ["Materials/None"]})",
                 "/components/0/materials/0", "no material 'Materials/None'"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
