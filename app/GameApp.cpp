#include "app/GameApp.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>
#include <span>

#include "app/FrameFeed.h"
#include "app/IconRenderer.h"
#include "app/Platform.h"
#include "app/SanitizerReport.h"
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
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIShortcuts.h"

#ifndef TOWERBALL_CONTENT_DIR
#define TOWERBALL_CONTENT_DIR "content"
#endif

namespace {

// The first match wins: the folder asked for, then the compiled-in path if it is a directory, then
// "content" under the working directory. The first and last are returned untested, so Setup checks
// the result before it builds the library on it.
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

// The system's temporary folder; the working folder when it has none that works.
std::filesystem::path TemporaryFolder() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path(".") : folder;
}

// Counts the object itself plus its whole subtree by recursion: a root with two childless children
// gives 1 + 1 + 1 = 3.
size_t CountObjects(const engine::GameObject& object) {
    size_t n = 1;
    for (const auto& child : object.Children()) {
        n += CountObjects(*child);
    }
    return n;
}

}  // namespace

GameApp::GameApp(LaunchOptions launchOptions) : options(std::move(launchOptions)) {}

GameApp::~GameApp() {
    world.reset();
    if (!replayScratch.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(replayScratch, ignored);
    }
}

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
    const bool recording = !options.recordPath.empty() || (options.levels && !replay);
    if (replay || recording) {
        facts.contentDigest = engine::ContentDigest(contentRoot);
    }
    if (replay) {
        if (const std::string refusal = ReplayHeader::Refusal(replay->header, facts.contentDigest);
            !refusal.empty()) {
            std::cerr << "towerball: --replay " << options.replayPath.string() << ": refused: " << refusal
                      << "\n";
            return false;
        }
    } else {
        facts.seed = seed;
        facts.windowed = !options.headless;
        facts.wallTime = engine::WallTime::System();
        facts.language = options.language.empty() ? engine::SystemLanguage::Preferred() : options.language;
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
    // Whether the desktop took an address is the platform's answer: recorded with the frame, and
    // on replay given back without handing the address to the desktop again.
    if (replay) {
        world->services.Get<engine::UrlOpener>()->SetGate(
            [this](const std::function<bool()>&) { return platformAnswers.Recorded(); });
    } else if (recording) {
        world->services.Get<engine::UrlOpener>()->SetGate(
            [this](const std::function<bool()>& handOn) { return platformAnswers.Noted(handOn); });
    }
    auto clock = std::make_unique<engine::Clock>();
    // The wall clock as the run starts; each frame's reading moves it on (headless: by whole
    // seconds of game time, so a box's cooldown passes in game time).
    clock->SetWallTime(facts.wallTime);
    clock->SetDayOffset(options.clockOffsetDays);
    world->services.Set(std::move(clock));
    // --lang stands for the device's language; the game's rule then picks Russian or English.
    auto language = std::make_unique<engine::SystemLanguage>(facts.language);
    // The loading screen draws before the game scene's localization manager wakes.
    engine::FontCache::SetFamily(LocalizationManager::FontFamilyFor(LocalizationManager::Resolve(
        LocalizationManager::EnTypeLocalization::AUTOMATICALLY, language->Code())));
    world->services.Set(std::move(language));

    // Screenshots of the space key land next to the store (like analytics); a player's build
    // takes them only when asked to.
#ifdef NDEBUG
    const bool screenshotKey = options.screenshotKey;
#else
    const bool screenshotKey = true;
#endif
    if (replay) {
        // A replay starts from the recorded store and keeps nothing: its analytics and
        // screenshots go to a folder of its own that goes with it.
        std::error_code ec;
        replayScratch = TemporaryFolder() / fmt::format("towerball-replay-{}", ::getpid());
        std::filesystem::create_directories(replayScratch, ec);
        world->services.Set(std::make_unique<engine::AnalyticsService>(replayScratch));
        auto store = engine::SaveStore::OpenInMemory();
        if (store) {
            ReplayHeader::RestoreStore(replay->header, *store);
        }
        world->services.Set(std::move(store));
        if (screenshotKey) {
            world->services.Set(std::make_unique<engine::ScreenCapture>(replayScratch));
        }
    } else {
        const std::filesystem::path dataFolder = engine::DefaultDataFolder();
        // A relative --save is relative to the working folder; made absolute, a bare file name has a
        // folder for the analytics and screenshots beside it.
        std::error_code absoluteError;
        const std::filesystem::path savePath =
            options.savePath.empty() ? dataFolder / "save.db"
                                     : std::filesystem::absolute(options.savePath, absoluteError);
        if (absoluteError) {
            std::cerr << "towerball: --save: no working folder to find " << options.savePath
                      << " in: " << absoluteError.message() << "\n";
            return false;
        }
        const std::filesystem::path saveFolder = savePath.parent_path();
        // Analytics lines go next to the store, so a run with --save keeps its files together.
        world->services.Set(std::make_unique<engine::AnalyticsService>(saveFolder));
        auto store = platform::OpenSaveStore(savePath);
        if (store && !store->IsPersistent()) {
            spdlog::warn("Progress will not be kept after exit: the save store {} cannot be written",
                         savePath.string());
        }
        world->services.Set(std::move(store));
        if (screenshotKey) {
            world->services.Set(std::make_unique<engine::ScreenCapture>(saveFolder));
        }
    }
    auto* device = world->services.Set(std::make_unique<engine::DeviceInfo>());
    // The device's description is read by the game (the notch rule): a replay gets the recorded one.
    if (replay) {
        device->operatingSystem = facts.operatingSystem;
    } else {
        facts.operatingSystem = device->operatingSystem;
    }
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

// Joins two sources of failure: errors collected by the content library and the world's last scene
// error. It reads the world, so Setup must have created it. The loops ask after each tick, so an
// error raised during play also stops the run.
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
        // The count includes the root itself, so a root with no children is reported with 1
        // object.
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
    if (!options.replayPath.empty() && !LoadReplay()) {
        return 2;
    }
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
    if (!StartRecording()) {
        return 2;
    }
    const int status = RunScene();
    FinishRecording(status);
    if (replay && !replay->stoppedEarly.empty()) {
        std::cerr << "towerball: --replay " << options.replayPath.string() << ": played "
                  << replay->frames.size() << " frames and stopped: " << replay->stoppedEarly << "\n";
    } else if (replay && !replay->end) {
        std::cerr << "towerball: --replay " << options.replayPath.string() << ": played "
                  << replay->frames.size() << " frames, all it has: the recorded run never ended it\n";
    }
    return status;
}

