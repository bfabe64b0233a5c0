#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include "engine/render/GL.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenOpener.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AdRequest.h"
#include "engine/platform/BannerView.h"
#include "engine/platform/RewardedAd.h"
#include "engine/platform/SaveStore.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderQuality.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderPass.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/boxes/BoxesManager.h"
#include "game/economy/MoneyManager.h"
#include "game/match/GameManager.h"
#include "game/match/MainScreen.h"
#include "game/match/WinScreen.h"
#include "game/ui/UIDefaultAnimation.h"
#include "game/ui/UIManager.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr double kFrame = 1.0 / 60.0;
// Rendered frames before the measured ones: more than the shadow cache needs to settle.
constexpr int kWarmFrames = 60;
constexpr int kMeasuredFrames = 120;
// The win screen moves on to the next one 2 s after its coins come.
constexpr int kWinScreenFrames = 90;

// The game scene with its UI, a store in memory and the pointer routing, ticked until the main
// screen has settled.
struct ScreensScene {
    engine::World world;

    bool Load(std::string& error) {
        world.random.SetSeed(1);
        world.services.Set(engine::SaveStore::OpenInMemory());
        engine::ComponentRegistry registry;
        RegisterGameComponents(registry);
        world.SetContent(
            std::make_unique<engine::ContentLibrary>(TOWERBALL_CONTENT_DIR, std::move(registry)));
        world.SetPhysics(std::make_unique<engine::PhysicsWorld>());
        engine::UiSystem::Install(world)->SetWindowSize({kWidth, kHeight});
        if (!world.LoadSceneNow("Game")) {
            error = world.LastSceneError();
            return false;
        }
        Frames(30);
        return true;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(kFrame);
        }
    }
};

