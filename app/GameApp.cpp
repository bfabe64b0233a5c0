#include "app/GameApp.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>
#include <span>

#include "app/IconRenderer.h"
#include "app/Platform.h"
#include "app/ScreenOpener.h"
#include "app/Window.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/SaveStore.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/TraceLog.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/QualityGovernor.h"
#include "engine/render/RenderQuality.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRenderPass.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/autoplay/AutopilotSkill.h"
#include "game/autoplay/PlayerAutopilot.h"
#include "game/core/ContentAudit.h"
#include "game/core/SaveKeys.h"
#include "game/core/SaveManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIShortcuts.h"

#ifndef TOWERBALL_CONTENT_DIR
#define TOWERBALL_CONTENT_DIR "content"
#endif

namespace {

std::filesystem::path FindContentFolder(const std::filesystem::path& asked) {
    if (!asked.empty()) {
        return asked;
    }
    const std::filesystem::path built(TOWERBALL_CONTENT_DIR);
    if (std::filesystem::is_directory(built)) {
        return built;
    }
    return std::filesystem::current_path() / "content";
}

size_t CountObjects(const engine::GameObject& object) {
    size_t n = 1;
    for (const auto& child : object.Children()) {
        n += CountObjects(*child);
    }
    return n;
}

}  // namespace

GameApp::GameApp(LaunchOptions launchOptions) : options(std::move(launchOptions)) {}

GameApp::~GameApp() = default;

bool GameApp::Setup() {
    world = std::make_unique<engine::World>();
    const uint64_t seed =
        options.seedGiven
            ? options.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    world->random.SetSeed(seed);
    // The looks (particles, shakes) draw apart from the game, so an effect never moves its draws.
    world->effectsRandom.SetSeed(engine::Random::StreamSeed(seed, 0xEFFEC7));

    const std::filesystem::path contentRoot = FindContentFolder(options.contentPath);
    if (!std::filesystem::is_directory(contentRoot)) {
        std::cerr << "towerball: content folder not found: " << contentRoot << "\n";
        return false;
    }
    engine::ComponentRegistry registry;
    RegisterGameComponents(registry);
    AutopilotSkill::Register(registry);
    world->SetContent(std::make_unique<engine::ContentLibrary>(contentRoot, std::move(registry)));
    if (options.validateOnly) {
        return true;  // no sound card, no save store: checking content touches nothing else
    }

    world->SetPhysics(std::make_unique<engine::PhysicsWorld>());
    // Pointer routing runs headless too (tests and the autopilot press buttons through it).
    engine::UiSystem::Install(*world)->SetWindowSize(
        {static_cast<float>(options.width), static_cast<float>(options.height)});
    if (options.headless) {
        // Same clip lengths, so timing is the same as with a sound card.
        world->services.Set<engine::AudioBackend>(std::make_unique<engine::SilentAudioBackend>());
        world->services.Set(std::make_unique<engine::Haptics>());
        world->services.Set(std::make_unique<engine::UrlOpener>());
        // Nothing is drawn and no rule of the game reads a bone (the rigs carry only meshes) or
        // a particle.
        world->bonePosesWanted = false;
        world->particlesWanted = false;
    } else {
        std::string audioError;
        if (auto mixer = engine::MixerAudioBackend::Open(audioError)) {
            world->services.Set<engine::AudioBackend>(std::move(mixer));
        } else {
            spdlog::warn("No sound: {}", audioError);
            world->services.Set<engine::AudioBackend>(std::make_unique<engine::SilentAudioBackend>());
        }
        world->services.Set(engine::Haptics::OpenDevice());
        world->services.Set(engine::UrlOpener::System());
    }
    auto clock = std::make_unique<engine::Clock>();
    if (options.headless) {
        // The virtual clock drives the calendar too: a box's cooldown passes in game time.
        clock->SetNow(clock->Now());
    }
    clock->SetDayOffset(options.clockOffsetDays);
    world->services.Set(std::move(clock));
    // --lang stands for the device's language; the game's rule then picks Russian or English.
    world->services.Set(std::make_unique<engine::SystemLanguage>(
        options.language.empty() ? engine::SystemLanguage::Preferred() : options.language));

    const std::filesystem::path dataFolder = engine::DefaultDataFolder();
    const std::filesystem::path savePath =
        options.savePath.empty() ? dataFolder / "save.db" : options.savePath;
    // Analytics lines go next to the store, so a run with --save keeps its files together.
    world->services.Set(std::make_unique<engine::AnalyticsService>(
        options.savePath.empty() ? dataFolder : savePath.parent_path()));
    auto store = platform::OpenSaveStore(savePath);
    if (store && !store->IsPersistent()) {
        spdlog::warn("Progress will not be kept after exit: the save store {} cannot be written",
                     savePath.string());
    }
    world->services.Set(std::move(store));
    // Screenshots of the space key land in the data folder (next to the store, like analytics).
    world->services.Set(std::make_unique<engine::ScreenCapture>(
        options.savePath.empty() ? dataFolder : savePath.parent_path()));
    auto* device = world->services.Set(std::make_unique<engine::DeviceInfo>());
    const glm::vec2 window(static_cast<float>(options.width), static_cast<float>(options.height));
    device->SetScreen(window, glm::vec4(0.0f, 0.0f, window));

    // The local ad network, seeded from the run's seed so that its loads repeat with the run.
    const std::shared_ptr<const engine::AdNetworkSettings> adSettings =
        engine::ContentLibrary::Of(*world)->Load<engine::AdNetworkSettings>(
            engine::AdNetworkSettings::kRecord);
    if (!adSettings) {
        std::cerr << "towerball: no ad network settings (content/resources/"
                  << engine::AdNetworkSettings::kRecord << ".json)\n";
        return false;
    }
    engine::AdNetwork::Install(*world, *adSettings, *engine::AdNetwork::ParseFillMode(options.ads),
                               seed * 0xD1B54A32D192ED03ull + 7);

    if (options.trace) {
        if (!options.tracePath.empty()) {
            traceFile.open(options.tracePath, std::ios::out | std::ios::trunc);
            if (!traceFile.is_open()) {
                std::cerr << "towerball: --trace-file: cannot write " << options.tracePath << ": "
                          << std::strerror(errno) << "\n";
                return false;
            }
        }
        world->services.Set(std::make_unique<engine::TraceLog>(traceFile.is_open() ? traceFile : std::cout));
    }
    return true;
}