bool GameApp::LoadReplay() {
    std::string error;
    replay = engine::Replay::Read(options.replayPath, error);
    if (replay && !ReplayHeader::Apply(replay->header, options, facts, error)) {
        replay.reset();
    }
    if (!replay) {
        std::cerr << "towerball: --replay " << options.replayPath.string() << ": " << error << "\n";
        return false;
    }
    return true;
}

bool GameApp::StartRecording() {
    std::filesystem::path path = options.recordPath;
    if (path.empty() && options.levels && !replay) {
        // Every --levels run records; the replay stays only when the run goes wrong.
        const std::filesystem::path folder = TemporaryFolder();
        keepRecordingAs = folder / fmt::format("towerball-seed-{}.replay", facts.seed);
        path = folder / fmt::format("towerball-seed-{}-{}.replay.part", facts.seed, ::getpid());
    }
    if (path.empty()) {
        return true;
    }
    const engine::SaveStore* store = world->services.Get<engine::SaveStore>();
    const std::unique_ptr<engine::SaveStore> none = store ? nullptr : engine::SaveStore::OpenInMemory();
    recorder = std::make_unique<engine::ReplayWriter>();
    std::string error;
    if (recorder->Open(path, ReplayHeader::Make(options, facts, store ? *store : *none), error)) {
        if (!keepRecordingAs.empty()) {
            // A sanitizer may end the process right after its report: the replay is kept first.
            SanitizerReport::OnFirst([this] { KeepRecording("sanitizer"); });
        }
        return true;
    }
    recorder.reset();
    if (keepRecordingAs.empty()) {
        std::cerr << "towerball: --record: cannot write " << path.string() << ": " << error << "\n";
        return false;
    }
    spdlog::warn("This run keeps no replay: cannot write {}: {}", path.string(), error);
    keepRecordingAs.clear();
    return true;
}

void GameApp::FinishRecording(int status) {
    if (!recorder) {
        return;
    }
    SanitizerReport::Forget();
    if (keepRecordingAs.empty()) {
        recorder->Finish({{"exit", status}});
        return;
    }
    if (status != 0 || (runner && runner->WentWrong()) || SanitizerReport::Seen()) {
        KeepRecording(status);
        return;
    }
    recorder->Finish({{"exit", status}});
    std::error_code ignored;
    std::filesystem::remove(recorder->Path(), ignored);
}

