#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Light.h"
#include "game/GameComponents.h"

namespace {

// One frame of the game scene in the default portrait window (540 x 960) with the sun's soft
// shadows: the world's tick, the renderer's draw and the swap, finished on the GPU (with Mesa's
// software rasteriser under the offscreen driver the GPU work is CPU time too).
void BM_RenderGameFrame(benchmark::State& state) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 540, 960, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        state.SkipWithError(SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_GL_SetSwapInterval(0);
    {
        engine::World world;
        world.random.SetSeed(1);
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        engine::GLRenderer renderer;
        std::string error;
        if (!world.LoadSceneNow("Game") || !renderer.Init(TOWERBALL_CONTENT_DIR, error)) {
            state.SkipWithError(error.empty() ? world.LastSceneError().c_str() : error.c_str());
        } else {
            if (engine::Light* sun = engine::Light::Main(world)) {
                sun->shadows = engine::EnLightShadows::SOFT;
            }
            renderer.SetViewport(540, 960);
            world.AddSystem(&renderer);
            for (int i = 0; i < 10; ++i) {
                world.Tick(1.0 / 60.0);
            }
            for (auto _ : state) {
                world.Tick(1.0 / 60.0);
                SDL_GL_SwapWindow(window);
                glFinish();
            }
            state.counters["drawCalls"] = renderer.LastStats().drawCalls;
            state.counters["shadowCasters"] = renderer.LastStats().shadowCasters;
            world.RemoveSystem(&renderer);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
