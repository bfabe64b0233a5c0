#include <malloc.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/GameApp.h"
#include "app/LaunchOptions.h"

int main(int argc, char** argv) {
    // The software GL driver compiles shaders on its worker threads; with an allocation arena per
    // thread their freed memory is scattered and stays resident. Two arenas keep the peak down.
    mallopt(M_ARENA_MAX, 2);
    // Standard output carries the summary and the trace; diagnostics go to standard error.
    spdlog::set_default_logger(spdlog::stderr_color_mt("towerball"));
    LaunchOptions options;
    if (const auto status = ParseCommandLine(argc, argv, options)) {
        return *status;
    }
    GameApp app(std::move(options));
    return app.Run();
}
