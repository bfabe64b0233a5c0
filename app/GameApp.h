#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/FrameFeed.h"
#include "app/LaunchOptions.h"
#include "app/LevelRunner.h"
#include "app/ReplayHeader.h"
#include "engine/platform/ReplayFile.h"

class Window;
namespace engine {
class GLRenderer;
class World;
}  // namespace engine

// Builds the world with its services from the launch options, loads the first scene and runs
// the main loop, headless on the virtual clock or in the window on the real one.
class GameApp {
public:
    explicit GameApp(LaunchOptions options);
    ~GameApp();

    // The process exit status: 0 after a normal run, 2 on content or argument errors,
    // 1 when the window cannot be opened or the trace cannot be written.
    int Run();

private:
    bool Setup();
    // Everything after the world is set up: the first scene, then the frame loop.
    int RunScene();
    // --replay: reads the file and takes the recorded run's flags; false (reported) when it
    // cannot be played.
    bool LoadReplay();
    // --record, or a --levels run's replay kept for when it goes wrong; false (reported) when the
    // asked file cannot be written.
    bool StartRecording();
    // Closes the recording; a --levels run keeps its replay only when something went wrong.
    void FinishRecording(int status);
    // Closes the recording and keeps it under its seed's name, saying where in the summary.
    void KeepRecording(const nlohmann::json& exit);
    int RunHeadless();
    // Opens the window and starts the renderer in it; false (with the reason printed) if either fails.
    bool OpenView(int width, int height, Window& window, engine::GLRenderer& renderer);
    // --render-icons: the shop icons from the loaded scene, in a window of their size.
    int RenderIcons();
    int RunWindowed();
    struct WindowedRun;
    // One frame of the windowed run; false once the run is over (its status is in the run).
    bool WindowedFrame();
    int QualityLevel() const;
    bool ContentFailed() const;
    // Every content error once, or the scene's load error when the library holds none.
    void ReportContentErrors() const;
    // A trace line that could not be written, reported; the run then ends with status 1.
    bool TraceFailed() const;
    void PrintSummary(const char* mode) const;
    // With --trace: what the first scene built, root by root.
    void TraceScene() const;
    // With --autoplay or --levels: the runner; false (reported) when the skill is unknown.
    bool SetupRunner();
    // With --levels and the asked levels played, or a headless autoplay run gone nowhere.
    bool RunnerFinished() const;
    // With --screen: shows it once the game scene's UI runs.
    void OpenAskedScreen();

    LaunchOptions options;
    std::unique_ptr<engine::World> world;
    std::ofstream traceFile;
    std::unique_ptr<LevelRunner> runner;
    bool screenOpened = false;
    bool screenUnderOpened = false;

    ReplayHeader::StartFacts facts;
    PlatformAnswers platformAnswers;
    std::optional<engine::Replay> replay;
    std::unique_ptr<engine::ReplayWriter> recorder;
    std::filesystem::path keepRecordingAs;  // a --levels run's: where a replay worth keeping goes
    std::filesystem::path replayScratch;    // a replay's analytics and screenshots, removed at the end
    // After the world, so that the window and its render passes go first.
    std::unique_ptr<WindowedRun> windowed;
};
