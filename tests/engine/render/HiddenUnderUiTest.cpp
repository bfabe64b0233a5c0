#include <gtest/gtest.h>
#include "engine/render/GL.h"

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/SceneCover.h"
#include "tests/engine/render/OffscreenGl.h"
#include "tests/engine/render/UnlitCard.h"

namespace {

constexpr int kSide = 64;

uint8_t RedAt(int x, int y) {
    uint8_t rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return rgba[0];
}

// A white card filling the view on a black background: the scene leaves out what the UI says it
// paints opaque (kept a few pixels off the rect's edge), and draws everything again once the UI
// stops saying so, at full size and scaled.
TEST(HiddenUnderUi, TheSceneIsNotDrawnUnderWhatTheUiPaintsOpaque) {
    const OffscreenGl gl(kSide, kSide);
    if (!gl.problem.empty()) {
        GTEST_SKIP() << "the offscreen video driver gives no OpenGL 3.3 context: " << gl.problem;
    }
    engine::World world;
    AddUnlitCard(world, 4.0f, 0.0f);

    engine::GLRenderer gpu;
    std::string error;
    ASSERT_TRUE(gpu.Init(TOWERBALL_CONTENT_DIR, error)) << error;
    gpu.SetViewport(kSide, kSide);
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        engine::RenderQuality quality;
        quality.shadowMapSize = 0;
        quality.samples = 0;
        quality.edgeSmoothing = false;
        quality.renderScale = scale;
        gpu.SetQuality(quality);
        const std::vector<glm::vec4> panel = {{0, 0, 32, 64}};
        engine::SceneCover::Set(world, false, panel);
        gpu.Render(world);
        glFinish();
        EXPECT_EQ(RedAt(16, 32), 0) << "under the panel";
        EXPECT_GT(RedAt(34, 32), 100) << "just beside it";
        EXPECT_GT(RedAt(60, 32), 100);

        engine::SceneCover::Set(world, false);
        gpu.Render(world);
        glFinish();
        EXPECT_GT(RedAt(16, 32), 100) << "the panel gone";
        EXPECT_FALSE(gpu.LastStats().sceneHidden);
    }
    // Under an opaque screen over the whole window no 3D pass is drawn, and the frame says so (its
    // time is no measure of a quality level).
    engine::SceneCover::Set(world, true);
    gpu.Render(world);
    EXPECT_TRUE(gpu.LastStats().sceneHidden);
    EXPECT_EQ(gpu.LastStats().drawCalls, 0);
}

}  // namespace
