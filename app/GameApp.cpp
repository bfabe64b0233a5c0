#include "app/GameApp.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <malloc.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>

#include "app/IconRenderer.h"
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
    // The app prints every content error itself, once, where the run stops on it.
    engine::ContentLibrary::Of(*world)->Log().SetEcho(false);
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
        // The virtual clock drives the calendar too: a box's cooldown passes in game time. Its UTC
        // starts at the real one, so a save moves between headless and windowed runs unharmed.
        clock->SetUtcNow(clock->UtcSeconds());
        clock->SetNow(clock->Now());
    }
    clock->SetDayOffset(options.clockOffsetDays);
    world->services.Set(std::move(clock));
    // --lang stands for the device's language; the game's rule then picks Russian or English.
    world->services.Set(std::make_unique<engine::SystemLanguage>(
        options.language.empty() ? engine::SystemLanguage::Preferred() : options.language));

    const std::filesystem::path dataFolder = engine::DefaultDataFolder();
    // A relative --save is relative to the working folder; made absolute, a bare file name has a
    // folder for the analytics and screenshots beside it.
    std::error_code absoluteError;
    const std::filesystem::path savePath = options.savePath.empty()
                                               ? dataFolder / "save.db"
                                               : std::filesystem::absolute(options.savePath, absoluteError);
    if (absoluteError) {
        std::cerr << "towerball: --save: no working folder to find " << options.savePath
                  << " in: " << absoluteError.message() << "\n";
        return false;
    }
    const std::filesystem::path saveFolder = savePath.parent_path();
    // Analytics lines go next to the store, so a run with --save keeps its files together.
    world->services.Set(std::make_unique<engine::AnalyticsService>(saveFolder));
    auto store = engine::SaveStore::Open(savePath);
    if (store && !store->IsPersistent()) {
        spdlog::warn("Progress will not be kept after exit: the save store {} cannot be written",
                     savePath.string());
    }
    world->services.Set(std::move(store));
    // Screenshots of the space key land in the data folder (next to the store, like analytics);
    // a player's build takes them only when asked to.
#ifdef NDEBUG
    const bool screenshotKey = options.screenshotKey;
#else
    const bool screenshotKey = true;
#endif
    if (screenshotKey) {
        world->services.Set(std::make_unique<engine::ScreenCapture>(saveFolder));
    }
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
    const engine::ContentLibrary* content = engine::ContentLibrary::Of(*world);
    if (content && content->HasErrors()) {
        for (const auto& error : content->Errors()) {
            std::cerr << "towerball: " << error.ToString() << "\n";
        }
    } else if (!world->LastSceneError().empty()) {
        std::cerr << "towerball: " << world->LastSceneError() << "\n";
    }
    std::cerr << "towerball: stopped on a content error\n";
}

