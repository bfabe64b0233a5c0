/*
 * Checks the camera's projection maths and how cameras are chosen in a world. The parameterised
 * tests run over a set of poses: the fixture builds a camera from each pose, and the tests compare
 * its screen rays, screen points and matrices with the axes of its transform. The plain tests each
 * build their own world and cover fitting to window shapes, finding the main camera, draw order
 * and layer masks.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

using engine::Camera;

constexpr glm::vec2 kViewport(540.0f, 960.0f);

// The tolerance bounds each axis on its own, not the distance between the points. A NaN component
// makes the comparison false, so it fails the check.
bool Near(const glm::vec3& a, const glm::vec3& b, float tolerance) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tolerance)));
}

struct Pose {
    std::string name;
    glm::vec3 position;
    glm::vec3 euler;
    bool orthographic;
    float zoom;
    glm::vec2 lensShift;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Pose.
// Failures then show the pose's name.
void PrintTo(const Pose& c, std::ostream* os) {
    *os << c.name;
}

class CameraProjection : public ::testing::TestWithParam<Pose> {
protected:
    void SetUp() override {
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
        camera->GetTransform().SetPosition(GetParam().position);
        camera->GetTransform().SetLocalEulerAngles(GetParam().euler);
        camera->orthographic = GetParam().orthographic;
        camera->zoom = GetParam().zoom;
        camera->lensShift = GetParam().lensShift;
        camera->fieldOfView = 50.0f;
        camera->nearPlane = 0.5f;
        camera->farPlane = 200.0f;
    }
    engine::World world;
    Camera* camera = nullptr;
};

TEST_P(CameraProjection, CentreRayIsTheForwardRay) {
    const engine::Transform& t = camera->GetTransform();
    // The lens shift moves the picture, so the forward ray comes out where the centre went.
    const glm::vec2 centre = (camera->lensShift * 0.5f + 0.5f) * kViewport;
    // With a lens shift of (0.1, -0.3) the centre moves from (270, 480) to (297, 336).
    const engine::Ray ray = camera->ScreenPointToRay(centre, kViewport);
    EXPECT_TRUE(Near(ray.direction, t.Forward(), 1e-5f));
    // Rays start on the near plane, not at the camera's position.
    EXPECT_TRUE(Near(ray.origin, t.Position() + t.Forward() * camera->nearPlane, 1e-4f));
}

TEST_P(CameraProjection, ScreenPointsRoundTripThroughTheWorld) {
    const engine::Transform& t = camera->GetTransform();
    // The four corners and one off-centre point inside the view.
    const std::vector<glm::vec2> points{{0, 0}, {kViewport.x, 0}, {0, kViewport.y}, kViewport, {180, 640}};
    for (const glm::vec2& screen : points) {
        const engine::Ray ray = camera->ScreenPointToRay(screen, kViewport);
        ASSERT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        const glm::vec3 world = ray.GetPoint(10.0f);
        const glm::vec3 back = camera->WorldToScreenPoint(world, kViewport);
        EXPECT_NEAR(back.x, screen.x, 0.05f) << screen.x << ", " << screen.y;
        EXPECT_NEAR(back.y, screen.y, 0.05f) << screen.x << ", " << screen.y;
        // The returned z is the distance along the forward axis from the camera's position. It
        // differs from the 10 units along the ray, which starts on the near plane and may lean
        // away from the axis.
        EXPECT_NEAR(back.z, glm::dot(world - t.Position(), t.Forward()), 1e-3f);
    }
}

TEST_P(CameraProjection, RightIsRightAndUpIsUpOnScreen) {
    const engine::Transform& t = camera->GetTransform();
    const glm::vec3 ahead = t.Position() + t.Forward() * 20.0f;
    const glm::vec3 centre = camera->WorldToScreenPoint(ahead, kViewport);
    EXPECT_NEAR(centre.x, (camera->lensShift.x * 0.5f + 0.5f) * kViewport.x, 0.05f);
    EXPECT_NEAR(centre.y, (camera->lensShift.y * 0.5f + 0.5f) * kViewport.y, 0.05f);
    // The steps follow the camera's own axes, so the check also holds for the rolled pose. One
    // unit at distance 20 must move the point by more than a pixel.
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.Right(), kViewport).x, centre.x + 1.0f);
    EXPECT_GT(camera->WorldToScreenPoint(ahead + t.Up(), kViewport).y, centre.y + 1.0f);
}

TEST_P(CameraProjection, ClipDepthRunsFromNearToFar) {
    const engine::Transform& t = camera->GetTransform();
    const glm::mat4 viewProjection = camera->ViewProjectionMatrix(kViewport.x / kViewport.y);
    const auto depth = [&](float distance) {
        const glm::vec4 clip = viewProjection * glm::vec4(t.Position() + t.Forward() * distance, 1.0f);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(depth(camera->nearPlane), -1.0f, 1e-4f);
    EXPECT_NEAR(depth(camera->farPlane), 1.0f, 1e-4f);
    // Perspective depth is not linear in distance, so between the planes only the order is
    // checked.
    EXPECT_LT(depth(10.0f), depth(20.0f));
    EXPECT_TRUE(Near(glm::vec3(camera->ViewMatrix() * glm::vec4(t.Position() + t.Forward() * 3.0f, 1.0f)),
                     {0, 0, 3}, 1e-4f))
        << "view space looks along +z";
}

// The last argument turns each pose's name into the test's suffix, so names must be unique and use
// only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraProjection,
    ::testing::Values(Pose{"AtOrigin", {0, 0, 0}, {0, 0, 0}, false, 1.0f, {0, 0}},
                      Pose{"LookingDownAtTheArena", {0, 12, -9}, {55, 0, 0}, false, 1.0f, {0, 0}},
                      Pose{"Turned", {3, 1, 4}, {10, 135, 0}, false, 1.0f, {0, 0}},
                      Pose{"Rolled", {0, 2, 0}, {0, 0, 30}, false, 1.0f, {0, 0}},
                      Pose{"Orthographic", {0, 12, -9}, {55, 20, 0}, true, 1.0f, {0, 0}},
                      Pose{"ZoomedAndShifted", {0, 12, -9}, {55, 0, 0}, false, 1.4f, {0.1f, -0.3f}},
                      Pose{
                          "OrthographicZoomedAndShifted", {0, 12, -9}, {55, 0, 0}, true, 0.7f, {0.0f, 0.2f}}),
    [](const auto& info) { return info.param.name; });

// A point on the left and the top edge of the view at the reference aspect, seen in windows of
// other shapes: narrower ones keep it on the side edge (the width fits), wider ones on the top.
TEST(Camera, ReferenceAspectKeepsTheWidthOfNarrowerWindows) {
    struct Case {
        glm::vec2 window;
        bool widthKept;
    };
    const float reference = 9.0f / 16.0f;
    engine::World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 45.0f;
    camera->referenceAspect = reference;
    // Half of the 45 degree vertical field of view. At 10 units ahead the top edge is about 4.14
    // units up and the left edge, at 9:16, about 2.33 units out.
    const float tanV = std::tan(glm::radians(22.5f));
    const glm::vec3 leftEdge(-tanV * reference * 10.0f, 0.0f, 10.0f);
    const glm::vec3 topEdge(0.0f, tanV * 10.0f, 10.0f);
    for (const Case& c : {Case{{540, 960}, true}, Case{{450, 1050}, true}, Case{{540, 1170}, true},
                          Case{{768, 1024}, false}, Case{{960, 540}, false}}) {
        const glm::vec3 left = camera->WorldToScreenPoint(leftEdge, c.window);
        const glm::vec3 top = camera->WorldToScreenPoint(topEdge, c.window);
        if (c.widthKept) {
            EXPECT_NEAR(left.x, 0.0f, 0.05f) << c.window.x << "x" << c.window.y;
            // In a 450x1050 window, 2.33 units fill the 225 pixel half width, so the top point
            // lands near y = 925, inside the window.
            EXPECT_LE(top.y, c.window.y + 0.05f);
        } else {
            EXPECT_NEAR(top.y, c.window.y, 0.05f) << c.window.x << "x" << c.window.y;
            // In a 768x1024 window the height fits, which leaves the left point near x = 96,
            // inside the window.
            EXPECT_GE(left.x, -0.05f);
        }
    }
}

TEST(Camera, MainIsTheFirstEnabledOneTaggedMainCamera) {
    engine::World world;
    EXPECT_EQ(Camera::Main(world), nullptr);
    world.CreateObject("Untagged")->AddComponent<Camera>();
    engine::GameObject* hidden = world.CreateObject("Hidden");
    hidden->tag = "MainCamera";
    hidden->AddComponent<Camera>();
    hidden->SetActive(false);
    engine::GameObject* off = world.CreateObject("Off");
    off->tag = "MainCamera";
    off->AddComponent<Camera>()->SetEnabled(false);
    // Both tagged cameras are out of play, one through its inactive object and the other through
    // its disabled component, and the untagged one does not count.
    EXPECT_EQ(Camera::Main(world), nullptr);

    engine::GameObject* main = world.CreateObject("Main");
    main->tag = "MainCamera";
    auto* camera = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), camera);
    // Hidden was created before Main, so once active again it takes over from the camera found a
    // moment ago.
    hidden->SetActive(true);
    EXPECT_EQ(Camera::Main(world), hidden->GetComponent<Camera>()) << "scene order decides";
}

TEST(Camera, AllActiveDrawInDepthOrder) {
    engine::World world;
    auto* ui = world.CreateObject("Ui")->AddComponent<Camera>();
    ui->depth = 5.0f;
    auto* main = world.CreateObject("Main")->AddComponent<Camera>();
    auto* off = world.CreateObject("Off")->AddComponent<Camera>();
    off->SetEnabled(false);
    auto* sky = world.CreateObject("Sky")->AddComponent<Camera>();
    sky->depth = -1.0f;
    // Creation order differs from the expected order, so depth must decide. Main keeps its default
    // depth, which has to lie between -1 and 5, and the disabled camera is left out.
    EXPECT_EQ(Camera::AllActive(world), (std::vector<Camera*>{sky, main, ui}));
}

TEST(Camera, CullingMaskSelectsLayers) {
    engine::World world;
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    // A new camera's mask includes both the lowest and the highest layer bit.
    EXPECT_TRUE(camera->DrawsLayer(0));
    EXPECT_TRUE(camera->DrawsLayer(31));
    camera->cullingMask = (1 << 0) | (1 << 5);
    EXPECT_TRUE(camera->DrawsLayer(5));
    EXPECT_FALSE(camera->DrawsLayer(4));
    // Layers outside 0 to 31 must give false. Shifting a 32-bit value by 32 or -1 is undefined in
    // C++, so the range has to be checked before any shift.
    EXPECT_FALSE(camera->DrawsLayer(32));
    EXPECT_FALSE(camera->DrawsLayer(-1));
}

}  // namespace
