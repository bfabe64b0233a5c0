#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include "engine/render/GL.h"

#include <algorithm>
#include <string>

#include "bench/AutoplayedMatch.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/UiRenderPass.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// A hidden window with a GL 3.3 core context made as the game makes its own (no window
// multisamples: the renderer smooths or multisamples its 3D pass as the quality level asks).
class BenchWindow {
public:
    BenchWindow() {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetSwapInterval(0);
    }
    ~BenchWindow() {
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    BenchWindow(const BenchWindow&) = delete;
    BenchWindow& operator=(const BenchWindow&) = delete;

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

// One frame of the game as a player sees it in the default portrait window: a level 9 match in
// play steered by the autopilot (bots, goalkeeper, effects), the 3D pass at quality level
// `range(0)` with its edge smoothing or multisamples, shadows, contact shadows, buffer scale and
// way into the window, the game screen's UI over it and the swap, finished on the GPU (with Mesa's
// software rasteriser under the offscreen driver the GPU work is CPU time too).
void BM_RenderGameFrame(benchmark::State& state) {
    BenchWindow window;
    if (!window.context) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    const auto levels = engine::RenderQuality::Levels();
    const auto level = static_cast<size_t>(state.range(0));
    {
        bench::AutoplayedMatch match({static_cast<float>(kWidth), static_cast<float>(kHeight)}, true);
        engine::GLRenderer renderer;
        engine::UiRenderPass ui(TOWERBALL_CONTENT_DIR);
        std::string error;
        if (!match.ok || !renderer.Init(TOWERBALL_CONTENT_DIR, error)) {
            state.SkipWithError(error.empty() ? "the game scene did not load" : error.c_str());
            return;
        }
        renderer.SetQuality(levels[level]);
        renderer.SetViewport(kWidth, kHeight);
        match.world.AddSystem(&renderer);
        match.world.AddSystem(&ui);
        // Past the start, into open play.
        for (int i = 0; i < 300; ++i) {
            match.Frame();
            SDL_GL_SwapWindow(window.window);
        }
        int cachedShadowFrames = 0;
        for (auto _ : state) {
            match.Frame();
            SDL_GL_SwapWindow(window.window);
            glFinish();
            cachedShadowFrames += renderer.LastStats().shadowMapCached ? 1 : 0;
        }
        // Frames that reused the still casters' shadow map instead of drawing it.
        state.counters["cachedShadowShare"] = static_cast<double>(cachedShadowFrames) /
                                              static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        state.counters["drawCalls"] = renderer.LastStats().drawCalls;
        state.counters["particles"] = renderer.LastStats().particles;
        state.counters["contactShadows"] = renderer.LastStats().contactShadows;
        state.counters["samples"] = levels[level].samples;
        state.counters["edgeSmoothing"] = levels[level].edgeSmoothing ? 1 : 0;
        state.counters["shadowMap"] = levels[level].shadowMapSize;
        state.counters["renderScale"] = levels[level].renderScale;
        match.world.RemoveSystem(&ui);
        match.world.RemoveSystem(&renderer);
    }
}
BENCHMARK(BM_RenderGameFrame)
    ->DenseRange(0, static_cast<int>(engine::RenderQuality::Levels().size()) - 1)
    ->ArgName("quality")
    ->Unit(benchmark::kMillisecond)
    // The same stretch of the match at every level and in every build, so figures compare.
    ->Iterations(200)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
