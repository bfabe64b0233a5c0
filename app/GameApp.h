#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "app/LaunchOptions.h"
#include "app/LevelRunner.h"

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
    int RunHeadless();
    // Opens the window and starts the renderer in it; false (with the reason printed) if either fails.
    bool OpenView(int width, int height, Window& window, engine::GLRenderer& renderer);
    // --render-icons: the shop icons from the loaded scene, in a window of their size.
    int RenderIcons();
    int RunWindowed();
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
};