void GameApp::KeepRecording(const nlohmann::json& exit) {
    if (!recorder || keepRecordingAs.empty()) {
        return;
    }
    recorder->Finish({{"exit", exit}});
    std::error_code ec;
    std::filesystem::rename(recorder->Path(), keepRecordingAs, ec);
    if (ec) {
        spdlog::warn("Cannot keep the replay {} as {}: {}", recorder->Path().string(),
                     keepRecordingAs.string(), ec.message());
    } else {
        std::cout << "summary replay " << keepRecordingAs.string() << "\n" << std::flush;
    }
    keepRecordingAs.clear();
}

int GameApp::RunScene() {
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

// Leaves runner null when neither flag is given, and both loops test for that. With --levels alone
// the runner gets a null autopilot: a person plays in the window while the runner follows the
// levels.
bool GameApp::SetupRunner() {
    if (!options.autoplay && !options.levels) {
        return true;
    }
    std::unique_ptr<PlayerAutopilot> autopilot;
    if (options.autoplay) {
        // An empty skill name means that --autoplay came without a value, so the default skill is
        // used.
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
    // The autopilot's ownership passes to the runner here.
    runner = std::make_unique<LevelRunner>(std::move(autopilot), options.levels, std::cout);
    return true;
}

// Called once a frame until screenOpened is set; an attempt that returns false is made again on
// the next frame. A window with a screen under it takes at least two frames: the first opens the
// screen below, a later one opens the window itself.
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
    // Returns whether or not the open worked. On failure screenUnderOpened stays false and the
    // next frame tries again; on success the screen gets at least one tick before the window goes
    // over it.
    if (!under.empty() && !screenUnderOpened) {
        screenUnderOpened = ScreenOpener::Open(under);
        return;
    }
    const UIManager* ui = UIManager::Find();
    const engine::CanvasGroup* root = ui ? ui->MainCanvasGroup() : nullptr;
    // While the main canvas group is not interactable the screen below is not ready, so the window
    // waits. A missing UI manager or canvas group does not hold it back.
    if (!under.empty() && root && !root->interactable) {
        return;
    }
    screenOpened = UIShortcuts::Open(options.screen);
}

// False without a runner, so a plain run ends by its frame or time limit, or when the window
// closes.
bool GameApp::RunnerFinished() const {
    return runner && runner->Done();
}

// The window must open first, because OpenGL calls need the context that comes with it. The caller
// owns both objects and must keep them alive for as long as the world draws through them.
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
    // The viewport takes the size the window really has, which may differ from the size asked for.
    renderer.SetViewport(window.Width(), window.Height());
    // RenderAll only ticks the world and saves pictures; drawing happens because the renderer is
    // one of the world's systems during those ticks.
    world->AddSystem(&renderer);
    const int written = IconRenderer::RenderAll(*world, window, options.iconsFolder);
    // Done before the result is looked at, so the world drops its pointer on success and failure
    // alike, before the local renderer is destroyed.
    world->RemoveSystem(&renderer);
    if (written < 0) {
        return 1;
    }
    std::cout << fmt::format("towerball: {} icons in {}\n", written, options.iconsFolder.string());
    return 0;
}

