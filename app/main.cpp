#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/GameApp.h"
#include "app/LaunchOptions.h"
#include "app/Platform.h"

int main(int argc, char** argv) {
    platform::PrepareMemory();
    // Standard output carries the summary and the trace; diagnostics go to standard error.
    spdlog::set_default_logger(spdlog::stderr_color_mt("towerball"));
    LaunchOptions options;
    if (const auto status = ParseCommandLine(argc, argv, options)) {
        return *status;
    }
    GameApp app(std::move(options));
    return app.Run();
}