// A rendered screen's registration: one run per render quality level, in wall and process time.
void AtEveryLevel(benchmark::internal::Benchmark* b) {
    b->ArgName("quality")
        ->DenseRange(0, static_cast<int>(engine::RenderQuality::Levels().size()) - 1)
        // The same stretch of every screen in every build, so that figures compare.
        ->Iterations(kMeasuredFrames)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

// One rendered frame (tick, 3D pass, UI pass, swap, finished on the GPU: with the offscreen
// driver's software rasteriser that is CPU time too) of a screen that `arrange` sets up, at the
// render quality level of the benchmark's argument (as BM_RenderGameFrame, so each screen can be
// held against the game frame at its level); `everyFrame` (optional) runs before each measured
// frame with its number.
void RenderScreen(benchmark::State& state, const std::function<void(ScreensScene&)>& arrange,
                  const std::function<void(int)>& everyFrame = {}, bool withArena = true,
                  int warmFrames = kWarmFrames) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
        ScreensScene scene;
        engine::GLRenderer renderer;
        std::string error;
        if (!scene.Load(error) || !renderer.Init(TOWERBALL_CONTENT_DIR, error)) {
            state.SkipWithError(error.c_str());
        } else {
            engine::UiRenderPass uiPass(TOWERBALL_CONTENT_DIR);
            const auto levels = engine::RenderQuality::Levels();
            renderer.SetQuality(levels[static_cast<size_t>(
                std::clamp<int64_t>(state.range(0), 0, static_cast<int64_t>(levels.size()) - 1))]);
            renderer.SetViewport(kWidth, kHeight);
            if (withArena) {
                scene.world.AddSystem(&renderer);
            }
            scene.world.AddSystem(&uiPass);
            arrange(scene);
            // As a player sees a screen that has been up a moment: the still casters' shadow map
            // cached, the texts baked (the game frame's benchmark plays 300 frames first).
            // Each finished, so the first measured frame does not pay for them.
            for (int i = 0; i < warmFrames; ++i) {
                scene.world.Tick(kFrame);
                SDL_GL_SwapWindow(window);
                glFinish();
            }
            int frame = 0;
            int cachedShadowFrames = 0;
            for (auto _ : state) {
                if (everyFrame) {
                    everyFrame(frame++);
                }
                if (!withArena) {
                    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                }
                scene.world.Tick(kFrame);
                SDL_GL_SwapWindow(window);
                glFinish();
                cachedShadowFrames += renderer.LastStats().shadowMapCached ? 1 : 0;
            }
            state.counters["drawCalls"] = renderer.LastStats().drawCalls;
            state.counters["shadowCasters"] = renderer.LastStats().shadowCasters;
            state.counters["cachedShadowShare"] =
                static_cast<double>(cachedShadowFrames) /
                static_cast<double>(std::max<int64_t>(state.iterations(), 1));
            // How much the UI asked of the rasteriser in the last frame.
            const engine::UiDrawList& list = uiPass.LastDrawList();
            state.counters["uiQuads"] = static_cast<double>(list.QuadSources().size());
            state.counters["uiDrawCalls"] = static_cast<double>(list.Batches().size());
            state.counters["uiScreens"] = list.Pixels() / (kWidth * kHeight);
            state.counters["sceneHidden"] = list.HidesScene() ? 1 : 0;
            scene.world.RemoveSystem(&uiPass);
            if (withArena) {
                scene.world.RemoveSystem(&renderer);
            }
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The menu: the arena behind, the level and start button, the top bar's coins and gear.
void BM_RenderMainScreen(benchmark::State& state) {
    RenderScreen(state, [](ScreensScene&) {});
}
BENCHMARK(BM_RenderMainScreen)->Apply(AtEveryLevel);

// The same screen's UI pass alone, over a cleared frame: what the canvases cost the rasteriser.
void BM_RenderMainScreenUiOnly(benchmark::State& state) {
    RenderScreen(
        state, [](ScreensScene&) {}, {}, false);
}
BENCHMARK(BM_RenderMainScreenUiOnly)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The win screen as a won level brings it (the goal's moment, then the title), measured from the
// moment its coin panel has popped in and the reward's coins fly to the top bar, for as long as
// the screen stays; a burst of ten more coins at the start and a second in keeps ten or more in
// the air.
void BM_RenderWinScreenCoins(benchmark::State& state) {
    RenderScreen(
        state,
        [&](ScreensScene& scene) {
            GameManager* manager = GameManager::Find();
            if (!ScreenOpener::Open("win")) {
                state.SkipWithError("the win screen did not open");
                return;
            }
            const WinScreen* win =
                manager->winScreen ? manager->winScreen->GetComponent<WinScreen>() : nullptr;
            for (int i = 0; i < 600 && win; ++i) {
                const engine::Transform* reward = win->reward.Get();
                if (win->GetGameObject().ActiveInHierarchy() && reward && reward->LocalScale().x >= 0.99f) {
                    return;
                }
                scene.Frames(1);
            }
            state.SkipWithError("the win screen's coins did not come");
        },
        [](int frame) {
            if (frame % 60 == 0) {
                MoneyManager::Find()->AddMoneyWithAnimation(10, MoneySource::Other);
            }
        },
        true, 1);
}
BENCHMARK(BM_RenderWinScreenCoins)->Apply(AtEveryLevel)->Iterations(kWinScreenFrames);

// The lose screen under the ad network's overlays: the bottom banner strip and a rewarded video
// playing over everything (its picture moving, its bar filling, its countdown rewritten).
void BM_RenderBannerAndVideoOverlay(benchmark::State& state) {
    std::unique_ptr<engine::BannerView> banner;
    std::unique_ptr<engine::RewardedAd> video;
    RenderScreen(state, [&](ScreensScene& scene) {
        engine::AdNetworkSettings settings;
        settings.rewardedSeconds = 3600.0f;  // still counting down in every measured frame
        engine::AdNetwork* network =
            engine::AdNetwork::Install(scene.world, settings, engine::AdFillMode::ALWAYS, 1);
        GameManager* manager = GameManager::Find();
        manager->StartGame();
        scene.Frames(10);
        UIManager::ShowScreen(manager->loseScreen.Get(), std::nullopt, std::nullopt, std::nullopt);
        banner =
            std::make_unique<engine::BannerView>(*network, "bench/banner", engine::BannerView::EnSize::BANNER,
                                                 engine::BannerView::EnPosition::BOTTOM);
        video = std::make_unique<engine::RewardedAd>(*network, "bench/video");
        banner->LoadAd(engine::AdRequest{});
        video->LoadAd(engine::AdRequest{});
        scene.Frames(2);
        video->Show();
        scene.Frames(30);
        if (!network->Overlay().BannerVisible() || !network->Overlay().IsShowing()) {
            state.SkipWithError("the banner or the video is not on screen");
        }
    });
}
BENCHMARK(BM_RenderBannerAndVideoOverlay)->Apply(AtEveryLevel);

// The game screen in play with the bottom banner over the arena: the ad that stays over a match.
void BM_RenderBannerOverGame(benchmark::State& state) {
    std::unique_ptr<engine::BannerView> banner;
    RenderScreen(state, [&](ScreensScene& scene) {
        engine::AdNetwork* network = engine::AdNetwork::Install(scene.world, engine::AdNetworkSettings{},
                                                                engine::AdFillMode::ALWAYS, 1);
        if (!ScreenOpener::Open("game")) {
            state.SkipWithError("the game screen did not open");
            return;
        }
        banner =
            std::make_unique<engine::BannerView>(*network, "bench/banner", engine::BannerView::EnSize::BANNER,
                                                 engine::BannerView::EnPosition::BOTTOM);
        banner->LoadAd(engine::AdRequest{});
        scene.Frames(60);
        if (!network->Overlay().BannerVisible()) {
            state.SkipWithError("the banner is not on screen");
        }
    });
}
BENCHMARK(BM_RenderBannerOverGame)->Apply(AtEveryLevel);

// The main screen's UI per frame, headless: pointer routing (the finger pressed on the level
// panel, dragged across and lifted twice a second), the layout of every active rect (as the UI
// pass lays them out) and a screen fade running (the main screen is shown again every 0.2 s).
// The arena's frame is not in it.
void BM_MainScreenUiFrame(benchmark::State& state) {
    ScreensScene scene;
    std::string error;
    if (!scene.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::UiSystem* ui = engine::UiSystem::Of(scene.world);
    UIManager* manager = UIManager::Find();
    const std::vector<engine::RectTransform*> rects = scene.world.FindObjectsOfType<engine::RectTransform>();
    int frame = 0;
    float sink = 0.0f;
    for (auto _ : state) {
        const glm::vec2 finger(150.0f + static_cast<float>(frame % 30) * 8.0f, 620.0f);
        if (frame % 30 == 0) {
            scene.world.input.PressPointer(finger);
        } else if (frame % 30 == 29) {
            scene.world.input.ReleasePointer(finger);
        } else {
            scene.world.input.MovePointer(finger);
        }
        if (frame % 12 == 0) {
            manager->BackToMainScreenLocal();
        }
        ui->BeforeUpdate(scene.world);
        for (const engine::RectTransform* rect : rects) {
            if (rect->GetGameObject().ActiveInHierarchy()) {
                sink += rect->ScreenRect().min.x;
            }
        }
        if (UIDefaultAnimation* fader = manager->defaultAnimation.Get()) {
            fader->Update();  // the screen fades advance here
        }
        engine::TweenManager::Of(scene.world).Update(static_cast<float>(kFrame), static_cast<float>(kFrame));
        scene.world.input.EndFrame();
        ++frame;
    }
    benchmark::DoNotOptimize(sink);
    state.counters["rects"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_MainScreenUiFrame)->Unit(benchmark::kMicrosecond);

// The same screen's whole headless frame (arena and UI) for comparison.
void BM_MainScreenHeadlessFrame(benchmark::State& state) {
    ScreensScene scene;
    std::string error;
    if (!scene.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        scene.world.input.MovePointer({100.0f + static_cast<float>(frame % 300), 400.0f});
        scene.world.Tick(kFrame);
        ++frame;
    }
}
BENCHMARK(BM_MainScreenHeadlessFrame)->Unit(benchmark::kMicrosecond);

// The shop on its ball tab: a page of eight rendered icons with price plates and page dots over
// the 3D showcase (the display ball in front of the arena).
void BM_RenderShopScreen(benchmark::State& state) {
    RenderScreen(state, [](ScreensScene& scene) {
        GameManager::Find()->mainScreen->ButtonShop();
        scene.Frames(60);
    });
}
BENCHMARK(BM_RenderShopScreen)->Apply(AtEveryLevel);

// The menu with every box slot filled: three box models and their running timers over them.
void BM_RenderMenuWithBoxes(benchmark::State& state) {
    RenderScreen(state, [](ScreensScene& scene) {
        BoxesManager* boxes = GameManager::Find()->boxesManager.Get();
        while (boxes->CanAddBox()) {
            boxes->AddBox();
        }
        scene.Frames(60);
    });
}
BENCHMARK(BM_RenderMenuWithBoxes)->Apply(AtEveryLevel);

// Screens as --screen opens them, settled for a second: the after-level screen over the menu, the
// mission list and the daily roulette turning through its free spin.
void RenderOpenedScreen(benchmark::State& state, const std::string& name) {
    RenderScreen(state, [&](ScreensScene& scene) {
        if (!ScreenOpener::Open(name)) {
            state.SkipWithError(("the screen '" + name + "' did not open").c_str());
        }
        scene.Frames(60);
    });
}
BENCHMARK_CAPTURE(RenderOpenedScreen, AfterLevel, std::string("after-level"))->Apply(AtEveryLevel);
BENCHMARK_CAPTURE(RenderOpenedScreen, Missions, std::string("missions"))->Apply(AtEveryLevel);
BENCHMARK_CAPTURE(RenderOpenedScreen, RouletteSpin, std::string("roulette-spin"))->Apply(AtEveryLevel);

}  // namespace
