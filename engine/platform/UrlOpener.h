#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Hands an address to the platform (the browser or the store app) the way a phone's "open URL"
// does. Every request is recorded here and written to the running world's trace ("openUrl");
// the system opener then passes it to SDL_OpenURL, which starts the desktop's handler directly,
// never through a shell. The recording-only opener serves headless runs and tests.
class UrlOpener {
public:
    // Recording only.
    UrlOpener() = default;
    static std::unique_ptr<UrlOpener> System();

    // False for an address the platform must not get (empty, no scheme, control characters) or
    // one it refused; such requests are not recorded.
    bool Open(std::string_view address);

    bool IsSystem() const { return system; }
    // Every address handed on, oldest first.
    const std::vector<std::string>& Opened() const { return opened; }

    // A scheme ("https:", "market:") then no spaces or control characters.
    static bool IsWellFormed(std::string_view address);

private:
    bool system = false;
    std::vector<std::string> opened;
};

}  // namespace engine
