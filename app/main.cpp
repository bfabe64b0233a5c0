#include "app/GameApp.h"
#include "app/LaunchOptions.h"

int main(int argc, char** argv) {
    LaunchOptions options;
    if (const auto status = ParseCommandLine(argc, argv, options)) {
        return *status;
    }
    GameApp app(std::move(options));
    return app.Run();
}