bool GameApp::TraceFailed() const {
    const engine::TraceLog* trace = world->services.Get<engine::TraceLog>();
    if (!trace || !trace->WriteFailed()) {
        return false;
    }
    const std::string where = options.tracePath.empty() ? "standard output" : options.tracePath.string();
    std::cerr << "towerball: the trace could not be written to " << where << ": "
              << std::strerror(trace->WriteErrno()) << "\n";
    return true;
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
    // What --validate refuses is not played (an enemy half with no layout could never be won).
    if (const auto errors = ContentAudit::RunForStart(*engine::ContentLibrary::Of(*world), options.scene);
        !errors.empty()) {
        for (const auto& error : errors) {
            std::cerr << error.ToString() << "\n";
        }
        std::cerr << fmt::format("towerball: {} content error(s); not starting\n", errors.size());
        return 2;
    }
    if (!world->LoadSceneNow(options.scene) || ContentFailed()) {
        ReportContentErrors();
        return 2;
    }
    TraceScene();
    if (TraceFailed()) {
        return 1;
    }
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
        if (TraceFailed()) {
            return 1;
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
    return TraceFailed() ? 1 : 0;
}

int GameApp::RunWindowed() {
    const auto processStarted = std::chrono::steady_clock::now();
    Window window;
    engine::GLRenderer renderer;
    if (!OpenView(options.width, options.height, window, renderer)) {
        return 1;
    }
    std::string error;
    const auto levels = engine::RenderQuality::Levels();
    // Start where the last run on this machine settled: a machine without a GPU then does not build
    // the costliest level's buffers and shaders at every launch, and the governor still moves.
    engine::QualityGovernor governor(static_cast<int>(levels.size()),
                                     SaveManager::GetKey(SaveKeys::kRenderQuality, 0));
    const auto qualityLevel = [&] {
        return std::clamp(options.quality.value_or(governor.Level()), 0, static_cast<int>(levels.size()) - 1);
    };
    renderer.SetQuality(levels[static_cast<size_t>(qualityLevel())]);
    world->AddSystem(&renderer);
    // The UI is drawn over the 3D scene, so its pass comes after the renderer.
    engine::UiRenderPass uiPass(engine::ContentLibrary::Of(*world)->Root().string());
    world->AddSystem(&uiPass);
    // Both die with this frame loop; the world must not call them afterwards.
    struct Unregister {
        engine::World& world;
        engine::FrameSystem& system;
        ~Unregister() { world.RemoveSystem(&system); }
    } unregisterRenderer{*world, renderer}, unregisterUi{*world, uiPass};
    engine::UiSystem* ui = engine::UiSystem::Of(*world);
    window.onTextInput = [ui](const std::string& text) {
        if (ui) {
            ui->OnTextInput(text);
        }
    };

    int64_t trimAt = 60;  // after the first frames have built their shaders
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto started = last;
    for (int64_t frame = 0;; ++frame) {
        if (!window.PollEvents(world->input)) {
            break;
        }
        if (runner) {
            runner->BeforeFrame(*world);
        }
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (frame > 0 && !options.quality && governor.AddFrame(dt)) {
            spdlog::info("Render quality level {} after frames of about {:.1f} ms", governor.Level(),
                         dt * 1000.0);
            renderer.SetQuality(levels[static_cast<size_t>(qualityLevel())]);
            SaveManager::SetKey(SaveKeys::kRenderQuality, governor.Level());
            trimAt = frame + 30;
        }
        if (frame == trimAt) {
            // Shader builds in a software driver leave freed memory behind; hand it back.
            malloc_trim(0);
            trimAt = -1;
        }
        renderer.SetViewport(window.Width(), window.Height());
        if (ui) {
            ui->SetWindowSize({static_cast<float>(window.Width()), static_cast<float>(window.Height())});
        }
        if (auto* device = world->services.Get<engine::DeviceInfo>()) {
            device->SetScreen({static_cast<float>(window.Width()), static_cast<float>(window.Height())},
                              window.SafeArea());
        }
        world->Tick(dt);
        if (ContentFailed()) {
            ReportContentErrors();
            return 2;
        }
        if (TraceFailed()) {
            return 1;
        }
        OpenAskedScreen();
        if (runner) {
            runner->AfterFrame(*world);
        }
        const bool lastFrame =
            (options.frames && frame + 1 >= *options.frames) ||
            (options.seconds && std::chrono::duration<double>(now - started).count() >= *options.seconds) ||
            RunnerFinished();
        if (lastFrame && !options.screenshotPath.empty()) {
            if (!window.SaveScreenshot(options.screenshotPath.string(), error)) {
                std::cerr << "towerball: cannot save the screenshot " << options.screenshotPath << ": "
                          << error << "\n";
                return 1;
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
        if (frame == 0) {
            spdlog::debug("First frame presented {:.0f} ms after the window was asked for",
                          std::chrono::duration<double, std::milli>(Clock::now() - processStarted).count());
        }
        if (lastFrame) {
            break;
        }
    }
    if (runner) {
        runner->PrintSummary();
    }
    PrintSummary("windowed");
    return TraceFailed() ? 1 : 0;
}