int GameApp::RunHeadless() {
    const double step = options.frameTime;
    // --levels alone runs until they have ended, a replay until its frames have; --frames or
    // --seconds still cap both.
    const int64_t frames = options.frames    ? *options.frames
                           : options.seconds ? static_cast<int64_t>(std::ceil(*options.seconds / step - 1e-9))
                           : options.levels || replay ? std::numeric_limits<int64_t>::max()
                                                      : static_cast<int64_t>(std::ceil(10.0 / step));
    VirtualFeed virtualFeed(step, {options.width, options.height}, facts.wallTime);
    std::optional<ReplayFeed> replayFeed;
    if (replay) {
        replayFeed.emplace(*replay, options.fast, nullptr, platformAnswers);
    }
    FrameFeed& source = replayFeed ? static_cast<FrameFeed&>(*replayFeed) : virtualFeed;
    std::optional<RecordingFeed> recordingFeed;
    if (recorder) {
        recordingFeed.emplace(source, *recorder, platformAnswers);
    }
    FrameFeed& feed = recordingFeed ? static_cast<FrameFeed&>(*recordingFeed) : source;
    engine::FrameReading reading;
    for (int64_t i = 0; i < frames && !RunnerFinished() && feed.Next(reading); ++i) {
        ApplyFrame(*world, reading);
        if (replay) {
            world->SetSceneLoadBudgets(platformAnswers.LoadBudgets());
        }
        if (runner) {
            runner->BeforeFrame(*world);
        }
        world->Tick(reading.deltaTime);
        if (recorder) {
            platformAnswers.NoteLoadBudgets(world->LastSceneLoadBudgets());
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

namespace {

constexpr double kLoadFrameTarget = 1.0 / 60.0;
constexpr double kLeastLoadSlice = 0.004;

}  // namespace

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
    // Where the frames come from (the window, or a replay), and the recording of them.
    std::optional<WindowFeed> windowFeed;
    std::optional<ReplayFeed> replayFeed;
    std::optional<RecordingFeed> recordingFeed;
    FrameFeed* feed = nullptr;
    engine::FrameReading reading;
    int64_t trimAt = 60;  // after the first frames have built their shaders
    int64_t frame = 0;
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
    if (replay) {
        run.uiPass.SetMark("REPLAY");
    }
    run.StartDrawing();
    // With --frame-time the game steps as headless runs do, whatever the display's pace.
    run.windowFeed.emplace(run.window,
                           options.frameTimeGiven ? std::optional<double>(options.frameTime) : std::nullopt);
    FrameFeed* source = &*run.windowFeed;
    if (replay) {
        run.replayFeed.emplace(*replay, options.fast, &run.window, platformAnswers);
        source = &*run.replayFeed;
    }
    run.feed = source;
    if (recorder) {
        run.recordingFeed.emplace(*source, *recorder, platformAnswers);
        run.feed = &*run.recordingFeed;
    }
    platform::Attach(*world);
    run.started = WindowedRun::Clock::now();
    return platform::RunFrameLoop([this] { return WindowedFrame(); },
                                  [this] {
                                      if (windowed->status == 0) {
                                          if (runner) {
                                              runner->PrintSummary();
                                          }
                                          PrintSummary("windowed");
                                          if (TraceFailed()) {
                                              windowed->status = 1;
                                          }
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
    engine::FrameReading& reading = run.reading;
    if (!run.feed->Next(reading)) {
        return false;
    }
    ApplyFrame(*world, reading);
    if (replay) {
        // The recorded frame's share of a background load, not the one this machine's clock gives.
        world->SetSceneLoadBudgets(platformAnswers.LoadBudgets());
    }
    if (runner) {
        runner->BeforeFrame(*world);
    }
    // The frame's time as the feed gives it: a replay's governor sees the recorded frames and
    // steps as the recorded run did. A frame that drew no 3D pass (an opaque screen, an ad over
    // everything) tells nothing of what a level costs.
    const double dt = reading.deltaTime;
    if (frame > 0 && !options.quality && !run.renderer.LastStats().sceneHidden && run.governor.AddFrame(dt)) {
        spdlog::info("Render quality level {} after frames of about {:.1f} ms", run.governor.Level(),
                     dt * 1000.0);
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
    // A background load takes what the last frame left of a 60 Hz frame (the load's own share
    // of it counts as spare), and a slice at the least.
    world->SetSceneLoadSeconds(
        std::max(kLeastLoadSlice, kLoadFrameTarget - (dt - world->LastSceneLoadSeconds())));
    world->Tick(dt);
    if (recorder) {
        platformAnswers.NoteLoadBudgets(world->LastSceneLoadBudgets());
    }
    if (ContentFailed()) {
        ReportContentErrors();
        run.status = 2;
        return false;
    }
    if (TraceFailed()) {
        run.status = 1;
        return false;
    }
    OpenAskedScreen();
    if (runner) {
        runner->AfterFrame(*world);
    }
    const bool lastFrame =
        (options.frames && frame + 1 >= *options.frames) ||
        (options.seconds &&
         std::chrono::duration<double>(Clock::now() - run.started).count() >= *options.seconds) ||
        RunnerFinished() || run.feed->AtLastFrame();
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
        spdlog::info("First frame presented {:.0f} ms after the window was asked for",
                     std::chrono::duration<double, std::milli>(Clock::now() - run.processStarted).count());
    }
    return !lastFrame;
}