bool GameApp::ContentFailed() const {
    const engine::ContentLibrary* content = engine::ContentLibrary::Of(*world);
    return (content && content->HasErrors()) || !world->LastSceneError().empty();
}

void GameApp::ReportContentErrors() const {
    if (const engine::ContentLibrary* content = engine::ContentLibrary::Of(*world)) {
        for (const auto& error : content->Errors()) {
            std::cerr << "towerball: " << error.ToString() << "\n";
        }
    }
    std::cerr << "towerball: stopped on a content error\n";
}

void GameApp::TraceScene() const {
    engine::TraceLog* trace = world->services.Get<engine::TraceLog>();
    if (!trace) {
        return;
    }
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& root : world->Roots()) {
        roots.push_back({{"name", root->name}, {"objects", CountObjects(*root)}});
    }
    trace->Emit(world->time.time, "sceneLoaded", {{"scene", world->ActiveSceneName()}, {"roots", roots}});
}

void GameApp::PrintSummary(const char* mode) const {
    size_t objects = 0;
    for (const auto& root : world->Roots()) {
        objects += CountObjects(*root);
    }
    std::cout << fmt::format(
        "towerball: {} run of scene '{}' ended after {} frames, {:.2f} s game time, {} objects, seed {}\n",
        mode, world->ActiveSceneName(), world->time.frameCount, world->time.time, objects,
        world->random.Seed());
}

int GameApp::Run() {
    if (!Setup()) {
        return 2;
    }
    if (options.validateOnly) {
        const auto errors = ContentAudit::Run(*engine::ContentLibrary::Of(*world));
        for (const auto& error : errors) {
            std::cerr << error.ToString() << "\n";
        }
        std::cout << fmt::format("towerball: {} content error(s)\n", errors.size());
        return errors.empty() ? 0 : 2;
    }
    if (!world->LoadSceneNow(options.scene) || ContentFailed()) {
        std::cerr << "towerball: " << world->LastSceneError() << "\n";
        return 2;
    }
    TraceScene();
    if (!options.iconsFolder.empty()) {
        return RenderIcons();
    }
    if (options.headless && !options.screenshotPath.empty()) {
        std::cerr << "towerball: --screenshot needs a window; drop --headless\n";
        return 2;
    }
    if (!SetupRunner()) {
        return 2;
    }
    return options.headless ? RunHeadless() : RunWindowed();
}

bool GameApp::SetupRunner() {
    if (!options.autoplay && !options.levels) {
        return true;
    }
    std::unique_ptr<PlayerAutopilot> autopilot;
    if (options.autoplay) {
        const std::string name =
            options.autoplaySkill.empty() ? AutopilotSkill::kDefaultName : options.autoplaySkill;
        const std::shared_ptr<const AutopilotSkill> skill =
            AutopilotSkill::Load(*engine::ContentLibrary::Of(*world), name);
        if (!skill) {
            std::cerr << "towerball: --autoplay: no skill '" << name << "' (content/resources/Autopilot/"
                      << name << ".json); easy, normal and hard are shipped\n";
            return false;
        }
        // Its own generator, so the autopilot's noise leaves the game's draws as a person's run has them.
        autopilot =
            std::make_unique<PlayerAutopilot>(*skill, world->random.Seed() * 0x9E3779B97F4A7C15ull + 1);
    }
    runner = std::make_unique<LevelRunner>(std::move(autopilot), options.levels, std::cout);
    return true;
}

