#include <gtest/gtest.h>
#include "engine/render/GL.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderQuality.h"
#include "tests/engine/render/OffscreenGl.h"
#include "tests/engine/render/UnlitCard.h"

namespace {

constexpr int kSide = 64;

// Red channel of each pixel of the window's drawn buffer, bottom row first.
std::vector<uint8_t> ReadRed() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSide, kSide, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint8_t> red(static_cast<size_t>(kSide) * kSide);
    for (size_t i = 0; i < red.size(); ++i) {
        red[i] = rgba[i * 4];
    }
    return red;
}

// A white card turned 30 degrees on a black clear, unlit and without shadows: drawn without any
// smoothing, every pixel is one of the two colours, so the picture's edges are pure stair steps.
TEST(EdgeSmoothing, BlendsStairStepsAndLeavesFlatAreasAsTheyAre) {
    const OffscreenGl gl(kSide, kSide);
    if (!gl.problem.empty()) {
        GTEST_SKIP() << "the offscreen video driver gives no OpenGL 3.3 context: " << gl.problem;
    }
    engine::World world;
    AddUnlitCard(world, 1.0f, 30.0f);

    engine::GLRenderer gpu;
    std::string error;
    ASSERT_TRUE(gpu.Init(TOWERBALL_CONTENT_DIR, error)) << error;
    gpu.SetViewport(kSide, kSide);
    const auto draw = [&](bool smoothing) {
        engine::RenderQuality quality;
        quality.shadowMapSize = 0;
        quality.samples = 0;
        quality.edgeSmoothing = smoothing;
        gpu.SetQuality(quality);
        gpu.Render(world);
        glFinish();
        return ReadRed();
    };
    const std::vector<uint8_t> hard = draw(false);
    const std::vector<uint8_t> smooth = draw(true);

    // The card's own shade (the tone curve keeps white below full) is what its middle shows.
    const uint8_t cardShade = hard[static_cast<size_t>(kSide / 2 * kSide + kSide / 2)];
    ASSERT_GT(cardShade, 100) << "the card is not in the middle of the picture";
    int between = 0;
    for (const uint8_t value : hard) {
        between += value != 0 && value != cardShade ? 1 : 0;
    }
    ASSERT_EQ(between, 0) << "the unsmoothed picture is not two flat colours";
    int blended = 0;
    int flatChanged = 0;
    for (int y = 1; y + 1 < kSide; ++y) {
        for (int x = 1; x + 1 < kSide; ++x) {
            const uint8_t centre = hard[static_cast<size_t>(y * kSide + x)];
            bool flat = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    flat = flat && hard[static_cast<size_t>((y + dy) * kSide + x + dx)] == centre;
                }
            }
            const uint8_t after = smooth[static_cast<size_t>(y * kSide + x)];
            if (flat) {
                flatChanged += after != centre ? 1 : 0;
            } else {
                blended += after > 0 && after < cardShade ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(flatChanged, 0) << "pixels away from any edge must keep their colour";
    // The card's four edges run some 120 pixels; most of their steps get a blend.
    EXPECT_GT(blended, 60) << "the stair steps along the card's edges were left as they were";
}

}  // namespace