void GameApp::OpenAskedScreen() {
    // After a frame, so that the game scene's UI manager has started and shown the main screen.
    if (screenOpened || options.screen.empty()) {
        return;
    }
    if (ScreenOpener::IsKnown(options.screen)) {
        screenOpened = ScreenOpener::Open(options.screen);
        return;
    }
    // A window that belongs over another screen waits until that one is in place.
    const std::string under = UIShortcuts::ScreenUnder(options.screen);
    if (!under.empty() && !screenUnderOpened) {
        screenUnderOpened = ScreenOpener::Open(under);
        return;
    }
    const UIManager* ui = UIManager::Find();
    const engine::CanvasGroup* root = ui ? ui->MainCanvasGroup() : nullptr;
    if (!under.empty() && root && !root->interactable) {
        return;
    }
    screenOpened = UIShortcuts::Open(options.screen);
}

bool GameApp::RunnerFinished() const {
    return runner && runner->Done();
}

bool GameApp::OpenView(int width, int height, Window& window, engine::GLRenderer& renderer) {
    std::string error;
    if (!window.Open(width, height, error)) {
        std::cerr << "towerball: cannot open the window: " << error << "\n";
        return false;
    }
    if (!renderer.Init(engine::ContentLibrary::Of(*world)->Root(), error)) {
        std::cerr << "towerball: cannot start the renderer: " << error << "\n";
        return false;
    }
    return true;
}

int GameApp::RenderIcons() {
    Window window;
    engine::GLRenderer renderer;
    if (!OpenView(IconRenderer::kSize, IconRenderer::kSize, window, renderer)) {
        return 1;
    }
    renderer.SetViewport(window.Width(), window.Height());
    world->AddSystem(&renderer);
    const int written = IconRenderer::RenderAll(*world, window, options.iconsFolder);
    world->RemoveSystem(&renderer);
    if (written < 0) {
        return 1;
    }
    std::cout << fmt::format("towerball: {} icons in {}\n", written, options.iconsFolder.string());
    return 0;
}

int GameApp::RunHeadless() {
    const double step = options.frameTime;
    // --levels alone runs until they have ended; --frames or --seconds still cap it.
    const int64_t frames = options.frames    ? *options.frames
                           : options.seconds ? static_cast<int64_t>(std::ceil(*options.seconds / step - 1e-9))
                           : options.levels  ? std::numeric_limits<int64_t>::max()
                                             : static_cast<int64_t>(std::ceil(10.0 / step));
    engine::Clock* clock = world->services.Get<engine::Clock>();
    double clockCarry = 0.0;
    for (int64_t i = 0; i < frames && !RunnerFinished(); ++i) {
        if (runner) {
            runner->BeforeFrame(*world);
        }
        world->Tick(step);
        clockCarry += step;
        if (clock && clockCarry >= 1.0) {
            const auto whole = static_cast<int64_t>(clockCarry);
            clock->AdvanceSeconds(whole);
            clockCarry -= static_cast<double>(whole);
        }
        if (ContentFailed()) {
            ReportContentErrors();
            return 2;
        }
        OpenAskedScreen();
        if (runner) {
            runner->AfterFrame(*world);
            if (options.autoplay && runner->Stalled(*world)) {
                runner->PrintSummary();
                std::cerr << "towerball: the autopilot's run has not ended a sublevel for 600 s\n";
                return 1;
            }
        }
    }
    if (runner) {
        runner->PrintSummary();
    }
    PrintSummary("headless");
    return 0;
}

// What a windowed run keeps from one frame to the next.
struct GameApp::WindowedRun {
    using Clock = std::chrono::steady_clock;

    WindowedRun(engine::World& world, int startLevel, const std::string& contentRoot)
        : world(world),
          governor(static_cast<int>(engine::RenderQuality::Levels().size()), startLevel),
          uiPass(contentRoot) {}
    // Both passes die with the run; the world must not call them afterwards.
    ~WindowedRun() {
        if (drawing) {
            world.RemoveSystem(&uiPass);
            world.RemoveSystem(&renderer);
        }
    }
    void StartDrawing() {
        world.AddSystem(&renderer);
        // The UI is drawn over the 3D scene, so its pass comes after the renderer.
        world.AddSystem(&uiPass);
        drawing = true;
    }

    engine::World& world;
    bool drawing = false;

    Clock::time_point processStarted = Clock::now();
    Window window;
    engine::GLRenderer renderer;
    const std::span<const engine::RenderQuality> levels = engine::RenderQuality::Levels();
    // Start where the last run on this machine settled: a machine without a GPU then does not build
    // the costliest level's buffers and shaders at every launch, and the governor still moves.
    engine::QualityGovernor governor;
    engine::UiRenderPass uiPass;
    engine::UiSystem* ui = nullptr;
    int64_t trimAt = 60;  // after the first frames have built their shaders
    int64_t frame = 0;
    Clock::time_point last;
    Clock::time_point started;
    int status = 0;
};

int GameApp::RunWindowed() {
    windowed = std::make_unique<WindowedRun>(*world, SaveManager::GetKey(SaveKeys::kRenderQuality, 0),
                                             engine::ContentLibrary::Of(*world)->Root().string());
    WindowedRun& run = *windowed;
    if (!OpenView(options.width, options.height, run.window, run.renderer)) {
        return 1;
    }
    run.renderer.SetQuality(run.levels[static_cast<size_t>(QualityLevel())]);
    run.StartDrawing();
    run.ui = engine::UiSystem::Of(*world);
    run.window.onTextInput = [ui = run.ui](const std::string& text) {
        if (ui) {
            ui->OnTextInput(text);
        }
    };
    platform::Attach(*world);
    run.last = WindowedRun::Clock::now();
    run.started = run.last;
    return platform::RunFrameLoop([this] { return WindowedFrame(); },
                                  [this] {
                                      if (windowed->status == 0) {
                                          if (runner) {
                                              runner->PrintSummary();
                                          }
                                          PrintSummary("windowed");
                                      }
                                      return windowed->status;
                                  });
}

int GameApp::QualityLevel() const {
    const int count = static_cast<int>(windowed->levels.size());
    return std::clamp(options.quality.value_or(windowed->governor.Level()), 0, count - 1);
}

bool GameApp::WindowedFrame() {
    using Clock = WindowedRun::Clock;
    WindowedRun& run = *windowed;
    const int64_t frame = run.frame++;
    std::string error;
    if (!run.window.PollEvents(world->input)) {
        return false;
    }
    if (runner) {
        runner->BeforeFrame(*world);
    }
    const auto now = Clock::now();
    const double realDt = std::chrono::duration<double>(now - run.last).count();
    run.last = now;
    // With --frame-time the game steps as headless runs do, whatever the display's pace.
    const double dt = options.frameTimeGiven ? options.frameTime : realDt;
    if (frame > 0 && !options.quality && run.governor.AddFrame(realDt)) {
        spdlog::info("Render quality level {} after frames of about {:.1f} ms", run.governor.Level(),
                     realDt * 1000.0);
        run.renderer.SetQuality(run.levels[static_cast<size_t>(QualityLevel())]);
        SaveManager::SetKey(SaveKeys::kRenderQuality, run.governor.Level());
        run.trimAt = frame + 30;
    }
    if (frame == run.trimAt) {
        // Shader builds in a software driver leave freed memory behind; hand it back.
        platform::ReturnFreedMemory();
        run.trimAt = -1;
    }
    Window& window = run.window;
    run.renderer.SetViewport(window.Width(), window.Height());
    if (run.ui) {
        run.ui->SetWindowSize({static_cast<float>(window.Width()), static_cast<float>(window.Height())});
    }
    if (auto* device = world->services.Get<engine::DeviceInfo>()) {
        device->SetScreen({static_cast<float>(window.Width()), static_cast<float>(window.Height())},
                          window.SafeArea());
    }
    world->Tick(dt);
    if (ContentFailed()) {
        ReportContentErrors();
        run.status = 2;
        return false;
    }
    OpenAskedScreen();
    if (runner) {
        runner->AfterFrame(*world);
    }
    const bool lastFrame =
        (options.frames && frame + 1 >= *options.frames) ||
        (options.seconds && std::chrono::duration<double>(now - run.started).count() >= *options.seconds) ||
        RunnerFinished();
    if (lastFrame && !options.screenshotPath.empty()) {
        if (!window.SaveScreenshot(options.screenshotPath.string(), error)) {
            std::cerr << "towerball: cannot save the screenshot " << options.screenshotPath << ": " << error
                      << "\n";
            run.status = 1;
            return false;
        }
    }
    if (auto* capture = world->services.Get<engine::ScreenCapture>()) {
        if (const auto shot = capture->Take()) {
            if (window.SaveScreenshot(shot->path.string(), error, shot->multiply)) {
                spdlog::info("Screenshot saved to {}", shot->path.string());
            } else {
                spdlog::warn("Cannot save the screenshot {}: {}", shot->path.string(), error);
            }
        }
    }
    window.Present();
    platform::AfterFrame(*world);
    if (frame == 0) {
        spdlog::debug("First frame presented {:.0f} ms after the window was asked for",
                      std::chrono::duration<double, std::milli>(Clock::now() - run.processStarted).count());
    }
    return !lastFrame;
}
